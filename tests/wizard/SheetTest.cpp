// The wizard sheet with its first page: buttons, Escape, Cancel and the exit
// warning, the close box, the busy cursor, page marks and the shared state of
// pages not built yet.
#include "WizardTestSupport.h"

#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/WizardPage.h"
#include "wizard/dialogs/DlgIntestazione.h"
#include "wizard/pages/Step1Connection.h"

#include "resources/Images.h"

#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Each test gets its own sheet, shown without a modal loop, so that it can click and look in turn.
// ui records the message boxes and dialogs that open meanwhile, and finished catches the result
// code when the sheet ends.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheet.BuildPages();
        sheet.OnInitDialog();
        ShowActive(sheet);
    }
    CWizardPage* Active() { return sheet.GetPage(sheet.GetActiveIndex()); }
    // Looks on Step1 whatever page is active, so a test can read the choice there after it has
    // moved on.
    QRadioButton* Radio(int nId) {
        return sheet.GetPage(PAGE_STEP1)->GetDlgItemAs<QRadioButton>(nId);
    }
    void Click(int nButtonId) { QTest::mouseClick(Button(sheet, nButtonId), Qt::LeftButton); }

    // The order of these three matters: members are destroyed from the last to the first, so the
    // recorder outlives the sheet, and the spy needs the sheet to exist before it can connect to
    // it.
    CUiRecorder ui;
    CWizardConfigurazioneIPBuffer sheet;
    QSignalSpy finished{&sheet, &QDialog::finished};
};

TEST_F(SheetTest, OpensOnStep1WithNextOnly) {
    ASSERT_EQ(sheet.GetPageCount(), PAGE_COUNT);
    EXPECT_EQ(sheet.GetActiveIndex(), PAGE_STEP1);
    EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_NEXT);
    EXPECT_FALSE(Button(sheet, ID_WIZBACK)->isEnabled());
    EXPECT_TRUE(Button(sheet, ID_WIZNEXT)->isEnabled());
    EXPECT_TRUE(Button(sheet, ID_WIZNEXT)->isDefault());
    EXPECT_TRUE(Button(sheet, IDCANCEL)->isEnabled());
    // Finish is hidden here, not merely disabled, while Back is visible but disabled.
    EXPECT_FALSE(Button(sheet, ID_WIZFINISH)->isVisible());
    EXPECT_EQ(sheet.windowTitle(), LoadText(IDS_TITOLO_NOMEAPP));
    EXPECT_EQ(Button(sheet, ID_WIZNEXT)->text(), LoadText(IDS_CMD_AVANTI));
    EXPECT_EQ(Button(sheet, ID_WIZBACK)->text(), LoadText(IDS_CMD_INDIETRO));
    EXPECT_EQ(Button(sheet, IDCANCEL)->text(), LoadText(IDS_CMD_ANNULLA));
    EXPECT_EQ(Button(sheet, ID_WIZFINISH)->text(), LoadText(IDS_CMD_FINE));
    // The header is dereferenced in the lines below, so a missing one has to stop the test here.
    ASSERT_NE(sheet.m_pHeader, nullptr);
    EXPECT_EQ(sheet.m_pHeader->m_strTitle, LoadText(IDS_WIZ1_INTESTAZIONE_TITOLO));
    EXPECT_EQ(GetDlgItemText(sheet.m_pHeader, IDC_INT_LBL_DESCRIZIONE),
              LoadText(IDS_WIZ1_INTESTAZIONE_DESCRIZIONE));
    EXPECT_EQ(sheet.m_pHeader->pos(), QPoint(0, 0));
}

