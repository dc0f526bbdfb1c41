#pragma once
#include "wizard/DialogBase.h"

#include <QIcon>
#include <string>

class QLineEdit;

// Change of the device password: either no password request, or a new
// password of 1 to 16 characters without an apostrophe.
class CDlgBufferLogin : public CDialogBase {
    Q_OBJECT
public:
    explicit CDlgBufferLogin(QWidget* pParent = nullptr);

    void SetInitial(bool bEnabled, const std::string& strPassword);
    // After IDOK: the new password, or the factory default password when the
    // password request was switched off.
    const std::string& GetPassword() const { return m_strPassword; }

    void OnInitDialog() override;

    bool m_bRequestEnabled = false;
    std::string m_strPassword;

private:
    void ApplyEnabledLayout();
    void ApplyDisabledLayout();
    void UpdateOk();
    void OnOk();

    QLineEdit* m_pEdit;
    // The new password typed again.
    QLineEdit* m_pConfirm;
    QIcon m_hIcon;
};
