#include "discovery/DeviceProtocol.h"

#include "app/Timing.h"
#include "discovery/ConsoleEventPump.h"
#include "discovery/DeviceFormats.h"

#include <cstring>
#include <new>

CDeviceProtocol::CDeviceProtocol(std::unique_ptr<IEventPump> pump)
    : m_pPump(pump ? std::move(pump) : std::make_unique<CConsoleEventPump>()),
      m_socket(m_pPump.get()) {}

CDeviceProtocol::~CDeviceProtocol() = default;

void CDeviceProtocol::SetEventPump(std::unique_ptr<IEventPump> pump) {
    m_pPump = pump ? std::move(pump) : std::make_unique<CConsoleEventPump>();
    m_socket.SetEventPump(m_pPump.get());
}

int CDeviceProtocol::SendRequest(uint32_t address, const uint8_t* buffer, std::size_t size) {
    if (m_socket.Create(SocketKind::Datagram) != 0)
        return DISCOVERY_RC_NO_SOCKET;
    m_nReceiveBufferGranted = m_socket.RequestReceiveBuffer(DISCOVERY_RECEIVE_BUFFER_BYTES);
    if (address == DISCOVERY_BROADCAST_ADDRESS) {
        if (const int rc = m_socket.EnableBroadcast(); rc != 0) {
            m_socket.Close();
            return rc;
        }
    }
    m_peerAddress = address;
    m_peerPort = DISCOVERY_PORT;
    // A failed send leaves the socket to the next exchange, which closes it.
    if (m_socket.SendTo(buffer, size, address, DISCOVERY_PORT) != 0)
        return DISCOVERY_RC_NO_SOCKET;
    return 0;
}

int CDeviceProtocol::ReceiveReply(int timeoutMs, DiscoveryBuffer& buffer, uint32_t expectedLength) {
    m_socket.SetTimeout(timeoutMs);
    std::size_t size = 0;
    const int rc =
        m_socket.ReceiveFrom(buffer.data(), buffer.size(), size, m_peerAddress, m_peerPort);
    if (timeoutMs > 0)
        m_socket.KillTimeout();
    if (m_socket.IsTimedOut())
        return DISCOVERY_RC_TIMEOUT;
    if (rc != 0)
        return rc;
    return CheckReply(buffer.data(), size, expectedLength);
}

int CDeviceProtocol::CheckReply(const uint8_t* data, std::size_t size, uint32_t expectedLength) {
    if (size < DEVICE_MSG_HEADER_SIZE)
        return DISCOVERY_RC_BAD_SIZE;
    const DEVICE_MSG_HEADER header = DecodeMessageHeader(data);
    if (header.status != 0)
        return int(int32_t(header.status));
    if (uint64_t(size) != uint64_t(header.length) + DEVICE_MSG_HEADER_SIZE ||
        header.length != expectedLength)
        return DISCOVERY_RC_BAD_SIZE;
    return 0;
}

void CDeviceProtocol::CheckModel(DEVICE_RECORD& record) {
    if (!IsKnownModelCode(record.modelCode))
        record.modelCode = 0;
}

bool CDeviceProtocol::IsKnownDevice(const DeviceRecordTable& table, int count,
                                    const DEVICE_RECORD& record) {
    for (int i = 0; i < count; ++i)
        if (table[i] && table[i]->physicalAddress == record.physicalAddress)
            return true;
    return false;
}

namespace {

// The six bytes of a physical address as one number.
uint64_t MacKey(const DEVICE_RECORD& record) {
    uint64_t key = 0;
    std::memcpy(&key, record.physicalAddress.data(), DEVICE_PHYSICAL_ADDRESS_SIZE);
    return key;
}

} // namespace

void CDeviceProtocol::StoreReply(const uint8_t* datagram, DeviceRecordTable& table, int& count,
                                 std::unordered_set<uint64_t>& known) {
    DEVICE_RECORD record = DecodeDeviceRecord(datagram + DEVICE_MSG_HEADER_SIZE);
    CheckModel(record);
    if (count >= DISCOVERY_MAX_RECORDS || known.count(MacKey(record)))
        return;
    try {
        table[count] = std::make_shared<DEVICE_RECORD>(record);
        known.insert(MacKey(record));
        ++count;
    } catch (const std::bad_alloc&) {
        // dropped, as if the reply had not come
    }
}

int CDeviceProtocol::Discover(DeviceRecordTable& table, int& count) {
    const auto request = BuildDiscoverRequest();
    if (const int rc = SendRequest(DISCOVERY_BROADCAST_ADDRESS, request.data(), request.size());
        rc != 0)
        return rc;

    // The table lets go of the last sweep's records; rows that still show
    // them keep their own references.
    for (auto& entry : table)
        entry.reset();
    count = 0;
    int result = 0;
    m_socket.SetTimeout(TimingMs(TIMING_DISCOVERY_WINDOW_MS));
    // The physical addresses of table[0 .. count-1]: answers IsKnownDevice
    // in constant time, which a burst of thousands of replies needs.
    std::unordered_set<uint64_t> known;
    known.reserve(DISCOVERY_MAX_RECORDS);
    DiscoveryBuffer buffer;
    while (!m_socket.IsTimedOut()) {
        // 0: the sweep's deadline stays in force.
        const int rc = ReceiveReply(0, buffer, DEVICE_RECORD_SIZE);
        if (result == 0)
            result = rc;
        if (rc == 0)
            StoreReply(buffer.data(), table, count, known);
    }
    if (count > 0)
        result = 0;
    m_socket.KillTimeout();
    m_socket.Close();
    return result;
}

int CDeviceProtocol::SetAddress(const ADDRESS_REQUEST& payload) {
    const auto request = BuildSetAddressRequest(payload);
    if (const int rc = SendRequest(DISCOVERY_BROADCAST_ADDRESS, request.data(), request.size());
        rc != 0)
        return rc;

    // Every answer that is not a confirmation opens a fresh window; the
    // "not me" answers of the other devices never become the outcome.
    int remembered = 0;
    int rc = 0;
    DiscoveryBuffer buffer;
    do {
        if (rc != 0 && rc != DEVICE_STATUS_INVALID_PHYSICAL_ADDRESS)
            remembered = rc;
        rc = ReceiveReply(TimingMs(TIMING_SET_ADDRESS_WINDOW_MS), buffer, 0);
    } while (rc != 0 && !m_socket.IsTimedOut());
    if (m_socket.IsTimedOut() && remembered != 0)
        rc = remembered;
    m_socket.Close();
    return rc;
}

bool CDeviceProtocol::TestConnect(uint32_t address, uint16_t port) {
    if (m_socket.Create(SocketKind::Stream) != 0)
        return false;
    m_socket.SetTimeout(TimingMs(TIMING_CONNECT_TEST_MS));
    const int rc = m_socket.Connect(address, port);
    m_socket.KillTimeout();
    const bool connected = rc == 0 && !m_socket.IsTimedOut();
    m_socket.Close();
    return connected;
}

void CDeviceProtocol::Cancel() {
    m_socket.Cancel();
}