// Alt and the marked letter: the sheet's buttons by their texts' letters (in
// English Alt+N is Next), a page's choices by theirs; Enter is the default
// button.
TEST_F(SheetTest, MnemonicsReachTheButtonsAndChoices) {
    for (int nId : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) {
        QPushButton* button = Button(sheet, nId);
        EXPECT_FALSE(button->shortcut().isEmpty()) << nId;
        // The key must come from the text itself. A translation that marks another letter then
        // moves the shortcut with it.
        EXPECT_EQ(button->shortcut(), QKeySequence::mnemonic(button->text())) << nId;
        EXPECT_EQ(button->accessibleName(), TextWithoutMnemonic(button->text())) << nId;
    }
    // The loaded texts may be in any language, so the English key is checked on a fixed text.
    EXPECT_EQ(QKeySequence::mnemonic(QStringLiteral("&Next >")), QKeySequence("Alt+N"));
    QRadioButton* direct = Radio(IDC_WIZ1_OPT_DIRETTO);
    // If the choice were already on, the key press below would prove nothing.
    ASSERT_FALSE(direct->isChecked());
    const QKeySequence key = QKeySequence::mnemonic(direct->text());
    ASSERT_FALSE(key.isEmpty());
    QTest::keySequence(&sheet, key);
    // Qt answers a button's shortcut with an animated click, which takes effect a moment later, so
    // the state is waited for instead of read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return direct->isChecked(); }, 2000));
    EXPECT_TRUE(direct->hasFocus());
    // Choosing by letter selects only; the page must not move on by itself.
    EXPECT_EQ(sheet.GetActiveIndex(), PAGE_STEP1);
    // Enter on a choice is the default button, Next; then Back by its letter.
    QTest::keyClick(direct, Qt::Key_Return);
    ASSERT_EQ(sheet.GetActiveIndex(), PAGE_STEP2A);
    QTest::keySequence(&sheet, Button(sheet, ID_WIZBACK)->shortcut());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.GetActiveIndex() == PAGE_STEP1; }, 2000));
}

// The sheet can be made larger: the page area, the banner and the line grow,
// the buttons keep their place at the bottom right.
TEST_F(SheetTest, GrowsWithItsPagesAndKeepsTheButtonsBottomRight) {
    const QSize small = sheet.size();
    // The size the sheet opens with is also its smallest, so the layout only ever has to spread
    // out from there.
    EXPECT_EQ(sheet.minimumSize(), small);
    EXPECT_GT(sheet.maximumWidth(), small.width());
    EXPECT_GT(sheet.maximumHeight(), small.height());
    QWidget* page = sheet.GetPage(PAGE_STEP1);
    QWidget* stack = page->parentWidget();
    const QRect next = Button(sheet, ID_WIZNEXT)->geometry();
    const QSize stackSize = stack->size();
    const QSize bannerSize = sheet.m_pHeader->size();
    const QSize more(240, 160);
    sheet.resize(small + more);
    // The page area takes the whole 240 x 160 that the sheet gained. The wait leaves time for the
    // resize events to reach the children.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stack->size() == stackSize + more; }, 2000));
    EXPECT_EQ(page->size(), stack->size());
    // Anchored at the bottom right, Next moves by the full (240, 160) and keeps its size, whereas
    // the banner only becomes 240 wider at the same height.
    EXPECT_EQ(Button(sheet, ID_WIZNEXT)->geometry(), next.translated(more.width(), more.height()));
    EXPECT_EQ(sheet.m_pHeader->size(), bannerSize + QSize(more.width(), 0));
    sheet.resize(small);
    // Back at the first size the button must be exactly where it was, with no offset left over
    // from growing.
    EXPECT_EQ(Button(sheet, ID_WIZNEXT)->geometry(), next);
}

TEST_F(SheetTest, CloseBoxIsDisabledFromTheFirstPage) {
    EXPECT_TRUE(sheet.IsCloseBoxDisabled());
    EXPECT_FALSE(sheet.windowFlags() & Qt::WindowCloseButtonHint);
    // Removing the button from the title bar is not enough, since a close request can also come
    // from the keyboard or the window manager. The sheet has to refuse the request itself: it
    // stays visible and emits no result.
    sheet.close();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(SheetTest, EscapeNeverReachesCancel) {
    PressKey(sheet, Qt::Key_Escape);
    // A plain QDialog rejects itself on Escape. The key sent straight to the sheet must neither do
    // that nor open the exit warning.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.GetActiveIndex(), PAGE_STEP1);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(SheetTest, CancelThenContinueStaysOnThePageWithItsValues) {
    // Moves the choice away from the preselected LAN, so that a page reset by the cancelled exit
    // would be noticed.
    QTest::mouseClick(Radio(IDC_WIZ1_OPT_DIRETTO), Qt::LeftButton);
    // The answer has to be set before the click, because the warning opens and closes inside it.
    // In that dialog IDOK means carry on and IDCANCEL means leave.
    ui.modalAnswer = ClickInModal(IDOK);
    Click(IDCANCEL);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"CDlgAvvisoUscita"});
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(sheet.GetActiveIndex(), PAGE_STEP1);
    EXPECT_TRUE(Radio(IDC_WIZ1_OPT_DIRETTO)->isChecked());
}

