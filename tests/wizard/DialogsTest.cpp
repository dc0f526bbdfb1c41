// The welcome screen, the exit warning, the banner, the wait window and the
// two password dialogs, driven as a user would.
#include "WizardTestSupport.h"

#include "app/Settings.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "wizard/Texts.h"
#include "wizard/dialogs/DlgAttesa.h"
#include "wizard/dialogs/DlgAvvisoUscita.h"
#include "wizard/dialogs/DlgBenvenuto.h"
#include "wizard/dialogs/DlgBufferLogin.h"
#include "wizard/dialogs/DlgInserimentoPassword.h"
#include "wizard/dialogs/DlgIntestazione.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Looks a control up by its object name, which must be the id written in decimal, so id 1001 is
// found as "1001". Controls nested inside another child are skipped, and the result is null when
// no direct child has both that name and the type T.
template <class T> T* Item(const QWidget& w, int nId) {
    return w.findChild<T*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

// --- Welcome screen -------------------------------------------------------

class WelcomeTest : public ::testing::Test {
protected:
    // OnInitDialog is called by hand before the window is shown, so every test in this group
    // starts from an initialised, visible screen.
    void SetUp() override {
        dlg.OnInitDialog();
        ShowActive(dlg);
    }
    // Members are built in this order and destroyed in reverse. The recorder therefore exists for
    // the whole life of the dialog, and the spy, which needs the dialog's address, must come after
    // it.
    CUiRecorder ui;
    CDlgBenvenuto dlg;
    // Keeps one entry for each finished signal, so at(0).at(0) is the result code of the first one
    // and a count of 0 means the dialog has not ended.
    QSignalSpy finished{&dlg, &QDialog::finished};
};

TEST_F(WelcomeTest, ShowsItsTextsAndButtons) {
    EXPECT_EQ(dlg.windowTitle(), LoadText(IDS_TITOLO_NOMEAPP));
    EXPECT_EQ(Item<QLabel>(dlg, IDC_BEN_LBL_BENVENUTO)->text(), LoadText(IDS_BEN_LBL_BENVENUTO));
    EXPECT_EQ(Item<QLabel>(dlg, IDC_BEN_LBL_PRESENTAZIONE)->text(),
              LoadText(IDS_BEN_LBL_PRESENTAZIONE));
    EXPECT_EQ(Button(dlg, IDC_BEN_CMD_AVANTI)->text(), LoadText(IDS_CMD_AVANTI));
    EXPECT_TRUE(Item<QLabel>(dlg, IDC_BEN_LBL_BENVENUTO)->font().bold());
    EXPECT_FALSE(Button(dlg, IDC_BEN_CMD_INDIETRO)->isEnabled());
    EXPECT_TRUE(Button(dlg, IDC_BEN_CMD_AVANTI)->isDefault());
    EXPECT_TRUE(dlg.IsCloseBoxDisabled());
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
}

// Neither way out may end the dialog, hide it or bring up the exit warning; the empty dialog list
// checks the last of these.
TEST_F(WelcomeTest, EscapeAndTheWindowManagersCloseDoNothing) {
    PressKey(dlg, Qt::Key_Escape);
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(WelcomeTest, NextEndsWithOne) {
    QTest::mouseClick(Button(dlg, IDC_BEN_CMD_AVANTI), Qt::LeftButton);
    // ASSERT rather than EXPECT, because reading at(0) from an empty spy would be out of bounds.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
}

TEST_F(WelcomeTest, EnterPressesNext) {
    PressKey(dlg, Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
}

TEST_F(WelcomeTest, CancelThenContinueKeepsTheWelcomeScreen) {
    // The answer must be set before the click, since the warning is opened and answered while the
    // click is still being handled.
    ui.modalAnswer = ClickInModal(IDOK);
    QTest::mouseClick(Button(dlg, IDC_BEN_CMD_ANNULLA), Qt::LeftButton);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"CDlgAvvisoUscita"});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(WelcomeTest, CancelThenLeaveEndsWithZero) {
    ui.modalAnswer = ClickInModal(IDCANCEL);
    QTest::mouseClick(Button(dlg, IDC_BEN_CMD_ANNULLA), Qt::LeftButton);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"CDlgAvvisoUscita"});
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
}

