#pragma once
#include "host/HostNetworkInfo.h"
#include "wizard/WizardPage.h"

#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

class CIPAddressCtrl;

// Step6: the device's address, subnet mask, gateway and, in automatic mode,
// DNS server. Automatic mode takes them from the PC and proposes an address
// in its subnet; manual mode starts from the device's configuration.
class CWizardIPBufferConfigurazioneReteStep6 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferConfigurazioneReteStep6();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // The controls hold the values prepared for the mode m_bAuto, the
    // network mode of the answers as this page last found it.
    bool m_bFilled = false;
    bool m_bAuto = false;
    // Where the automatic fill reads the PC's settings.
    CHostNetworkInfo m_hostNetwork;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CIPAddressCtrl* Address(int nId) const;
    // Why the address and mask cannot be a device's, "" when they can; the
    // control to correct goes to pnFocus.
    QString WhyUnusable(int* pnFocus) const;
    void OnTimer();
    void AutoFill();
    void ApplyAddressRule();

    QTimer m_fillTimer;
    // Fields (control id, field) where a number above 255 was typed and
    // turned into 255 by the control.
    std::set<std::pair<int, int>> m_clamped;
    bool m_bFieldsWatched = false;
    // Address, mask and gateway as the user left them in manual mode, until
    // the page is built for another device.
    std::optional<std::array<std::string, 3>> m_manualTyped;
};
