#pragma once
#include "wizard/WizardPage.h"

#include <string>

class QLineEdit;

// Step8: recipient, mail server and sender of the alarm e-mails; proposes
// the server of a mail account of the PC, or starts from the device's
// configuration, and decides whether the DNS page is needed.
class CWizardIPBufferConfigurazioneAllarmiStep8 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferConfigurazioneAllarmiStep8();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // The alarm mode the edits were prepared for; none at first and after a
    // rebuild for another device.
    int m_nPreparedMode = -1;

private:
    QLineEdit* Edit(int nId) const;
    void ApplyButtonRule();
    void PrepareEdits();
    // A value from the device or the PC, kept whole.
    void SetMailText(int nId, const std::string& text);
    // Focus on the edit with all its text selected.
    void FocusEdit(int nId);
};