TEST_F(WelcomeTest, EscapeInTheWarningCountsAsLeaving) {
    // ClickInModal ends the warning through one of its buttons, so Escape needs its own answer.
    // The result is first set to -1 because a fresh QDialog already holds 0; if Escape were
    // ignored, -1 would come back instead of a value that looks like a rejection.
    ui.modalAnswer = [](QDialog& warning) {
        warning.setResult(-1);
        ShowActive(warning);
        PressKey(warning, Qt::Key_Escape);
        return warning.result();
    };
    QTest::mouseClick(Button(dlg, IDC_BEN_CMD_ANNULLA), Qt::LeftButton);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
}

// --- Exit warning ---------------------------------------------------------

TEST(ExitWarningTest, ButtonsAndTexts) {
    CDlgAvvisoUscita dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), LoadText(IDS_TITOLO_NOMEAPP));
    EXPECT_EQ(Item<QLabel>(dlg, IDC_AVV_LBL_PRIMA_PARTE)->text(),
              LoadText(IDS_DLG_AVVISOUSCITA_LBL_PRIMA_PARTE_AVVISO));
    EXPECT_EQ(Button(dlg, IDOK)->text(), LoadText(IDS_DLG_AVVISOUSCITA_IDOK));
    EXPECT_EQ(Button(dlg, IDCANCEL)->text(), LoadText(IDS_DLG_AVVISOUSCITA_IDCANCEL));
    EXPECT_TRUE(Button(dlg, IDOK)->isDefault());
    EXPECT_TRUE(dlg.IsCloseBoxDisabled());
    // The answer function is called directly here, without a recorder: it drives the dialog it is
    // given and returns the result. The second call uses the same dialog again after it has
    // already ended once.
    EXPECT_EQ(ClickInModal(IDOK)(dlg), IDOK);
    EXPECT_EQ(ClickInModal(IDCANCEL)(dlg), IDCANCEL);
}

// --- Banner ---------------------------------------------------------------

TEST(BannerTest, ShowsThePlaceholderUntilAPageSetsItsTexts) {
    // The banner needs no OnInitDialog; its labels exist as soon as it is constructed, with the
    // placeholder in the title.
    CDlgIntestazione banner(QStringLiteral("placeholder"));
    EXPECT_EQ(Item<QLabel>(banner, IDC_INT_LBL_TITOLO)->text(), "placeholder");
    EXPECT_TRUE(Item<QLabel>(banner, IDC_INT_LBL_TITOLO)->font().bold());
    banner.SetHeaderTexts("Title", "What this page does");
    // The title is kept in the member as well as in the label, and the two must agree after a
    // change.
    EXPECT_EQ(banner.m_strTitle, "Title");
    EXPECT_EQ(Item<QLabel>(banner, IDC_INT_LBL_TITOLO)->text(), "Title");
    EXPECT_EQ(Item<QLabel>(banner, IDC_INT_LBL_DESCRIZIONE)->text(), "What this page does");
    EXPECT_EQ(banner.palette().color(QPalette::Window), QColor(Qt::white));
}

// --- Wait window ----------------------------------------------------------

TEST(WaitWindowTest, OpensCentredAndTopMost) {
    CDlgAttesa dlg;
    dlg.Show(nullptr);
    ASSERT_TRUE(dlg.IsOpen());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Each half is rounded down separately, and the expected value has to round the same way. With
    // a work area 800 wide and a window 301 wide the offset is 400 - 150 = 250, while (800 - 301)
    // / 2 would give 249. Adding x and y keeps the window centred when a panel takes up the left
    // or top edge.
    EXPECT_EQ(dlg.pos(), QPoint(work.x() + work.width() / 2 - dlg.width() / 2,
                                work.y() + work.height() / 2 - dlg.height() / 2));
    EXPECT_EQ(dlg.windowTitle(), LoadText(IDS_DLG_ATTESA_TITOLO));
    EXPECT_EQ(Item<QLabel>(dlg, IDC_ATT_LBL_RICERCA)->text(),
              LoadText(IDS_DLG_ATTESA_LBL_RICERCAINCORSO));
    EXPECT_TRUE(dlg.IsCloseBoxDisabled());
    dlg.Close();
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_FALSE(dlg.isVisible());
}

