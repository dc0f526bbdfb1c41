#include "wizard/WizardPage.h"

#include "resources/DialogTemplates.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgAvvisoUscita.h"
#include "wizard/dialogs/DlgIntestazione.h"

#include <QLineEdit>
#include <algorithm>

CWizardPage::CWizardPage(int nTemplateId) : m_nTemplateId(nTemplateId) {}

void CWizardPage::Create(CWizardConfigurazioneIPBuffer* pSheet) {
    if (m_bCreated)
        return;
    m_pSheet = pSheet;
    if (FindDialogTemplate(m_nTemplateId)) {
        BuildFromTemplate(this, m_nTemplateId);
    } else {
        const DialogUnits du = DialogBaseUnits(font());
        setFixedSize(du.X(WIZARD_PAGE_CX), du.Y(WIZARD_PAGE_CY));
    }
    m_bCreated = true;
    OnInitDialog();
}

void CWizardPage::OnInitDialog() {
    EnterPage();
}

void CWizardPage::EnterPage() {
    ReinitIfMarked();
    LoadTexts();
}

bool CWizardPage::OnQueryCancel() {
    CDlgAvvisoUscita warning(window());
    return warning.DoModal() != IDOK;
}

void CWizardPage::SetItemText(int nId, const char* key) {
    SetDlgItemText(this, nId, LoadText(key));
}

bool CWizardPage::ReinitIfMarked() {
    if (!m_bReinit)
        return false;
    m_bReinit = false;
    OnInitDialog();
    return true;
}

void CWizardPage::SetHeaderTexts(const char* titleKey, const char* descriptionKey) {
    m_pSheet->SetTitle(LoadText(IDS_TITOLO_NOMEAPP));
    if (CDlgIntestazione* header = m_pSheet->m_pHeader)
        header->SetHeaderTexts(LoadText(titleKey), LoadText(descriptionKey));
}

void CWizardPage::GoToPage(int nIndex) {
    m_pSheet->SetActivePage(nIndex);
    if (CWizardPage* target = m_pSheet->GetPage(nIndex))
        target->EnterPage();
}

void CWizardPage::SetEditText(QLineEdit* edit, const QString& text, int nTypedMax) {
    edit->setMaxLength(std::max(nTypedMax, static_cast<int>(text.size())));
    edit->setText(text);
}

void CWizardPage::ShowWarning(const char* textKey, const char* captionKey) {
    ShowMessageBox(window(), LoadText(textKey), LoadText(captionKey), MBX_OK | MBX_ICONWARNING);
}
