// The serial line page: its lists, the selection from the configuration and
// the codes its Next stores.
#include "QuestionPagesFixture.h"

namespace {

// The search runs from index 1 to the end and tries index 0 last. For "1" it passes 300 and 600
// and stops at 1200, index 3, although 110 at index 0 matches as well.
TEST(SerialSelection, PrefixSearchStartsAtTheSecondItemAndWrapsRound) {
    const std::vector<std::string> speeds = {"110",   "300",   "600",    "1200",   "2400",
                                             "4800",  "9600",  "14400",  "19200",  "38400",
                                             "56000", "57600", "115200", "128000", "256000"};
    // The item has to begin with the searched text, not the other way round: "96000" is longer
    // than the item 9600 and finds nothing. An empty text counts as not found, though it is a
    // prefix of every item.
    const std::pair<const char*, int> cases[] = {
        {"9600", 6}, {"115200", 12}, {"110", 0}, // found after the wrap
        {"11", 12},                              // 115200 comes before the wrap to 110
        {"1", 3},    {"4000", -1},   {"", -1},   {"96000", -1},
    };
    for (const auto& [text, index] : cases)
        EXPECT_EQ(FindItemByPrefix(speeds, text), index) << text;
    // The match sits at index 0, so this goes through the wrap as well as the case rule.
    EXPECT_EQ(FindItemByPrefix({"Even", "odd"}, "EVEN"), 0); // case is ignored
    // An empty list has no second item to start from, and the search must still end with -1.
    EXPECT_EQ(FindItemByPrefix({}, "1"), -1);
}

// Five values as the configuration file spells them, then what the page should show for them, then
// what Next should store. Parity and flow are held as text keys and turned into texts by LoadText
// during the test, so the cases do not depend on the language.
struct SERIAL_CASE {
    const char* what;
    const char* speed;
    const char* databit;
    const char* parity;
    const char* stopbit;
    const char* flow;
    // shown: speed, data bits, parity text key, stop bits, flow text key
    const char* shownSpeed;
    const char* shownData;
    const char* parityKey;
    const char* shownStop;
    const char* flowKey;
    // As the cases below show, parity is 0 for none, 1 for odd and 2 for even; stop bits are 0 for
    // one and 2 for two; flow is 1 for none, 2 for software and 3 for hardware.
    const char* stored; // speed/data/parity/stop/flow
};

class SerialPageTest : public CQuestionPagesTest,
                       public ::testing::WithParamInterface<SERIAL_CASE> {};

TEST_P(SerialPageTest, ListsShowTheConfigurationAndNextStoresTheCodes) {
    const SERIAL_CASE c = GetParam();
    // The configuration is written before Goto, because the page makes its selection on entry. The
    // c_str() pointers refer to temporary strings that live until the end of this whole statement,
    // so the list must be used within it and not kept for later.
    WriteConfig(
        Lines({"VERSION 1", ("'|serial|com1|speed' = '" + std::string(c.speed) + "'").c_str(),
               ("'|serial|com1|databit' = '" + std::string(c.databit) + "'").c_str(),
               ("'|serial|com1|parity' = '" + std::string(c.parity) + "'").c_str(),
               ("'|serial|com1|stopbit' = '" + std::string(c.stopbit) + "'").c_str(),
               ("'|serial|com1|flow' = '" + std::string(c.flow) + "'").c_str()}));
    Goto(PAGE_STEP6_7);
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_VELOCITA)->currentText(), c.shownSpeed);
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_BIT_DATI)->currentText(), c.shownData);
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_PARITA)->currentText(), LoadText(c.parityKey));
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_BIT_DI_STOP)->currentText(), c.shownStop);
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_HANDSHAKE)->currentText(), LoadText(c.flowKey));
    EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    // Nothing is touched before Next, so the stored codes come from the page's own selection.
    Next();
    ASSERT_EQ(Active(), PAGE_STEP7);
    std::string speed, dataBits, parity, stopBits, handshake;
    sheet.GetSerialSettings(speed, dataBits, parity, stopBits, handshake);
    EXPECT_EQ(speed + "/" + dataBits + "/" + parity + "/" + stopBits + "/" + handshake, c.stored);
}

