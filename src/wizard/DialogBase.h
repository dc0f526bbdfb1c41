#pragma once
// Common frame of the wizard's dialogs: built from a template, run modally
// through the modal-dialog hook, with the Windows meaning of Escape and of
// the caption's close box.
#include "resources/Resource.h"
#include "resources/TemplateBuilder.h"

#include <QDialog>

class CDialogBase : public QDialog {
    Q_OBJECT
public:
    // nTemplateId 0: no template, the dialog lays itself out.
    explicit CDialogBase(int nTemplateId, QWidget* pParent = nullptr);

    // Initialises the dialog and runs it modally; its result.
    int DoModal();
    virtual void OnInitDialog() {}
    void EndDialog(int nResult) { done(nResult); }

    QWidget* GetDlgItem(int nId) const { return ::GetDlgItem(this, nId); }
    template <class T> T* GetDlgItemAs(int nId) const { return ::GetDlgItemAs<T>(this, nId); }
    // A control's text from the language file.
    void SetItemText(int nId, const char* key);

    // Greys the close box: the caption offers none and a close request from
    // the window manager is ignored.
    void DisableCloseBox();
    bool IsCloseBoxDisabled() const { return m_bCloseDisabled; }

    const DialogUnits& Units() const { return m_du; }

protected:
    // Escape ends the dialog with IDCANCEL unless this is set.
    bool m_bEscapeIgnored = false;

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    DialogUnits m_du;

private:
    bool m_bCloseDisabled = false;
};
