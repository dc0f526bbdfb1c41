#pragma once
// The serial line to the telephone exchange, in one vocabulary: the choices
// the serial page offers, the codes it keeps for them (its lists' item data),
// and the words of the device's file.
#include <cstddef>
#include <span>
#include <string>

// Codes of the parity, stop-bit and flow choices.
inline constexpr int SERIAL_PARITY_NONE = 0;
inline constexpr int SERIAL_PARITY_ODD = 1;
inline constexpr int SERIAL_PARITY_EVEN = 2;
inline constexpr int SERIAL_STOPBITS_ONE = 0;
inline constexpr int SERIAL_STOPBITS_TWO = 2;
inline constexpr int SERIAL_FLOW_NONE = 1;
inline constexpr int SERIAL_FLOW_SOFTWARE = 2;
inline constexpr int SERIAL_FLOW_HARDWARE = 3;

// A code and the device file's word for it.
struct SERIAL_WORD {
    int nCode;
    const char* pszWord;
};
inline constexpr SERIAL_WORD SERIAL_PARITY_WORDS[] = {
    {SERIAL_PARITY_NONE, "none"}, {SERIAL_PARITY_ODD, "odd"}, {SERIAL_PARITY_EVEN, "even"}};
inline constexpr SERIAL_WORD SERIAL_STOPBITS_WORDS[] = {{SERIAL_STOPBITS_ONE, "1"},
                                                        {SERIAL_STOPBITS_TWO, "2"}};
inline constexpr SERIAL_WORD SERIAL_FLOW_WORDS[] = {{SERIAL_FLOW_NONE, "none"},
                                                    {SERIAL_FLOW_SOFTWARE, "software"},
                                                    {SERIAL_FLOW_HARDWARE, "hardware"}};

// The speeds (bit/s) and data bits offered, in the order of the lists; the
// file holds them as their decimal texts.
inline constexpr int SERIAL_SPEEDS[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                        19200, 38400, 56000, 57600, 115200, 128000, 256000};
inline constexpr const char* SERIAL_DATABITS[] = {"7", "8"};
inline constexpr const char SERIAL_FALLBACK_SPEED[] = "9600";
inline constexpr const char SERIAL_FALLBACK_DATABITS[] = "8";

// The file word of a code given as decimal text ("2" -> "even"); a code not
// in words goes as it is.
std::string SerialWordOfCode(std::span<const SERIAL_WORD> words, const std::string& code);
// The code, as decimal text, of a file word ("even" -> "2"); a word not in
// words goes as it is. Exact comparison, as the serial page selects.
std::string SerialCodeOfWord(std::span<const SERIAL_WORD> words, const std::string& word);
// Whether word is one of words' file words.
bool IsSerialWord(std::span<const SERIAL_WORD> words, const std::string& word);
// Whether text is one of the offered speeds, written as the list writes it.
bool IsSerialSpeed(const std::string& text);
