#pragma once
// How the records of a scan become the rows of the device list: which
// records get a row, the row's texts and image, the duplicate-address mark
// and the position that keeps the rows in ascending address order.
#include "discovery/DeviceRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

inline constexpr char DEVICE_LIST_NAME[] = "Sarvik IP Buffer";
inline constexpr char DEVICE_LIST_DUPLICATE_SUFFIX[] = " (duplicate IP)";
inline constexpr int DEVICE_IMAGE_CROSS = 0; // no address, or a duplicated one
inline constexpr int DEVICE_IMAGE_TICK = 1;

struct DEVICE_LIST_ROW {
    std::string name;    // column 0: always DEVICE_LIST_NAME
    std::string ipText;  // column 1: address text, with the duplicate suffix when marked
    std::string macText; // column 2
    int image = DEVICE_IMAGE_CROSS;
    bool duplicate = false;
    DeviceRecordPtr record;
};

// More than one record of records has exactly this address (network order).
// Every record counts, whatever its model; empty entries are skipped.
bool IsDuplicateAddress(std::span<const DeviceRecordPtr> records, uint32_t address);

// How many records of a table have each address (network order), counted
// once per table: the duplicate mark of a row is then one look-up, not a
// walk over the table.
using ADDRESS_COUNTS = std::unordered_map<uint32_t, int>;
ADDRESS_COUNTS CountAddresses(std::span<const DeviceRecordPtr> records);
bool IsDuplicateAddress(const ADDRESS_COUNTS& counts, uint32_t address);

// Only the buffer model gets a row in the device list.
bool HasDeviceRow(const DEVICE_RECORD& record);

// The texts, image and duplicate mark of record (one of the records counted)
// by the row rules, whatever its model.
DEVICE_LIST_ROW MakeRecordRow(const ADDRESS_COUNTS& counts, const DeviceRecordPtr& record);

// The row of record (one of the records counted), or none when its model
// gets no row.
std::optional<DEVICE_LIST_ROW> MakeDeviceRow(const ADDRESS_COUNTS& counts,
                                             const DeviceRecordPtr& record);

// Whether a row for address a goes above one for address b: ascending, the
// first octet most significant (the list's order, and its address sort).
inline bool IsRowAddressBefore(uint32_t a, uint32_t b) {
    return NetworkToHostAddress(a) < NetworkToHostAddress(b);
}

// Where a row for address goes among rows whose addresses (network order)
// are rowAddresses, top to bottom: in front of the first row with a greater
// address (first octet most significant), else at the end. Equal addresses
// keep the order in which they were added.
std::size_t FindRowInsertPosition(std::span<const uint32_t> rowAddresses, uint32_t address);

// The whole list for the records of a sweep, as if added in table order one
// by one: ascending addresses, equal ones in table order. O(N log N).
std::vector<DEVICE_LIST_ROW> BuildDeviceList(std::span<const DeviceRecordPtr> records);