TEST_F(SheetTest, CancelThenLeaveClosesTheSheet) {
    ui.modalAnswer = ClickInModal(IDCANCEL);
    Click(IDCANCEL);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"CDlgAvvisoUscita"});
    // ASSERT, because the next line reads the first recorded signal and there must be one. Its
    // single argument is the result code of the sheet.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), IDCANCEL);
}

TEST_F(SheetTest, CancelOnALaterPageAsksToo) {
    Click(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), PAGE_STEP2A);
    ui.modalAnswer = ClickInModal(IDOK);
    Click(IDCANCEL);
    EXPECT_EQ(sheet.GetActiveIndex(), PAGE_STEP2A);
    EXPECT_EQ(finished.count(), 0);
    ui.modalAnswer = ClickInModal(IDCANCEL);
    Click(IDCANCEL);
    // The warning is asked anew on each Cancel: once answered with carry on, once with leave, and
    // only the second ends the sheet.
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(finished.count(), 1);
}

// Step1's Next routes by the connection kind.
struct ROUTE {
    int nRadio;
    int nKind;
    int nPage;
};

// Keeps the failure output readable, and must stay in ROUTE's namespace to be found by gtest.
void PrintTo(const ROUTE& r, std::ostream* os) {
    *os << "kind " << r.nKind;
}

// Inherits SheetTest's setup, so each kind is tried on a fresh sheet that stands on Step1.
class Step1RouteTest : public SheetTest, public ::testing::WithParamInterface<ROUTE> {};

TEST_P(Step1RouteTest, NextGoesToThePageOfTheKind) {
    const ROUTE r = GetParam();
    QTest::mouseClick(Radio(r.nRadio), Qt::LeftButton);
    Click(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetConnectionKind(), r.nKind);
    EXPECT_EQ(sheet.GetActiveIndex(), r.nPage);
    // The pages share one area, so besides the active index the new page must be shown and the old
    // one hidden.
    EXPECT_TRUE(sheet.GetPage(r.nPage)->isVisible());
    EXPECT_FALSE(sheet.GetPage(PAGE_STEP1)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Step1RouteTest,
    ::testing::Values(ROUTE{IDC_WIZ1_OPT_LAN, CONN_LAN, PAGE_STEP2A},
                      ROUTE{IDC_WIZ1_OPT_DIRETTO, CONN_DIRECT, PAGE_STEP2A},
                      ROUTE{IDC_WIZ1_OPT_NON_LAN, CONN_KNOWN_ADDRESS, PAGE_STEP2B}),
    [](const auto& info) { return "Kind" + std::to_string(info.param.nKind); });

TEST_F(SheetTest, Step1PreselectsLanAndKeepsTheChoiceAcrossVisits) {
    EXPECT_TRUE(Radio(IDC_WIZ1_OPT_LAN)->isChecked());
    EXPECT_EQ(sheet.GetConnectionKind(), CONN_LAN);
    QTest::mouseClick(Radio(IDC_WIZ1_OPT_NON_LAN), Qt::LeftButton);
    EXPECT_FALSE(Radio(IDC_WIZ1_OPT_LAN)->isChecked());
    // The kind changes only with Next.
    EXPECT_EQ(sheet.GetConnectionKind(), CONN_LAN);
    Click(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), PAGE_STEP2B);
    Click(ID_WIZBACK);
    ASSERT_EQ(sheet.GetActiveIndex(), PAGE_STEP1);
    EXPECT_TRUE(Radio(IDC_WIZ1_OPT_NON_LAN)->isChecked());
    EXPECT_FALSE(Button(sheet, ID_WIZBACK)->isEnabled());
    // Going back must also restore what belongs to the page around it: its title in the header and
    // the disabled Back button.
    EXPECT_EQ(sheet.m_pHeader->m_strTitle, LoadText(IDS_WIZ1_INTESTAZIONE_TITOLO));
    PressKey(sheet, Qt::Key_Return); // Next is the default button
    EXPECT_EQ(sheet.GetActiveIndex(), PAGE_STEP2B);
}

