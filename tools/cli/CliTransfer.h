#pragma once
// What get-config and put-config share: their common options, the transfer
// object the wizard makes for a typed address, and the way a failed transfer
// is reported.
#include "CliCommand.h"
#include "CliLanguage.h"

#include "app/ErrorText.h"
#include "config/HttpRequest.h"
#include "config/Nodrix.h"
#include "discovery/DeviceFormats.h"
#include "resources/LanguageKeys.h"

#include <memory>
#include <string>
#include <vector>

struct CLI_TRANSFER_OPTIONS {
    uint16_t model = MODEL_PELLION; // as for a typed address
    bool passwordStdin = false;
    HttpAuthScheme auth = HTTP_AUTH_UNKNOWN; // learnt from the device's challenge
};

// --model N, --password-stdin and --auth SCHEME. True when args[i] is one of
// them (i then stands on its last word); error tells a bad value.
inline bool CliTakeTransferOption(const std::vector<std::string>& args, std::size_t& i,
                                  CLI_TRANSFER_OPTIONS& options, std::string& error) {
    if (args[i] == "--password-stdin") {
        options.passwordStdin = true;
        return true;
    }
    if (args[i] == "--auth") {
        const std::string scheme = i + 1 < args.size() ? args[++i] : "";
        if (scheme == "basic")
            options.auth = HTTP_AUTH_BASIC;
        else if (scheme == "digest")
            options.auth = HTTP_AUTH_DIGEST;
        else
            error = CliText(IDS_CLI_AUTH_BASIC_O_DIGEST, "--auth takes basic or digest");
        return true;
    }
    if (args[i] != "--model")
        return false;
    // A model code 0-65535 in decimal.
    const std::string text = i + 1 < args.size() ? args[++i] : "";
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoul(text) > 0xFFFF)
        error = CliText(IDS_CLI_MODELLO_DA_0_A_65535, "--model takes a model code from 0 to 65535");
    else
        options.model = static_cast<uint16_t>(std::stoul(text));
    return true;
}

// The transfer object for the device at ip: user "root", the factory default
// password or the one read from standard input. None, with error, for a text
// that is no device address.
inline std::shared_ptr<CNodrix> CliMakeTransferObject(const std::string& ip,
                                                      const CLI_TRANSFER_OPTIONS& options,
                                                      std::string& error) {
    uint32_t address = 0;
    if (!ParseIpAddress(ip, address) || address == 0) {
        error = CliText(IDS_CLI_NON_IPV4_DISPOSITIVO, "'%s' is not a device's IPv4 address", {ip});
        return nullptr;
    }
    auto item = std::make_shared<CNodrix>();
    auto record = std::make_shared<DEVICE_RECORD>();
    record->ipAddress = address;
    record->netMask = HostToNetworkAddress(0xFFFFFF00u);
    record->modelCode = options.model;
    item->m_pDevice = record;
    item->m_strUser = GetTransferUser();
    if (options.passwordStdin)
        item->m_strPassword = CliReadPasswordStdin();
    item->SetAuthScheme(options.auth);
    // The command only waits for the transfer: no worker thread to start.
    item->SetWorkInCallingThread(true);
    return item;
}

// "error CODE: TEXT" on standard error (CliError); the exit status 1.
inline int CliTransferError(int32_t code, const std::string& text) {
    return CliError(code, text);
}
