#pragma once
#include "config/SerialLine.h"
#include "wizard/WizardPage.h"

#include <QString>
#include <string>
#include <vector>

class QComboBox;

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
