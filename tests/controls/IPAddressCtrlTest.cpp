#include "controls/IPAddressCtrl.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class IPAddressCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&m_window);
        // The widgets are created in the order Tab is to visit them, because Qt takes its default
        // tab order from creation.
        m_before = new QLineEdit(&m_window);
        m_ctrl = new CIPAddressCtrl(&m_window);
        m_after = new QLineEdit(&m_window);
        layout->addWidget(m_before);
        layout->addWidget(m_ctrl);
        layout->addWidget(m_after);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        // Key events go to the focus widget, and there is none until the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_ctrl->SetFieldFocus(0);
    }

    // Types into whatever has the focus, as a user would. "<BS>", "<L>",
    // "<R>", "<HOME>", "<END>" and "<PASTE>" name keys; other characters are
    // typed as they are.
    void Type(const QString& keys) {
        for (int i = 0; i < keys.size(); ++i) {
            // Looked up again for each key, since a dot, a third digit or an arrow may have moved
            // the focus to another field.
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            if (keys[i] == QLatin1Char('<')) {
                const int end = keys.indexOf(QLatin1Char('>'), i);
                const QString name = keys.mid(i + 1, end - i - 1);
                // Leaves i on the closing bracket; the loop's own step then goes past it.
                i = end;
                if (name == "PASTE") {
                    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
                    continue;
                }
                // A name that is none of the first four ends up as End, so a misspelt one would go
                // unnoticed.
                const Qt::Key key = name == "BS"     ? Qt::Key_Backspace
                                    : name == "L"    ? Qt::Key_Left
                                    : name == "R"    ? Qt::Key_Right
                                    : name == "HOME" ? Qt::Key_Home
                                                     : Qt::Key_End;
                QTest::keyClick(target, key);
            } else {
                QTest::keyClick(target, keys[i].toLatin1());
            }
        }
    }

    QStringList Fields() const {
        QStringList f;
        for (int i = 0; i < CIPAddressCtrl::FIELD_COUNT; ++i)
            f << m_ctrl->GetFieldEdit(i)->text();
        return f;
    }

    int FocusedField() const {
        for (int i = 0; i < CIPAddressCtrl::FIELD_COUNT; ++i)
            if (m_ctrl->GetFieldEdit(i)->hasFocus())
                return i;
        // -1 means that the focus is outside the four fields.
        return -1;
    }

    QWidget m_window;
    QLineEdit* m_before = nullptr;
    CIPAddressCtrl* m_ctrl = nullptr;
    QLineEdit* m_after = nullptr;
};

struct TypingCase {
    const char* name;
    const char* keys;
    QStringList fields;
    // The number of fields holding text, which is what GetAddress returns. Blank fields count as 0
    // in the address: "1921681" gives 192, 168, 1 and a blank, so 3 filled and 0xC0A80100.
    int filled;
    std::uint32_t address;
    int focus;
};

