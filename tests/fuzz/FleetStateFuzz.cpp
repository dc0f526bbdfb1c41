// The state file of ipbuffer-cli provision. Properties: a text read and
// written again reads back to the same file (the file is rewritten after every
// device); every device recorded is named by a canonical MAC and comes from a
// line of its own; the file read from disk is the text read; a line added for
// another device is found with its fingerprint and address.
//
// Input: the file's text.
#include "FuzzInput.h"

#include "fleet/FleetState.h"

#include <cctype>

namespace {

bool IsCanonicalMac(const std::string& text) {
    if (text.size() != 17)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i % 3 == 2 ? text[i] != ':'
                       : !(std::isdigit(static_cast<unsigned char>(text[i])) ||
                           (text[i] >= 'A' && text[i] <= 'F')))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::string text = in.Rest();
    CFleetState state;
    std::string error;
    if (!state.Parse(text, error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(state.Count() == 0);
        return 0;
    }
    const std::string written = state.Text();
    std::size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    FUZZ_CHECK(state.Count() <= lines + 1);
    CFleetState again;
    FUZZ_CHECK(again.Parse(written, error));
    FUZZ_CHECK(again.Text() == written, "%s", written.c_str());
    FUZZ_CHECK(again.Count() == state.Count());
    for (std::size_t start = written.find('\n') + 1; start < written.size();) {
        const auto end = written.find('\n', start);
        const std::string mac = written.substr(start, written.find(' ', start) - start);
        FUZZ_CHECK(IsCanonicalMac(mac), "'%s'", mac.c_str());
        start = end + 1;
    }

    const std::string file = FuzzScratchDir() + "/plan.csv.state";
    FuzzWriteFile(file, text);
    CFleetState loaded;
    if (text.size() <= 1024 * 1024) {
        FUZZ_CHECK(loaded.Load(file, error));
        FUZZ_CHECK(loaded.Text() == written);
    }

    // A device of its own added at the end (after a line break) is found.
    const std::string mac = "02:FF:FF:FF:FF:FE";
    if (written.find(mac) == std::string::npos) {
        CFleetState added;
        FUZZ_CHECK(added.Parse(text + "\n02-ff-ff-ff-ff-fe 00000000deadbeef 192.0.2.99\n", error));
        FUZZ_CHECK(added.IsVerified(mac, 0xdeadbeef));
        FUZZ_CHECK(added.VerifiedAddress(mac) == "192.0.2.99");
        FUZZ_CHECK(added.Count() == state.Count() + 1);
    }
    return 0;
}
