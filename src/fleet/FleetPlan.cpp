/*
 * Reads a fleet plan, a CSV text with one device per row, and accepts it only when no row is
 * refused. ParseCsv splits the text into records; ParseFleetPlan maps the header to column
 * numbers, passes each filled cell through CheckFileValue and CheckCell, then checks the row as a
 * whole and against the rows accepted before it. CheckPlanAgainstPc and PlanRowFingerprint work on
 * the finished rows and build on the canonical values that CheckCell leaves in them.
 */
#include "fleet/FleetPlan.h"

#include "app/Language.h"
#include "config/SendRules.h"
#include "discovery/DeviceFormats.h"
#include "host/MailValidation.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// The position of a name is its column number: ParseFleetPlan uses the index found here as the
// PLAN_ value, so the order must match the enumeration. A name left out would be a null pointer
// that the header search compares with a string. KNOWN_COLUMNS lists the same names for the
// messages and has to be kept in step by hand.
constexpr const char* COLUMN_NAMES[PLAN_COLUMN_COUNT] = {
    "mac",  "ip",       "mask",    "gateway",     "dns1",   "dns2",
    "name", "location", "speed",   "databits",    "parity", "stopbits",
    "flow", "alarms",   "mail_to", "mail_server", "model"};

// Longest cell: far beyond any name a device keeps, short of a line that
// would fill its file (the other columns' values stay far below it).
constexpr std::size_t PLAN_MAX_TEXT = 255;

// Compared with the cell as text: "9600" is accepted, "09600" is not.
constexpr const char* SPEEDS[] = {"110",   "300",   "600",    "1200",   "2400",
                                  "4800",  "9600",  "14400",  "19200",  "38400",
                                  "56000", "57600", "115200", "128000", "256000"};

constexpr const char* KNOWN_COLUMNS = "mac, ip, mask, gateway, dns1, dns2, name, location, speed, "
                                      "databits, parity, stopbits, flow, alarms, mail_to, "
                                      "mail_server, model";

std::string OneOfText(const std::string& value, const char* allowed) {
    return GetLanguageText(IDS_FLT_PIANO_UNO_DI, "'%s' is not one of %s", {value, allowed});
}

