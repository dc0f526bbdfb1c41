#pragma once
#include "wizard/WizardPage.h"

#include <QString>
#include <string>

// Step4: the device's system name, location and access password as they will
// be written back. Name and location come from the downloaded configuration
// (or the defaults); the password is the device's, changed only through the
// change-password dialog.
class CWizardIPBufferGestioneDelDispositiviStep4 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferGestioneDelDispositiviStep4();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // The password the device is to have, until Next gives it to the
    // answers; the factory password means that none is set.
    std::string m_strPassword;
    // The user chose it with the change button since the page was built.
    bool m_bPasswordChanged = false;
    QString m_strNotSet;

private:
    void ShowPassword();
    void OnChangePassword();
};
