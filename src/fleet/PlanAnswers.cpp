#include "fleet/PlanAnswers.h"

#include "app/Settings.h"
#include "config/ConfigKey.h"
#include "config/ConfigStore.h"

namespace {

// The configuration value each column sets (-1: none of its own).
constexpr int COLUMN_KEYS[PLAN_COLUMN_COUNT] = {
    -1,          CFG_IP,       CFG_NETMASK, CFG_GATEWAY,     CFG_DNS1,   CFG_DNS2,
    CFG_SYSNAME, CFG_LOCATION, CFG_SPEED,   CFG_DATABIT,     CFG_PARITY, CFG_STOPBIT,
    CFG_FLOW,    -1,           CFG_MAIL_TO, CFG_MAIL_SERVER, -1};

} // namespace

void ApplyPlanRow(const PLAN_ROW& row, const std::optional<std::string>& newPassword,
                  CConfigStore& store) {
    auto value = [&](int column) {
        return row.Has(column) ? row.Get(column) : store.GetValue(COLUMN_KEYS[column]);
    };
    const bool alarmsOff = row.Get(PLAN_ALARMS) == "off";
    std::string sender = store.GetValue(CFG_MAIL_FROM);
    // A device that is to send mail for the first time gets the default sender.
    const bool mail =
        row.Has(PLAN_MAIL_TO) || row.Has(PLAN_MAIL_SERVER) || row.Get(PLAN_ALARMS) == "on";
    if (sender.empty() && mail)
        sender = GetDefaultSender();
    std::string gateway = value(PLAN_GATEWAY);
    if (gateway.empty())
        gateway = "0.0.0.0"; // no default route, and none is added

    // The order and the calls of the wizard's final configuration.
    store.SetIdentity(value(PLAN_NAME), value(PLAN_LOCATION),
                      newPassword ? *newPassword : store.GetValue(CFG_PASSWORD));
    store.SetNetwork(value(PLAN_IP), value(PLAN_MASK), gateway, value(PLAN_DNS1), value(PLAN_DNS2));
    store.SetSerial(value(PLAN_SPEED), value(PLAN_DATABITS), value(PLAN_PARITY),
                    value(PLAN_STOPBITS), value(PLAN_FLOW));
    if (alarmsOff)
        store.SetMail("", "", "");
    else
        store.SetMail(sender, value(PLAN_MAIL_TO), value(PLAN_MAIL_SERVER));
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