// An exact match, case included; for the columns that allow capitals CheckCell calls Lower first.
bool OneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    return std::any_of(allowed.begin(), allowed.end(),
                       [&value](const char* a) { return value == a; });
}

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 text stay as they are.
std::string Lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Why value cannot stand in column, "" when it can; value is put in canonical
// form.
std::string CheckCell(int column, std::string& value) {
    uint32_t address = 0;
    // value is not empty here, as ParseFleetPlan skips empty cells before the call. Later steps
    // need the canonical form: duplicates are found by comparing texts, and the fingerprint is
    // taken over them.
    switch (column) {
    case PLAN_MAC: {
        // The lowest bit of the first byte marks a group: 01:00:5E:00:00:01 is refused, and so is
        // the broadcast FF:FF:FF:FF:FF:FF, while 00:0A:1B:2C:3D:4E passes.
        std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE> mac{};
        if (!ParsePhysicalAddress(value, mac))
            return GetLanguageText(IDS_FLT_PIANO_MAC,
                                   "'%s' is not a MAC address (six hexadecimal bytes, e.g. "
                                   "00:0A:1B:2C:3D:4E)",
                                   {value});
        // A group address names no one device.
        if (mac[0] & 1)
            return GetLanguageText(IDS_FLT_PIANO_MAC_GRUPPO,
                                   "'%s' is a group address, not a device's", {value});
        DEVICE_RECORD record;
        record.physicalAddress = mac;
        value = FormatPhysicalAddress(record);
        return {};
    }
    case PLAN_IP:
    case PLAN_MASK:
    case PLAN_GATEWAY:
    case PLAN_DNS1:
    case PLAN_DNS2:
        if (!ParseIpAddress(value, address))
            return GetLanguageText(IDS_FLT_PIANO_INDIRIZZO, "'%s' is not a dotted IPv4 address",
                                   {value});
        // Written back from the number, so that cells which parse to one address hold one text.
        // The gateway and the DNS servers need only parse here; CheckPlannedNetwork looks at the
        // gateway together with the address and the mask.
        value = FormatIpAddress(address);
        // The wizard's network page's rules, in its words.
        if (column == PLAN_IP)
            return GetRefusalText(CheckDeviceAddress(address));
        if (column == PLAN_MASK)
            return GetRefusalText(CheckDeviceMask(address));
        return {};
    case PLAN_SPEED:
        for (const char* s : SPEEDS)
            if (value == s)
                return {};
        return GetLanguageText(IDS_FLT_PIANO_VELOCITA,
                               "'%s' is not a speed of the serial line (110 ... 9600 ... 256000)",
                               {value});
    case PLAN_DATABITS:
        return OneOf(value, {"7", "8"}) ? "" : OneOfText(value, "7, 8");
    case PLAN_PARITY:
        value = Lower(value);
        return OneOf(value, {"none", "odd", "even"}) ? "" : OneOfText(value, "none, odd, even");
    case PLAN_STOPBITS:
        return OneOf(value, {"1", "2"}) ? "" : OneOfText(value, "1, 2");
    case PLAN_FLOW:
        value = Lower(value);
        return OneOf(value, {"none", "software", "hardware"})
                   ? ""
                   : OneOfText(value, "none, software, hardware");
    case PLAN_ALARMS:
        value = Lower(value);
        return OneOf(value, {"on", "off"}) ? "" : OneOfText(value, "on, off");
    case PLAN_MAIL_TO:
        return IsValidMailAddress(value)
                   ? ""
                   : GetLanguageText(IDS_FLT_PIANO_POSTA, "'%s' is not a mail address", {value});
    case PLAN_MODEL:
        // The order of the tests protects stoul: at most five characters, all digits, can neither
        // make it throw nor overflow. "65535" is accepted; "70000" passes the first two tests and
        // fails the third.
        if (value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(value) > 0xFFFF)
            return GetLanguageText(IDS_FLT_PIANO_MODELLO, "'%s' is not a model code (0 to 65535)",
                                   {value});
        return {};
    default:
        return {}; // text: the rules of every cell
    }
}

// nRow counts the records behind the header, nLine is the file's line where the record starts.
// Blank lines and line breaks inside quotes move the two further apart, so the message gives both.
std::string Where(const PLAN_ROW& row, int column) {
    return GetLanguageText(
               IDS_FLT_PIANO_RIGA_COLONNA, "row %s (line %s), column %s",
               {std::to_string(row.nRow), std::to_string(row.nLine), GetPlanColumnName(column)}) +
           ": ";
}

std::string Line(int line) {
    return GetLanguageText(IDS_FLT_PIANO_LINEA, "line %s", {std::to_string(line)}) + ": ";
}

// No colon at the end, unlike Line: the texts that take this add their own punctuation.
std::string Header(int line) {
    return GetLanguageText(IDS_FLT_PIANO_INTESTAZIONE, "header (line %s)", {std::to_string(line)});
}

} // namespace

const char* GetPlanColumnName(int column) {
    return column >= 0 && column < PLAN_COLUMN_COUNT ? COLUMN_NAMES[column] : "";
}

