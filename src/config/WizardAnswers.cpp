/*
 * Turns the wizard's answers into edits of the configuration text and reports which answers found
 * no line. ApplyWizardAnswers first derives the values to write (name servers, mail settings,
 * serial words), then looks up the key line of each answer, and last runs the store's setters
 * group by group. Both passes use the same derived values, so the report matches what the setters
 * were given.
 */
#include "config/WizardAnswers.h"

#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/ConfigText.h"
#include "config/SerialLine.h"

namespace {

constexpr const char* NO_ADDRESS = "0.0.0.0";

// Collects the answers that will find no line, before the edits change the
// text (through the store's one search for every edited key).
class CMissingLines {
public:
    explicit CMissingLines(CConfigStore& store) : m_store(store) {}
    void Check(int key, const std::string& value) {
        if (value.empty() || value == NO_ADDRESS)
            return;
        const char* name = GetConfigKeyName(key);
        if (!m_store.HasKeyLine(name))
            m_keys.emplace_back(name);
    }
    // Moves the list out and so ends the collector's use.
    std::vector<std::string> Take() { return std::move(m_keys); }

private:
    CConfigStore& m_store;
    std::vector<std::string> m_keys;
};

} // namespace

void CWizardAnswers::GetDnsServers(std::string& dns1, std::string& dns2) const {
    if (m_network.m_bDnsConfirmed) {
        dns1 = m_network.m_strPrimaryDNS;
        dns2 = m_network.m_strSecondaryDNS;
    } else if (m_network.m_bAuto) {
        dns1 = m_network.m_strDNS;
        dns2 = NO_ADDRESS;
    } else {
        dns1 = NO_ADDRESS;
        dns2 = NO_ADDRESS;
    }
}

void CWizardAnswers::GetMailSettings(std::string& sender, std::string& recipient,
                                     std::string& server) const {
    // Cleared before the mode is looked at, so that with alarms off no text the caller passed in
    // survives.
    sender.clear();
    recipient.clear();
    server.clear();
    if (m_alarms.m_nMode == ALARM_OFF)
        return;
    sender = m_alarms.m_strSender;
    recipient = m_alarms.m_strRecipient;
    server = m_alarms.m_strMailServer;
}

std::vector<std::string> ApplyWizardAnswers(CConfigStore& store, const CWizardAnswers& answers,
                                            unsigned groups) {
    // Mail alone (8) becomes 9, so the name and location are checked and written as well.
    if (groups & ANSWERS_MAIL)
        groups |= ANSWERS_IDENTITY;
    CMissingLines missing(store);
    // The checks run before any edit: the text they read is the loaded one.
    const WIZARD_IDENTITY& id = answers.m_identity;
    if (groups & ANSWERS_IDENTITY) {
        missing.Check(CFG_SYSNAME, id.m_strName);
        missing.Check(CFG_LOCATION, id.m_strLocation);
        // A password kept as the device has it is no answer to lose.
        if (id.m_bPasswordChanged)
            missing.Check(CFG_PASSWORD, id.m_strPassword);
    }
    const WIZARD_NETWORK& net = answers.m_network;
    const std::string gateway = net.m_strGateway.empty() ? NO_ADDRESS : net.m_strGateway;
    std::string dns1, dns2;
    answers.GetDnsServers(dns1, dns2);
    if (groups & ANSWERS_NETWORK) {
        missing.Check(CFG_IP, net.m_strIPAddress);
        missing.Check(CFG_NETMASK, net.m_strSubnetMask);
        missing.Check(CFG_DNS1, dns1);
        missing.Check(CFG_DNS2, dns2);
    }
    const WIZARD_SERIAL& s = answers.m_serial;
    // Each code needs its own table, since the same digit differs between them: "1" is "odd" as
    // parity and "none" as flow. As a stop-bit choice "0" becomes "1", while "2" stays "2".
    const std::string parity = SerialWordOfCode(SERIAL_PARITY_WORDS, s.m_strParity);
    const std::string stopBits = SerialWordOfCode(SERIAL_STOPBITS_WORDS, s.m_strStopBits);
    const std::string flow = SerialWordOfCode(SERIAL_FLOW_WORDS, s.m_strHandshake);
    if (groups & ANSWERS_SERIAL) {
        missing.Check(CFG_SPEED, s.m_strSpeed);
        missing.Check(CFG_DATABIT, s.m_strDataBits);
        missing.Check(CFG_PARITY, parity);
        missing.Check(CFG_STOPBIT, stopBits);
        missing.Check(CFG_FLOW, flow);
    }
    std::string sender, recipient, server;
    // With alarms off all three come back empty: the checks below then report nothing, yet SetMail
    // still receives the empty texts.
    answers.GetMailSettings(sender, recipient, server);
    if (groups & ANSWERS_MAIL) {
        missing.Check(CFG_MAIL_FROM, sender);
        missing.Check(CFG_MAIL_TO, recipient);
        missing.Check(CFG_MAIL_SERVER, server);
    }

    if (groups & ANSWERS_IDENTITY)
        store.SetIdentity(id.m_strName, id.m_strLocation, id.m_strPassword);
    if (groups & ANSWERS_NETWORK)
        store.SetNetwork(net.m_strIPAddress, net.m_strSubnetMask, gateway, dns1, dns2);
    if (groups & ANSWERS_SERIAL)
        store.SetSerial(s.m_strSpeed, s.m_strDataBits, parity, stopBits, flow);
    if (groups & ANSWERS_MAIL)
        store.SetMail(sender, recipient, server);
    return missing.Take();
}
