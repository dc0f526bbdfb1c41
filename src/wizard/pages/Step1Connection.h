#pragma once
#include "wizard/WizardPage.h"

class CBitmapStatic;

// Step1: how the device is reached (company LAN, wired to the PC, or a known
// address elsewhere). Next goes to the device list or the address page.
class CWizardIPBufferSelezioneCollegamentoStep1 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferSelezioneCollegamentoStep1();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;

    // CONN_LAN, CONN_DIRECT or CONN_KNOWN_ADDRESS, as confirmed with Next.
    int m_nConnectionKind = 0;

private:
    CBitmapStatic* m_pPicture[4] = {};
};
