#include "app/TextTemplate.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTemplate, FillsPlaceholdersInOrder) {
    struct {
        const char* text;
        std::vector<std::string> values;
        const char* expected;
    } const cases[] = {
        {"%s - %s", {"a", "b"}, "a - b"},
        {"speed %s bit/s\n", {"9600"}, "speed 9600 bit/s\n"},
        {"%s%s%s", {"a", "b"}, "ab"},        // a placeholder too many stays empty
        {"%s", {"a", "b"}, "a"},             // a value too many is dropped
        {"100%% %s", {"x"}, "100% x"},       // a doubled percent is one
        {"%d %n %x %", {"x"}, "%d %n %x %"}, // nothing else is read
        {"%s", {"%s %d"}, "%s %d"},          // values are not read again
        {"", {"a"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTextTemplate(c.text, c.values), c.expected) << c.text;
}

} // namespace