// A value that matches nothing falls back to 9600, 8, none, 1 and hardware: speed 4000 is shown
// and stored as 9600. Parity is compared with its case, unlike in FindItemByPrefix, so EVEN ends
// as none. The capital in Hardware does not show in the result, since hardware is also the
// fallback.
INSTANTIATE_TEST_SUITE_P(
    Configurations, SerialPageTest,
    ::testing::Values(
        SERIAL_CASE{"Common", "9600", "8", "none", "1", "hardware", "9600", "8",
                    IDS_WIZ6_7_LBL_PARITA_NESSUNA, "1", IDS_WIZ6_7_LBL_HANSHAKE_HARDWARE,
                    "9600/8/0/0/3"},
        SERIAL_CASE{"FastEvenTwoStopNoFlow", "115200", "8", "even", "2", "none", "115200", "8",
                    IDS_WIZ6_7_LBL_PARITA_PARI, "2", IDS_WIZ6_7_LBL_HANSHAKE_NESSUNO,
                    "115200/8/2/2/1"},
        SERIAL_CASE{"OddSevenBits", "1200", "7", "odd", "1", "hardware", "1200", "7",
                    IDS_WIZ6_7_LBL_PARITA_DISPARI, "1", IDS_WIZ6_7_LBL_HANSHAKE_HARDWARE,
                    "1200/7/1/0/3"},
        SERIAL_CASE{"SpeedNotListed", "4000", "8", "none", "1", "hardware", "9600", "8",
                    IDS_WIZ6_7_LBL_PARITA_NESSUNA, "1", IDS_WIZ6_7_LBL_HANSHAKE_HARDWARE,
                    "9600/8/0/0/3"},
        SERIAL_CASE{"ParityInCapitals", "9600", "8", "EVEN", "1", "Hardware", "9600", "8",
                    IDS_WIZ6_7_LBL_PARITA_NESSUNA, "1", IDS_WIZ6_7_LBL_HANSHAKE_HARDWARE,
                    "9600/8/0/0/3"},
        // Kept as the device has it instead of being switched to hardware.
        SERIAL_CASE{"SoftwareFlow", "9600", "8", "none", "1", "software", "9600", "8",
                    IDS_WIZ6_7_LBL_PARITA_NESSUNA, "1", IDS_WIZ6_7_LBL_HANSHAKE_SOFTWARE,
                    "9600/8/0/0/2"},
        // Missing values take the fallbacks, not the first item a prefix "" would match.
        SERIAL_CASE{"NothingConfigured", "", "", "", "", "", "9600", "8",
                    IDS_WIZ6_7_LBL_PARITA_NESSUNA, "1", IDS_WIZ6_7_LBL_HANSHAKE_HARDWARE,
                    "9600/8/0/0/3"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CQuestionPagesTest, SerialListsHoldTheirItemsInOrderWithTheirCodes) {
    Goto(PAGE_STEP6_7);
    QComboBox* speed = List(IDC_WIZ6_7_CMB_VELOCITA);
    // The same 15 speeds as in the prefix search test above, so an index there is an index here.
    ASSERT_EQ(speed->count(), 15);
    EXPECT_EQ(speed->itemText(0), "110");
    EXPECT_EQ(speed->itemText(6), "9600");
    EXPECT_EQ(speed->itemText(14), "256000");
    // Editable, so that a screen reader reads its value, but not to be typed in.
    EXPECT_TRUE(speed->isEditable());
    // Checked with ASSERT because the next line uses the pointer.
    ASSERT_TRUE(speed->lineEdit());
    EXPECT_TRUE(speed->lineEdit()->isReadOnly());
    QComboBox* parity = List(IDC_WIZ6_7_CMB_PARITA);
    ASSERT_EQ(parity->count(), 3);
    EXPECT_EQ(parity->itemText(1), LoadText(IDS_WIZ6_7_LBL_PARITA_PARI));
    // The items are in the order none, even, odd, while the codes count none, odd, even. The code
    // must therefore be read from the item's data; the index would swap even and odd.
    EXPECT_EQ(parity->itemData(0).toInt(), SERIAL_PARITY_NONE);
    EXPECT_EQ(parity->itemData(1).toInt(), SERIAL_PARITY_EVEN);
    EXPECT_EQ(parity->itemData(2).toInt(), SERIAL_PARITY_ODD);
    QComboBox* stop = List(IDC_WIZ6_7_CMB_BIT_DI_STOP);
    EXPECT_EQ(stop->itemData(1).toInt(), SERIAL_STOPBITS_TWO);
    // Without a device that uses it there is no software item.
    QComboBox* flow = List(IDC_WIZ6_7_CMB_HANDSHAKE);
    ASSERT_EQ(flow->count(), 2);
    EXPECT_EQ(flow->itemData(0).toInt(), SERIAL_FLOW_NONE);
    EXPECT_EQ(flow->itemData(1).toInt(), SERIAL_FLOW_HARDWARE);
    // The label's text carries an & for its access key, which a screen reader should not be given.
    EXPECT_EQ(flow->accessibleName(), LoadText(IDS_WIZ6_7_LBL_HANDSHAKE).remove('&'));
}

TEST_F(CQuestionPagesTest, SerialSelectionsStayUntilAnotherDeviceIsChosen) {
    Goto(PAGE_STEP6_7);
    List(IDC_WIZ6_7_CMB_VELOCITA)->setCurrentText("38400");
    Back();
    ASSERT_EQ(Active(), PAGE_STEP6);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6_7);
    // Leaving and coming back does not fill the lists again, so the user's choice outlives the
    // configured value.
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_VELOCITA)->currentText(), "38400");
    Back();
    WriteConfig(
        Lines({"VERSION 1", "'|serial|com1|speed' = '2400'", "'|serial|com1|flow' = 'software'"}));
    // This marks the page to be set up afresh on its next visit. With a new configuration alone
    // the page would still show 38400.
    sheet.InvalidateLaterPages();
    Goto(PAGE_STEP6_7);
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_VELOCITA)->currentText(), "2400");
    // The software item is added because this device is configured for it: none, hardware and
    // software make three.
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_HANDSHAKE)->count(), 3);
    // The next device without software flow gets the two items again.
    Back();
    WriteConfig(DeviceConfig());
    // Filling the list again must also take the extra item away, not only add it when it is
    // needed.
    sheet.InvalidateLaterPages();
    Goto(PAGE_STEP6_7);
    EXPECT_EQ(List(IDC_WIZ6_7_CMB_HANDSHAKE)->count(), 2);
}

} // namespace