// Each turn of the outer loop reads a record, each turn of the inner one a field. Records may
// differ in length; ParseFleetPlan compares them with the header. After a false return records
// holds those finished before the error.
bool ParseCsv(std::string_view text, std::vector<CSV_RECORD>& records, std::string& error) {
    records.clear();
    // A byte-order mark, as spreadsheet programs write it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CSV_RECORD record;
        record.nLine = line;
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                // line moves on with the line breaks inside the cell, so the start is kept: a
                // quote that never closes is told where it opened, not where the text ends.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i == text.size()) {
                        error = Line(opened) + GetLanguageText(IDS_FLT_PIANO_VIRGOLETTE_APERTE,
                                                               "a quoted cell never closes");
                        return false;
                    }
                    const char c = text[i++];
                    // A doubled quote stands for one, a single one ends the cell: "a""b" gives
                    // a"b.
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    // The line break stays in the cell but is counted, so that the records after
                    // it keep their true line numbers.
                    if (c == '\n')
                        ++line;
                    field += c;
                }
                // i now stands just behind the closing quote, where only a comma, a line end or
                // the end of the text may follow.
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    error = Line(line) + GetLanguageText(IDS_FLT_PIANO_TESTO_DOPO_VIRGOLETTE,
                                                         "text after a quoted cell");
                    return false;
                }
            } else {
                // An unquoted cell runs to the next comma or line end. After a final comma i is
                // the size of the text and the cell is empty, so "a," gives two fields.
                const std::size_t end = text.find_first_of(",\r\n", i);
                const std::string_view raw = text.substr(
                    i, end == std::string_view::npos ? std::string_view::npos : end - i);
                if (raw.find('"') != std::string_view::npos) {
                    error = Line(line) +
                            GetLanguageText(IDS_FLT_PIANO_VIRGOLETTE_DENTRO,
                                            "a quote inside a cell that does not start with one");
                    return false;
                }
                // Only unquoted cells are trimmed; blanks inside quotes stay part of the value.
                field = Trim(raw);
                i = end == std::string_view::npos ? text.size() : end;
            }
            record.fields.push_back(std::move(field));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // The record's end: CR LF, LF or the end of the text.
        if (i < text.size() && text[i] == '\r')
            ++i;
        // Each of the two characters may be missing, so a CR alone ends a record as well.
        if (i < text.size() && text[i] == '\n')
            ++i;
        // Blank lines are counted before they are dropped. A line of bare commas has several empty
        // fields and stays a record.
        ++line;
        // A line with nothing on it is no record.
        if (!(record.fields.size() == 1 && record.fields[0].empty()))
            records.push_back(std::move(record));
    }
    return true;
}

