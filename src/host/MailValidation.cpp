/*
 * Judges typed mail settings by their characters alone, without looking up any name.
 * IsValidMailAddress checks the places of "@", "." and "_" before it tests the character set.
 * IsNumericServer uses SplitDottedAddress, so it cuts a text just as the address fields do, and
 * then checks the range of each part.
 */
#include "host/MailValidation.h"

#include "host/AddressProposal.h"
#include "host/CSpace.h"

#include <algorithm>

namespace {

// atoi's reading (leading blanks, sign, digits, 0 without digits), held at
// 1000 once past it so that a long digit run cannot overflow.
long AtoiSaturated(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    // The cap keeps the next step at 10009 or less, and 1000 still lies outside 0..255, so the
    // range test rejects it.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000L);
    return negative ? -value : value;
}

bool IsMailAddressChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '.' || c == '@' || c == '-';
}

} // namespace

bool IsValidMailAddress(const std::string& text) {
    if (text.size() < 5)
        return false;
    const auto at = text.find('@');
    const auto lastDot = text.rfind('.');
    if (at == std::string::npos || lastDot == std::string::npos)
        return false;
    if (text.size() - lastDot > 4)
        return false;
    const auto lastAt = text.rfind('@');
    if (text.find('_', lastAt) != std::string::npos)
        return false;
    if (lastAt != at)
        return false;
    return std::all_of(text.begin(), text.end(), IsMailAddressChar);
}

bool IsNumericServer(const std::string& text) {
    // An empty text gets past this test and is turned down below, where its first part is empty.
    if (!text.empty() && !(text[0] >= '0' && text[0] <= '9') && text[0] != '.')
        return false;
    auto parts = SplitDottedAddress(text);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string& part = parts[i];
        // Just the fourth part can still hold dots: "1.2.3.4." leaves "4." there, which becomes
        // "4".
        part.erase(std::remove(part.begin(), part.end(), '.'), part.end());
        if (part.empty())
            return false;
        const long value = AtoiSaturated(part);
        if (value < 0 || value > 255 || (i == 0 && value == 0))
            return false;
    }
    return true;
}
