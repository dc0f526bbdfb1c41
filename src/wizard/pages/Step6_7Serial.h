#pragma once
#include "wizard/WizardPage.h"

#include <QString>
#include <string>
#include <vector>

class QComboBox;

// Codes of the serial line's choices, kept as the lists' item data.
inline constexpr int SERIAL_PARITY_NONE = 0;
inline constexpr int SERIAL_PARITY_ODD = 1;
inline constexpr int SERIAL_PARITY_EVEN = 2;
inline constexpr int SERIAL_STOPBITS_ONE = 0;
inline constexpr int SERIAL_STOPBITS_TWO = 2;
inline constexpr int SERIAL_FLOW_NONE = 1;
inline constexpr int SERIAL_FLOW_SOFTWARE = 2;
inline constexpr int SERIAL_FLOW_HARDWARE = 3;

// The device file's words for the parity and flow codes.
struct SERIAL_WORD {
    int nCode;
    const char* pszWord;
};
inline constexpr SERIAL_WORD SERIAL_PARITY_WORDS[] = {
    {SERIAL_PARITY_NONE, "none"}, {SERIAL_PARITY_ODD, "odd"}, {SERIAL_PARITY_EVEN, "even"}};
inline constexpr SERIAL_WORD SERIAL_FLOW_WORDS[] = {{SERIAL_FLOW_NONE, "none"},
                                                    {SERIAL_FLOW_SOFTWARE, "software"},
                                                    {SERIAL_FLOW_HARDWARE, "hardware"}};

// The item a drop-down list selects for text as the system's list does when
// asked to select a string from the first item on: the search starts with
// the second item, wraps round to the first, and takes the first whose text
// begins with text, ignoring case. -1 when none does, or text is empty.
int FindItemByPrefix(const std::vector<std::string>& items, const std::string& text);

// Step6_7: speed, data bits, parity, stop bits and flow control of the serial
// line to the telephone exchange, starting from the device's configuration.
class CWizardIPBufferConfigurazioneAlCentralinoStep6_7 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferConfigurazioneAlCentralinoStep6_7();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // The choice confirmed with Next: the speed and data bits as their texts,
    // the others as their codes in decimal.
    std::string m_strSpeed;
    std::string m_strDataBits;
    std::string m_strParity;
    std::string m_strStopBits;
    std::string m_strHandshake;

private:
    QComboBox* List(int nId) const;
    void FillLists();
    void RelabelItems();

    QString m_strParityNone;
    QString m_strParityEven;
    QString m_strParityOdd;
    QString m_strFlowNone;
    QString m_strFlowHardware;
    QString m_strFlowSoftware;
};
