#pragma once
#include "config/WizardAnswers.h"
#include "wizard/WizardPage.h"

#include <QFont>
#include <QRect>
#include <optional>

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

    // Off the company LAN only "send" and "do not send" are offered.
    bool m_bCompactLayout = false;

private:
    void EnableMailChoices(bool bEnable);

    QRect m_rcDisableHome; // where the template puts "do not send"
    std::optional<QFont> m_boldFont;
};
