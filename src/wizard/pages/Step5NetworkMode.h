#pragma once
#include "wizard/WizardPage.h"

#include <QFont>
#include <optional>

// Step5 (company LAN only): the network parameters detected from the PC or
// entered by hand.
class CWizardIPBufferSceltaRilevazioneParametriStep5 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferSceltaRilevazioneParametriStep5();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

private:
    std::optional<QFont> m_boldFont;
};
