// The configuration reader and in-place editor on text from a device, with
// random edit operations, through the store (which keeps an index of where
// each key stands) and through the text functions alone.
// Properties:
//  - each edit changes only the value between the quotes of the first line
//    where the key stands, or appends the default-route block, or nothing
//    (checked against the rule written out plainly below);
//  - the store's edits give the same text as the same edits one by one;
//  - what Save writes is the edited text followed by every byte from the
//    first NUL on; a load and save without edits gives back every byte;
//  - the store serves the values the reader finds in the text.
//
// Input: an operation count byte, the operations (a kind byte and their
// values, each a length byte and bytes), then the file's bytes.
#include "FuzzInput.h"

#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/ConfigText.h"

#include <algorithm>

namespace {

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// The edit rule, the slow and obvious way: key positions are the starts of
// lines (lines end at any CR or LF) and the character after an apostrophe
// that starts a line; the first one followed by key and an apostrophe is the
// key's line; the value lies between the first two apostrophes from two past
// the key's closing one, with no line break up to the second.
std::string ExpectedEdit(const std::string& text, const std::string& key,
                         const std::string& value) {
    std::size_t at = std::string::npos;
    for (std::size_t line = 0; line <= text.size() && at == std::string::npos; ++line) {
        if (line > 0 && !IsBreak(text[line - 1]))
            continue;
        for (std::size_t k : {line, line + 1}) {
            if (k == line + 1 && (line >= text.size() || text[line] != '\''))
                continue;
            if (!key.empty() && text.compare(k, key.size() + 1, key + "'") == 0) {
                at = k;
                break;
            }
        }
    }
    if (at == std::string::npos) {
        if (key != CFG_GATEWAY_KEY)
            return text;
        return text +
               "CREATE '|net|route' 'Default Route'\r\n"
               "'|net|route|Default Route|network' = '0.0.0.0'\r\n"
               "'|net|route|Default Route|mask' = '0.0.0.0'\r\n"
               "'|net|route|Default Route|gateway' = '" +
               value + "'\r\n";
    }
    std::size_t i = at + key.size() + 1;
    if (i >= text.size() || IsBreak(text[i]))
        return text;
    std::size_t quotes[2];
    for (std::size_t& q : quotes) {
        for (++i; i < text.size() && text[i] != '\'' && !IsBreak(text[i]); ++i) {
        }
        if (i >= text.size() || text[i] != '\'')
            return text;
        q = i;
    }
    return text.substr(0, quotes[0] + 1) + value + text.substr(quotes[1]);
}

void Edit(std::string& text, const std::string& key, const std::string& value) {
    const std::string expected = ExpectedEdit(text, key, value);
    SetConfigValue(text, key, value);
    FUZZ_CHECK(text == expected, "key '%s'", key.c_str());
}

std::string WithoutBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// A value off the input: mostly what a user types, sometimes anything.
std::string Value(CFuzzInput& in) {
    static const char* const typical[] = {
        "",    "0.0.0.0",        "192.0.2.1", "Lab |net|dns|dns1",      "9600",
        "a b", "|mngt|sysname'", "x'y",       "\r\n'|net|dns|dns1' = '"};
    const uint8_t pick = in.Byte();
    if (pick < 2 * std::size(typical))
        return typical[pick % std::size(typical)];
    return in.Short();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    struct OP {
        uint8_t kind;
        std::string v[5];
    };
    std::vector<OP> ops(in.Byte() % 8);
    for (OP& op : ops) {
        op.kind = in.Byte();
        for (std::string& v : op.v)
            v = Value(in);
        if (op.kind % 5 == 1 && op.v[2].size() % 3 == 0)
            op.v[2] = "0.0.0.0"; // often no gateway: the route block goes
    }
    const std::string bytes = in.Rest();
    const std::string file = FuzzScratchDir() + "/Configuration.txt";
    FuzzWriteFile(file, bytes);

    const std::size_t nul = std::min(bytes.find('\0'), bytes.size());
    const std::string text0 = bytes.substr(0, nul), tail = bytes.substr(nul);

    // A load and save without edits gives back every byte.
    {
        CConfigStore store(file);
        FUZZ_CHECK(store.LoadWithoutReplacing(file));
        FUZZ_CHECK(store.GetText() == text0 && store.GetTail() == tail);
        FUZZ_CHECK(store.Save());
        FUZZ_CHECK(FuzzReadFile(file) == bytes, "round trip changed the file");
    }

    CConfigStore store(file);
    FUZZ_CHECK(store.LoadWithoutReplacing(file));
    const ConfigMap all = ParseConfigText(text0);
    for (const auto& [k, v] : all)
        FUZZ_CHECK(k.find('\'') == std::string::npos && v.find('\'') == std::string::npos);
    if (HasVersionHeader(text0)) {
        for (int key = 0; key < CFG_KEY_COUNT; ++key) {
            const auto it = all.find(GetConfigKeyName(key));
            FUZZ_CHECK(store.GetValue(key) == (it == all.end() ? "" : it->second), "key %d", key);
        }
    }

    std::string text = text0;
    std::string systemName;
    for (const OP& op : ops) {
        switch (op.kind % 5) {
        case 0:
            store.SetIdentity(op.v[0], op.v[1], op.v[2]);
            Edit(text, "|mngt|sysname", op.v[0]);
            Edit(text, "|mngt|location", op.v[1]);
            Edit(text, "|mngt|password", op.v[2]);
            ReplaceLineText(text, "'|apps|tcpbuffer|Default|proto' = 'raw'",
                            "'|apps|tcpbuffer|Default|proto' = 'DAP'");
            systemName = op.v[0];
            break;
        case 1:
            store.SetNetwork(op.v[0], op.v[1], op.v[2], op.v[3], op.v[4]);
            Edit(text, "|net|ether|eth0|ip", op.v[0]);
            Edit(text, "|net|ether|eth0|netmask", op.v[1]);
            Edit(text, CFG_GATEWAY_KEY, op.v[2]);
            if (op.v[2] == "0.0.0.0")
                RemoveDefaultRouteLines(text);
            Edit(text, "|net|dns|dns1", op.v[3]);
            Edit(text, "|net|dns|dns2", op.v[4]);
            break;
        case 2:
            store.SetSerial(op.v[0], op.v[1], op.v[2], op.v[3], op.v[4]);
            Edit(text, "|serial|com1|speed", op.v[0]);
            Edit(text, "|serial|com1|databit", op.v[1]);
            Edit(text, "|serial|com1|parity", op.v[2]);
            Edit(text, "|serial|com1|stopbit", op.v[3]);
            Edit(text, "|serial|com1|flow", op.v[4]);
            break;
        case 3:
            store.SetMail(op.v[0], op.v[1], op.v[2]);
            Edit(text, "|net|mail|from", op.v[0]);
            Edit(text, "|net|mail|to", op.v[1]);
            Edit(text, "|net|mail|server", op.v[2]);
            Edit(text, "|apps|tcpbuffer|Default|email", op.v[1]);
            Edit(text, "|net|mail|host", WithoutBlanks(systemName));
            break;
        default: {
            // Any key at all, as the text functions take it, on a copy: the
            // store has no such operation.
            std::string copy = text;
            Edit(copy, op.v[0], op.v[1]);
            continue;
        }
        }
        FUZZ_CHECK(store.GetText() == text, "the store's index lost its place (kind %d)",
                   op.kind % 5);
    }
    FUZZ_CHECK(store.GetTail() == tail);
    FUZZ_CHECK(store.Save());
    FUZZ_CHECK(FuzzReadFile(file) == store.GetText() + tail, "save lost bytes");
    return 0;
}
