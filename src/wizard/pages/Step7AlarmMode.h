#pragma once
#include "wizard/WizardPage.h"

#include <QFont>
#include <QRect>
#include <optional>

// Alarm modes.
inline constexpr int ALARM_OFF = 0;
inline constexpr int ALARM_MAIL_AUTO = 1;   // mail server proposed from the PC's accounts
inline constexpr int ALARM_MAIL_MANUAL = 2; // mail settings entered by hand

// Step7: whether the device sends its alarms by e-mail and, on the company
// LAN, whether the mail settings are proposed from the PC or entered.
class CWizardIPBufferSelezioneInvioAllarmiStep7 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferSelezioneInvioAllarmiStep7();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // The mode confirmed with Next.
    int m_nAlarmMode = ALARM_OFF;
    // The mode for which the mail and DNS pages were last prepared.
    int m_nPrevAlarmMode = -1;
    // Off the company LAN only "send" and "do not send" are offered.
    bool m_bCompactLayout = false;

private:
    void EnableMailChoices(bool bEnable);

    QRect m_rcDisableHome; // where the template puts "do not send"
    std::optional<QFont> m_boldFont;
};
