#pragma once
// Test helpers: a recorder for the message-box and modal-dialog hooks and
// for what a screen reader is told, and ways to drive a shown dialog.
#include "controls/Accessibility.h"
#include "wizard/UiHooks.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

// Records every message box, modal dialog and text told to a screen reader
// while it lives. Message boxes answer nBoxAnswer; modal dialogs answer
// through modalAnswer (IDCANCEL when it is empty).
class CUiRecorder {
public:
    CUiRecorder() {
        m_prevBox = SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return nBoxAnswer;
        });
        m_prevModal = SetModalDialogHook([this](QDialog& dlg) {
            dialogs.emplace_back(dlg.metaObject()->className());
            return modalAnswer ? modalAnswer(dlg) : IDCANCEL;
        });
        SetAnnounceRecorder([this](const QString& text) { told.push_back(text); });
    }
    ~CUiRecorder() {
        SetMessageBoxHook(m_prevBox);
        SetModalDialogHook(m_prevModal);
        SetAnnounceRecorder(nullptr);
    }
    CUiRecorder(const CUiRecorder&) = delete;
    CUiRecorder& operator=(const CUiRecorder&) = delete;

    std::vector<MessageBoxCall> boxes;
    std::vector<std::string> dialogs;
    std::vector<QString> told;
    int nBoxAnswer = IDOK;
    std::function<int(QDialog&)> modalAnswer;

private:
    MessageBoxHook m_prevBox;
    ModalDialogHook m_prevModal;
};

// Shows w as the active window, so that it has the keyboard focus.
inline void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
}

// A key as the user types it: to the focused control, else to the window.
inline void PressKey(QWidget& window, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &window)
        target = &window;
    QTest::keyClick(target, key);
}

inline QPushButton* Button(const QWidget& w, int nId) {
    return w.findChild<QPushButton*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

// A modal answer that really clicks button nId of the dialog shown by the
// hook and returns the result the dialog ended with (-1 if it did not end).
inline std::function<int(QDialog&)> ClickInModal(int nId) {
    return [nId](QDialog& dlg) {
        dlg.setResult(-1);
        dlg.show();
        if (QPushButton* b = Button(dlg, nId))
            QTest::mouseClick(b, Qt::LeftButton);
        const int result = dlg.result();
        dlg.hide();
        return result;
    };
}