bool ParseFleetPlan(std::string_view text, std::vector<PLAN_ROW>& rows, std::string& error) {
    // Emptied at once and filled only at the very end, so a false return leaves no half-read plan
    // behind.
    rows.clear();
    if (text.size() > PLAN_MAX_BYTES) {
        error = GetLanguageText(IDS_FLT_PIANO_TROPPO_GRANDE, "the plan is larger than %s MiB",
                                {std::to_string(PLAN_MAX_BYTES / (1024 * 1024))});
        return false;
    }
    std::vector<CSV_RECORD> records;
    if (!ParseCsv(text, records, error))
        return false;
    if (records.empty()) {
        error = GetLanguageText(IDS_FLT_PIANO_VUOTO,
                                "the plan is empty: it needs a header row naming its columns");
        return false;
    }
    // The header: which column of the file is which of ours.
    std::vector<int> columnOf;
    // columnOf[c] is the column of the file's field c, and seen finds a name used twice. The
    // header "ip,MAC" gives PLAN_IP, PLAN_MAC, as names are compared in lower case.
    std::array<bool, PLAN_COLUMN_COUNT> seen{};
    for (std::size_t c = 0; c < records[0].fields.size(); ++c) {
        const std::string name = Lower(records[0].fields[c]);
        const auto it = std::find(std::begin(COLUMN_NAMES), std::end(COLUMN_NAMES), name);
        if (it == std::end(COLUMN_NAMES)) {
            // Named only when it looks like a column's name: the file may be
            // another one (the password file given as the plan).
            const std::string& cell = records[0].fields[c];
            // A password line starts with a MAC such as 00:0A:1B:2C:3D:4E, whose colons fail this
            // test, so its text is not repeated in the message.
            const bool nameLike =
                cell.size() <= 32 && std::all_of(cell.begin(), cell.end(), [](char ch) {
                    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
                });
            error = nameLike ? GetLanguageText(IDS_FLT_PIANO_COLONNA_SCONOSCIUTA,
                                               "%s, column %s: unknown column '%s' (known: %s)",
                                               {Header(records[0].nLine), std::to_string(c + 1),
                                                cell, KNOWN_COLUMNS})
                             : GetLanguageText(IDS_FLT_PIANO_NON_UN_PIANO,
                                               "%s, column %s: not a column name; is this a plan? "
                                               "(known: %s)",
                                               {Header(records[0].nLine), std::to_string(c + 1),
                                                KNOWN_COLUMNS});
            return false;
        }
        const int column = int(it - std::begin(COLUMN_NAMES));
        if (seen[column]) {
            error = GetLanguageText(IDS_FLT_PIANO_COLONNA_DOPPIA, "%s, column %s: named twice",
                                    {Header(records[0].nLine), name});
            return false;
        }
        seen[column] = true;
        columnOf.push_back(column);
    }
    if (!seen[PLAN_MAC]) {
        error = GetLanguageText(IDS_FLT_PIANO_MAC_RICHIESTO, "%s: the column mac is required",
                                {Header(records[0].nLine)});
        return false;
    }
    // The header is not counted as a row. records is known to hold it, so the subtraction cannot
    // wrap around.
    if (records.size() - 1 > PLAN_MAX_ROWS) {
        error = GetLanguageText(IDS_FLT_PIANO_TROPPE_RIGHE, "the plan has more than %s rows",
                                {std::to_string(PLAN_MAX_ROWS)});
        return false;
    }

    std::vector<PLAN_ROW> read;
    // The row numbers of the MACs and addresses accepted so far, keyed by their canonical text.
    std::map<std::string, int> macRow, ipRow;
    // Why the row cannot be carried out, "" when it can: its first refusal.
    const auto refusal = [&](const CSV_RECORD& record, PLAN_ROW& row) -> std::string {
        // Must come first: the loop below uses one index for both lists.
        if (record.fields.size() != columnOf.size())
            return GetLanguageText(
                IDS_FLT_PIANO_CELLE, "row %s (line %s): %s cells where the header has %s",
                {std::to_string(row.nRow), std::to_string(row.nLine),
                 std::to_string(record.fields.size()), std::to_string(columnOf.size())});
        for (std::size_t c = 0; c < columnOf.size(); ++c) {
            std::string value = record.fields[c];
            const int column = columnOf[c];
            // An empty cell leaves its column unset, which the later checks see through Has; only
            // the MAC may not be left out.
            if (value.empty()) {
                if (column == PLAN_MAC)
                    return Where(row, column) + GetLanguageText(IDS_FLT_PIANO_MAC_MANCANTE,
                                                                "every row needs the device's MAC "
                                                                "address");
                continue;
            }
            // No cell may change the file's structure, whatever its column.
            if (const std::string why = GetRefusalText(CheckFileValue(value, PLAN_MAX_TEXT));
                !why.empty())
                return Where(row, column) + why;
            if (const std::string why = CheckCell(column, value); !why.empty())
                return Where(row, column) + why;
            // Stored only after both checks, so the checks on the whole row see accepted values in
            // canonical form.
            row.values[column] = std::move(value);
        }
        // The result is not tested: the header check made sure of the MAC column, and CheckCell
        // has already parsed its cell.
        ParsePhysicalAddress(row.MacText(), row.mac);
        // Runs after the loop because the columns may come in any order and the check needs
        // several of them. A refusal about neither mask nor gateway is told at the ip column.
        if (const SEND_REFUSAL why = CheckPlannedNetwork(row); why.IsRefused())
            return Where(row, why.nField == SEND_FIELD_MASK      ? PLAN_MASK
                              : why.nField == SEND_FIELD_GATEWAY ? PLAN_GATEWAY
                                                                 : PLAN_IP) +
                   GetRefusalText(why);
        // "OFF" is caught too, since CheckCell has put the cell in lower case. With both mail
        // columns filled, mail_to is the one named.
        if (row.Get(PLAN_ALARMS) == "off" && (row.Has(PLAN_MAIL_TO) || row.Has(PLAN_MAIL_SERVER)))
            return Where(row, row.Has(PLAN_MAIL_TO) ? PLAN_MAIL_TO : PLAN_MAIL_SERVER) +
                   GetLanguageText(IDS_FLT_PIANO_ALLARMI_SPENTI,
                                   "alarms are off, so no mail settings");
        // The maps hold accepted rows only, so of two rows with one MAC the later is refused and
        // the message names the earlier.
        if (const auto it = macRow.find(row.MacText()); it != macRow.end())
            return Where(row, PLAN_MAC) +
                   GetLanguageText(IDS_FLT_PIANO_MAC_DOPPIO, "%s is planned in row %s already",
                                   {row.MacText(), std::to_string(it->second)});
        if (const auto it = ipRow.find(row.Get(PLAN_IP)); row.Has(PLAN_IP) && it != ipRow.end())
            return Where(row, PLAN_IP) +
                   GetLanguageText(IDS_FLT_PIANO_INDIRIZZO_DOPPIO,
                                   "%s is the address of row %s already",
                                   {row.Get(PLAN_IP), std::to_string(it->second)});
        return {};
    };
    // Every row refused is told, each once.
    std::string refusals;
    // Record 0 is the header, so r is the row number as a reader counts it, blank lines left out.
    for (std::size_t r = 1; r < records.size(); ++r) {
        PLAN_ROW row;
        row.nRow = int(r);
        row.nLine = records[r].nLine;
        if (const std::string why = refusal(records[r], row); !why.empty()) {
            refusals += (refusals.empty() ? "" : "\n") + why;
            continue;
        }
        macRow.emplace(row.MacText(), row.nRow);
        if (row.Has(PLAN_IP))
            ipRow.emplace(row.Get(PLAN_IP), row.nRow);
        read.push_back(std::move(row));
    }
    if (!refusals.empty()) {
        error = std::move(refusals);
        return false;
    }
    if (read.empty()) {
        error =
            GetLanguageText(IDS_FLT_PIANO_SENZA_RIGHE, "the plan has a header but no device rows");
        return false;
    }
    rows = std::move(read);
    return true;
}

