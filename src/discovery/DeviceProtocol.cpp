#include "discovery/DeviceProtocol.h"

#include "app/TextTemplate.h"

#include "app/Language.h"
#include "app/Timing.h"
#include "discovery/ConsoleEventPump.h"
#include "discovery/DeviceFormats.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

// The socket borrows the pump by raw pointer. The pump is declared before the socket in the class,
// so it is built first and destroyed last.
CDeviceProtocol::CDeviceProtocol(std::unique_ptr<IEventPump> pump)
    : m_pPump(pump ? std::move(pump) : std::make_unique<CConsoleEventPump>()),
      m_socket(m_pPump.get()) {}

CDeviceProtocol::~CDeviceProtocol() = default;

void CDeviceProtocol::SetEventPump(std::unique_ptr<IEventPump> pump) {
    m_pPump = pump ? std::move(pump) : std::make_unique<CConsoleEventPump>();
    // The assignment above destroyed the old pump, so the socket must get the new pointer before
    // it waits again.
    m_socket.SetEventPump(m_pPump.get());
}

int CDeviceProtocol::SendRequest(uint32_t address, const uint8_t* buffer, std::size_t size,
                                 const HOST_INTERFACE& via) {
    // Cleared before anything can fail, so that a failed request doesn't leave the interfaces of
    // an earlier broadcast behind.
    m_vecSentOn.clear();
    if (m_socket.Create(SocketKind::Datagram) != 0)
        return DISCOVERY_RC_NO_SOCKET;
    m_nReceiveBufferGranted = m_socket.RequestReceiveBuffer(DISCOVERY_RECEIVE_BUFFER_BYTES);
    if (address == DISCOVERY_BROADCAST_ADDRESS) {
        if (const int rc = m_socket.EnableBroadcast(); rc != 0) {
            m_socket.Close();
            return rc;
        }
    }
    // Without it a reply's interface stays unknown; the exchange works alike.
    m_socket.EnableArrivalInfo();
    m_peerAddress = address;
    m_peerPort = DISCOVERY_PORT;

    std::vector<HOST_INTERFACE> targets;
    if (address == DISCOVERY_BROADCAST_ADDRESS) {
        targets = SelectDiscoveryInterfaces(ListHostIPv4Addresses());
        // The pointer found here points into targets itself; the braced list copies the element
        // before the assignment replaces the vector's contents. When via is no longer among the
        // targets, all of them stay.
        if (const HOST_INTERFACE* only =
                via.IsKnown() ? FindHostInterface(targets, via.strName) : nullptr)
            targets = {*only};
    }
    // A failed send leaves the socket to the next exchange, which closes it.
    if (targets.empty())
        return m_socket.SendTo(buffer, size, address, DISCOVERY_PORT) == 0 ? 0
                                                                           : DISCOVERY_RC_NO_SOCKET;
    // A failed send on one interface doesn't stop the others, and only those that took the
    // datagram are recorded. With two interfaces and one failure the request still counts as sent.
    for (const auto& iface : targets)
        if (m_socket.SendTo(buffer, size, address, DISCOVERY_PORT, iface.nIndex) == 0)
            m_vecSentOn.push_back(iface);
    return m_vecSentOn.empty() ? DISCOVERY_RC_NO_SOCKET : 0;
}

int CDeviceProtocol::ReceiveReply(int timeoutMs, DiscoveryBuffer& buffer, uint32_t expectedLength,
                                  HOST_INTERFACE* arrivedOn) {
    m_socket.SetTimeout(timeoutMs);
    std::size_t size = 0;
    SOCKET_ARRIVAL arrival;
    const int rc = m_socket.ReceiveFrom(buffer.data(), buffer.size(), size, m_peerAddress,
                                        m_peerPort, &arrival);
    if (arrivedOn)
        *arrivedOn = ArrivalInterface(arrival);
    // Only a deadline set by this call is removed. With 0 the caller's deadline has to go on
    // running for the next reply.
    if (timeoutMs > 0)
        m_socket.KillTimeout();
    // Asked before rc is looked at, so an expired or cancelled wait is reported as 5 and not as a
    // socket error code. It relies on the timed-out state outlasting KillTimeout.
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
    // The status comes before the length checks, so a device that reports an error is heard
    // whatever payload length it sends.
    if (header.status != 0)
        return int(int32_t(header.status));
    // The sum is made in 64 bits so that a huge length can't wrap round. A discovery reply passes
    // with 32 bytes and length 16, a set-address confirmation with 16 bytes and length 0.
    if (uint64_t(size) != uint64_t(header.length) + DEVICE_MSG_HEADER_SIZE ||
        header.length != expectedLength)
        return DISCOVERY_RC_BAD_SIZE;
    return 0;
}

HOST_INTERFACE CDeviceProtocol::ArrivalInterface(const SOCKET_ARRIVAL& arrival) const {
    // The interface number is tried against the whole list before any address is compared; 0 means
    // unknown and matches nothing.
    for (const auto& iface : m_vecSentOn)
        if (arrival.nInterfaceIndex != 0 && iface.nIndex == arrival.nInterfaceIndex)
            return iface;
    // A reply that never left the PC (a device played on this machine) comes
    // in by the loopback interface: the address it was sent to tells.
    for (const auto& iface : m_vecSentOn)
        if (arrival.localAddress != 0 && iface.ipAddress == arrival.localAddress)
            return iface;
    return {};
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
    // Only six of the eight bytes are copied, so the zero start keeps equal addresses equal as
    // keys. The number depends on the host's byte order and serves for comparison only.
    uint64_t key = 0;
    std::memcpy(&key, record.physicalAddress.data(), DEVICE_PHYSICAL_ADDRESS_SIZE);
    return key;
}

} // namespace

