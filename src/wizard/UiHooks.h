#pragma once
// Every message box, modal dialog and Save As of the wizard goes through one
// of these functions. A test installs a hook that records the call and
// returns the answer it chose; without a hook the real thing runs.
#include "resources/Resource.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Message box types: one button set, one icon.
inline constexpr unsigned MBX_OK = 0x00;
inline constexpr unsigned MBX_OKCANCEL = 0x01;
inline constexpr unsigned MBX_YESNO = 0x04;
inline constexpr unsigned MBX_RETRYCANCEL = 0x05;
inline constexpr unsigned MBX_ICONERROR = 0x10;
inline constexpr unsigned MBX_ICONQUESTION = 0x20;
inline constexpr unsigned MBX_ICONWARNING = 0x30;
inline constexpr unsigned MBX_ICONINFORMATION = 0x40;
inline constexpr unsigned MBX_BUTTONMASK = 0x0F;
inline constexpr unsigned MBX_ICONMASK = 0xF0;

inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct MessageBoxCall {
    QWidget* pParent;
    QString strText;
    QString strCaption;
    unsigned nType;
};

struct SaveAsCall {
    QWidget* pParent;
    QString strCaption;
    QString strFileName; // proposed name
    QString strFilter;
};

using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
using ModalDialogHook = std::function<int(QDialog&)>;
using SaveAsHook = std::function<QString(const SaveAsCall&)>;

// Shows a modal message box; returns IDOK, IDCANCEL, IDRETRY, IDYES or IDNO. On a
// platform without a screen (offscreen) nobody could see or answer it: the
// caption and text go to standard error as "caption: text" and the answer is
// that of a box closed without a choice (IDOK for a lone OK, IDNO for Yes /
// No, IDCANCEL otherwise).
int ShowMessageBox(QWidget* pParent, const QString& text, const QString& caption, unsigned nType);

// Runs an initialised dialog modally and returns its result. A hook gets the
// dialog itself, so it may drive its controls before answering.
int RunModalDialog(QDialog& dlg);

// The Save As dialog; the chosen path, or "" when cancelled.
QString GetSaveFileNameQt(QWidget* pParent, const QString& caption, const QString& fileName,
                          const QString& filter);

// Install a hook (an empty function removes it); each returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
ModalDialogHook SetModalDialogHook(ModalDialogHook hook);
SaveAsHook SetSaveAsHook(SaveAsHook hook);