SEND_REFUSAL CheckPlannedNetwork(const PLAN_ROW& row) {
    // Without a mask the device's own holds, known once it is found.
    if (!row.Has(PLAN_IP) || !row.Has(PLAN_MASK))
        return {};
    // gateway stays 0 when the row has none. The parse results are not tested: in a row from
    // ParseFleetPlan these cells have parsed once already.
    uint32_t address = 0, mask = 0, gateway = 0;
    ParseIpAddress(row.Get(PLAN_IP), address);
    ParseIpAddress(row.Get(PLAN_MASK), mask);
    if (row.Has(PLAN_GATEWAY))
        ParseIpAddress(row.Get(PLAN_GATEWAY), gateway);
    return CheckDeviceNetwork(address, mask, gateway);
}

bool CheckPlanAgainstPc(const std::vector<PLAN_ROW>& rows, const std::vector<uint32_t>& pc,
                        std::string& error) {
    ADDRESS_HOLDERS holders;
    holders.pcAddresses = pc;
    std::string refusals;
    for (const PLAN_ROW& row : rows) {
        uint32_t address = 0;
        if (!row.Has(PLAN_IP) || !ParseIpAddress(row.Get(PLAN_IP), address))
            continue;
        DEVICE_RECORD self;
        // The MAC tells CheckAddressFree which device the address is meant for. holders gets the
        // PC's addresses alone, so the plan's other rows play no part here; ParseFleetPlan has
        // compared those.
        self.physicalAddress = row.mac;
        if (const SEND_REFUSAL why = CheckAddressFree(address, self, holders); why.IsRefused())
            refusals += (refusals.empty() ? "" : "\n") + Where(row, PLAN_IP) + GetRefusalText(why);
    }
    if (refusals.empty())
        return true;
    // Written only on failure, with one line for each refused row.
    error = std::move(refusals);
    return false;
}

uint64_t PlanRowFingerprint(const PLAN_ROW& row) {
    // FNV-1a over the cells, each closed by a byte no cell holds.
    uint64_t h = 1469598103934665603ull;
    // The cells are taken by column number, so swapping columns in the file keeps the result,
    // while reordering the PLAN_ columns changes it; nRow and nLine do not enter. An empty cell
    // still adds its closing byte: "ab" and "" feed a, b, 1F, 1F, but "a" and "b" feed a, 1F, b,
    // 1F.
    for (const auto& v : row.values) {
        // Taken as unsigned char, because a signed char above 7F would be sign-extended and set
        // the high bits of h, giving another result on platforms where char is signed.
        for (const unsigned char c : v)
            h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0x1Fu) * 1099511628211ull;
    }
    return h;
}
