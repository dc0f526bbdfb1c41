/*
 * Plays the UDP discovery side of the simulated devices through one shared socket. The loop
 * reports the socket readable, the request is checked once, and each online device then forms its
 * own verdict, bends its answer by its faults and sends it, at once or from a loop timer. An
 * accepted address change is written to the shared device list and passed on through a callback.
 * Open must succeed before anything arrives, and the loop and the list must outlive the responder.
 */
#include "UdpResponder.h"

#include "discovery/TimeoutSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint16_t PORT = 8375;
constexpr uint32_t VERSION = 2;
constexpr uint32_t OP_DISCOVER = 1;
constexpr uint32_t OP_SET_ADDRESS = 2;
// Four little-endian 32-bit fields: version, status, operation, payload length.
constexpr std::size_t HEADER = 16;
// 6 bytes MAC, 2 model, 4 address and 4 mask.
constexpr std::size_t RECORD = 16;
// The same 16 bytes as a record, then a 32-byte password field.
constexpr std::size_t SET_ADDRESS_PAYLOAD = 48;

constexpr uint32_t ST_BAD_VERSION = 4993;
constexpr uint32_t ST_BAD_LENGTH = 4994;
constexpr uint32_t ST_BAD_OPERATION = 4995;
constexpr uint32_t ST_NOT_ME = 4998;
constexpr uint32_t ST_BAD_PASSWORD = 5000;

uint32_t Le32(const uint8_t* p) {
    // Bytes 88 13 00 00 (hex) give 0x1388, which is 5000. The top byte is made unsigned first, as
    // shifting it as an int could reach the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 24));
}

// Network-order value: its memory bytes are the octets as they travel.
void PutOctets(std::vector<uint8_t>& out, uint32_t networkOrder) {
    uint8_t b[4];
    std::memcpy(b, &networkOrder, 4);
    out.insert(out.end(), b, b + 4);
}

uint32_t GetOctets(const uint8_t* p) {
    uint32_t v;
    // Copied, not cast, because the field may be unaligned; the octets keep their order, so the
    // result is network order like SimDevice::ip.
    std::memcpy(&v, p, 4);
    return v;
}

std::string Endpoint(const sockaddr_in& sa) {
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(sa.sin_port));
}

// An operation that is neither of the two known ones is in scope only for Both.
bool InScope(const SimAnswerFaults& f, uint32_t operation) {
    switch (f.scope) {
    case SimFaultScope::Both:
        return true;
    case SimFaultScope::Discover:
        return operation == OP_DISCOVER;
    case SimFaultScope::SetAddress:
        return operation == OP_SET_ADDRESS;
    }
    return true;
}

} // namespace

CUdpResponder::CUdpResponder(CSimLoop& loop, std::vector<SimDevice>& devices, bool quiet,
                             std::function<bool(const SimDevice&)> isOnline,
                             std::function<void(SimDevice&)> onAddressChanged)
    : m_loop(loop), m_devices(devices), m_bQuiet(quiet), m_isOnline(std::move(isOnline)),
      m_onAddressChanged(std::move(onAddressChanged)) {}

CUdpResponder::~CUdpResponder() {
    if (m_fd >= 0) {
        // Unwatched before closing, so the loop does not poll a closed descriptor. This also
        // cleans up after a failed bind, when nothing is watched yet.
        m_loop.Unwatch(m_fd);
        close(m_fd);
    }
}

bool CUdpResponder::Open(std::string& error) {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        error = std::string("udp socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // A big send buffer: a sweep of thousands of devices is answered at once.
    const int sndbuf = 8 * 1024 * 1024;
    setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    // This one may exceed the system's limit but needs privilege; when it is refused, the size
    // granted by the plain call above stays.
    setsockopt(m_fd, SOL_SOCKET, SO_SNDBUFFORCE, &sndbuf, sizeof sndbuf);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(PORT);
    // Bound to no single address, so broadcasts and requests to any local address arrive here.
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        error = std::string("udp bind to port 8375: ") + std::strerror(errno);
        return false;
    }
    m_loop.Watch(m_fd, POLLIN, [this](short) { OnReadable(); });
    return true;
}

