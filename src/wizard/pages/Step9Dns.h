#pragma once
#include "host/HostNetworkInfo.h"
#include "wizard/WizardPage.h"

#include <string>

// Step9: the DNS servers the device needs to find a mail server given by
// name, asked only when none is known yet.
class CWizardIPBufferImpostazioneDNSStep9 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferImpostazioneDNSStep9();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // The alarm mode the primary server was prepared for; none at first and
    // after a rebuild for another device.
    int m_nPreparedMode = -1;
    // Where the PC's DNS server is read.
    CHostNetworkInfo m_hostNetwork;
};
