// Discovery replies as a sweep takes them: every datagram through the checks
// of a received reply and, when it passes, into the sweep's record table.
// Properties: a datagram passes exactly when it is a status-free header
// announcing the 16 record bytes that follow it; a record is stored only
// when its datagram passed, once per physical address, at most 4096 of them,
// with its fields as sent, the interface it arrived on and a model code the
// table knows (else 0); codecs round-trip.
//
// Input: a flags byte (bit 0: start from a nearly full table; bit 1: the
// arrival interface is known; bits 4-7: its index), then
// datagrams, each a 16-bit little-endian length and that many bytes.
#include "FuzzInput.h"

#include "discovery/DeviceFormats.h"
#include "discovery/DeviceMessage.h"
#include "discovery/DeviceProtocol.h"

#include <cstring>
#include <map>
#include <unordered_set>

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The rule, written out plainly: 0, a device status, or 4 for a bad size.
int ExpectedCheck(const std::string& d, uint32_t expectedLength) {
    const auto* p = reinterpret_cast<const uint8_t*>(d.data());
    if (d.size() < DEVICE_MSG_HEADER_SIZE)
        return DISCOVERY_RC_BAD_SIZE;
    if (Le32(p + 4) != 0)
        return int(int32_t(Le32(p + 4)));
    if (Le32(p + 12) != expectedLength || d.size() != DEVICE_MSG_HEADER_SIZE + expectedLength)
        return DISCOVERY_RC_BAD_SIZE;
    return 0;
}

std::string MacOf(const DEVICE_RECORD& r) {
    return std::string(reinterpret_cast<const char*>(r.physicalAddress.data()),
                       r.physicalAddress.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const uint8_t flags = in.Byte();

    static DeviceRecordTable table;
    for (auto& entry : table)
        entry.reset(); // a few thousand rows: cheap next to a sweep
    int count = 0;
    std::unordered_set<uint64_t> known;
    std::map<std::string, DEVICE_RECORD> stored; // by physical address, as sent
    // Room for only a few more: the overflow rule gets its turn. The rows
    // before them stay empty, as the sweep's step only counts them.
    const int base = flags & 1 ? DISCOVERY_MAX_RECORDS - 1 - (flags >> 1) % 4 : 0;
    count = base;
    // The interface replies arrive on, which a record keeps.
    HOST_INTERFACE arrival;
    arrival.strName = flags & 2 ? "eth1" : "";
    arrival.nIndex = flags >> 4;

    while (!in.Empty()) {
        const std::string d = in.Take(in.Word() % (DISCOVERY_RECEIVE_SIZE + 1));
        const auto* p = reinterpret_cast<const uint8_t*>(d.data());
        // The set-address exchange checks the same way, expecting no payload.
        FUZZ_CHECK(CDeviceProtocol::CheckReply(p, d.size(), 0) == ExpectedCheck(d, 0));
        const int rc = CDeviceProtocol::CheckReply(p, d.size(), DEVICE_RECORD_SIZE);
        FUZZ_CHECK(rc == ExpectedCheck(d, DEVICE_RECORD_SIZE), "rc %d size %zu", rc, d.size());
        if (d.size() >= DEVICE_MSG_HEADER_SIZE) {
            uint8_t again[DEVICE_MSG_HEADER_SIZE];
            EncodeMessageHeader(DecodeMessageHeader(p), again);
            FUZZ_CHECK(std::memcmp(again, p, DEVICE_MSG_HEADER_SIZE) == 0);
        }
        if (rc != 0)
            continue;
        const int before = count;
        CDeviceProtocol::StoreReply(p, arrival, table, count, known);
        DEVICE_RECORD sent = DecodeDeviceRecord(p + DEVICE_MSG_HEADER_SIZE);
        uint8_t wire[DEVICE_RECORD_SIZE];
        EncodeDeviceRecord(sent, wire);
        FUZZ_CHECK(std::memcmp(wire, p + DEVICE_MSG_HEADER_SIZE, DEVICE_RECORD_SIZE) == 0);
        const bool fresh = !stored.count(MacOf(sent));
        FUZZ_CHECK(count == before + (fresh && before < DISCOVERY_MAX_RECORDS ? 1 : 0),
                   "count %d before %d", count, before);
        if (count > before)
            stored.emplace(MacOf(sent), sent);
    }

    FUZZ_CHECK(count <= DISCOVERY_MAX_RECORDS && count - base == int(stored.size()));
    std::unordered_set<std::string> macs;
    for (int i = base; i < DISCOVERY_MAX_RECORDS; ++i) {
        FUZZ_CHECK((i < count) == bool(table[i]), "row %d of %d", i, count);
        if (i >= count)
            continue;
        const DEVICE_RECORD& r = *table[i];
        FUZZ_CHECK(macs.insert(MacOf(r)).second, "a physical address stored twice");
        const auto it = stored.find(MacOf(r));
        FUZZ_CHECK(it != stored.end(), "a record stored that no passing reply sent");
        // Compared field by field: a record may carry more than the wire gives.
        const DEVICE_RECORD& sent = it->second;
        FUZZ_CHECK(r.ipAddress == sent.ipAddress && r.netMask == sent.netMask);
        FUZZ_CHECK(r.receivedOn == arrival);
        FUZZ_CHECK(r.modelCode == (IsKnownModelCode(sent.modelCode) ? sent.modelCode : 0));
        FUZZ_CHECK(CDeviceProtocol::IsKnownDevice(table, count, r));
    }
    return 0;
}