TEST(WaitWindowTest, ExistsButStaysHiddenWhileNotVisible) {
    CDlgAttesa dlg;
    // The flag takes effect at Show: the window counts as open but stays off the screen. Calling
    // Show again on the open window with the flag set brings it up, with no Close in between.
    dlg.m_bVisible = false;
    dlg.Show(nullptr);
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_FALSE(dlg.isVisible());
    dlg.m_bVisible = true;
    dlg.Show(nullptr);
    EXPECT_TRUE(dlg.isVisible());
    dlg.Close();
}

TEST(WaitWindowTest, ProgressCancelAndEscape) {
    CDlgAttesa dlg;
    QSignalSpy cancelled(&dlg, &CDlgAttesa::CancelPressed);
    dlg.Show(nullptr);
    dlg.SetRange(40000);
    // Positions are in the units of the range, not percentages: 1200 of 40000 is 3 percent of the
    // bar.
    dlg.SetPos(1200);
    // This pointer is used again after Close and a second Show, so the test relies on the progress
    // bar surviving both.
    auto* bar = Item<QProgressBar>(dlg, IDC_ATT_PROGRESSO);
    EXPECT_EQ(bar->maximum(), 40000);
    EXPECT_EQ(bar->value(), 1200);
    // Escape must neither hide the window nor count as Cancel; only the button emits the signal.
    PressKey(dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(cancelled.count(), 0);
    QTest::mouseClick(Button(dlg, IDC_ATT_CMD_ANNULLA), Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    // The controller closes the window; the next Show starts afresh.
    dlg.Close();
    dlg.Show(nullptr);
    // The bar stood at 1200 before the window was closed, so this shows that reopening resets the
    // position.
    EXPECT_EQ(bar->value(), bar->minimum());
    dlg.Close();
}

// --- Change of the device password ----------------------------------------

class ChangePasswordTest : public ::testing::Test {
protected:
    // SetInitial comes first so that the choice and the password are known when OnInitDialog sets
    // up the controls. A test may call this again to reopen the same dialog.
    void Open(bool bEnabled, const std::string& password) {
        dlg.SetInitial(bEnabled, password);
        dlg.OnInitDialog();
        ShowActive(dlg);
    }
    QLineEdit* Edit() { return Item<QLineEdit>(dlg, IDC_LOGIN_EDT_PASSWORD); }
    QLineEdit* Confirm() { return Item<QLineEdit>(dlg, IDC_LOGIN_EDT_CONFERMA_PASSWORD); }
    QRadioButton* Radio(int nId) { return Item<QRadioButton>(dlg, nId); }
    // Gives -1 while the dialog has not ended. It reads the last signal rather than the first
    // because the spy keeps its entries when a test opens the dialog twice.
    int Result() { return finished.isEmpty() ? -1 : finished.last().at(0).toInt(); }

    CUiRecorder ui;
    CDlgBufferLogin dlg;
    QSignalSpy finished{&dlg, &QDialog::finished};
};

// With the password switched off, OK is available although both fields are empty, and the result
// is the factory password, not an empty string.
TEST_F(ChangePasswordTest, WithoutPasswordOkGivesTheFactoryPassword) {
    Open(false, "");
    EXPECT_TRUE(Radio(IDC_LOGIN_OPT_DISABILITA)->isChecked());
    EXPECT_FALSE(Edit()->isEnabled());
    EXPECT_TRUE(Edit()->text().isEmpty());
    EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
    EXPECT_TRUE(Button(dlg, IDOK)->isDefault());
    EXPECT_TRUE(Edit()->echoMode() == QLineEdit::Password);
    EXPECT_TRUE(Confirm()->echoMode() == QLineEdit::Password);
    EXPECT_FALSE(Confirm()->isEnabled());
    PressKey(dlg, Qt::Key_Return); // the default button
    EXPECT_EQ(Result(), IDOK);
    EXPECT_EQ(dlg.GetPassword(), GetFactoryPassword());
}

// The new password is typed twice; Enter confirms it, the default button.
TEST_F(ChangePasswordTest, TheNewPasswordTypedTwiceAndEnterConfirmsIt) {
    Open(false, "");
    QTest::mouseClick(Radio(IDC_LOGIN_OPT_ABILITA), Qt::LeftButton);
    EXPECT_TRUE(dlg.m_bRequestEnabled);
    EXPECT_TRUE(Edit()->isEnabled());
    EXPECT_TRUE(Confirm()->isEnabled());
    // The ampersand marks the shortcut letter in a label and is not part of the spoken name, so it
    // is removed before comparing: "&Confirm" becomes "Confirm".
    EXPECT_EQ(Confirm()->accessibleName(),
              LoadText(IDS_DLG_BUFFERLOGIN_LBL_CONFERMA_PASSWORD).remove('&'));
    EXPECT_TRUE(Edit()->hasFocus());
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
    QTest::keyClicks(Edit(), "n3w");
    QTest::keyClick(Edit(), Qt::Key_Tab);
    EXPECT_TRUE(Confirm()->hasFocus());
    // One letter differs from "n3w" on purpose. The mismatch is noticed only when OK is pressed: a
    // message appears, the dialog stays open and the focus returns to the second field.
    QTest::keyClicks(Confirm(), "n3x");
    PressKey(dlg, Qt::Key_Return);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].strText, LoadText(IDS_DLG_BUFFERLOGIN_MESSAGGIO_PWD_DIVERSE));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(Confirm()->hasFocus());
    QTest::keyClicks(Confirm(), "n3w"); // replaces the selected text
    PressKey(dlg, Qt::Key_Return);
    EXPECT_EQ(Result(), IDOK);
    EXPECT_EQ(dlg.GetPassword(), "n3w");
}

