#pragma once
// The discovery, set-address and reachability exchanges. Every exchange runs
// on a fresh socket whose waits go through the event pump chosen by the
// owner (the console pump unless told otherwise). One thread: while a call
// waits, only Cancel may be called on the object (from a handler that runs
// during the wait, or from another thread with the console pump).
#include "discovery/DeviceMessage.h"
#include "discovery/DeviceRecord.h"
#include "discovery/EventPump.h"
#include "discovery/HostInterfaces.h"
#include "discovery/TimeoutSocket.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CLanguage;

inline constexpr int DISCOVERY_MAX_RECORDS = 4096;
// Room for a burst of DISCOVERY_MAX_RECORDS replies arriving together.
inline constexpr int DISCOVERY_RECEIVE_BUFFER_BYTES = 8 * 1024 * 1024;

// The caller's table of one sweep: entries 0 .. count-1 are valid.
using DeviceRecordTable = std::array<DeviceRecordPtr, DISCOVERY_MAX_RECORDS>;
using DiscoveryBuffer = std::array<uint8_t, DISCOVERY_RECEIVE_SIZE>;

class CDeviceProtocol {
public:
    // pump: the wait primitive to use; none means a console pump.
    explicit CDeviceProtocol(std::unique_ptr<IEventPump> pump = nullptr);
    ~CDeviceProtocol();
    CDeviceProtocol(const CDeviceProtocol&) = delete;
    CDeviceProtocol& operator=(const CDeviceProtocol&) = delete;

    // Not while a call waits. None means a console pump.
    void SetEventPump(std::unique_ptr<IEventPump> pump);

    // One datagram to address (network order), port DISCOVERY_PORT, from a new
    // socket: 0; -1 when no socket or the send failed; a socket error code
    // when broadcasting could not be switched on. The limited broadcast goes
    // out on every interface of SelectDiscoveryInterfaces, or on via alone
    // when via is one of them; with no such interface it is sent as routed.
    // It fails with -1 only when it left by none.
    int SendRequest(uint32_t address, const uint8_t* buffer, std::size_t size,
                    const HOST_INTERFACE& via = {});
    // Receives and checks one reply of expectedLength payload bytes. timeoutMs
    // 0 keeps the deadline that runs. 0 or a result code. arrivedOn, when
    // given, is the interface the datagram came in by: unknown when it was
    // none of GetSentInterfaces.
    int ReceiveReply(int timeoutMs, DiscoveryBuffer& buffer, uint32_t expectedLength,
                     HOST_INTERFACE* arrivedOn = nullptr);

    // The checks of ReceiveReply on a datagram of size bytes: 0 when it is a
    // reply without a device status and with expectedLength payload bytes.
    static int CheckReply(const uint8_t* datagram, std::size_t size, uint32_t expectedLength);
    // A sweep's step for a reply that passed CheckReply, sent from answeredFrom
    // and arrived on receivedOn: its record, the model checked, goes to
    // table[count] unless the table is full or the record's physical address
    // is in known (those of the stored records). A known address whose reply
    // brings another record marks the stored record's twinAddress.
    static void StoreReply(const uint8_t* datagram, const HOST_INTERFACE& receivedOn,
                           DeviceRecordTable& table, int& count,
                           std::unordered_set<uint64_t>& known, uint32_t answeredFrom = 0);

    // An unknown model code becomes 0; the record is kept either way.
    static void CheckModel(DEVICE_RECORD& record);
    // The record's physical address is among the first count entries.
    static bool IsKnownDevice(const DeviceRecordTable& table, int count,
                              const DEVICE_RECORD& record);

    // One sweep: a broadcast on every interface, then the full listening
    // window. Fills table from 0 and sets count; each record's receivedOn is
    // the interface its reply came in by. 0 when a device answered correctly,
    // else the first failure met (5 when nothing answered). When the request
    // cannot leave, its code is returned and table and count stay as they were.
    int Discover(DeviceRecordTable& table, int& count);
    // As Discover, but the window ends as soon as found(table, count), asked
    // after each stored record, says the caller has every device it wants.
    int Discover(DeviceRecordTable& table, int& count,
                 const std::function<bool(const DeviceRecordTable&, int)>& found);
    // Broadcasts the set-address request and waits for its outcome: 0 on a
    // confirmation, else a result code (never 4998). Every answer opens a
    // fresh silence window, but the whole exchange ends after
    // TIMING_SET_ADDRESS_EXCHANGE_MS as a silence would. The request goes out on
    // via (the record's receivedOn) when that interface is still there, else
    // on every interface. With fromDevice, a confirmation counts only when
    // fromDevice(its sender, network order) says it is the device's (any
    // other host may answer status 0 first); others are passed over like the
    // answers of devices not addressed.
    int SetAddress(const ADDRESS_REQUEST& payload, const HOST_INTERFACE& via = {},
                   const std::function<bool(uint32_t sender)>& fromDevice = {});
    // A TCP connection to address (network order), port (host order) set up
    // within the connect test time; refused ends it at once.
    // socketError, when given, is the error of a socket that could not be
    // made (0 when one was): no descriptor left is no answer from the device.
    bool TestConnect(uint32_t address, uint16_t port, int* socketError = nullptr);

    // Ends the wait in progress at once; it ends as a time-out (5).
    void Cancel();

    // Destination of the last request, or sender of the last datagram.
    uint32_t GetPeerAddress() const { return m_peerAddress; }
    uint16_t GetPeerPort() const { return m_peerPort; }
    // Receive buffer the kernel granted to the last UDP socket (0: none yet).
    int GetReceiveBufferGranted() const { return m_nReceiveBufferGranted; }

    // The interfaces the last broadcast went out on (none: no interface was up).
    const std::vector<HOST_INTERFACE>& GetSentInterfaces() const { return m_vecSentOn; }
    // FormatNoDeviceReason of the last broadcast.
    std::string GetNoDeviceReason(CLanguage& language) const;

private:
    // The interface of m_vecSentOn that a datagram that arrived so came by.
    HOST_INTERFACE ArrivalInterface(const SOCKET_ARRIVAL& arrival) const;

    std::unique_ptr<IEventPump> m_pPump;
    uint32_t m_peerAddress = 0;
    uint16_t m_peerPort = 0;
    CTimeoutSocket m_socket;
    int m_nReceiveBufferGranted = 0;
    std::vector<HOST_INTERFACE> m_vecSentOn;
};

// The line that tells a user whose scan found nothing where it looked: no
// interface was up (sentOn empty); or the interfaces of sentOn that have only
// a link-local address, which usually means a cable to a device without a
// DHCP server; or else every interface of sentOn. Texts from language.
std::string FormatNoDeviceReason(const std::vector<HOST_INTERFACE>& sentOn, CLanguage& language);
