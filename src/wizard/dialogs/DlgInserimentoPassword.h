#pragma once
#include "wizard/DialogBase.h"

#include <string>

class QLineEdit;

// Entry of the device password; always opens empty, OK only with a password.
class CDlgInserimentoPassword : public CDialogBase {
    Q_OBJECT
public:
    explicit CDlgInserimentoPassword(QWidget* pParent = nullptr);

    const std::string& GetPassword() const { return m_strPassword; }
    void OnInitDialog() override;

    std::string m_strPassword;

private:
    QLineEdit* m_pEdit;
};
