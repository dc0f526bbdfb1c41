/*
 * Runs a dialog after its virtual OnInitDialog, and lets Escape and close requests end in
 * reject(), which closes it with IDCANCEL unless a flag holds it open.
 */
#include "wizard/DialogBase.h"

#include "wizard/Texts.h"
#include "wizard/UiHooks.h"

#include <QCloseEvent>
#include <QKeyEvent>

CDialogBase::CDialogBase(int nTemplateId, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    if (nTemplateId)
        m_du = BuildFromTemplate(this, nTemplateId);
}

int CDialogBase::DoModal() {
    // Runs on every call, so an override must bear being repeated on the same dialog.
    OnInitDialog();
    return RunModalDialog(*this);
}

void CDialogBase::SetItemText(int nId, const char* key) {
    SetDlgItemText(this, nId, LoadText(key));
}

void CDialogBase::DisableCloseBox() {
    m_bCloseDisabled = true;
    // Changing a window flag hides a window that is already shown, so call this before the dialog
    // appears.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void CDialogBase::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && m_bEscapeIgnored) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CDialogBase::closeEvent(QCloseEvent* e) {
    if (m_bCloseDisabled) {
        e->ignore();
        return;
    }
    // Rejects, and keeps the window when reject() did not end the dialog.
    QDialog::closeEvent(e);
}

void CDialogBase::reject() {
    if (!m_bEscapeIgnored)
        done(IDCANCEL);
}