void CDeviceProtocol::StoreReply(const uint8_t* datagram, const HOST_INTERFACE& receivedOn,
                                 DeviceRecordTable& table, int& count,
                                 std::unordered_set<uint64_t>& known, uint32_t answeredFrom) {
    DEVICE_RECORD record = DecodeDeviceRecord(datagram + DEVICE_MSG_HEADER_SIZE);
    CheckModel(record);
    record.receivedOn = receivedOn;
    record.answeredFrom = answeredFrom;
    if (known.count(MacKey(record))) {
        // A repeated answer is the same device (so is one heard on two of the
        // PC's interfaces, whose sender may differ); another record under its
        // MAC is a second device. Searched only for a MAC heard before.
        for (int i = 0; i < count; ++i) {
            DEVICE_RECORD* stored = table[i].get();
            if (!stored || stored->physicalAddress != record.physicalAddress)
                continue;
            const bool sameRecord = stored->modelCode == record.modelCode &&
                                    stored->ipAddress == record.ipAddress &&
                                    stored->netMask == record.netMask;
            if (!sameRecord && stored->twinAddress == 0)
                stored->twinAddress = record.ipAddress ? record.ipAddress : answeredFrom;
            break;
        }
        return;
    }
    if (count >= DISCOVERY_MAX_RECORDS)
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
    // A null function is an empty one, so the sweep never stops early and listens for the whole
    // window.
    return Discover(table, count, nullptr);
}

int CDeviceProtocol::Discover(DeviceRecordTable& table, int& count,
                              const std::function<bool(const DeviceRecordTable&, int)>& found) {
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
        HOST_INTERFACE arrivedOn;
        const int rc = ReceiveReply(0, buffer, DEVICE_RECORD_SIZE, &arrivedOn);
        if (result == 0)
            result = rc;
        if (rc != 0)
            continue;
        const int before = count;
        StoreReply(buffer.data(), arrivedOn, table, count, known, m_peerAddress);
        if (found && count > before && found(table, count))
            break;
    }
    if (count > 0)
        result = 0;
    m_socket.KillTimeout();
    m_socket.Close();
    return result;
}

int CDeviceProtocol::SetAddress(const ADDRESS_REQUEST& payload, const HOST_INTERFACE& via,
                                const std::function<bool(uint32_t sender)>& fromDevice) {
    const auto request = BuildSetAddressRequest(payload);
    if (const int rc =
            SendRequest(DISCOVERY_BROADCAST_ADDRESS, request.data(), request.size(), via);
        rc != 0)
        return rc;

    // Every answer that is not a confirmation opens a fresh window, within
    // the bound of the whole exchange; the "not me" answers of the other
    // devices never become the outcome.
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(TimingMs(TIMING_SET_ADDRESS_EXCHANGE_MS));
    int remembered = 0;
    int rc = 0;
    bool timedOut = false;
    DiscoveryBuffer buffer;
    do {
        if (rc != 0 && rc != DEVICE_STATUS_INVALID_PHYSICAL_ADDRESS)
            remembered = rc;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            timedOut = true; // ends as a silence would
            rc = DISCOVERY_RC_TIMEOUT;
            break;
        }
        rc = ReceiveReply(
            static_cast<int>(std::min<int64_t>(left, TimingMs(TIMING_SET_ADDRESS_WINDOW_MS))),
            buffer, 0);
        timedOut = m_socket.IsTimedOut();
        if (rc == 0 && !timedOut && fromDevice && !fromDevice(m_peerAddress))
            rc = DEVICE_STATUS_INVALID_PHYSICAL_ADDRESS; // not the device's word

    } while (rc != 0 && !timedOut);
    if (timedOut && remembered != 0)
        rc = remembered;
    m_socket.Close();
    return rc;
}

bool CDeviceProtocol::TestConnect(uint32_t address, uint16_t port, int* socketError) {
    const int created = m_socket.Create(SocketKind::Stream);
    if (socketError)
        *socketError = created;
    if (created != 0)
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

std::string CDeviceProtocol::GetNoDeviceReason(CLanguage& language) const {
    return FormatNoDeviceReason(m_vecSentOn, language);
}

namespace {

std::string JoinInterfaces(const std::vector<HOST_INTERFACE>& interfaces) {
    std::string list;
    for (const auto& iface : interfaces)
        list += (list.empty() ? "" : ", ") + FormatHostInterface(iface);
    return list;
}

} // namespace

std::string FormatNoDeviceReason(const std::vector<HOST_INTERFACE>& sentOn, CLanguage& language) {
    if (sentOn.empty())
        return language.GetString(IDS_CWINETHERCFGDLG_MSG_RICERCA_NESSUNA_INTERFACCIA);
    std::vector<HOST_INTERFACE> linkLocal;
    for (const auto& iface : sentOn)
        if (IsLinkLocalAddress(iface.ipAddress))
            linkLocal.push_back(iface);
    if (!linkLocal.empty())
        return FormatTextTemplate(
            language.GetString(IDS_CWINETHERCFGDLG_MSG_RICERCA_SOLO_LINK_LOCAL),
            {JoinInterfaces(linkLocal)});
    return FormatTextTemplate(language.GetString(IDS_CWINETHERCFGDLG_MSG_RICERCA_INTERFACCE),
                              {JoinInterfaces(sentOn)});
}
