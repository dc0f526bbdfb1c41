#include "wizard/pages/Step4Identity.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/Nodrix.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgBufferLogin.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int NAME_MAX_CHARS = 64;
constexpr int LOCATION_MAX_CHARS = 64;
// Limits the field's display as well: QLineEdit cuts text set by code to its maximum length, so
// the asterisks and the "not set" text end at 16 characters.
constexpr int PASSWORD_FIELD_MAX_CHARS = 16;

} // namespace

CWizardIPBufferGestioneDelDispositiviStep4::CWizardIPBufferGestioneDelDispositiviStep4()
    : CWizardPage(IDD_WIZ4_GESTIONE_DISPOSITIVO) {}

void CWizardIPBufferGestioneDelDispositiviStep4::OnInitDialog() {
    m_strNotSet = LoadText(IDS_WIZ4_LBL_NON_IMPOSTATA);
    // A page built for another device starts from that device's password.
    m_bPasswordChanged = false;
    auto* name = GetDlgItemAs<QLineEdit>(IDC_WIZ4_EDT_NOME);
    auto* location = GetDlgItemAs<QLineEdit>(IDC_WIZ4_EDT_UBICAZIONE);
    name->setMaxLength(NAME_MAX_CHARS);
    GetDlgItemAs<QLineEdit>(IDC_WIZ4_EDT_PASSWORD)->setMaxLength(PASSWORD_FIELD_MAX_CHARS);
    location->setMaxLength(LOCATION_MAX_CHARS);
    connect(GetDlgItemAs<QPushButton>(IDC_WIZ4_CMD_MODIFICA), &QPushButton::clicked, this,
            &CWizardIPBufferGestioneDelDispositiviStep4::OnChangePassword, Qt::UniqueConnection);
    EnterPage();

    CConfigStore store;
    if (!m_pSheet->m_bDefaultConfig && store.Load(GetTempConfigPath())) {
        SetEditText(name, QString::fromStdString(store.GetValue(CFG_SYSNAME)), NAME_MAX_CHARS);
        SetEditText(location, QString::fromStdString(store.GetValue(CFG_LOCATION)),
                    LOCATION_MAX_CHARS);
    } else {
        SetEditText(name, LoadText(IDS_WIZ4_NOME_DEFAULT), NAME_MAX_CHARS);
        SetEditText(location, LoadText(IDS_WIZ4_UBICAZIONE_DEFAULT), LOCATION_MAX_CHARS);
    }
}

void CWizardIPBufferGestioneDelDispositiviStep4::EnterPage() {
    ReinitIfMarked();
    LoadTexts();
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EnableDlgItem(m_pSheet, IDCANCEL, true);
    // The password the device was reached with, which the password page may
    // have changed since; one the user chose here stays until another device.
    if (!m_bPasswordChanged) {
        const CNodrix* device = m_pSheet->GetSelectedDevice();
        m_strPassword = device ? device->m_strPassword : GetFactoryPassword();
    }
    ShowPassword();
}

void CWizardIPBufferGestioneDelDispositiviStep4::LoadTexts() {
    SetHeaderTexts(IDS_WIZ4_INTESTAZIONE_TITOLO, IDS_WIZ4_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ4_LBL_NOME, IDS_WIZ4_LBL_NOME_SISTEMA);
    SetItemText(IDC_WIZ4_LBL_UBICAZIONE, IDS_WIZ4_LBL_UBICAZIONE);
    SetItemText(IDC_WIZ4_LBL_PASSWORD, IDS_WIZ4_LBL_PASSWORD);
    SetItemText(IDC_WIZ4_CMD_MODIFICA, IDS_WIZ4_CMD_MODIFICA);
    // "Change..." alone does not say what it changes.
    GetDlgItem(IDC_WIZ4_CMD_MODIFICA)
        ->setAccessibleDescription(LoadText(IDS_WIZ4_CMD_MODIFICA_DESCRIZIONE));
}

// The field never shows the password itself.
void CWizardIPBufferGestioneDelDispositiviStep4::ShowPassword() {
    auto* field = GetDlgItemAs<QLineEdit>(IDC_WIZ4_EDT_PASSWORD);
    // The length is taken after conversion to QString, so it counts characters rather than UTF-8
    // bytes: "è1" is three bytes but shows two asterisks.
    if (m_strPassword == GetFactoryPassword())
        field->setText(m_strNotSet);
    else
        field->setText(QString(int(QString::fromStdString(m_strPassword).size()), QChar('*')));
}

void CWizardIPBufferGestioneDelDispositiviStep4::OnChangePassword() {
    if (ShowMessageBox(this, LoadText(IDS_WIZ4_MESSAGGIO_ALLARME_PASSWORD),
                       LoadText(IDS_WIZ4_TITOLO_MESSAGE_BOX_CAMBIO_PASSWORD),
                       MBX_YESNO | MBX_ICONWARNING) != IDYES)
        return;
    CDlgBufferLogin dlg(window());
    const bool bSet = m_strPassword != GetFactoryPassword();
    // The dialog is told whether a password is set, and gets an empty one in place of the factory
    // password.
    dlg.SetInitial(bSet, bSet ? m_strPassword : std::string());
    if (dlg.DoModal() != IDOK)
        return;
    m_strPassword = dlg.GetPassword();
    // Set on every OK, even if the password entered equals the old one; cancelling leaves both
    // password and flag as they were.
    m_bPasswordChanged = true;
    ShowPassword();
}

void CWizardIPBufferGestioneDelDispositiviStep4::OnWizardNext() {
    auto* name = GetDlgItemAs<QLineEdit>(IDC_WIZ4_EDT_NOME);
    auto* location = GetDlgItemAs<QLineEdit>(IDC_WIZ4_EDT_UBICAZIONE);
    const std::string strName = name->text().toStdString();
    const std::string strLocation = location->text().toStdString();
    if (strName.find('\'') != std::string::npos) {
        ShowMessageBox(this, LoadText(IDS_WIZ4_NOME_NON_VALIDO),
                       LoadText(IDS_WIZ4_TITOLO_MESSAGE_BOX), MBX_OK | MBX_ICONWARNING);
        name->setFocus();
        name->selectAll();
        return;
    }
    if (strLocation.find('\'') != std::string::npos) {
        ShowMessageBox(this, LoadText(IDS_WIZ4_UBICAZIONE_NON_VALIDA),
                       LoadText(IDS_WIZ4_TITOLO_MESSAGE_BOX), MBX_OK | MBX_ICONWARNING);
        location->setFocus();
        location->selectAll();
        return;
    }
    m_pSheet->m_answers.m_identity = {strName, strLocation, m_strPassword, m_bPasswordChanged};
    GoToPage(m_pSheet->GetConnectionKind() != CONN_LAN ? PAGE_STEP6 : PAGE_STEP5);
}

void CWizardIPBufferGestioneDelDispositiviStep4::OnWizardBack() {
    // Back returns to the password page only if one was required; otherwise it skips Step3 and
    // reopens the page where the device was chosen.
    if (m_pSheet->IsPasswordRequired())
        GoToPage(PAGE_STEP3);
    else
        GoToPage(m_pSheet->GetConnectionKind() == CONN_KNOWN_ADDRESS ? PAGE_STEP2B : PAGE_STEP2A);
}
