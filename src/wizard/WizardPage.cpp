#include "wizard/WizardPage.h"

#include "app/TextTemplate.h"
#include "config/Nodrix.h"
#include "controls/Accessibility.h"
#include "discovery/DeviceFormats.h"
#include "resources/DialogTemplates.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgAvvisoUscita.h"
#include "wizard/dialogs/DlgIntestazione.h"

#include <QLineEdit>
#include <algorithm>

namespace {

// "<address>  ·  <MAC address>"; the address alone when the MAC is unknown
// (a device reached by a typed address).
QString DeviceText(const DEVICE_RECORD& record) {
    const std::string address = FormatIpAddress(record.ipAddress);
    if (!IsPhysicalAddressKnown(record))
        return QString::fromStdString(address);
    return QString::fromStdString(FormatTextTemplate(
        LoadText(IDS_INT_LBL_DISPOSITIVO).toStdString(), {address, FormatPhysicalAddress(record)}));
}

} // namespace

CWizardPage::CWizardPage(int nTemplateId) : m_nTemplateId(nTemplateId) {}

void CWizardPage::Create(CWizardConfigurazioneIPBuffer* pSheet) {
    if (m_bCreated)
        return;
    m_pSheet = pSheet;
    if (FindDialogTemplate(m_nTemplateId)) {
        BuildFromTemplate(this, m_nTemplateId);
        // A try with the device is told as it starts and changes.
        if (QWidget* line = GetDlgItem(IDC_WIZ_LBL_TENTATIVO))
            MakeLive(line);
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
    // IDOK from the warning means stay; any other result lets OnCancel end the sheet.
    return warning.DoModal() != IDOK;
}

void CWizardPage::SetItemText(int nId, const char* key) {
    SetDlgItemText(this, nId, LoadText(key));
}

bool CWizardPage::ReinitIfMarked() {
    if (!m_bReinit)
        return false;
    // Cleared first, because OnInitDialog calls EnterPage, which comes back here; with the mark
    // still set this would never end.
    m_bReinit = false;
    OnInitDialog();
    return true;
}

void CWizardPage::SetHeaderTexts(const char* titleKey, const char* descriptionKey) {
    m_pSheet->SetTitle(LoadText(IDS_TITOLO_NOMEAPP));
    CDlgIntestazione* header = m_pSheet->m_pHeader;
    if (!header)
        return;
    header->SetHeaderTexts(LoadText(titleKey), LoadText(descriptionKey));
    // Once a device is chosen the banner names it, so that with several on the
    // bench the user sees which one the answers go to.
    int nIndex = 0;
    while (nIndex < m_pSheet->GetPageCount() && m_pSheet->GetPage(nIndex) != this)
        ++nIndex;
    const CNodrix* device = m_pSheet->GetSelectedDevice();
    const bool bChosen =
        nIndex >= PAGE_STEP3 && nIndex < m_pSheet->GetPageCount() && device && device->m_pDevice;
    header->SetDeviceText(bChosen ? DeviceText(*device->m_pDevice) : QString());
    // What a screen reader says when the focus enters the page.
    QString reading;
    for (const QString& part :
         {header->m_strTitle, LoadText(descriptionKey), header->GetDeviceText()}) {
        if (part.isEmpty())
            continue;
        if (!reading.isEmpty())
            reading += reading.back().isPunct() ? QStringLiteral(" ") : QStringLiteral(". ");
        reading += part;
    }
    setAccessibleName(reading);
}

void CWizardPage::ShowTryLine(const char* key, const std::vector<std::string>& values) {
    QWidget* line = GetDlgItem(IDC_WIZ_LBL_TENTATIVO);
    if (!line)
        return;
    const QString text =
        key ? QString::fromStdString(FormatTextTemplate(LoadText(key).toStdString(), values))
            : QString();
    SetDlgItemText(this, IDC_WIZ_LBL_TENTATIVO, text);
    line->setVisible(!text.isEmpty());
}

void CWizardPage::SetBannerDevice(const DEVICE_RECORD& record) {
    if (CDlgIntestazione* header = m_pSheet->m_pHeader)
        header->SetDeviceText(DeviceText(record));
}

void CWizardPage::GoToPage(int nIndex) {
    m_pSheet->SetActivePage(nIndex);
    if (CWizardPage* target = m_pSheet->GetPage(nIndex))
        target->EnterPage();
}

void CWizardPage::SetEditText(QLineEdit* edit, const QString& text, int nTypedMax) {
    // The limit comes before the text, which would be cut otherwise. With nTypedMax 15, a text of
    // 20 characters raises the limit to 20 and one of 4 leaves it at 15.
    edit->setMaxLength(std::max(nTypedMax, static_cast<int>(text.size())));
    edit->setText(text);
}

void CWizardPage::ShowWarning(const char* textKey, const char* captionKey) {
    ShowMessageBox(window(), LoadText(textKey), LoadText(captionKey), MBX_OK | MBX_ICONWARNING);
}
