/*
 * Checks what assistive technology reads from, and may do to, line edits once the accessibility
 * layer is installed. The fixture shows a small active window with one labelled field, and each
 * test queries a widget's QAccessibleInterface and compares it with the widget's own state. The
 * tests go from reading a selected field, through editing and read-only refusal, to an address
 * control and the password echo modes. Focus matters throughout: the window must be active before
 * a field can report itself as focused.
 */
#include "controls/Accessibility.h"
#include "controls/IPAddressCtrl.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A fresh fixture is built for each test, so edits, read-only flags and widgets added by one test
// do not reach the next.
class LineEditAccessibleTest : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, so the layer is in place before any interface is queried.
    static void SetUpTestSuite() { InstallAccessibility(); }

    void SetUp() override {
        m_layout = new QVBoxLayout(&m_window);
        auto* label = new QLabel("&System name:", &m_window);
        m_name = new QLineEdit("Back office buffer", &m_window);
        // The buddy link gives the field its accessible name; the ampersand only marks the
        // mnemonic, so the name is read as "System name:".
        label->setBuddy(m_name);
        m_layout->addWidget(label);
        m_layout->addWidget(m_name);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        // The focused state needs an active window. A fatal failure here makes gtest skip the test
        // body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Qt owns the returned interface, so callers must not delete it; it goes away with its widget.
    static QAccessibleInterface* Iface(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget);
    }

    // Parent of the widgets made in the tests, so the raw pointers below need no delete.
    QWidget m_window;
    QVBoxLayout* m_layout = nullptr;
    QLineEdit* m_name = nullptr;
};

// The reading of a field whose text is selected, as on a page's arrival:
// every character of the selection, in one attribute run (Qt's own reading
// gave a run of no length and a reader dropped the last character).
TEST_F(LineEditAccessibleTest, ASelectedFieldIsReadWhole) {
    m_name->setFocus();
    m_name->selectAll();
    QAccessibleInterface* iface = Iface(m_name);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name), "System name:");
    EXPECT_EQ(iface->text(QAccessible::Value), "Back office buffer");
    const QAccessible::State state = iface->state();
    EXPECT_TRUE(state.editable && state.focusable && state.focused && state.selectableText);
    EXPECT_FALSE(state.readOnly || state.passwordEdit);
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::setFocusAction()));

    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 18);
    // selectAll leaves the caret at the end, one past the last character at 17.
    EXPECT_EQ(text->cursorPosition(), 18);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 18);
    EXPECT_EQ(text->text(start, end), "Back office buffer");
    // First, middle and last character, then the position after the text: each must report the
    // same run, 0 to 18, with the end exclusive.
    for (int offset : {0, 9, 17, 18}) {
        // Reset on each pass, so that values left by the previous offset cannot satisfy the
        // checks.
        start = end = -1;
        EXPECT_EQ(text->attributes(offset, &start, &end), QString());
        EXPECT_EQ(start, 0) << offset;
        EXPECT_EQ(end, 18) << offset;
    }

    // Expected text with its half-open range: offset 13 lies in "buffer", which covers 12 to 17,
    // hence start 12 and end 18.
    struct Case {
        int offset;
        QAccessible::TextBoundaryType type;
        const char* text;
        int start, end;
    } cases[] = {
        {0, QAccessible::LineBoundary, "Back office buffer", 0, 18},
        {17, QAccessible::LineBoundary, "Back office buffer", 0, 18},
        {-2, QAccessible::LineBoundary, "Back office buffer", 0, 18}, // the caret's
        {12, QAccessible::ParagraphBoundary, "Back office buffer", 0, 18},
        {17, QAccessible::CharBoundary, "r", 17, 18},
        {13, QAccessible::WordBoundary, "buffer", 12, 18},
    };
    for (const Case& c : cases) {
        start = end = -1;
        EXPECT_EQ(text->textAtOffset(c.offset, c.type, &start, &end), c.text) << c.offset;
        EXPECT_EQ(start, c.start) << c.offset;
        EXPECT_EQ(end, c.end) << c.offset;
    }
    // The neighbours of the offset, not the character at it: before 6 is the "o" at 5, after 10 is
    // the space at 11.
    EXPECT_EQ(text->textBeforeOffset(6, QAccessible::CharBoundary, &start, &end), "o");
    EXPECT_EQ(text->textAfterOffset(10, QAccessible::CharBoundary, &start, &end), " ");

    // Each character where it is drawn: its middle is its own offset.
    int previousX = -1;
    for (int offset : {0, 5, 17}) {
        const QRect rect = text->characterRect(offset);
        EXPECT_GT(rect.width(), 0) << offset;
        EXPECT_GT(rect.x(), previousX) << offset;
        previousX = rect.x();
        EXPECT_EQ(text->offsetAtPoint(rect.center()), offset) << offset;
    }
    // Offset 18 is a valid caret position but holds no character, so it has no rectangle.
    EXPECT_TRUE(text->characterRect(18).isNull());
}

