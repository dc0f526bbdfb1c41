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

    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // Prepare the primary server on the next entry (set by the alarm page
    // when the alarm mode changed).
    bool m_bRefill = false;
    // The page was left with Next and not come back to with Back.
    bool m_bDnsConfirmed = false;
    std::string m_strPrimaryDNS;
    std::string m_strSecondaryDNS;
    // Where the PC's DNS server is read.
    CHostNetworkInfo m_hostNetwork;
};
