/*
 * Asks how the network parameters are to be found and hands the answer on as one flag. The choice
 * lives in the two radio buttons while the user moves about, so coming back to the page through
 * EnterPage leaves it as it was, while a new build sets it to automatic. Only Next copies it into
 * the sheet's answers, where step 6 compares it with the mode its fields were prepared for. Back
 * changes no answer.
 */
#include "wizard/pages/Step5NetworkMode.h"

#include "resources/LanguageKeys.h"
#include "resources/TemplateBuilder.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

#include <QRadioButton>

CWizardIPBufferSceltaRilevazioneParametriStep5::CWizardIPBufferSceltaRilevazioneParametriStep5()
    : CWizardPage(IDD_WIZ5_SCELTA_RILEVAZIONE) {}

void CWizardIPBufferSceltaRilevazioneParametriStep5::OnInitDialog() {
    EnterPage();
    // Every build of the page proposes the automatic detection again.
    GetDlgItemAs<QRadioButton>(IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE)->setChecked(true);
}

void CWizardIPBufferSceltaRilevazioneParametriStep5::EnterPage() {
    CWizardPage::EnterPage();
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EnableDlgItem(m_pSheet, IDCANCEL, true);
    auto* automatic = GetDlgItemAs<QRadioButton>(IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE);
    // Made at the first entry from the font the button has then, and reused for both choices on
    // later entries.
    if (!m_boldFont)
        m_boldFont = MakeFont(automatic->font(), 15, 700);
    automatic->setFont(*m_boldFont);
    GetDlgItem(IDC_WIZ5_OPT_RILEVA_MANUALMENTE)->setFont(*m_boldFont);
}

void CWizardIPBufferSceltaRilevazioneParametriStep5::LoadTexts() {
    SetHeaderTexts(IDS_WIZ5_INTESTAZIONE_TITOLO, IDS_WIZ5_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE, IDS_WIZ5_OPT_RILEVA_AUTOMATICAMENTE);
    SetItemText(IDC_WIZ5_LBL_SPIEGAZIONE, IDS_WIZ5_LBL_SPIEGAZIONE_RILEVAMENTO_AUTO);
    SetItemText(IDC_WIZ5_OPT_RILEVA_MANUALMENTE, IDS_WIZ5_OPT_RILEVA_MANUALMENTE);
    // The explanation under the choice is read with it.
    GetDlgItem(IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE)
        ->setAccessibleDescription(LoadText(IDS_WIZ5_LBL_SPIEGAZIONE_RILEVAMENTO_AUTO));
}

void CWizardIPBufferSceltaRilevazioneParametriStep5::OnWizardNext() {
    // The network page prepares its fields anew when the mode changed.
    m_pSheet->m_answers.m_network.m_bAuto =
        GetDlgItemAs<QRadioButton>(IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE)->isChecked();
    GoToPage(PAGE_STEP6);
}

void CWizardIPBufferSceltaRilevazioneParametriStep5::OnWizardBack() {
    GoToPage(PAGE_STEP4);
}
