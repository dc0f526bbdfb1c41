/*
 * Compares two configuration texts key by key and prints the result. DiffConfigTexts parses both,
 * walks the second and merges in what only the first has, asking IsSecretConfigKey about each
 * entry and emptying the values of secret ones. FormatConfigDiff turns the entries into lines and
 * sends their keys and values through EscapeControlCharacters. The functions share no state.
 */
#include "fleet/ConfigDiff.h"

#include "app/Language.h"
#include "config/ConfigText.h"
#include "resources/LanguageKeys.h"

#include <cstdio>
#include <unordered_map>

bool IsSecretConfigKey(std::string_view key) {
    // The last part of the key names the value.
    const auto bar = key.rfind('|');
    // Without a bar the whole key is tested. The word may stand anywhere in the last part and in
    // any ASCII case: "|mail|SmtpPassword" is secret, "|password|length" is not.
    std::string last(key.substr(bar == std::string_view::npos ? 0 : bar + 1));
    for (auto& c : last)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return last.find("password") != std::string::npos;
}

std::vector<CONFIG_DIFF_ENTRY> DiffConfigTexts(std::string_view a, std::string_view b) {
    const auto left = ParseConfigTextInOrder(a);
    const auto right = ParseConfigTextInOrder(b);
    // The maps hold views of the keys in left and right, so neither vector may change while they
    // are in use. For a repeated key, emplace keeps the first position.
    std::unordered_map<std::string_view, std::size_t> leftAt, rightAt;
    for (std::size_t i = 0; i < left.size(); ++i)
        leftAt.emplace(left[i].first, i);
    for (std::size_t i = 0; i < right.size(); ++i)
        rightAt.emplace(right[i].first, i);

    std::vector<CONFIG_DIFF_ENTRY> out;
    auto add = [&out](ConfigDiffKind kind, const std::string& key, const std::string& oldValue,
                      const std::string& newValue) {
        CONFIG_DIFF_ENTRY e{kind, key, oldValue, newValue, IsSecretConfigKey(key)};
        // Emptied where entries are made, so no password value reaches the caller.
        if (e.bSecret)
            e.strOld.clear(), e.strNew.clear();
        out.push_back(std::move(e));
    };
    std::size_t nextLeft = 0; // a's keys before this one have been placed
    auto removedUpTo = [&](std::size_t end) {
        for (; nextLeft < end; ++nextLeft)
            if (!rightAt.count(left[nextLeft].first))
                add(DIFF_REMOVED, left[nextLeft].first, left[nextLeft].second, "");
    };
    // With a = x, y, z and b = x, n, z, the new key n first brings out y, then stops at the common
    // key z: "- y" comes before "+ n".
    for (const auto& [key, value] : right) {
        const auto it = leftAt.find(key);
        if (it == leftAt.end()) {
            // What a lost where b gained: the removed keys first.
            for (; nextLeft < left.size() && !rightAt.count(left[nextLeft].first); ++nextLeft)
                add(DIFF_REMOVED, left[nextLeft].first, left[nextLeft].second, "");
            add(DIFF_ADDED, key, "", value);
            continue;
        }
        // With a = p, q and b = q, p, the key q takes nextLeft to 2, and p at 0 is then only
        // compared by value. Without the test nextLeft would move back and could report a removed
        // key twice.
        if (it->second >= nextLeft) {
            removedUpTo(it->second);
            nextLeft = it->second + 1;
        }
        if (left[it->second].second != value)
            add(DIFF_CHANGED, key, left[it->second].second, value);
    }
    // Removed keys behind the last common one are still to be told.
    removedUpTo(left.size());
    return out;
}

std::string EscapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [&out](unsigned char c) {
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02X", c);
        out += code;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            hex(c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // C2 9B is the control U+009B in UTF-8: the pair becomes \x9B, and ++i consumes its
            // second byte.
            hex(static_cast<unsigned char>(text[++i]));
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string FormatConfigDiff(const std::vector<CONFIG_DIFF_ENTRY>& entries,
                             const std::string& indent) {
    std::string text;
    for (const auto& e : entries) {
        text += indent;
        const std::string key = EscapeControlCharacters(e.strKey);
        const std::string before = EscapeControlCharacters(e.strOld);
        const std::string after = EscapeControlCharacters(e.strNew);
        switch (e.nKind) {
        case DIFF_ADDED:
            text += "+ " + key +
                    (e.bSecret ? ": " + GetLanguageText(IDS_FLT_DIFF_IMPOSTATA, "set")
                               : " = '" + after + "'");
            break;
        case DIFF_REMOVED:
            text += "- " + key +
                    (e.bSecret ? ": " + GetLanguageText(IDS_FLT_DIFF_TOLTA, "removed")
                               : " = '" + before + "'");
            break;
        case DIFF_CHANGED:
            text += "~ " + key +
                    (e.bSecret ? ": " + GetLanguageText(IDS_FLT_DIFF_CAMBIATA, "changed")
                               : ": '" + before + "' -> '" + after + "'");
            break;
        }
        text += "\n";
    }
    return text;
}
