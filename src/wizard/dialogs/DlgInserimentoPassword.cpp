/*
 * Asks for the device password and hands it over through m_strPassword, which is filled only when
 * OK is clicked. After Cancel the member still holds what it held before, so the result of DoModal
 * must be checked before the password is used.
 */
#include "wizard/dialogs/DlgInserimentoPassword.h"

#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/dialogs/PasswordLength.h"

#include <QLineEdit>
#include <QPushButton>

CDlgInserimentoPassword::CDlgInserimentoPassword(QWidget* pParent)
    : CDialogBase(IDD_INSERIMENTOPASSWORD, pParent),
      m_pEdit(GetDlgItemAs<QLineEdit>(IDC_INS_EDT_PASSWORD)) {
    connect(m_pEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { EnableDlgItem(this, IDOK, !text.isEmpty()); });
    connect(GetDlgItemAs<QPushButton>(IDOK), &QPushButton::clicked, this, [this] {
        m_strPassword = m_pEdit->text().toStdString();
        EndDialog(IDOK);
    });
    connect(GetDlgItemAs<QPushButton>(IDCANCEL), &QPushButton::clicked, this,
            [this] { EndDialog(IDCANCEL); });
}

void CDlgInserimentoPassword::OnInitDialog() {
    m_pEdit->setMaxLength(PASSWORD_MAX_CHARS);
    m_pEdit->clear();
    // Set explicitly because clear emits textChanged only when there was text; on a first opening
    // the handler would not run.
    EnableDlgItem(this, IDOK, false);
    m_pEdit->setFocus();
    setWindowTitle(LoadText(IDS_CDLGINSERIMENTOPASSWORD_TITOLO_DLG));
    SetItemText(IDC_INS_LBL_PASSWORD, IDS_CDLGINSERIMENTOPASSWORD_LBL_PASSWORD);
    SetItemText(IDOK, IDS_CDLGINSERIMENTOPASSWORD_CMD_OK);
    SetItemText(IDCANCEL, IDS_CDLGINSERIMENTOPASSWORD_CMD_ANNULLA);
    // The property takes a character code: 42 is the asterisk, drawn for typed characters when the
    // edit's echo mode is Password.
    m_pEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}
