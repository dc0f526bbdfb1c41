/*
 * Translates between the serial page's numeric codes and the device file's words by searching
 * small tables; codes compare as decimal text, so "02" or "" matches no entry and passes through
 * unchanged.
 */
#include "config/SerialLine.h"

#include <algorithm>

std::string SerialWordOfCode(std::span<const SERIAL_WORD> words, const std::string& code) {
    for (const SERIAL_WORD& w : words)
        if (code == std::to_string(w.nCode))
            return w.pszWord;
    return code;
}

std::string SerialCodeOfWord(std::span<const SERIAL_WORD> words, const std::string& word) {
    for (const SERIAL_WORD& w : words)
        if (word == w.pszWord)
            return std::to_string(w.nCode);
    return word;
}

bool IsSerialWord(std::span<const SERIAL_WORD> words, const std::string& word) {
    return std::any_of(words.begin(), words.end(),
                       [&word](const SERIAL_WORD& w) { return word == w.pszWord; });
}

bool IsSerialSpeed(const std::string& text) {
    // Compares texts, not numbers: "9600" is accepted, "09600" or "9600 " is not.
    return std::any_of(std::begin(SERIAL_SPEEDS), std::end(SERIAL_SPEEDS),
                       [&text](int speed) { return text == std::to_string(speed); });
}
