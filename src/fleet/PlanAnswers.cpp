#include "fleet/PlanAnswers.h"

#include "app/Settings.h"
#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/SendRules.h"
#include "config/SerialLine.h"
#include "config/WizardAnswers.h"

namespace {

// The configuration value each column sets (-1: none of its own).
constexpr int COLUMN_KEYS[PLAN_COLUMN_COUNT] = {
    -1,          CFG_IP,       CFG_NETMASK, CFG_GATEWAY,     CFG_DNS1,   CFG_DNS2,
    CFG_SYSNAME, CFG_LOCATION, CFG_SPEED,   CFG_DATABIT,     CFG_PARITY, CFG_STOPBIT,
    CFG_FLOW,    -1,           CFG_MAIL_TO, CFG_MAIL_SERVER, -1};

} // namespace

std::vector<std::string> ApplyPlanRow(const PLAN_ROW& row,
                                      const std::optional<std::string>& newPassword,
                                      const std::string& reachedWith, CConfigStore& store) {
    auto value = [&](int column) {
        return row.Has(column) ? row.Get(column) : store.GetValue(COLUMN_KEYS[column]);
    };
    // The wizard's answers: the device's values, the row's over them.
    CWizardAnswers answers;
    answers.m_identity = {value(PLAN_NAME), value(PLAN_LOCATION),
                          GetPasswordToKeep(reachedWith, store.GetValue(CFG_PASSWORD), newPassword),
                          newPassword.has_value()};
    WIZARD_NETWORK& net = answers.m_network;
    net.m_strIPAddress = value(PLAN_IP);
    net.m_strSubnetMask = value(PLAN_MASK);
    net.m_strGateway = value(PLAN_GATEWAY);
    net.m_bDnsConfirmed = true; // the name servers as they are, or as planned
    net.m_strPrimaryDNS = value(PLAN_DNS1);
    net.m_strSecondaryDNS = value(PLAN_DNS2);
    answers.m_serial = {value(PLAN_SPEED), value(PLAN_DATABITS),
                        SerialCodeOfWord(SERIAL_PARITY_WORDS, value(PLAN_PARITY)),
                        SerialCodeOfWord(SERIAL_STOPBITS_WORDS, value(PLAN_STOPBITS)),
                        SerialCodeOfWord(SERIAL_FLOW_WORDS, value(PLAN_FLOW))};
    std::string sender = store.GetValue(CFG_MAIL_FROM);
    // A device that is to send mail for the first time gets the default sender.
    const bool mail =
        row.Has(PLAN_MAIL_TO) || row.Has(PLAN_MAIL_SERVER) || row.Get(PLAN_ALARMS) == "on";
    if (sender.empty() && mail)
        sender = GetDefaultSender();
    answers.m_alarms = {row.Get(PLAN_ALARMS) == "off" ? ALARM_OFF : ALARM_MAIL_MANUAL, sender,
                        value(PLAN_MAIL_TO), value(PLAN_MAIL_SERVER)};
    return ApplyWizardAnswers(store, answers, ANSWERS_ALL);
}

std::vector<std::string> GetPlanRowKeys(const PLAN_ROW& row, bool newPassword) {
    std::vector<std::string> keys;
    for (int c = 0; c < PLAN_COLUMN_COUNT; ++c)
        if (row.Has(c) && COLUMN_KEYS[c] >= 0)
            keys.push_back(GetConfigKeyName(COLUMN_KEYS[c]));
    if (row.Get(PLAN_ALARMS) == "off")
        for (int key : {CFG_MAIL_FROM, CFG_MAIL_TO, CFG_MAIL_SERVER})
            keys.push_back(GetConfigKeyName(key));
    if (newPassword)
        keys.push_back(GetConfigKeyName(CFG_PASSWORD));
    return keys;
}
