#pragma once
// The wizard's answers as one value: what the user chose for the device's
// identity, network, serial line and alarm mail, in the codes the pages keep
// (the serial page's item codes, "a.b.c.d" address texts, the alarm mode).
// The pages write it on Next and read it on entry; the summary shows it and
// the apply page writes it to the device with ApplyWizardAnswers. The console
// program's edit and provision fill it from their options.
//
// Stable interface: the value's fields, ANSWERS_*, GetDnsServers,
// GetMailSettings and ApplyWizardAnswers keep their meaning; new fields come
// with defaults that apply as before.
#include <string>
#include <vector>

class CConfigStore;

// Alarm modes.
inline constexpr int ALARM_OFF = 0;
inline constexpr int ALARM_MAIL_AUTO = 1;   // mail server proposed from the PC's accounts
inline constexpr int ALARM_MAIL_MANUAL = 2; // mail settings entered by hand

// System name, location and the device's access password (the factory
// password means that none is set). Without m_bPasswordChanged the device is
// to keep the password it was reached with, which the wizard may learn only
// on the way (the address assignment asks for it).
struct WIZARD_IDENTITY {
    std::string m_strName;
    std::string m_strLocation;
    std::string m_strPassword;
    bool m_bPasswordChanged = true;
};

// Address, mask and gateway as "a.b.c.d" texts (an empty gateway: none).
// In automatic mode m_strDNS is the network page's DNS server; the DNS page's
// two servers count once it was left with Next (m_bDnsConfirmed).
struct WIZARD_NETWORK {
    bool m_bAuto = false;
    std::string m_strIPAddress;
    std::string m_strSubnetMask;
    std::string m_strGateway;
    std::string m_strDNS;
    bool m_bDnsConfirmed = false;
    std::string m_strPrimaryDNS;
    std::string m_strSecondaryDNS;
};

// The serial line: speed and data bits as their texts ("19200", "7"), parity,
// stop bits and flow as their codes in decimal (SERIAL_* of SerialLine.h).
struct WIZARD_SERIAL {
    std::string m_strSpeed;
    std::string m_strDataBits;
    std::string m_strParity;
    std::string m_strStopBits;
    std::string m_strHandshake;
};

// The alarm mode (ALARM_*) and the mail settings of the mail page. With
// alarms off the settings are kept for the page but not sent.
struct WIZARD_ALARMS {
    int m_nMode = ALARM_OFF;
    std::string m_strSender;
    std::string m_strRecipient;
    std::string m_strMailServer;
};

class CWizardAnswers {
public:
    WIZARD_IDENTITY m_identity;
    WIZARD_NETWORK m_network;
    WIZARD_SERIAL m_serial;
    WIZARD_ALARMS m_alarms;

    // The name servers the device receives: the DNS page's once it was
    // confirmed (also in automatic mode: the PC may have had none); else in
    // automatic mode the network page's and "0.0.0.0"; else "0.0.0.0" twice.
    void GetDnsServers(std::string& dns1, std::string& dns2) const;
    // Sender, recipient and server the device receives: empty with alarms off.
    void GetMailSettings(std::string& sender, std::string& recipient, std::string& server) const;
};

// The groups of answers ApplyWizardAnswers writes.
inline constexpr unsigned ANSWERS_IDENTITY = 1;
inline constexpr unsigned ANSWERS_NETWORK = 2;
inline constexpr unsigned ANSWERS_SERIAL = 4;
// The mail host follows the system name, so mail brings the identity along.
inline constexpr unsigned ANSWERS_MAIL = 8;
inline constexpr unsigned ANSWERS_ALL =
    ANSWERS_IDENTITY | ANSWERS_NETWORK | ANSWERS_SERIAL | ANSWERS_MAIL;

// Applies the answers of the given groups to the store's text, in the apply
// page's order (identity, network, serial line, mail), in the file's words:
// parity "none"/"odd"/"even", stop bits "1"/"2", flow "none"/"software"/
// "hardware" (a code outside these goes as it is), the name servers of
// GetDnsServers, the mail settings of GetMailSettings, an empty gateway as
// "0.0.0.0" (no default route), the mail host from the system name. The
// store is not saved.
//
// Only lines that exist change (a device may not accept keys it does not
// know); the result names, in order, the file keys of the answers that found
// no line and so were not written. Empty values and "0.0.0.0" are not
// answers that could be lost, nor are the values derived from others (mail
// host, the TCP buffer's recipient) or a password not changed; a missing
// gateway line gets its default-route block.
std::vector<std::string> ApplyWizardAnswers(CConfigStore& store, const CWizardAnswers& answers,
                                            unsigned groups = ANSWERS_ALL);
