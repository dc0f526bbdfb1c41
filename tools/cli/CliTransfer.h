#pragma once
// What get-config and put-config share: the transfer object the wizard makes
// for a typed address, and the way a failed transfer is reported.
#include "app/ErrorText.h"
#include "app/Language.h"
#include "config/Nodrix.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <string>

// A model code 0-65535 in decimal.
inline bool CliParseModel(const std::string& text, uint16_t& model) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(text);
    if (value > 0xFFFF)
        return false;
    model = static_cast<uint16_t>(value);
    return true;
}

// User "root", the factory default password, a record with the address.
inline std::shared_ptr<CNodrix> CliMakeTransferObject(uint32_t networkAddress, uint16_t model) {
    auto item = std::make_shared<CNodrix>();
    auto record = std::make_shared<DEVICE_RECORD>();
    record->ipAddress = networkAddress;
    record->netMask = HostToNetworkAddress(0xFFFFFF00u);
    record->modelCode = model;
    item->m_pDevice = record;
    std::string user = CLanguage::LoadResString(IDS_RES_USER_NAME);
    std::transform(user.begin(), user.end(), user.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    item->m_strUser = user;
    return item;
}

// "error CODE: TEXT" on standard error; the exit status 1.
inline int CliTransferError(int32_t code, const std::string& text) {
    std::cerr << "error " << code << ": " << (text.empty() ? GetErrorText(code) : text) << "\n";
    return 1;
}
