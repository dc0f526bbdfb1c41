/*
 * Turns [device] sections and key = value lines into SimDevice records, and can also make a
 * numbered series of devices without any file. LoadDeviceFile reads line by line: a section line
 * starts a new record, and each later key changes the newest one until the next section. The
 * strict SimParse functions check the values and write their output only on success, so a caller's
 * default survives a refused text. IP addresses are held everywhere as a uint32_t whose bytes in
 * memory are in network order, and NetFromOctets and SimFormatIp are the two ends of that
 * convention.
 */
#include "DeviceFile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Also removes the '\r' that a file with CRLF line ends leaves before each newline, since isspace
// counts it as space. A blank text gives an empty string. The casts matter: isspace is undefined
// for the negative values a plain char can hold.
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string Lower(std::string s) {
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Copying the bytes, rather than shifting them together, puts a first in memory on hosts of either
// byte order. The result can therefore go straight into sin_addr.s_addr without htonl.
uint32_t NetFromOctets(unsigned a, unsigned b, unsigned c, unsigned d) {
    const uint8_t bytes[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// A relative path in a device file is taken from the file's own folder.
std::string RelativeTo(const std::string& deviceFile, const std::string& path) {
    // An empty path stays empty instead of becoming the folder, so an empty upload_file still
    // means that no file is written. Otherwise "sim/a.txt" with "cfg/b.txt" gives "sim/cfg/b.txt",
    // and a device file named without a folder leaves the path as it is.
    if (path.empty() || path[0] == '/')
        return path;
    const auto slash = deviceFile.rfind('/');
    return slash == std::string::npos ? path : deviceFile.substr(0, slash + 1) + path;
}

} // namespace

std::string SimFormatMac(const std::array<uint8_t, 6>& m) {
    // Six pairs and five separators make 17 characters, plus the terminating zero.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4],
                  m[5]);
    return text;
}

std::string SimFormatIp(uint32_t ip) {
    uint8_t b[4];
    std::memcpy(b, &ip, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

// Accepts decimal digits only: no sign, space or hex prefix. Leading zeros are allowed, and value
// is left alone when the text is refused.
bool SimParseUnsigned(const std::string& text, uint64_t max, uint64_t& value) {
    // Nineteen digits are at most 9999999999999999999, which still fits in 64 bits, so the sum
    // below cannot overflow before it is compared with max.
    if (text.empty() || text.size() > 19)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > max)
        return false;
    value = v;
    return true;
}

bool SimParseIp(const std::string& text, uint32_t& ip) {
    unsigned o[4];
    char tail;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &o[0], &o[1], &o[2], &o[3], &tail) != 4)
        return false;
    for (unsigned v : o)
        if (v > 255)
            return false;
    for (char c : text)
        if (!(c == '.' || (c >= '0' && c <= '9')))
            return false;
    ip = NetFromOctets(o[0], o[1], o[2], o[3]);
    return true;
}

// Takes ':' or '-' between the pairs, even mixed, and hex digits in either case. The bytes are
// gathered in out so that a bad pair near the end leaves mac unchanged.
bool SimParseMac(const std::string& text, std::array<uint8_t, 6>& mac) {
    if (text.size() != 17)
        return false;
    std::array<uint8_t, 6> out{};
    for (int i = 0; i < 6; ++i) {
        if (i < 5 && text[i * 3 + 2] != ':' && text[i * 3 + 2] != '-')
            return false;
        const std::string pair = text.substr(i * 3, 2);
        // Both characters are checked first because stoul alone would accept a pair such as "+1"
        // or " 1", and would throw on one without digits.
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
            !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        out[i] = uint8_t(std::stoul(pair, nullptr, 16));
    }
    mac = out;
    return true;
}

// Everything about a device follows from its number i, so runs with separate ranges give separate
// devices. Number 300 gets the MAC 02:00:00:53:01:2C and the address 198.51.100.65. Addresses stay
// distinct up to number 63209, where the third octet of the 10.0 range reaches 255.
void AddQuickDevices(int first, int count, uint16_t model, const std::string& password,
                     std::vector<SimDevice>& devices) {
    for (int i = first; i < first + count; ++i) {
        SimDevice d;
        d.mac = {0x02, 0x00, 0x00, 0x53, uint8_t(i >> 8), uint8_t(i)};
        d.model = model;
        // 245 addresses per local subnet, then addresses that are not local.
        if (i < 245)
            d.ip = NetFromOctets(192, 0, 2, unsigned(10 + i));
        else if (i < 490)
            d.ip = NetFromOctets(198, 51, 100, unsigned(10 + i - 245));
        else {
            const int k = i - 490;
            d.ip = NetFromOctets(10, 0, unsigned(k / 245), unsigned(10 + k % 245));
        }
        d.mask = NetFromOctets(255, 255, 255, 0);
        d.password = password;
        d.name = SimFormatMac(d.mac);
        devices.push_back(std::move(d));
    }
}

