#pragma once
// Addresses no device can use, and one it can: the one table that drives the
// wizard's network page and the fleet's plan alike, so that both show the
// same refusal for the same values. Expected words are named by key and
// values, written down here.
#include "config/SendRules.h"
#include "resources/LanguageKeys.h"

#include <string>
#include <vector>

struct SEND_RULE_CASE {
    const char* address;
    const char* mask;
    const char* gateway; // "" none
    const char* key;     // nullptr: allowed
    std::vector<std::string> values;
    SendField field;
};

inline const std::vector<SEND_RULE_CASE>& SendRuleCases() {
    static const std::vector<SEND_RULE_CASE> cases = {
        {"255.255.255.255",
         "255.255.255.0",
         "",
         IDS_WIZ6_MSG_INDIRIZZO_RISERVATO,
         {"255.255.255.255"},
         SEND_FIELD_ADDRESS},
        {"127.0.0.5", "255.0.0.0", "", IDS_WIZ6_MSG_INDIRIZZO_RISERVATO, {"127.0.0.5"}},
        {"224.0.0.9", "255.255.255.0", "", IDS_WIZ6_MSG_INDIRIZZO_RISERVATO, {"224.0.0.9"}},
        {"0.1.2.3", "255.0.0.0", "", IDS_WIZ6_MSG_INDIRIZZO_RISERVATO, {"0.1.2.3"}},
        {"192.168.1.128",
         "255.255.255.128",
         "",
         IDS_WIZ6_MSG_INDIRIZZO_DI_RETE,
         {"192.168.1.128", "255.255.255.128"}},
        {"192.0.2.255",
         "255.255.255.0",
         "",
         IDS_WIZ6_MSG_INDIRIZZO_BROADCAST,
         {"192.0.2.255", "255.255.255.0"}},
        {"192.168.1.50",
         "255.0.255.0",
         "",
         IDS_WIZ6_MSG_MASCHERA_NON_VALIDA,
         {"255.0.255.0"},
         SEND_FIELD_MASK},
        {"192.168.1.50",
         "255.255.255.255",
         "",
         IDS_WIZ6_MSG_MASCHERA_NON_VALIDA,
         {"255.255.255.255"},
         SEND_FIELD_MASK},
        {"192.168.1.50",
         "255.255.255.254",
         "",
         IDS_WIZ6_MSG_MASCHERA_NON_VALIDA,
         {"255.255.255.254"},
         SEND_FIELD_MASK},
        {"192.168.1.50",
         "0.0.0.0",
         "",
         IDS_WIZ6_MSG_MASCHERA_NON_VALIDA,
         {"0.0.0.0"},
         SEND_FIELD_MASK},
        {"192.168.1.50",
         "255.255.255.0",
         "10.9.9.1",
         IDS_WIZ6_MSG_GATEWAY_FUORI_RETE,
         {"10.9.9.1", "192.168.1.50", "255.255.255.0"},
         SEND_FIELD_GATEWAY},
        {"192.168.1.50",
         "255.255.255.0",
         "192.168.1.50",
         IDS_WIZ6_MSG_GATEWAY_UGUALE_INDIRIZZO,
         {"192.168.1.50"},
         SEND_FIELD_GATEWAY},
        {"10.1.2.30", "255.255.0.0", "10.1.0.1", nullptr, {}},
        {"192.168.1.50", "255.255.255.0", "", nullptr, {}},
    };
    return cases;
}
