/*
 * Turns scanned records into sorted rows for the device list. BuildDeviceList first counts the
 * addresses of the whole table, then makes a row for each record whose model is listed, and
 * finally sorts the rows. Because counting comes before the model filter, a listed device is
 * marked as a duplicate even when the other holder of its address gets no row.
 */
#include "discovery/DeviceList.h"

#include "discovery/DeviceFormats.h"

#include <algorithm>

bool IsDuplicateAddress(std::span<const DeviceRecordPtr> records, uint32_t address) {
    int seen = 0;
    // The walk ends at the second match; a single match is the record itself and is no duplicate.
    for (const auto& record : records)
        if (record && record->ipAddress == address && ++seen > 1)
            return true;
    return false;
}

ADDRESS_COUNTS CountAddresses(std::span<const DeviceRecordPtr> records) {
    ADDRESS_COUNTS counts;
    counts.reserve(records.size());
    for (const auto& record : records)
        if (record)
            ++counts[record->ipAddress];
    return counts;
}

bool IsDuplicateAddress(const ADDRESS_COUNTS& counts, uint32_t address) {
    // Uses find rather than operator[], which would need a mutable map and add an entry for an
    // address never counted.
    const auto it = counts.find(address);
    return it != counts.end() && it->second > 1;
}

bool HasDeviceRow(const DEVICE_RECORD& record) {
    // The model table picks out the buffer by its name; the row shows a
    // fixed text instead of it.
    return GetModelName(record) == "Pellion Buffer";
}

// Reads record without a null test, so callers must pass a real one; MakeDeviceRow checks first.
DEVICE_LIST_ROW MakeRecordRow(const ADDRESS_COUNTS& counts, const DeviceRecordPtr& record) {
    DEVICE_LIST_ROW row;
    row.name = DEVICE_LIST_NAME;
    row.macText = FormatPhysicalAddress(*record);
    row.ipText = FormatIpAddress(record->ipAddress);
    row.image = record->ipAddress != 0 ? DEVICE_IMAGE_TICK : DEVICE_IMAGE_CROSS;
    row.duplicate = IsDuplicateAddress(counts, record->ipAddress);
    // Runs after the image was chosen, so the cross replaces a tick. Address 0 is counted like the
    // others: two devices without an address both get the suffix.
    if (row.duplicate) {
        row.ipText += DEVICE_LIST_DUPLICATE_SUFFIX;
        row.image = DEVICE_IMAGE_CROSS;
    }
    row.record = record;
    return row;
}

std::optional<DEVICE_LIST_ROW> MakeDeviceRow(const ADDRESS_COUNTS& counts,
                                             const DeviceRecordPtr& record) {
    if (!record || !HasDeviceRow(*record))
        return std::nullopt;
    return MakeRecordRow(counts, record);
}

std::size_t FindRowInsertPosition(std::span<const uint32_t> rowAddresses, uint32_t address) {
    for (std::size_t i = 0; i < rowAddresses.size(); ++i)
        if (IsRowAddressBefore(address, rowAddresses[i]))
            return i;
    return rowAddresses.size();
}

std::vector<DEVICE_LIST_ROW> BuildDeviceList(std::span<const DeviceRecordPtr> records) {
    const ADDRESS_COUNTS counts = CountAddresses(records);
    std::vector<DEVICE_LIST_ROW> rows;
    for (const auto& record : records)
        if (auto row = MakeDeviceRow(counts, record))
            rows.push_back(std::move(*row));
    // Stable: equal addresses keep the table's order, as one-by-one insertion does.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DEVICE_LIST_ROW& a, const DEVICE_LIST_ROW& b) {
                         // Dereferences record freely, since MakeDeviceRow gives no row for an
                         // empty entry.
                         return IsRowAddressBefore(a.record->ipAddress, b.record->ipAddress);
                     });
    return rows;
}
