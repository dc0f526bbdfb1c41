#include "discovery/DeviceList.h"

#include "discovery/DeviceFormats.h"

bool IsDuplicateAddress(std::span<const DeviceRecordPtr> records, uint32_t address) {
    int seen = 0;
    for (const auto& record : records)
        if (record && record->ipAddress == address && ++seen > 1)
            return true;
    return false;
}

bool HasDeviceRow(const DEVICE_RECORD& record) {
    // The model table picks out the buffer by its name; the row shows a
    // fixed text instead of it.
    return GetModelName(record) == "Pellion Buffer";
}

DEVICE_LIST_ROW MakeRecordRow(std::span<const DeviceRecordPtr> records,
                              const DeviceRecordPtr& record) {
    DEVICE_LIST_ROW row;
    row.name = DEVICE_LIST_NAME;
    row.macText = FormatPhysicalAddress(*record);
    row.ipText = FormatIpAddress(record->ipAddress);
    row.image = record->ipAddress != 0 ? DEVICE_IMAGE_TICK : DEVICE_IMAGE_CROSS;
    row.duplicate = IsDuplicateAddress(records, record->ipAddress);
    if (row.duplicate) {
        row.ipText += DEVICE_LIST_DUPLICATE_SUFFIX;
        row.image = DEVICE_IMAGE_CROSS;
    }
    row.record = record;
    return row;
}

std::optional<DEVICE_LIST_ROW> MakeDeviceRow(std::span<const DeviceRecordPtr> records,
                                             const DeviceRecordPtr& record) {
    if (!record || !HasDeviceRow(*record))
        return std::nullopt;
    return MakeRecordRow(records, record);
}

std::size_t FindRowInsertPosition(std::span<const uint32_t> rowAddresses, uint32_t address) {
    const uint32_t key = NetworkToHostAddress(address);
    for (std::size_t i = 0; i < rowAddresses.size(); ++i)
        if (NetworkToHostAddress(rowAddresses[i]) > key)
            return i;
    return rowAddresses.size();
}

std::vector<DEVICE_LIST_ROW> BuildDeviceList(std::span<const DeviceRecordPtr> records) {
    std::vector<DEVICE_LIST_ROW> rows;
    std::vector<uint32_t> addresses;
    for (const auto& record : records) {
        auto row = MakeDeviceRow(records, record);
        if (!row)
            continue;
        const std::size_t at = FindRowInsertPosition(addresses, record->ipAddress);
        addresses.insert(addresses.begin() + std::ptrdiff_t(at), record->ipAddress);
        rows.insert(rows.begin() + std::ptrdiff_t(at), std::move(*row));
    }
    return rows;
}