TEST_F(IPAddressCtrlTest, TypingFollowsTheWindowsAddressControl) {
    // Some cases turn on a single key. In "300" the third digit both clamps the value and moves
    // on. In "192<BS><BS>" the first backspace only goes back from the blank second field, and the
    // second deletes the 2. In "1.2<L><L>3" the first arrow passes the 2 and the next lands behind
    // the 1, giving 13. After Home the caret stands behind the 1 and nothing is selected, so 9
    // makes 91.
    const TypingCase cases[] = {
        {"dots move on", "192.168.1.10", {"192", "168", "1", "10"}, 4, 0xC0A8010A, 3},
        {"third digit moves on", "1921681", {"192", "168", "1", ""}, 3, 0xC0A80100, 2},
        {"space moves on like a dot", "10 0 0 1", {"10", "0", "0", "1"}, 4, 0x0A000001, 3},
        {"above 255 becomes 255", "300", {"255", "", "", ""}, 1, 0xFF000000, 1},
        {"a dot in an empty field does nothing", ".1..2", {"1", "2", "", ""}, 2, 0x01020000, 1},
        {"letters are refused", "1a2b.3x", {"12", "3", "", ""}, 2, 0x0C030000, 1},
        {"a full last field takes no digit",
         "1.2.3.2556",
         {"1", "2", "3", "255"},
         4,
         0x010203FF,
         3},
        {"backspace at a field's start goes back",
         "192<BS><BS>",
         {"19", "", "", ""},
         1,
         0x13000000,
         0},
        {"backspace then retype", "10.20<BS>5", {"10", "25", "", ""}, 2, 0x0A190000, 1},
        {"left at the start goes back", "1.2<L><L>3", {"13", "2", "", ""}, 2, 0x0D020000, 0},
        {"right at the end goes on", "1<R>2<R>3", {"1", "2", "3", ""}, 3, 0x01020300, 2},
        {"end reaches the last field", "<END>7", {"", "", "", "7"}, 1, 0x00000007, 3},
        {"home reaches the first field", "1.2.3.4<HOME>9", {"91", "2", "3", "4"}, 4, 0x5B020304, 0},
        {"leading zeros read as the number",
         "010.001.1.1",
         {"010", "001", "1", "1"},
         4,
         0x0A010101,
         3},
        {"right inside a field moves the caret",
         "1.2.3.4<HOME><R>",
         {"1", "2", "3", "4"},
         4,
         0x01020304,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ctrl->ClearAddress();
        m_ctrl->SetFieldFocus(0);
        Type(QString::fromLatin1(c.keys));
        EXPECT_EQ(Fields(), c.fields);
        // Starts at 1, an address no case expects, so a call that leaves the variable alone is
        // noticed.
        std::uint32_t address = 1;
        EXPECT_EQ(m_ctrl->GetAddress(address), c.filled);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(FocusedField(), c.focus);
    }
}

TEST_F(IPAddressCtrlTest, TypingOverASelectedFieldReplacesIt) {
    m_ctrl->SetAddress(0x0A000001);
    m_ctrl->SetFieldFocus(1);
    // Moving to a field by SetFieldFocus selects its text, which is why the first 4 typed below
    // replaces the 0 instead of joining it.
    EXPECT_EQ(m_ctrl->GetFieldEdit(1)->selectedText(), "0");
    Type("44");
    EXPECT_EQ(Fields(), (QStringList{"10", "44", "0", "1"}));
}

// A click into a field from another control selects its number, so that an
// address typed there is the address typed; a click inside the focused field
// only moves the caret.
TEST_F(IPAddressCtrlTest, AClickIntoAFieldThenTypingReplacesItsNumber) {
    const struct {
        const char* name;
        int field;
        const char* keys;
        QStringList fields;
    } cases[] = {
        {"first field of 0.0.0.0", 0, "192.0.2.1", {"192", "0", "2", "1"}},
        {"a middle field", 2, "7", {"0", "0", "7", "0"}},
        {"the last field", 3, "25", {"0", "0", "0", "25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ctrl->SetAddress(0);
        m_before->setFocus();
        QLineEdit* edit = m_ctrl->GetFieldEdit(c.field);
        // Where the pointer lands: after the shown 0.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 2, edit->height() / 2));
        EXPECT_EQ(FocusedField(), c.field);
        Type(QString::fromLatin1(c.keys));
        EXPECT_EQ(Fields(), c.fields);
    }
    // Inside the focused field the click places the caret, as in any edit.
    m_ctrl->SetAddress(0x0A000001);
    m_ctrl->SetFieldFocus(0);
    QLineEdit* first = m_ctrl->GetFieldEdit(0);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 2, first->height() / 2));
    EXPECT_FALSE(first->hasSelectedText());
    Type("0");
    EXPECT_EQ(Fields(), (QStringList{"100", "0", "0", "1"}));
}

struct OvertypeCase {
    const char* name;
    std::uint32_t before; // 0 leaves the control empty
    const char* keys;
    QStringList fields;
};

// A dotted address typed over a filled control is the address typed: the
// "." after a third digit belongs to the move that digit made.
TEST_F(IPAddressCtrlTest, ADottedAddressTypedOverTheControlIsTheAddressTyped) {
    // In the first case 192 moves on by itself to the field with 20. If the dot then moved again,
    // 20 would stay and 168 would land in the third field. Only the first dot or space right after
    // such a move is swallowed: in "192..7" the second dot skips the 2, and the 7 replaces the 3.
    // The arrow key in "192<R>.7" ends the wait, so its dot counts.
    const OvertypeCase cases[] = {
        {"over 10.20.30.40", 0x0A141E28, "192.168.1.20", {"192", "168", "1", "20"}},
        {"over 255.255.255.255", 0xFFFFFFFF, "192.0.2.10", {"192", "0", "2", "10"}},
        {"into an empty control", 0, "192.0.2.50", {"192", "0", "2", "50"}},
        {"three digits in every field",
         0x01020304,
         "100.200.250.199",
         {"100", "200", "250", "199"}},
        {"a second dot still moves on", 0x01020304, "192..7", {"192", "2", "7", "4"}},
        {"a dot after a key in between moves on", 0x01020304, "192<R>.7", {"192", "2", "7", "4"}},
        {"a space after the move does nothing either",
         0x0A141E28,
         "192 5",
         {"192", "5", "30", "40"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            m_ctrl->SetAddress(c.before);
        else
            m_ctrl->ClearAddress();
        // Reached by Tab, as a user comes to the control.
        m_before->setFocus();
        // Arriving by Tab must leave the first field ready for overtyping, or the old digits would
        // mix with the typed ones.
        QTest::keyClick(m_before, Qt::Key_Tab);
        ASSERT_EQ(FocusedField(), 0);
        Type(QString::fromLatin1(c.keys));
        EXPECT_EQ(Fields(), c.fields);
    }
}

TEST_F(IPAddressCtrlTest, TheMoveOnIsForgottenWhenTheFocusLeavesTheField) {
    m_ctrl->SetAddress(0x01020304);
    m_ctrl->SetFieldFocus(0);
    // The third digit moves to the second field and leaves a following dot to be swallowed.
    Type("192");
    ASSERT_EQ(FocusedField(), 1);
    // Losing the focus must drop that state; otherwise the dot typed after the return would do
    // nothing.
    m_after->setFocus(); // away and back
    m_ctrl->SetFieldFocus(1);
    Type(".");
    EXPECT_EQ(FocusedField(), 2) << "a dot typed after coming back moves on";
}

struct PasteCase {
    const char* name;
    const char* clipboard;
    int field;
    QStringList fields;
};

TEST_F(IPAddressCtrlTest, PastingADottedTextFillsTheFields) {
    // Four parts fill the control from its first field wherever the caret is, while fewer parts
    // start at the focused field: "5.6" in field 2 fills fields 2 and 3. Text that does not fit is
    // refused whole, so "1234" leaves no first three digits behind.
    const PasteCase cases[] = {
        {"whole address", "172.16.0.1", 0, {"172", "16", "0", "1"}},
        {"whole address into a later field", "172.16.0.1", 2, {"172", "16", "0", "1"}},
        {"blanks around are dropped", "  10.1.2.3\n", 0, {"10", "1", "2", "3"}},
        {"values above 255 clamp", "300.1.999.4", 0, {"255", "1", "255", "4"}},
        {"part of an address fills from the field", "5.6", 2, {"", "", "5", "6"}},
        {"digits go into the field", "42", 1, {"", "42", "", ""}},
        {"too many digits are refused", "1234", 0, {"", "", "", ""}},
        {"text is refused", "host.example", 0, {"", "", "", ""}},
        {"five parts are refused", "1.2.3.4.5", 0, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ctrl->ClearAddress();
        m_ctrl->SetFieldFocus(c.field);
        QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        Type("<PASTE>");
        EXPECT_EQ(Fields(), c.fields);
    }
}

TEST_F(IPAddressCtrlTest, SetGetClearAndFieldFocus) {
    m_ctrl->SetAddress(0xC0A80001);
    EXPECT_EQ(Fields(), (QStringList{"192", "168", "0", "1"}));
    std::uint32_t address = 0;
    EXPECT_EQ(m_ctrl->GetAddress(address), 4);
    EXPECT_EQ(address, 0xC0A80001u);

    m_ctrl->SetFieldFocus(3);
    EXPECT_EQ(FocusedField(), 3);
    EXPECT_EQ(m_ctrl->GetFieldEdit(3)->selectedText(), "1");

    m_ctrl->ClearAddress();
    EXPECT_TRUE(m_ctrl->IsBlank());
    // A blank control still writes the address, as 0; only the returned count tells it from a
    // typed 0.0.0.0.
    EXPECT_EQ(m_ctrl->GetAddress(address), 0);
    EXPECT_EQ(address, 0u);

    // Out of range: the first blank field, or the first field when none is.
    m_ctrl->SetAddress(0x01020304);
    m_ctrl->GetFieldEdit(2)->clear();
    // 7 is no field, so the focus goes to the blank third one.
    m_ctrl->SetFieldFocus(7);
    EXPECT_EQ(FocusedField(), 2);
    m_ctrl->SetAddress(0x01020304);
    // With all four fields filled there is no blank one to choose, and the first is taken.
    m_ctrl->SetFieldFocus(-1);
    EXPECT_EQ(FocusedField(), 0);
}

TEST_F(IPAddressCtrlTest, ChangeSignalOnTypingAndOncePerSet) {
    QSignalSpy spy(m_ctrl, &CIPAddressCtrl::AddressChanged);
    // The spy counts from here, so signals sent while the fixture was set up play no part.
    Type("1");
    EXPECT_EQ(spy.count(), 1);
    spy.clear();
    m_ctrl->SetAddress(0x0A0B0C0D);
    // Four fields change, but listeners hear of the new address once, not in half-set steps.
    EXPECT_EQ(spy.count(), 1);
    spy.clear();
    m_ctrl->SetAddress(0x0A0B0C0D);
    EXPECT_EQ(spy.count(), 0) << "nothing changed";
    m_ctrl->ClearAddress();
    // Clearing four filled fields is one change as well.
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(IPAddressCtrlTest, TheControlIsOneTabStop) {
    m_before->setFocus();
    QTest::keyClick(m_before, Qt::Key_Tab);
    EXPECT_EQ(FocusedField(), 0);
    Type("1.2");
    // Tab is pressed in the second field and must leave the control, not go on to the third;
    // moving between fields is left to dots and arrows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(m_after->hasFocus());
    QTest::keyClick(m_after, Qt::Key_Backtab, Qt::ShiftModifier);
    // Coming back with Shift+Tab also lands in the first field, not in the one nearest to the
    // widget that was left.
    EXPECT_EQ(FocusedField(), 0);
    m_ctrl->SetFieldFocus(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(m_before->hasFocus());

    // The focus is moved out of the control first, so that the next call really has to bring it
    // in.
    m_after->setFocus();
    m_ctrl->setFocus();
    EXPECT_EQ(FocusedField(), 0) << "focusing the control focuses its first field";
}

TEST_F(IPAddressCtrlTest, ADigitInsertedBeforeOthersStillClamps) {
    // A digit inserted before two others makes the value too large.
    Type("55<L><L>9");
    // The two arrows put the caret before 55, so the 9 makes 955, which is clamped. Checking only
    // digits added at the end would miss this.
    EXPECT_EQ(m_ctrl->GetFieldEdit(0)->text(), "255");
}

TEST_F(IPAddressCtrlTest, FieldsHaveAccessibleNames) {
    // Names count the fields from 1, while GetFieldEdit counts from 0. Until a base name is set,
    // "IP address" is used.
    EXPECT_EQ(m_ctrl->GetFieldEdit(0)->accessibleName(), "IP address, field 1 of 4");
    // A new base name has to reach the control and its four fields, since a screen reader
    // announces the field that has the focus.
    m_ctrl->SetAccessibleBaseName("Subnet mask");
    EXPECT_EQ(m_ctrl->accessibleName(), "Subnet mask");
    for (int i = 0; i < CIPAddressCtrl::FIELD_COUNT; ++i)
        EXPECT_EQ(m_ctrl->GetFieldEdit(i)->accessibleName(),
                  QString("Subnet mask, field %1 of 4").arg(i + 1));
}

TEST_F(IPAddressCtrlTest, EachFieldIsReadWithTheWholeAddress) {
    // What a screen reader gets from the focused field, as the user types:
    // the label and the whole dotted address, then the field's position.
    m_ctrl->SetAccessibleBaseName("Subnet mask:");
    struct Case {
        const char* keys;
        const char* name;
    } cases[] = {
        {"255.", "Subnet mask: 255..., field 2 of 4"},
        {"255.255.0", "Subnet mask: 255.255.255.0, field 4 of 4"},
        {"<BS><BS>", "Subnet mask: 255.255.255., field 3 of 4"},
    };
    for (const Case& c : cases) {
        Type(c.keys);
        QAccessibleInterface* focused =
            QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->text(QAccessible::Name), c.name) << c.keys;
    }
    m_ctrl->SetAddress(0xC0000201u); // 192.0.2.1 set by a page
    EXPECT_EQ(m_ctrl->GetFieldEdit(0)->accessibleName(), "Subnet mask: 192.0.2.1, field 1 of 4");
    m_ctrl->ClearAddress();
    EXPECT_EQ(m_ctrl->GetFieldEdit(2)->accessibleName(), "Subnet mask:, field 3 of 4");
    EXPECT_EQ(m_ctrl->accessibleName(), "Subnet mask:");
}

} // namespace
