#pragma once
// One simulated device: its identity, its password and the faults it plays.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which requests the answer faults apply to.
enum class SimFaultScope { Both, Discover, SetAddress };

struct SimAnswerFaults {
    bool silent = false;                  // never answers
    std::optional<uint32_t> status;       // answers with this status, no payload
    std::optional<uint32_t> replyLength;  // the header's length field says this
    std::optional<std::size_t> replySize; // the datagram has exactly this many bytes
    int repeat = 1;                       // answers this many times
    int delayMs = 0;                      // answers this much later
    SimFaultScope scope = SimFaultScope::Both;
};

enum class SimAuth { Basic, Digest, None };
enum class SimHttpScope { Both, Get, Post };

struct SimHttpFaults {
    std::optional<int> status;                       // answers this status (after authentication)
    std::string statusBody = "Simulated status\r\n"; // the body of that answer
    // The connection is closed unanswered once this many bytes of a request
    // body have arrived; the request is not obeyed.
    std::optional<std::size_t> dropAfter;
    std::optional<std::string> raw;        // these bytes instead of an HTTP answer, then closes
    int delayMs = 0;                       // the answer starts this much later
    std::optional<std::size_t> cutAfter;   // the connection is cut after this many body bytes
    std::optional<std::size_t> pauseAfter; // the body stops after this many bytes...
    int pauseMs = 0;                       // ...for this long, then goes on
    SimHttpScope scope = SimHttpScope::Both;
    int remaining = -1; // requests the faults still apply to; -1: every one
};

struct SimDevice {
    std::string name; // for the log: the section name, else the MAC text
    std::array<uint8_t, 6> mac{};
    uint16_t model = 53;
    uint32_t ip = 0;   // network order (first octet in the lowest memory byte)
    uint32_t mask = 0; // network order
    std::string password;
    SimAnswerFaults faults;

    // Web side
    SimAuth auth = SimAuth::Basic;
    bool hasConfig = true;    // false: GET answers 404 until a file is uploaded
    bool configGiven = false; // config came from the device file (else the default file)
    std::string config;       // the configuration file it serves
    std::string uploadFile;   // where an accepted upload is written ("" nowhere)
    int restartMs = -1;       // silence after an upload; -1: the simulator's default
    // An upload whose body holds this text is refused as a value the device
    // does not take ("" none).
    std::string refuseText;
    // Keys whose old values an accepted upload leaves in place: a device that
    // stores something else than it was sent.
    std::vector<std::string> keepKeys;
    SimHttpFaults httpFaults;

    // Run time
    bool online = true;              // false while the device restarts
    bool replyFromOwnAddress = true; // cleared when the kernel refuses it as a source
};

std::string SimFormatMac(const std::array<uint8_t, 6>& mac);
std::string SimFormatIp(uint32_t networkOrder);