TEST_F(ChangePasswordTest, TypingEnablesOkAndClearingDisablesIt) {
    Open(false, "");
    QTest::mouseClick(Radio(IDC_LOGIN_OPT_ABILITA), Qt::LeftButton);
    // Only the first field is filled, yet OK becomes available. The button depends on that field
    // having text; whether the two entries match is checked later, on confirmation.
    QTest::keyClick(Edit(), Qt::Key_X);
    EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
    QTest::keyClick(Edit(), Qt::Key_Backspace);
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
}

TEST_F(ChangePasswordTest, SeventeenthCharacterCannotBeTyped) {
    Open(false, "");
    QTest::mouseClick(Radio(IDC_LOGIN_OPT_ABILITA), Qt::LeftButton);
    // Seventeen letters are typed and the limit is sixteen, so the final q is dropped. The second
    // field needs the same limit, or sixteen letters would be compared with seventeen and OK would
    // report a mismatch.
    QTest::keyClicks(Edit(), "abcdefghijklmnopq");
    EXPECT_EQ(Edit()->text(), "abcdefghijklmnop");
    QTest::keyClicks(Confirm(), "abcdefghijklmnopq");
    EXPECT_EQ(Confirm()->text(), "abcdefghijklmnop");
    QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    EXPECT_EQ(Result(), IDOK);
    EXPECT_EQ(dlg.GetPassword(), "abcdefghijklmnop");
}

TEST_F(ChangePasswordTest, ApostropheIsRefusedAndTheDialogStays) {
    Open(false, "");
    QTest::mouseClick(Radio(IDC_LOGIN_OPT_ABILITA), Qt::LeftButton);
    // The apostrophe can be typed and is refused only on OK. Both fields get the same text so that
    // the refusal cannot come from the mismatch check.
    QTest::keyClicks(Edit(), "it's");
    QTest::keyClicks(Confirm(), "it's");
    QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].strText, LoadText(IDS_DLG_BUFFERLOGIN_MESSAGGIO_PWD_NON_VALIDA));
    EXPECT_EQ(ui.boxes[0].strCaption, LoadText(IDS_DLG_BUFFERLOGIN_TITOLO_MESSAGGIO));
    // The mask picks the icon out of the combined style value, so other flags in it do not affect
    // the comparison.
    EXPECT_EQ(ui.boxes[0].nType & MBX_ICONMASK, MBX_ICONWARNING);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(Edit()->hasFocus());
    // Mending the text lets it through.
    Edit()->setText("its");
    Confirm()->setText("its");
    QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    EXPECT_EQ(Result(), IDOK);
    EXPECT_EQ(dlg.GetPassword(), "its");
}

