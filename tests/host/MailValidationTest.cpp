/*
 * Runs IsValidMailAddress and IsNumericServer over tables of texts with the expected answers. Both
 * tests share CHECK_CASE and print the reason and the text of a failing row, so one run reports
 * every wrong row.
 */
#include "host/MailValidation.h"

#include <gtest/gtest.h>

namespace {

struct CHECK_CASE {
    const char* text;
    bool expected;
    const char* why;
};

TEST(MailValidation, MailAddresses) {
    // The part after the last dot may have zero to three characters: "abc@example." passes with
    // none, while "a@b." fails on its total length of four.
    const CHECK_CASE cases[] = {
        {"a@b.c", true, "five characters are enough"},
        {"a@b.", false, "four characters are too few"},
        {"mario.rossi@azienda.it", true, "lower case"},
        {"Mario.Rossi@AZIENDA.COM", true, "upper case"},
        {"ufficio-1@pbx-2.example.com", true, "digits and hyphens"},
        {"a@b.comx", false, "four characters after the last dot"},
        {"a@b.com", true, "three characters after the last dot"},
        {"abc@example.", true, "nothing after the last dot"},
        {"first_last@x.it", true, "underscore before the at sign"},
        {"first@last_x.it", false, "underscore after the at sign"},
        {"a@b@c.it", false, "two at signs"},
        {"a@@bc.it", false, "two at signs side by side"},
        {"abcde.it", false, "no at sign"},
        {"abc@de", false, "no dot"},
        {"a b@c.it", false, "blank inside"},
        {" ab@c.it", false, "leading blank"},
        {"ab@c.it ", false, "trailing blank"},
        {"a+b@c.it", false, "plus sign"},
        {"a'b@c.it", false, "apostrophe"},
        {"\xc3\xa8@ab.it", false, "character outside ASCII"},
        {"", false, "empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidMailAddress(c.text), c.expected) << c.why << ": \"" << c.text << '"';
}

TEST(MailValidation, NumericServers) {
    // Parts are judged by their leading number, as atoi reads it: "4u.a.b.c" gives 4, 0, 0, 0 and
    // passes, since only the first part must be above 0. A part with no characters fails, even
    // though one made of letters counts as 0.
    const CHECK_CASE cases[] = {
        {"192.168.10.5", true, "a dotted address"},
        {"10.0.0.25", true, "a dotted address"},
        {"255.255.255.255", true, "the largest values"},
        {"smtp.mailhost", false, "a name"},
        {"mail.example.com", false, "a name with three parts"},
        {"4u.a.b.c", true, "a name with a leading digit and three dots"},
        {"300.1.1.1", false, "a part above 255"},
        {"1.2.3.256", false, "the last part above 255"},
        {"1.2.3.-1", false, "a negative part"},
        {"99999999999999999999.1.1.1", false, "a part far beyond 255"},
        {"0.1.2.3", false, "first part 0"},
        {"1.0.0.0", true, "later parts may be 0"},
        {"", false, "empty"},
        {"1.2.3", false, "three parts"},
        {"1..2.3", false, "an empty part"},
        {".1.2.3", false, "an empty first part"},
        {"1.2.3.4.5", true, "dots left in the fourth part are dropped"},
        {"1.2.3.4 ", true, "atoi stops at the blank"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumericServer(c.text), c.expected) << c.why << ": \"" << c.text << '"';
}

} // namespace