// What a reader may do with a field: move the caret, select, edit, and
// nothing of the editing while the field is read-only.
TEST_F(LineEditAccessibleTest, AReaderSelectsAndEditsAsTheUserMay) {
    QAccessibleInterface* iface = Iface(m_name);
    QAccessibleTextInterface* text = iface->textInterface();
    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(editable, nullptr);

    // The end is exclusive: 5 to 11 takes the six letters of "office" and leaves the space at 11.
    text->setSelection(0, 5, 11);
    EXPECT_EQ(m_name->selectedText(), "office");
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 11);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setCursorPosition(4);
    EXPECT_EQ(m_name->cursorPosition(), 4);

    // Each edit uses offsets in the text the previous one left. "Front office buffer" has 19
    // characters, so inserting at 19 appends the "s"; deleting 5 to 12 then removes " office".
    editable->replaceText(0, 4, "Front");
    editable->insertText(19, "s");
    editable->deleteText(5, 12);
    EXPECT_EQ(m_name->text(), "Front buffers");
    iface->setText(QAccessible::Value, "Shop buffer");
    EXPECT_EQ(m_name->text(), "Shop buffer");

    // QLineEdit's read-only flag stops the user's typing but not setText, so the interface itself
    // has to refuse both changes below.
    m_name->setReadOnly(true);
    EXPECT_TRUE(iface->state().readOnly);
    editable->insertText(0, "x");
    iface->setText(QAccessible::Value, "Changed");
    EXPECT_EQ(m_name->text(), "Shop buffer");

    // An empty field is described by its hint.
    auto* mail = new QLineEdit(&m_window);
    mail->setPlaceholderText("name@example.com");
    EXPECT_EQ(Iface(mail)->text(QAccessible::Description), "name@example.com");
}

// An address field reads its whole number with the address: "255", not
// "25" (the network page's mask on arrival).
TEST_F(LineEditAccessibleTest, AnAddressFieldReadsItsWholeNumber) {
    auto* mask = new CIPAddressCtrl(&m_window);
    m_layout->addWidget(mask);
    mask->SetAccessibleBaseName("Subnet mask:");
    mask->SetAddress(0xFFFFFF00u);
    // The index counts from zero, so 1 is announced as "field 2 of 4".
    mask->SetFieldFocus(1);
    // Focus sits on an edit inside the control, and that inner widget is the one a reader queries.
    QAccessibleInterface* iface = Iface(QApplication::focusWidget());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Subnet mask: 255.255.255.0, field 2 of 4");
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), "255");
    // Offset 2 is the last digit; the run must end at 3 to include it.
    text->attributes(2, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
}

// A password field: its characters counted, never given (stars or nothing,
// whatever the echo; the events of typing are masked by the layer's update
// handler, which the Orca walkthrough hears).
TEST_F(LineEditAccessibleTest, APasswordGivesNoCharacter) {
    const struct {
        QLineEdit::EchoMode echo;
        const char* value;
    } cases[] = {
        {QLineEdit::Password, "*********"},
        {QLineEdit::PasswordEchoOnEdit, "*********"},
        {QLineEdit::NoEcho, ""},
    };
    for (const auto& c : cases) {
        auto* password = new QLineEdit(&m_window);
        password->setEchoMode(c.echo);
        m_layout->addWidget(password);
        password->setFocus();
        // Typed rather than set, because PasswordEchoOnEdit shows plain characters while the field
        // is being edited, and the value must be masked even then.
        QTest::keyClicks(password, "Secret-42");
        ASSERT_EQ(password->text(), "Secret-42");
        password->selectAll();
        QAccessibleInterface* iface = Iface(password);
        EXPECT_TRUE(iface->state().passwordEdit);
        QAccessibleTextInterface* text = iface->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Value), c.value) << c.echo;
        // The count is that of the real text, 9 for "Secret-42", even under NoEcho where the value
        // is empty.
        EXPECT_EQ(text->characterCount(), 9);
        EXPECT_EQ(text->text(0, 9), QString());
        // Starts at 0, so the -1 expected below has to be written by a call.
        int start = 0, end = 0;
        for (auto type : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                          QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            EXPECT_EQ(text->textAtOffset(3, type, &start, &end), QString()) << type;
            EXPECT_EQ(text->textBeforeOffset(3, type, &start, &end), QString()) << type;
            EXPECT_EQ(text->textAfterOffset(3, type, &start, &end), QString()) << type;
            EXPECT_EQ(start, -1);
        }
        EXPECT_TRUE(text->characterRect(0).isNull());
        // Removes the field from the window and its layout before the next echo mode; its
        // interface must not be used after this.
        delete password;
    }
}

} // namespace