// The old password is selected so that typing replaces it. Pressing OK without touching anything
// is accepted and returns it unchanged, with no need to type it a second time.
TEST_F(ChangePasswordTest, ExistingPasswordIsShownSelected) {
    Open(true, "secret");
    EXPECT_TRUE(Radio(IDC_LOGIN_OPT_ABILITA)->isChecked());
    EXPECT_EQ(Edit()->text(), "secret");
    EXPECT_EQ(Edit()->selectedText(), "secret");
    EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
    QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    EXPECT_EQ(Result(), IDOK);
    EXPECT_EQ(dlg.GetPassword(), "secret");
}

// The dialog starts with "secret", but the radio button decides the result: once the password is
// switched off, GetPassword returns the factory one instead.
TEST_F(ChangePasswordTest, SwitchingThePasswordOffGivesTheFactoryPassword) {
    Open(true, "secret");
    QTest::mouseClick(Radio(IDC_LOGIN_OPT_DISABILITA), Qt::LeftButton);
    EXPECT_FALSE(Edit()->isEnabled());
    EXPECT_FALSE(Item<QLabel>(dlg, IDC_LOGIN_LBL_NUOVA_PASSWORD)->isEnabled());
    QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    EXPECT_EQ(Result(), IDOK);
    EXPECT_EQ(dlg.GetPassword(), GetFactoryPassword());
}

TEST_F(ChangePasswordTest, CancelAndEscapeEndWithCancel) {
    Open(true, "secret");
    PressKey(dlg, Qt::Key_Escape);
    EXPECT_EQ(Result(), IDCANCEL);
    Open(true, "secret");
    QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(Result(), IDCANCEL);
    EXPECT_TRUE(ui.boxes.empty());
}

// --- Entry of the device password -----------------------------------------

class PasswordEntryTest : public ::testing::Test {
protected:
    // Unlike the change dialog, this one is given no starting password, so each opening consists
    // only of initialising and showing it.
    void Open() {
        dlg.OnInitDialog();
        ShowActive(dlg);
    }
    QLineEdit* Edit() { return Item<QLineEdit>(dlg, IDC_INS_EDT_PASSWORD); }
    int Result() { return finished.isEmpty() ? -1 : finished.last().at(0).toInt(); }

    CDlgInserimentoPassword dlg;
    QSignalSpy finished{&dlg, &QDialog::finished};
};

TEST_F(PasswordEntryTest, OpensEmptyWithOkDisabledEveryTime) {
    Open();
    EXPECT_TRUE(Edit()->text().isEmpty());
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
    EXPECT_TRUE(Edit()->hasFocus());
    EXPECT_EQ(dlg.windowTitle(), LoadText(IDS_CDLGINSERIMENTOPASSWORD_TITOLO_DLG));
    QTest::keyClicks(Edit(), "first");
    // Hiding leaves the dialog object alive with "first" typed in it. The second opening must
    // therefore clear the field and disable OK itself.
    dlg.hide();
    Open();
    EXPECT_TRUE(Edit()->text().isEmpty());
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
}

// OK is the default button but is disabled while the field is empty, so Enter has nothing to press
// and the dialog does not end.
TEST_F(PasswordEntryTest, EnterWithoutPasswordDoesNothing) {
    Open();
    PressKey(dlg, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(PasswordEntryTest, TypedPasswordIsReturnedAtMostSixteenCharacters) {
    Open();
    // Nineteen characters are typed; the ten digits and a to f fill the sixteen places, and XYZ is
    // dropped.
    QTest::keyClicks(Edit(), "0123456789abcdefXYZ");
    EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
    EXPECT_EQ(Edit()->echoMode(), QLineEdit::Password);
    PressKey(dlg, Qt::Key_Return); // OK is the default button
    EXPECT_EQ(Result(), IDOK);
    EXPECT_EQ(dlg.GetPassword(), "0123456789abcdef");
}

// Text has been entered, so OK is available as well; Cancel must still end with its own code.
TEST_F(PasswordEntryTest, CancelEndsWithCancel) {
    Open();
    QTest::keyClicks(Edit(), "pw");
    QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(Result(), IDCANCEL);
}

} // namespace
