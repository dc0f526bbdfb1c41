#pragma once
// The plan of a fleet: a CSV file (RFC 4180) with a header row, one device a
// row, found by its MAC address. A cell left empty keeps the device's own
// value. The whole plan is checked before anything is sent.
#include "config/SendRules.h"
#include "discovery/DeviceRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum PlanColumn : int {
    PLAN_MAC = 0,
    PLAN_IP,
    PLAN_MASK,
    PLAN_GATEWAY,
    PLAN_DNS1,
    PLAN_DNS2,
    PLAN_NAME,
    PLAN_LOCATION,
    PLAN_SPEED,
    PLAN_DATABITS,
    PLAN_PARITY,
    PLAN_STOPBITS,
    PLAN_FLOW,
    PLAN_ALARMS,
    PLAN_MAIL_TO,
    PLAN_MAIL_SERVER,
    PLAN_MODEL,
    PLAN_COLUMN_COUNT
};

// Bounds of a plan: the rows one scan can find, and a file far beyond them.
inline constexpr std::size_t PLAN_MAX_ROWS = 4096;
inline constexpr std::size_t PLAN_MAX_BYTES = 4 * 1024 * 1024;

// The header name of a column ("mail_to").
const char* GetPlanColumnName(int column);

struct PLAN_ROW {
    int nRow = 0;  // 1 for the first row after the header
    int nLine = 0; // the file's line the row starts on
    std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE> mac{};
    // Checked and in canonical form (addresses dotted, the MAC "00:0A:..."),
    // "" where the cell was empty or the column absent.
    std::array<std::string, PLAN_COLUMN_COUNT> values;

    bool Has(int column) const { return !values[column].empty(); }
    const std::string& Get(int column) const { return values[column]; }
    const std::string& MacText() const { return values[PLAN_MAC]; }
};

// The cells of a CSV text as RFC 4180 reads them: records of fields split by
// commas, a quoted field may hold commas, line breaks and "" for a quote.
// Records end with CR LF or LF; an empty last line ends nothing. Unquoted
// fields lose their surrounding blanks. False, with error naming the line,
// for a quote inside an unquoted field, text after a closing quote or a
// quoted field that never closes.
struct CSV_RECORD {
    int nLine = 0;
    std::vector<std::string> fields;
};
bool ParseCsv(std::string_view text, std::vector<CSV_RECORD>& records, std::string& error);

// Reads and checks a whole plan: the header names only known columns, each
// once, mac among them; every row has as many cells as the header, a MAC and
// well-formed values; no MAC and no target address twice. False with the
// refusals in error, in the run's language: what keeps the file from being
// read, or each refused row's first refusal, a line each ("row 3 (line 4),
// column ip: ..."); rows is then empty.
bool ParseFleetPlan(std::string_view text, std::vector<PLAN_ROW>& rows, std::string& error);

// The row's address, mask and gateway together by the wizard's network page's
// rules, when it plans an address and a mask (without a mask, the device's
// own is checked once the device is found).
SEND_REFUSAL CheckPlannedNetwork(const PLAN_ROW& row);
// No row plans one of the PC's own addresses (pc, network order); false with
// each such row and its words in error, a line each.
bool CheckPlanAgainstPc(const std::vector<PLAN_ROW>& rows, const std::vector<uint32_t>& pc,
                        std::string& error);

// A fingerprint of the row's values: a state file names the row it verified.
uint64_t PlanRowFingerprint(const PLAN_ROW& row);
