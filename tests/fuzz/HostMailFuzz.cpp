// The readers of the PC's mail programs: Thunderbird's profiles.ini, prefs.js
// and user.js, Evolution's source files, msmtp's configuration. Properties:
// a server found holds no line break (it becomes one quoted value of the
// device's configuration), comes from a line that names a host, and is
// trimmed of blanks where the format has no quotes to keep them.
//
// Input: a selector byte (Thunderbird, Evolution, msmtp), then the files,
// separated by NUL bytes: profiles.ini, prefs.js, user.js of profile "p";
// up to four .source files; one msmtp file.
#include "FuzzInput.h"

#include "host/NativeMailAccounts.h"

namespace {

void CheckServer(const std::string& server, const std::vector<std::string>& files, const char* word,
                 bool trimmed = true) {
    if (server.empty())
        return;
    FUZZ_CHECK(server.find_first_of("\r\n") == std::string::npos, "server '%s'", server.c_str());
    const std::string blanks = " \t";
    FUZZ_CHECK(!trimmed || (blanks.find(server.front()) == std::string::npos &&
                            blanks.find(server.back()) == std::string::npos),
               "server '%s'", server.c_str());
    bool named = false;
    for (const auto& f : files)
        named = named || f.find(word) != std::string::npos;
    FUZZ_CHECK(named, "server '%s' without a %s line", server.c_str(), word);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string& dir = FuzzScratchDir();
    std::error_code ec;
    switch (data[0] % 3) {
    case 0: {
        const auto files = SplitAtNul(rest, 3);
        std::filesystem::create_directories(dir + "/tb/p", ec);
        FuzzWriteFile(dir + "/tb/profiles.ini", files[0]);
        FuzzWriteFile(dir + "/tb/p/prefs.js", files[1]);
        FuzzWriteFile(dir + "/tb/p/user.js", files[2]);
        CheckServer(FindThunderbirdMailServer(dir + "/tb"), {files[1], files[2]}, "hostname");
        break;
    }
    case 1: {
        const auto files = SplitAtNul(rest, 4);
        std::filesystem::remove_all(dir + "/evo", ec);
        std::filesystem::create_directories(dir + "/evo", ec);
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!files[i].empty())
                FuzzWriteFile(dir + "/evo/" + char('a' + i) + ".source", files[i]);
        CheckServer(FindEvolutionMailServer(dir + "/evo"), files, "Host");
        break;
    }
    default:
        FuzzWriteFile(dir + "/msmtprc", rest);
        CheckServer(FindMsmtpMailServer(dir + "/msmtprc"), {rest}, "host", false);
        break;
    }
    return 0;
}