void CUdpResponder::OnReadable() {
    // Empties the socket in one go. The socket itself is blocking, so without MSG_DONTWAIT the
    // read after the last datagram would stop the whole loop.
    for (;;) {
        uint8_t buffer[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            return;
        Handle(buffer, std::size_t(n), from);
    }
}

void CUdpResponder::Handle(const uint8_t* data, std::size_t size, const sockaddr_in& from) {
    if (size < HEADER) {
        if (!m_bQuiet)
            std::fprintf(stderr, "rx %s size=%zu: shorter than a header, ignored\n",
                         Endpoint(from).c_str(), size);
        return;
    }
    const uint32_t version = Le32(data);
    const uint32_t operation = Le32(data + 8);
    const uint32_t length = Le32(data + 12);
    if (!m_bQuiet)
        std::fprintf(stderr, "rx %s version=%u status=%u op=%u length=%u size=%zu\n",
                     Endpoint(from).c_str(), version, Le32(data + 4), operation, length, size);

    // What every device makes of the request before looking at the payload.
    uint32_t status = 0;
    // The first failed check decides: a wrong version with an unknown operation is answered 4993,
    // not 4995. To pass, a discover must be exactly 16 bytes with length 0, and a set-address 64
    // bytes with length 48.
    if (version != VERSION)
        status = ST_BAD_VERSION;
    else if (operation != OP_DISCOVER && operation != OP_SET_ADDRESS)
        status = ST_BAD_OPERATION;
    else if (size != HEADER + length ||
             length != (operation == OP_DISCOVER ? 0 : SET_ADDRESS_PAYLOAD))
        status = ST_BAD_LENGTH;

    // A malformed request is answered too, once by each online device, with the status found
    // above.
    for (auto& device : m_devices) {
        if (!m_isOnline(device))
            continue;
        Answer(device, operation, status, data + HEADER, status == 0 ? length : 0, from);
    }
}

// The order matters: verdict, status fault, datagram, length and size faults, address change,
// sending. The verdict is per device, so one set-address request draws 4998 from the devices whose
// MAC it does not name.
void CUdpResponder::Answer(SimDevice& device, uint32_t operation, uint32_t status,
                           const uint8_t* payload, std::size_t payloadSize, const sockaddr_in& to) {
    bool takeAddress = false;
    uint32_t newIp = 0, newMask = 0;
    if (status == 0 && operation == OP_SET_ADDRESS && payloadSize == SET_ADDRESS_PAYLOAD) {
        // 0-5 MAC, 6-7 model, 8-11 address, 12-15 mask, 16-47 password.
        if (std::memcmp(payload, device.mac.data(), 6) != 0) {
            status = ST_NOT_ME;
        } else {
            const char* field = reinterpret_cast<const char*>(payload + 16);
            // The field has no terminating zero when all 32 bytes are used, hence the bounded
            // length.
            const std::string sent(field, strnlen(field, 32));
            // Only 31 characters of a password travel.
            if (sent != device.password.substr(0, 31)) {
                status = ST_BAD_PASSWORD;
            } else {
                takeAddress = true;
                newIp = GetOctets(payload + 8);
                newMask = GetOctets(payload + 12);
            }
        }
    }

    std::vector<uint8_t> datagram;
    const bool faulty = InScope(device.faults, operation);
    // Replaces the verdict and cancels the address change. A status fault of 0 on a set-address
    // thus reports success while the device keeps its old address.
    if (faulty && device.faults.status) {
        status = *device.faults.status;
        takeAddress = false;
    }
    // A successful discover answer is 32 bytes; everything else is the bare 16-byte header.
    const bool withRecord = status == 0 && operation == OP_DISCOVER;
    PutLe32(datagram, VERSION);
    PutLe32(datagram, status);
    PutLe32(datagram, operation);
    PutLe32(datagram, withRecord ? uint32_t(RECORD) : 0);
    if (withRecord) {
        datagram.insert(datagram.end(), device.mac.begin(), device.mac.end());
        datagram.push_back(uint8_t(device.model));
        datagram.push_back(uint8_t(device.model >> 8));
        PutOctets(datagram, device.ip);
        PutOctets(datagram, device.mask);
    }
    // Only the field changes, not the data: it may claim 100 while 16 bytes follow. Done before
    // the resize, which may leave fewer than 16 bytes.
    if (faulty && device.faults.replyLength) {
        const uint32_t v = *device.faults.replyLength;
        datagram[12] = uint8_t(v);
        datagram[13] = uint8_t(v >> 8);
        datagram[14] = uint8_t(v >> 16);
        datagram[15] = uint8_t(v >> 24);
    }
    // Cuts or pads with zeros: 20 keeps the header and 4 bytes of the MAC, 40 adds 8 zeros to a
    // full discover answer.
    if (faulty && device.faults.replySize)
        datagram.resize(*device.faults.replySize, 0);

    // Comes before sending, and Send reads device.ip, so the confirmation already leaves from the
    // new address if the kernel allows it.
    if (takeAddress) {
        if (!m_bQuiet)
            std::fprintf(stderr, "-- %s takes %s mask %s\n", device.name.c_str(),
                         SimFormatIp(newIp).c_str(), SimFormatIp(newMask).c_str());
        device.ip = newIp;
        device.mask = newMask;
        // The new address may be local even if the old one was not, so it is tried afresh.
        device.replyFromOwnAddress = true;
        if (m_onAddressChanged)
            m_onAddressChanged(device);
    }
    // Checked after the address change: a silent device still obeys, it just does not confirm.
    if (faulty && device.faults.silent) {
        if (!m_bQuiet)
            std::fprintf(stderr, "-- %s stays silent\n", device.name.c_str());
        return;
    }
    // A repeat of 0 sends nothing. Repeats share one delay, so they go out together and not spaced
    // apart.
    const int repeat = faulty ? device.faults.repeat : 1;
    const int delay = faulty ? device.faults.delayMs : 0;
    for (int i = 0; i < repeat; ++i) {
        if (delay > 0) {
            // The device is found by its MAC when the time comes: the vector
            // of devices does not change while the simulator runs.
            SimDevice* target = &device;
            // The datagram and the destination are captured by value, since both are gone when the
            // timer fires.
            m_loop.After(std::chrono::milliseconds(delay),
                         [this, target, datagram, to] { Send(*target, datagram, to); });
        } else {
            Send(device, datagram, to);
        }
    }
}

void CUdpResponder::Send(SimDevice& device, const std::vector<uint8_t>& datagram,
                         const sockaddr_in& to) {
    ssize_t sent = -1;
    if (device.replyFromOwnAddress && device.ip != 0) {
        // Answer from the device's own address, as a real device would.
        sent = SendDatagramVia(m_fd, datagram.data(), datagram.size(), to.sin_addr.s_addr,
                               ntohs(to.sin_port), 0, device.ip);
        // Other errors leave the flag set, so the next answer tries the own address again.
        if (sent < 0 && errno == EINVAL)
            device.replyFromOwnAddress = false; // not a local address: say so once
    }
    // Also reached when the own address was not tried, as sent starts at -1. The kernel then
    // chooses the source address.
    if (sent < 0)
        sent = sendto(m_fd, datagram.data(), datagram.size(), 0,
                      reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (!m_bQuiet) {
        // Read back from the bytes, so the log shows what the faults made of the answer; a field
        // that was cut off is logged as 0.
        const uint32_t status = datagram.size() >= 8 ? Le32(datagram.data() + 4) : 0;
        const uint32_t length = datagram.size() >= 16 ? Le32(datagram.data() + 12) : 0;
        if (sent < 0)
            std::fprintf(stderr, "tx %s -> %s failed: %s\n", device.name.c_str(),
                         Endpoint(to).c_str(), std::strerror(errno));
        else
            std::fprintf(stderr, "tx %s %s -> %s status=%u length=%u size=%zu\n",
                         device.name.c_str(), SimFormatIp(device.ip).c_str(), Endpoint(to).c_str(),
                         status, length, datagram.size());
    }
}
