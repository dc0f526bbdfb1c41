#pragma once
#include "wizard/WizardPage.h"

// Stands in the sheet's table for a page that is not built yet: an empty
// page with its banner texts, Back to the first page, no way forward.
class CWizardPagePlaceholder : public CWizardPage {
    Q_OBJECT
public:
    CWizardPagePlaceholder(int nTemplateId, const char* titleKey, const char* descriptionKey);

    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardBack() override;

private:
    const char* m_pszTitleKey;
    const char* m_pszDescriptionKey;
};