TEST_F(SheetTest, Step1ShowsItsTextsAndPictures) {
    CWizardPage* step1 = sheet.GetPage(PAGE_STEP1);
    EXPECT_EQ(GetDlgItemText(step1, IDC_WIZ1_OPT_LAN), LoadText(IDS_WIZ1_OPT_COLLEGAMENTO_LAN));
    EXPECT_EQ(GetDlgItemText(step1, IDC_WIZ1_OPT_DIRETTO),
              LoadText(IDS_WIZ1_OPT_COLLEGAMENTO_DIRETTO));
    EXPECT_EQ(GetDlgItemText(step1, IDC_WIZ1_OPT_NON_LAN),
              LoadText(IDS_WIZ1_OPT_COLLEGAMENTO_NON_LAN));
    // The pictures take their bitmaps' sizes, beside their choices.
    EXPECT_EQ(step1->GetDlgItem(IDC_WIZ1_PIC_LAN)->size(), QSize(156, 72));
    EXPECT_EQ(step1->GetDlgItem(IDC_WIZ1_PIC_DIRETTO)->size(), QSize(156, 71));
    EXPECT_EQ(step1->GetDlgItem(IDC_WIZ1_PIC_NON_LAN)->size(), QSize(156, 83));
    // A picture has no text of its own, so it borrows that of its choice, without the & of the
    // access key.
    EXPECT_EQ(step1->GetDlgItem(IDC_WIZ1_PIC_LAN)->accessibleName(),
              TextWithoutMnemonic(GetDlgItemText(step1, IDC_WIZ1_OPT_LAN)));
}

// The picture without a bitmap shares the LAN picture's place and paints its
// whole area: the LAN picture must lie above it, on screen as in a grab.
TEST_F(SheetTest, Step1PicturesAreDrawnOnScreenWithThePageShowingThroughTheirGreen) {
    // The pixels are read from the real screen, so the window has to be on it first; otherwise the
    // grab would hold something else.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    CWizardPage* step1 = sheet.GetPage(PAGE_STEP1);
    const QColor background = step1->palette().color(step1->backgroundRole());
    // Grabbing from the screen shows the pictures in their true stacking order. Both images are
    // brought to RGB32 so that their pixels can be compared as plain numbers.
    const QImage shot = sheet.windowHandle()
                            ->screen()
                            ->grabWindow(sheet.winId())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    const std::pair<int, int> pictures[] = {{IDC_WIZ1_PIC_LAN, IDB_CONN_LAN},
                                            {IDC_WIZ1_PIC_DIRETTO, IDB_CONN_DIRECT},
                                            {IDC_WIZ1_PIC_NON_LAN, IDB_CONN_REMOTE}};
    for (const auto& [nId, nBitmap] : pictures) {
        SCOPED_TRACE(nId);
        const QImage bitmap = LoadBitmapImage(nBitmap).convertToFormat(QImage::Format_RGB32);
        // The grab starts at the sheet's corner, so the picture's origin is needed in sheet
        // coordinates. The pixel loop counts on one logical pixel being one screen pixel.
        const QPoint origin = step1->GetDlgItem(nId)->mapTo(&sheet, QPoint(0, 0));
        int drawn = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const QRgb src = bitmap.pixel(x, y);
                // Pure green marks the transparent parts: there the page's background colour is
                // expected, elsewhere the bitmap's own pixel.
                const QRgb want = src == qRgb(0, 255, 0) ? background.rgb() : src;
                ASSERT_EQ(shot.pixel(origin + QPoint(x, y)), want) << x << "," << y;
                drawn += src != qRgb(0, 255, 0);
            }
        // Guards against a bitmap that is green all over, which would pass the comparison with
        // nothing drawn. At 156 x 72 = 11232 pixels, more than 1123 have to be real picture.
        EXPECT_GT(drawn, bitmap.width() * bitmap.height() / 10);
    }
}

TEST_F(SheetTest, WizardButtonFlags) {
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_TRUE(Button(sheet, ID_WIZBACK)->isEnabled());
    EXPECT_TRUE(Button(sheet, ID_WIZNEXT)->isEnabled());
    // Zero names no button, so both are switched off; flags replace the earlier ones and do not
    // add to them.
    sheet.SetWizardButtons(0);
    EXPECT_FALSE(Button(sheet, ID_WIZBACK)->isEnabled());
    EXPECT_FALSE(Button(sheet, ID_WIZNEXT)->isEnabled());
    // Finish takes the place of Next. This flag shows it still disabled, and PSWIZB_FINISH below
    // enables it.
    sheet.SetWizardButtons(PSWIZB_DISABLEDFINISH);
    EXPECT_FALSE(Button(sheet, ID_WIZNEXT)->isVisible());
    EXPECT_TRUE(Button(sheet, ID_WIZFINISH)->isVisible());
    EXPECT_FALSE(Button(sheet, ID_WIZFINISH)->isEnabled());
    sheet.SetWizardButtons(PSWIZB_FINISH);
    EXPECT_TRUE(Button(sheet, ID_WIZFINISH)->isEnabled());
    Click(ID_WIZFINISH);
    ASSERT_EQ(finished.count(), 1);
    // Finish ends the sheet with its own button id, which sets it apart from the IDCANCEL of a
    // cancelled one.
    EXPECT_EQ(finished.at(0).at(0).toInt(), ID_WIZFINISH);
}