// The product is cut to 32 bits and then reduced to 0..spreadMs inclusive. With spreadMs 1000,
// index 1 gives 978 and index 2 gives 335, while index 0 gives 0. spreadMs must not be negative,
// as -1 would make the divisor zero.
int SimRestartShare(int index, int spreadMs) {
    // Knuth's multiplicative hash: neighbours land far apart.
    const uint64_t h = (uint64_t(uint32_t(index)) * 2654435761u) & 0xFFFFFFFFu;
    return int(h % uint64_t(spreadMs + 1));
}

bool LoadDeviceFile(const std::string& path, const std::string& defaultPassword,
                    std::vector<SimDevice>& devices, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Records are gathered here while the lines are read, so a bad line adds nothing to devices.
    // hasMac and hasConfig run parallel to this vector and must grow with it.
    std::vector<SimDevice> loaded;
    std::vector<bool> hasMac;
    std::vector<bool> hasConfig; // a config key was given: no default file
    std::string line;
    int lineNo = 0;
    // Sets the message with the current line number and returns false, so that each check can
    // report and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string text = Trim(line);
        // Comments count only at the start of a line. A '#' or ';' further on belongs to the
        // value, which lets passwords contain them.
        if (text.empty() || text[0] == '#' || text[0] == ';')
            continue;
        if (text.front() == '[') {
            if (text.back() != ']')
                return fail("section line without ']'");
            const std::string section = Trim(text.substr(1, text.size() - 2));
            // The kind ends at the first space and ignores case; the rest is the name. "[Device
            // Hall 2]" gives the kind "device" and the name "Hall 2", while "[device]" leaves the
            // name empty until the MAC address is known.
            const std::string kind = Lower(section.substr(0, section.find(' ')));
            if (kind != "device")
                return fail("unknown section [" + section + "] (only [device ...])");
            SimDevice d;
            d.password = defaultPassword;
            d.mask = NetFromOctets(255, 255, 255, 0);
            d.name = Trim(section.substr(kind.size()));
            loaded.push_back(std::move(d));
            hasMac.push_back(false);
            hasConfig.push_back(false);
            continue;
        }
        // Only the first '=' separates, so a value may contain more of them.
        const auto eq = text.find('=');
        if (eq == std::string::npos)
            return fail("expected key = value");
        if (loaded.empty())
            return fail("key outside a [device] section");
        const std::string key = Lower(Trim(text.substr(0, eq)));
        const std::string value = Trim(text.substr(eq + 1));
        // Fetched anew for each line, because the push_back of a new section can move the records.
        // When a key is repeated the later line wins, except for keep_key, which collects its
        // values.
        SimDevice& d = loaded.back();
        uint64_t n = 0;
        if (key == "mac") {
            if (!SimParseMac(value, d.mac))
                return fail("bad mac '" + value + "' (six hex bytes, e.g. 00:0A:1B:2C:3D:4E)");
            hasMac.back() = true;
        } else if (key == "model") {
            if (!SimParseUnsigned(value, 0xFFFF, n))
                return fail("bad model code '" + value + "'");
            d.model = uint16_t(n);
        } else if (key == "ip") {
            if (!SimParseIp(value, d.ip))
                return fail("bad ip '" + value + "'");
        } else if (key == "mask") {
            if (!SimParseIp(value, d.mask))
                return fail("bad mask '" + value + "'");
        } else if (key == "password") {
            d.password = value;
        } else if (key == "silent") {
            if (value != "yes" && value != "no")
                return fail("silent is yes or no");
            d.faults.silent = value == "yes";
        } else if (key == "status") {
            if (!SimParseUnsigned(value, 0xFFFFFFFFu, n))
                return fail("bad status '" + value + "'");
            d.faults.status = uint32_t(n);
        } else if (key == "reply_length") {
            if (!SimParseUnsigned(value, 0xFFFFFFFFu, n))
                return fail("bad reply_length '" + value + "'");
            d.faults.replyLength = uint32_t(n);
        } else if (key == "reply_size") {
            if (!SimParseUnsigned(value, 65507, n))
                return fail("bad reply_size '" + value + "' (0 to 65507)");
            d.faults.replySize = std::size_t(n);
        } else if (key == "repeat") {
            if (!SimParseUnsigned(value, 100, n) || n == 0)
                return fail("bad repeat '" + value + "' (1 to 100)");
            d.faults.repeat = int(n);
        } else if (key == "delay_ms") {
            if (!SimParseUnsigned(value, 600000, n))
                return fail("bad delay_ms '" + value + "'");
            d.faults.delayMs = int(n);
        } else if (key == "faults") {
            if (value == "both")
                d.faults.scope = SimFaultScope::Both;
            else if (value == "discover")
                d.faults.scope = SimFaultScope::Discover;
            else if (value == "set-address")
                d.faults.scope = SimFaultScope::SetAddress;
            else
                return fail("faults is both, discover or set-address");
        } else if (key == "auth") {
            if (value == "basic")
                d.auth = SimAuth::Basic;
            else if (value == "digest")
                d.auth = SimAuth::Digest;
            else if (value == "none")
                d.auth = SimAuth::None;
            else
                return fail("auth is basic, digest or none");
        } else if (key == "config") {
            // The file is read now, in binary, so its bytes and line ends are kept exactly and
            // later changes on disk have no effect.
            std::ifstream file(RelativeTo(path, value), std::ios::binary);
            if (!file)
                return fail("config file '" + value + "' cannot be read");
            std::stringstream bytes;
            bytes << file.rdbuf();
            d.config = bytes.str();
            d.hasConfig = true;
            hasConfig.back() = true;
        } else if (key == "no_config") {
            if (value != "yes" && value != "no")
                return fail("no_config is yes or no");
            // Shares its flag with the config key above, so the later of the two lines decides
            // whether the device has a file.
            d.hasConfig = value == "no";
        } else if (key == "upload_file") {
            d.uploadFile = RelativeTo(path, value);
        } else if (key == "restart_ms") {
            if (!SimParseUnsigned(value, 3600000, n))
                return fail("bad restart_ms '" + value + "'");
            d.restartMs = int(n);
        } else if (key == "refuse") {
            d.refuseText = value;
        } else if (key == "keep_key") {
            d.keepKeys.push_back(value);
        } else if (key == "http_status") {
            if (!SimParseUnsigned(value, 999, n) || n < 100)
                return fail("bad http_status '" + value + "' (100 to 999)");
            // The lower bound of 100 keeps the code at three digits, as an HTTP status line needs.
            d.httpFaults.status = int(n);
        } else if (key == "http_body") {
            d.httpFaults.statusBody = value;
        } else if (key == "http_raw") {
            // The value is a single trimmed line, so the line end has to be added here.
            d.httpFaults.raw = value + "\r\n";
        } else if (key == "http_delay_ms") {
            if (!SimParseUnsigned(value, 600000, n))
                return fail("bad http_delay_ms '" + value + "'");
            d.httpFaults.delayMs = int(n);
        } else if (key == "http_cut_after") {
            if (!SimParseUnsigned(value, 1u << 30, n))
                return fail("bad http_cut_after '" + value + "'");
            d.httpFaults.cutAfter = std::size_t(n);
        } else if (key == "http_drop_after") {
            if (!SimParseUnsigned(value, 1u << 30, n))
                return fail("bad http_drop_after '" + value + "'");
            d.httpFaults.dropAfter = std::size_t(n);
        } else if (key == "http_fault_count") {
            if (!SimParseUnsigned(value, 1000000, n))
                return fail("bad http_fault_count '" + value + "'");
            d.httpFaults.remaining = int(n);
        } else if (key == "http_pause_after") {
            if (!SimParseUnsigned(value, 1u << 30, n))
                return fail("bad http_pause_after '" + value + "'");
            d.httpFaults.pauseAfter = std::size_t(n);
        } else if (key == "http_pause_ms") {
            if (!SimParseUnsigned(value, 600000, n))
                return fail("bad http_pause_ms '" + value + "'");
            d.httpFaults.pauseMs = int(n);
        } else if (key == "http_faults") {
            if (value == "both")
                d.httpFaults.scope = SimHttpScope::Both;
            else if (value == "get")
                d.httpFaults.scope = SimHttpScope::Get;
            else if (value == "post")
                d.httpFaults.scope = SimHttpScope::Post;
            else
                return fail("http_faults is both, get or post");
        } else {
            return fail("unknown key '" + key + "'");
        }
    }
    // These checks wait for the end of the file because keys may come in any order within a
    // section. The message counts devices from 1, as no single line is to blame.
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        if (!hasMac[i]) {
            error = path + ": device " + std::to_string(i + 1) + " has no mac";
            return false;
        }
        if (loaded[i].name.empty())
            loaded[i].name = SimFormatMac(loaded[i].mac);
        // Passes on whether a config key was seen, which hasConfig in the record cannot tell,
        // since no_config writes that flag too.
        loaded[i].configGiven = hasConfig[i];
        devices.push_back(std::move(loaded[i]));
    }
    return true;
}
