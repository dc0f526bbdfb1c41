// The password file of the fleet commands. Properties: a refusal names the
// line and a fixed reason, never the file's text (it holds passwords); a
// password taken holds no blank, control character or apostrophe and at most 255
// characters; comment lines and a line added for another device change
// nothing else.
//
// Input: the file's text.
#include "FuzzInput.h"

#include "fleet/FleetPasswords.h"

namespace {

constexpr const char* REASONS[] = {
    "does not start with a MAC address",
    "needs MAC, access password and at most a new password",
    "a password may hold no apostrophe ('), no control character and at most 255 characters",
};

bool IsFixedRefusal(const std::string& error) {
    std::size_t i = 0;
    if (error.rfind("line ", 0) != 0)
        return false;
    for (i = 5; i < error.size() && error[i] >= '0' && error[i] <= '9'; ++i) {
    }
    if (i == 5 || error.compare(i, 2, ": ") != 0)
        return false;
    const std::string reason = error.substr(i + 2);
    for (const char* r : REASONS)
        if (reason == r)
            return true;
    // A second line names the device by its canonical MAC.
    return reason.rfind("a second line for ", 0) == 0 && reason.size() == 18 + 17;
}

void CheckPassword(const std::string& p) {
    FUZZ_CHECK(!p.empty() && p.size() <= 255);
    FUZZ_CHECK(p.find_first_of(" \t\n'") == std::string::npos, "'%s'", p.c_str());
    for (const char c : p)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "'%s'", p.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::string text = in.Rest();
    CFleetPasswords passwords;
    std::string error;
    const bool ok = passwords.Parse(text, error);
    if (!ok)
        FUZZ_CHECK(IsFixedRefusal(error), "'%s'", error.c_str());

    // A comment line first: the same answer, one line further down.
    CFleetPasswords commented;
    std::string commentedError;
    FUZZ_CHECK(commented.Parse("# site\n" + text, commentedError) == ok);

    const std::string mac = "02:FF:FF:FF:FF:FE";
    const std::string added = text + "\n02-ff-ff-ff-ff-fe Access-1 New-2\n";
    CFleetPasswords more;
    if (ok && !passwords.Find(mac)) {
        FUZZ_CHECK(more.Parse(added, error), "'%s'", error.c_str());
        const FLEET_SECRET* secret = more.Find(mac);
        FUZZ_CHECK(secret && secret->strAccess == "Access-1" && secret->newPassword == "New-2");
    }
    // Every secret taken, by the MACs the text could name.
    for (std::size_t start = 0; ok && start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const auto b = text.find_first_not_of(" \t", start);
        if (b < end) {
            const std::string word = text.substr(b, text.find_first_of(" \t\r\n", b) - b);
            CFleetPasswords one;
            std::string e;
            if (one.Parse(word + " x\n", e)) {
                // The MAC in canonical form, as Find takes it.
                std::string canonical;
                for (std::size_t i = 0; i < word.size(); ++i)
                    canonical += word[i] == '-' ? ':' : char(std::toupper((unsigned char)word[i]));
                if (const FLEET_SECRET* s = passwords.Find(canonical)) {
                    CheckPassword(s->strAccess);
                    if (s->newPassword)
                        CheckPassword(*s->newPassword);
                }
            }
        }
        start = end + 1;
    }
    return 0;
}
