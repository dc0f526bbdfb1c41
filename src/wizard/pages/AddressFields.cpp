/*
 * Translates between the address controls, which work with one 32-bit number, and dotted texts,
 * and decides where typing starts and which port's settings a proposal uses.
 */
#include "wizard/pages/AddressFields.h"

#include "config/Nodrix.h"
#include "controls/IPAddressCtrl.h"
#include "host/AddressProposal.h"
#include "host/HostNetworkInfo.h"

void SetAddressText(CIPAddressCtrl* ctrl, const std::string& text) {
    ctrl->SetAddress(PackDottedAddress(ParseDottedAddress(text)));
}

std::string GetAddressText(const CIPAddressCtrl* ctrl) {
    std::uint32_t address = 0;
    ctrl->GetAddress(address);
    // The first field is the highest byte: 0xC0A8010A gives 192.168.1.10.
    return FormatDottedAddress(
        {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
         static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)});
}

bool IsAddressComplete(const CIPAddressCtrl* ctrl) {
    std::uint32_t address = 0;
    // The count refuses blank fields, which the number alone would show as 0; the mask refuses
    // addresses such as 192.168.1.0.
    return ctrl->GetAddress(address) == CIPAddressCtrl::FIELD_COUNT && (address & 0xFFu) != 0;
}

void FocusHostField(CIPAddressCtrl* ctrl) {
    std::uint32_t address = 0;
    ctrl->GetAddress(address);
    bool networkFilled = (address >> 8) != 0;
    // Blank and zero are told apart here: 10.0.0 counts as a network, 10.0 with a blank third
    // field does not.
    for (int i = 0; i + 1 < CIPAddressCtrl::FIELD_COUNT; ++i)
        networkFilled = networkFilled && ctrl->GetFieldValue(i) >= 0;
    // Without a network part to keep the user types the whole address.
    ctrl->SetFieldFocus(networkFilled ? CIPAddressCtrl::FIELD_COUNT - 1 : -1);
}

CHostNetworkInfo HostNetworkForDevice(const CNodrix* device, const CHostNetworkInfo& pcDefault) {
    if (device && device->m_pDevice && device->m_pDevice->receivedOn.IsKnown())
        return CHostNetworkInfo(device->m_pDevice->receivedOn);
    return pcDefault;
}
