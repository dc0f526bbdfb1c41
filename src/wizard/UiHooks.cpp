/*
 * Puts message boxes, modal dialogs and Save As prompts behind three replaceable hooks held in
 * globals. Each call asks its hook first and takes the hook's answer as final; with none installed
 * it goes on to the Qt dialog. Message boxes have one more stage in between, which prints and
 * answers by itself on the offscreen platform. Button and icon choices arrive packed in one number
 * and are split by masks, and Qt's button values are turned back into the ID constants before they
 * leave.
 */
#include "wizard/UiHooks.h"

#include "controls/Accessibility.h"
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <utility>

namespace {

// An empty std::function tests false, which is how the functions below tell that no hook is
// installed.
MessageBoxHook g_messageBoxHook;
ModalDialogHook g_modalHook;
SaveAsHook g_saveAsHook;

bool HasNoScreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// The answer of a box left without choosing: OK when that is its only
// button, otherwise the one that commits to nothing.
int DismissedAnswer(unsigned nType) {
    // The icon bits have to be masked off first: MBX_YESNO | MBX_ICONQUESTION is 0x24, and 0x24 &
    // 0x0F gives 0x04, so the answer is IDNO.
    switch (nType & MBX_BUTTONMASK) {
    case MBX_OK:
        return IDOK;
    case MBX_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace

int ShowMessageBox(QWidget* pParent, const QString& text, const QString& caption, unsigned nType) {
    if (g_messageBoxHook)
        return g_messageBoxHook(MessageBoxCall{pParent, text, caption, nType});
    // Tested after the hook, so a test running offscreen still receives its calls. Going on to
    // exec() here would wait for a click that cannot come.
    if (HasNoScreen()) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        std::fflush(stderr);
        return DismissedAnswer(nType);
    }

    QMessageBox box(pParent);
    box.setWindowTitle(caption);
    box.setText(text);
    // The icons are values, not single flags: 0x30 contains the bits of both 0x10 and 0x20, so the
    // masked value is compared whole.
    switch (nType & MBX_ICONMASK) {
    case MBX_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MBX_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MBX_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MBX_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (nType & MBX_BUTTONMASK) {
    case MBX_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MBX_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MBX_RETRYCANCEL:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Retry);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    const int nButton = box.exec();
    ReturnAfterDialog(pParent);
    switch (nButton) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default: // closed from the caption or with Escape
        return DismissedAnswer(nType);
    }
}

// A hook replaces exec() altogether, and its return value becomes the dialog's result.
int RunModalDialog(QDialog& dlg) {
    if (g_modalHook)
        return g_modalHook(dlg);
    const int nResult = dlg.exec();
    ReturnAfterDialog(dlg.parentWidget());
    return nResult;
}

QString GetSaveFileNameQt(QWidget* pParent, const QString& caption, const QString& fileName,
                          const QString& filter) {
    if (g_saveAsHook)
        return g_saveAsHook(SaveAsCall{pParent, caption, fileName, filter});
    return QFileDialog::getSaveFileName(pParent, caption, fileName, filter);
}

// Hands back the hook that was in force, so a caller can reinstall it when done and hooks can be
// nested.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    return std::exchange(g_messageBoxHook, std::move(hook));
}

ModalDialogHook SetModalDialogHook(ModalDialogHook hook) {
    return std::exchange(g_modalHook, std::move(hook));
}

SaveAsHook SetSaveAsHook(SaveAsHook hook) {
    return std::exchange(g_saveAsHook, std::move(hook));
}