TEST_F(SheetTest, BusyKeepsTheHourglassUntilEndBusy) {
    sheet.BeginBusy();
    // Qt keeps override cursors on a stack. The second call must not push another one, because the
    // single EndBusy below has to bring back the normal cursor.
    sheet.BeginBusy();
    EXPECT_TRUE(sheet.m_bBusy);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Moving over a button and over the page must not replace the hourglass with the cursor of
    // either.
    QTest::mouseMove(Button(sheet, ID_WIZNEXT));
    QTest::mouseMove(sheet.GetPage(PAGE_STEP1));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    sheet.EndBusy();
    EXPECT_FALSE(sheet.m_bBusy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SheetTest, InvalidateLaterPagesMarksIndicesThreeToEleven) {
    sheet.InvalidateLaterPages();
    // Both ends of the range are included, Step3 and Step6_7. Pages outside it keep their mark
    // off, so Step1's choice and the mail answers from Step7 on are not reset by a change of
    // device.
    for (int i = 0; i < PAGE_COUNT; ++i)
        EXPECT_EQ(sheet.GetPage(i)->m_bReinit, i >= PAGE_STEP3 && i <= PAGE_STEP6_7) << i;
}

TEST_F(SheetTest, SharedStateOfPagesNotBuiltYet) {
    EXPECT_EQ(sheet.GetDeviceController(), nullptr);
    EXPECT_EQ(sheet.GetSelectedDevice(), nullptr);
    EXPECT_FALSE(sheet.IsPasswordRequired());
    EXPECT_FALSE(sheet.IsRetrievalDone());
    EXPECT_FALSE(sheet.IsAutoNetwork());
    EXPECT_FALSE(sheet.IsDnsConfirmed());
    EXPECT_EQ(sheet.GetAlarmMode(), 0);
    EXPECT_FALSE(sheet.m_bDefaultConfig);
    // Filled with "x" beforehand, so that a getter that leaves its arguments alone would be
    // caught. The joined text is empty only if all three were cleared, while the two DNS addresses
    // come back as 0.0.0.0.
    std::string ip = "x", mask = "x", gateway = "x", dns1, dns2;
    sheet.GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    EXPECT_EQ(ip + mask + gateway, "");
    EXPECT_EQ(dns1, "0.0.0.0");
    EXPECT_EQ(dns2, "0.0.0.0");
    // Starts at 1 for the same reason: the zeros must have been written by the call.
    uint32_t addr = 1, netmask = 1;
    sheet.GetAddressAndMask(addr, netmask);
    EXPECT_EQ(addr, 0u);
    EXPECT_EQ(netmask, 0u);
}

TEST(RunWizardTest, ResultIsTrueOnlyForFinish) {
    CUiRecorder ui;
    for (const auto& [answer, expected] : {std::pair{ID_WIZFINISH, true}, {IDCANCEL, false}}) {
        // A new sheet for each answer, with no BuildPages or OnInitDialog here: RunWizard has to
        // do the setting up itself, as the page count afterwards confirms.
        CWizardConfigurazioneIPBuffer sheet;
        // Stays -1 if the modal answer is never called, so the last check also proves that the
        // sheet was really run. The lambda refers to this pass's variables and is replaced in the
        // next pass before it is used again.
        int nActive = -1;
        // clang before 16 cannot capture a structured binding.
        ui.modalAnswer = [&, result = answer](QDialog&) {
            nActive = sheet.GetActiveIndex();
            return result;
        };
        EXPECT_EQ(sheet.RunWizard(), expected);
        EXPECT_EQ(sheet.GetPageCount(), PAGE_COUNT);
        EXPECT_EQ(nActive, PAGE_STEP1);
    }
}

} // namespace
