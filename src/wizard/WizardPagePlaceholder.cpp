/*
 * An empty page that has only a banner, drawn from the two text keys it was built with, and a Back
 * button leading to PAGE_STEP1. The keys are kept as pointers, so their texts must outlive the
 * page.
 */
#include "wizard/WizardPagePlaceholder.h"

#include "wizard/WizardConfigurazioneIPBuffer.h"

CWizardPagePlaceholder::CWizardPagePlaceholder(int nTemplateId, const char* titleKey,
                                               const char* descriptionKey)
    : CWizardPage(nTemplateId), m_pszTitleKey(titleKey), m_pszDescriptionKey(descriptionKey) {}

void CWizardPagePlaceholder::EnterPage() {
    CWizardPage::EnterPage();
    m_pSheet->SetWizardButtons(PSWIZB_BACK);
    EnableDlgItem(m_pSheet, IDCANCEL, true);
}

void CWizardPagePlaceholder::LoadTexts() {
    SetHeaderTexts(m_pszTitleKey, m_pszDescriptionKey);
}

void CWizardPagePlaceholder::OnWizardBack() {
    GoToPage(PAGE_STEP1);
}
