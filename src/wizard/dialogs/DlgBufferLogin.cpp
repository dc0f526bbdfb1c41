#include "wizard/dialogs/DlgBufferLogin.h"

#include "app/Settings.h"
#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/dialogs/PasswordLength.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CDlgBufferLogin::CDlgBufferLogin(QWidget* pParent)
    : CDialogBase(IDD_BUFFERLOGIN, pParent),
      m_pEdit(GetDlgItemAs<QLineEdit>(IDC_LOGIN_EDT_PASSWORD)),
      m_pConfirm(GetDlgItemAs<QLineEdit>(IDC_LOGIN_EDT_CONFERMA_PASSWORD)),
      m_hIcon(LoadIconResource(IDI_WIZARD)) {
    connect(GetDlgItemAs<QRadioButton>(IDC_LOGIN_OPT_ABILITA), &QRadioButton::clicked, this,
            &CDlgBufferLogin::ApplyEnabledLayout);
    connect(GetDlgItemAs<QRadioButton>(IDC_LOGIN_OPT_DISABILITA), &QRadioButton::clicked, this,
            &CDlgBufferLogin::ApplyDisabledLayout);
    // Only the first edit controls the OK button; the confirmation is not compared until OnOk, so
    // a mismatch is told there.
    connect(m_pEdit, &QLineEdit::textChanged, this, &CDlgBufferLogin::UpdateOk);
    connect(GetDlgItemAs<QPushButton>(IDOK), &QPushButton::clicked, this, &CDlgBufferLogin::OnOk);
    connect(GetDlgItemAs<QPushButton>(IDCANCEL), &QPushButton::clicked, this,
            [this] { EndDialog(IDCANCEL); });
}

void CDlgBufferLogin::SetInitial(bool bEnabled, const std::string& strPassword) {
    m_bRequestEnabled = bEnabled;
    m_strPassword = strPassword;
}

void CDlgBufferLogin::OnInitDialog() {
    m_pEdit->setMaxLength(PASSWORD_MAX_CHARS);
    m_pConfirm->setMaxLength(PASSWORD_MAX_CHARS);
    setWindowIcon(m_hIcon);
    setWindowTitle(LoadText(IDS_DLG_BUFFERLOGIN_TITOLO));
    SetItemText(IDC_LOGIN_OPT_DISABILITA, IDS_DLG_BUFFERLOGIN_LBL_DISABILITA_PWD);
    SetItemText(IDC_LOGIN_OPT_ABILITA, IDS_DLG_BUFFERLOGIN_LBL_ABILITA_PWD);
    SetItemText(IDC_LOGIN_LBL_NUOVA_PASSWORD, IDS_DLG_BUFFERLOGIN_LBL_NUOVA_PASSWORD);
    SetItemText(IDC_LOGIN_LBL_CONFERMA_PASSWORD, IDS_DLG_BUFFERLOGIN_LBL_CONFERMA_PASSWORD);
    SetItemText(IDOK, IDS_DLG_BUFFERLOGIN_CMD_OK);
    SetItemText(IDCANCEL, IDS_DLG_BUFFERLOGIN_CMD_ANNULLA);
    m_pEdit->setFocus();
    EnableDlgItem(this, IDOK, false);
    // setChecked does not emit clicked, so each branch calls its layout method itself.
    if (m_bRequestEnabled) {
        GetDlgItemAs<QRadioButton>(IDC_LOGIN_OPT_ABILITA)->setChecked(true);
        ApplyEnabledLayout();
        m_pEdit->setText(QString::fromStdString(m_strPassword));
        m_pConfirm->setText(m_pEdit->text());
        // setText drops the selection made in ApplyEnabledLayout, so it is made again for typing
        // to replace the old password.
        m_pEdit->selectAll();
    } else {
        GetDlgItemAs<QRadioButton>(IDC_LOGIN_OPT_DISABILITA)->setChecked(true);
        ApplyDisabledLayout();
        // On the choice, so that Enter is OK, the default, and not the
        // button the focus would fall to.
        GetDlgItem(IDC_LOGIN_OPT_DISABILITA)->setFocus();
    }
}

void CDlgBufferLogin::ApplyEnabledLayout() {
    // The edit has to be enabled before UpdateOk runs, because UpdateOk does nothing while it is
    // disabled and OK would keep the state left by the other layout.
    m_pEdit->setEnabled(true);
    m_pConfirm->setEnabled(true);
    EnableDlgItem(this, IDC_LOGIN_LBL_NUOVA_PASSWORD, true);
    EnableDlgItem(this, IDC_LOGIN_LBL_CONFERMA_PASSWORD, true);
    UpdateOk();
    m_bRequestEnabled = true;
    m_pEdit->setFocus();
    m_pEdit->selectAll();
}

// The typed texts stay in the disabled edits, so switching back to the enabled layout brings them
// up again. OK is enabled directly, as there is nothing to type and UpdateOk ignores a disabled
// edit.
void CDlgBufferLogin::ApplyDisabledLayout() {
    m_pEdit->setEnabled(false);
    m_pConfirm->setEnabled(false);
    EnableDlgItem(this, IDC_LOGIN_LBL_NUOVA_PASSWORD, false);
    EnableDlgItem(this, IDC_LOGIN_LBL_CONFERMA_PASSWORD, false);
    EnableDlgItem(this, IDOK, true);
    m_bRequestEnabled = false;
}

void CDlgBufferLogin::UpdateOk() {
    // The edit only counts while a password is asked for.
    if (m_pEdit->isEnabled())
        EnableDlgItem(this, IDOK, !m_pEdit->text().isEmpty());
}

void CDlgBufferLogin::OnOk() {
    if (m_bRequestEnabled) {
        const std::string password = m_pEdit->text().toStdString();
        // The password ends up quoted in the device configuration.
        if (password.find('\'') != std::string::npos) {
            ShowMessageBox(this, LoadText(IDS_DLG_BUFFERLOGIN_MESSAGGIO_PWD_NON_VALIDA),
                           LoadText(IDS_DLG_BUFFERLOGIN_TITOLO_MESSAGGIO),
                           MBX_OK | MBX_ICONWARNING);
            m_pEdit->setFocus();
            m_pEdit->selectAll();
            return;
        }
        // Typed twice: a mistyped password would lock the user out.
        if (m_pConfirm->text() != m_pEdit->text()) {
            ShowMessageBox(this, LoadText(IDS_DLG_BUFFERLOGIN_MESSAGGIO_PWD_DIVERSE),
                           LoadText(IDS_DLG_BUFFERLOGIN_TITOLO_MESSAGGIO),
                           MBX_OK | MBX_ICONWARNING);
            m_pConfirm->setFocus();
            m_pConfirm->selectAll();
            return;
        }
        m_strPassword = password;
    } else {
        m_strPassword = GetFactoryPassword();
    }
    EndDialog(IDOK);
}
