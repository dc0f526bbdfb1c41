#include "wizard/DialogBase.h"

#include "controls/Accessibility.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Alt and a letter that no mnemonic of the window answers to reaches the
// focused control as a plain key, and an edit would type the letter: in a
// dialog it does nothing, as on Windows. (A mnemonic that answers takes the
// key as a shortcut before any control sees it.)
class CStrayMnemonicFilter : public QObject {
public:
    explicit CStrayMnemonicFilter(QWidget* pWindow) : QObject(pWindow), m_pWindow(pWindow) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The receiver first: a transfer's completion, posted from its worker
        // to an object that is no widget, is not touched before its handler
        // takes it over from that thread.
        if (!watched->isWidgetType() || event->type() != QEvent::KeyPress ||
            static_cast<QWidget*>(watched)->window() != m_pWindow)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        return mods == Qt::AltModifier && !key->text().isEmpty() &&
               key->text().at(0).isLetterOrNumber();
    }

private:
    QWidget* m_pWindow;
};

} // namespace

CDialogBase::CDialogBase(int nTemplateId, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    InstallAccessibility();
    if (nTemplateId)
        m_du = BuildFromTemplate(this, nTemplateId);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new CStrayMnemonicFilter(this));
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
