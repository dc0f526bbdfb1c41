// The plan reader and a row applied to a device's file. Properties: a plan
// that is read has only cells without a control character (tab aside) or an
// apostrophe; each row applied to a device's file keeps every key of it, adds
// no line and cuts none (but the default-route block that a planned empty
// gateway removes), every line still ends with CR LF; the saved file read and
// applied again gives the same text.
//
// Input: the plan's text.
#include "FuzzInput.h"

#include "config/ConfigStore.h"
#include "config/ConfigText.h"
#include "fleet/FleetPlan.h"
#include "fleet/PlanAnswers.h"

namespace {

const char* const DEVICE = "VERSION 1\r\n"
                           "'|mngt|password' = ''\r\n"
                           "'|mngt|sysname' = 'Old Name'\r\n"
                           "'|mngt|location' = 'Here'\r\n"
                           "'|mngt|contact' = 'admin@example.org'\r\n"
                           "'|net|ether|eth0|ip' = '192.0.2.10'\r\n"
                           "'|net|ether|eth0|netmask' = '255.255.255.0'\r\n"
                           "'|net|dns|dns1' = '192.0.2.53'\r\n"
                           "'|net|dns|dns2' = '0.0.0.0'\r\n"
                           "'|net|mail|server' = 'old.example'\r\n"
                           "'|net|mail|host' = ''\r\n"
                           "'|net|mail|from' = 'a@old.com'\r\n"
                           "'|net|mail|to' = 'b@old.com'\r\n"
                           "'|serial|com1|databit' = '8'\r\n"
                           "'|serial|com1|stopbit' = '1'\r\n"
                           "'|serial|com1|speed' = '9600'\r\n"
                           "'|serial|com1|parity' = 'none'\r\n"
                           "'|serial|com1|flow' = 'hardware'\r\n"
                           "'|vendor|thing' = 'kept'\r\n"
                           "CREATE '|net|route' 'Default Route'\r\n"
                           "'|net|route|Default Route|gateway' = '192.0.2.1'\r\n";
constexpr std::size_t ROUTE_LINES = 2;

std::size_t Lines(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    std::vector<PLAN_ROW> rows;
    std::string error;
    if (!ParseFleetPlan(in.Rest(), rows, error))
        return 0;
    const std::string device = FuzzScratchDir() + "/device.txt";
    const std::string planned = FuzzScratchDir() + "/planned.txt";
    const std::string again = FuzzScratchDir() + "/again.txt";
    const ConfigMap keys = ParseConfigText(DEVICE);
    // A few rows are enough to cover every column.
    for (std::size_t r = 0; r < rows.size() && r < 4; ++r) {
        const PLAN_ROW& row = rows[r];
        for (const std::string& cell : row.values)
            for (const unsigned char c : cell)
                FUZZ_CHECK((c >= 0x20 && c != 0x7F && c != '\'') || c == '\t', "cell '%s'",
                           cell.c_str());
        FuzzWriteFile(device, DEVICE);
        CConfigStore store(planned);
        FUZZ_CHECK(store.LoadWithoutReplacing(device));
        ApplyPlanRow(row, std::nullopt, "", store);
        FUZZ_CHECK(store.Save());
        const std::string first = store.GetText();
        const ConfigMap result = ParseConfigText(first);
        const bool routeRemoved = row.Get(PLAN_GATEWAY) == "0.0.0.0";
        for (const auto& [key, value] : keys)
            FUZZ_CHECK(result.count(key) ||
                           (routeRemoved && key == "|net|route|Default Route|gateway"),
                       "key %s lost", key.c_str());
        FUZZ_CHECK(Lines(first) == Lines(DEVICE) - (routeRemoved ? ROUTE_LINES : 0), "%zu lines",
                   Lines(first));
        FUZZ_CHECK(first.size() >= 2 && first.compare(first.size() - 2, 2, "\r\n") == 0);
        FUZZ_CHECK(first.find_first_of("\r\n") == first.find("\r\n"));

        // Applied again to what was saved: nothing more changes.
        CConfigStore second(again);
        FUZZ_CHECK(second.LoadWithoutReplacing(planned));
        ApplyPlanRow(row, std::nullopt, "", second);
        FUZZ_CHECK(second.GetText() == first, "not the same text the second time");
    }
    return 0;
}
