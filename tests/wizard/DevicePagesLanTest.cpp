// The device pages in the sheet against ipbuffer-sim in the test LAN, on the
// offscreen platform and the scaled clock: Step2a's scan, list and Next with
// its routes, Step2b's address, Step3's password and Step4's identity.
#include "DeviceLanTest.h"
#include "WizardTestSupport.h"

#include "app/Settings.h"
#include "app/TextTemplate.h"
#include "app/Timing.h"
#include "config/ConfigStore.h"
#include "config/Nodrix.h"
#include "controls/IPAddressCtrl.h"
#include "devops/DeviceListItem.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceList.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgBufferLogin.h"
#include "wizard/dialogs/DlgIntestazione.h"
#include "wizard/pages/Step2aDeviceList.h"
#include "wizard/pages/Step2bDeviceAddress.h"
#include "wizard/pages/Step4Identity.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <map>
#include <sys/resource.h>

namespace {

// Runs the real wizard sheet against simulated devices: a test describes its devices, starts the
// simulator, opens the sheet, clicks as a user would and reads pages, buttons and recorded message
// boxes. Configuration files and simulator have to be in place before the sheet opens on the LAN
// path, because the first scan starts by itself. Waits poll for a condition while the event loop
// runs, since scans and downloads report through it. The fixtures derived from DevicePages group
// the tests by page, and the last one repeats the list with thousands of devices under a lowered
// limit of open files.
constexpr double SCALE = 0.1;
// Real milliseconds, not shortened by SCALE. A wait ends as soon as its condition holds, so the
// length costs time only when a test fails.
constexpr int WAIT_MS = 20000;

// The additional settings are appended as they stand, so each line in them has to end with its own
// newline; otherwise the next device's section would run into it.
std::string Device(int n, const std::string& ip, const std::string& extra = "") {
    return SimDeviceSection(n, ip) + extra;
}

class DevicePages : public CDeviceLanTest {
protected:
    DevicePages() : CDeviceLanTest(SCALE) {}

    void TearDown() override {
        // The sheet is destroyed while the base fixture's LAN is still up, so no page outlives the
        // network it works with.
        m_pSheet.reset();
        CDeviceLanTest::TearDown();
    }

    void DeviceConfig(const std::string& name, const std::string& sysname,
                      const std::string& location) {
        // Binary mode keeps the CRLF line ends as written. The file lies in the simulator's
        // folder, where a device section refers to it by "config = name". The values go between
        // apostrophes unescaped, so they must not contain one.
        std::ofstream(m_sim.Folder() + "/" + name, std::ios::binary)
            << "VERSION 1\r\n'|mngt|sysname' = '" << sysname << "'\r\n'|mngt|location' = '"
            << location << "'\r\n";
    }

    void OpenSheet(int nRadio) {
        // A sheet left from an earlier call is destroyed by this assignment, once the new one has
        // been constructed.
        m_pSheet = std::make_unique<CWizardConfigurazioneIPBuffer>();
        m_pSheet->BuildPages();
        m_pSheet->OnInitDialog();
        ShowActive(*m_pSheet);
        // The radio is clicked before Next, because its choice decides whether the list or the
        // typed address follows.
        QTest::mouseClick(Page<CWizardPage>(PAGE_STEP1)->GetDlgItemAs<QRadioButton>(nRadio),
                          Qt::LeftButton);
        Click(ID_WIZNEXT);
    }
    // Step2a after its first scan.
    void OpenList() {
        OpenSheet(IDC_WIZ1_OPT_LAN);
        ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
        // Both conditions are needed. The first scan waits out a delay in which no operation is
        // running yet, so the second condition alone could end the wait before the scan has begun.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return !Step2a()->IsFirstScanPending() &&
                       !Step2a()->GetController()->IsOperationRunning();
            },
            WAIT_MS));
    }

    template <class T> T* Page(int n) const { return dynamic_cast<T*>(m_pSheet->GetPage(n)); }
    CWizardIPBufferStepSelezionaDispositivoStep2a* Step2a() const {
        return Page<CWizardIPBufferStepSelezionaDispositivoStep2a>(PAGE_STEP2A);
    }
    CWizardIPBufferGestioneDelDispositiviStep4* Step4() const {
        return Page<CWizardIPBufferGestioneDelDispositiviStep4>(PAGE_STEP4);
    }
    QTreeWidget* List() const {
        return Step2a()->GetDlgItemAs<QTreeWidget>(IDC_WIZ2_LST_DISPOSITIVI);
    }
    int Row(const QString& ipText) const {
        for (int r = 0; r < List()->topLevelItemCount(); ++r)
            if (List()->topLevelItem(r)->text(1) == ipText)
                return r;
        return -1;
    }
    void ClickRow(int nRow, bool bDouble = false) {
        const QRect rc = List()->visualItemRect(List()->topLevelItem(nRow));
        if (bDouble)
            QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, rc.center());
        else
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rc.center());
    }
    // A cell of the list, by its column's heading.
    QString Cell(int nRow, const char* headingKey) const {
        const QTreeWidgetItem* heading = List()->headerItem();
        for (int c = 0; c < List()->columnCount(); ++c)
            if (heading->text(c).replace('\n', ' ') == LoadText(headingKey))
                return List()->topLevelItem(nRow)->text(c);
        return QStringLiteral("<no column>");
    }
    // The device the banner names, as its row of the list shows it.
    QString RowDevice(int nRow) const {
        return Cell(nRow, IDS_WIZ2_INTESTAZIONE_INDIRIZZO_IP) + QStringLiteral("  ·  ") +
               Cell(nRow, IDS_WIZ2_INTESTAZIONE_MAC_ADDRESS);
    }
    QString BannerDevice() const { return m_pSheet->m_pHeader->GetDeviceText(); }
    void Click(int nButton) { QTest::mouseClick(Button(*m_pSheet, nButton), Qt::LeftButton); }
    bool WaitForPage(int nIndex) {
        return QTest::qWaitFor([&] { return m_pSheet->GetActiveIndex() == nIndex; }, WAIT_MS);
    }
    QString Field(int nPage, int nId) const {
        return GetDlgItemText(m_pSheet->GetPage(nPage), nId);
    }
    QLineEdit* Edit(int nPage, int nId) const {
        return m_pSheet->GetPage(nPage)->GetDlgItemAs<QLineEdit>(nId);
    }
    std::vector<QString> BoxTexts() const {
        std::vector<QString> texts;
        for (const MessageBoxCall& b : m_ui.boxes)
            texts.push_back(b.strText);
        return texts;
    }
    bool Enabled(int nButton) const { return Button(*m_pSheet, nButton)->isEnabled(); }

    // Declared before the sheet, so it is constructed first and destroyed last: the recorder is in
    // place for as long as a sheet exists.
    CUiRecorder m_ui;
    std::unique_ptr<CWizardConfigurazioneIPBuffer> m_pSheet;
};

// Step2a: the scan and the list

class DevicePagesList : public DevicePages {};

TEST_F(DevicePagesList, NoDeviceLeavesOnlyBack) {
    // No simulator has been started, so the scan runs to its end without an answer.
    OpenList();
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    // The warning, and a line naming the port the request went out on.
    ASSERT_EQ(BoxTexts().size(), 1u);
    const QString text = BoxTexts()[0];
    EXPECT_TRUE(text.startsWith(LoadText(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_BUFFER) + "\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("v0")) << text.toStdString();
    // Without a row there is nothing for Next to take. Cancel and the search button stay usable,
    // so the user can leave or try again.
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK);
    EXPECT_TRUE(Enabled(IDCANCEL));
    EXPECT_TRUE(Step2a()->GetDlgItem(IDC_WIZ2_CMD_CERCA)->isEnabled());
}

TEST_F(DevicePagesList, FirstScanFillsTheListAndSelectsTheFirstRow) {
    StartSim(Device(1, "192.0.2.31") + Device(2, "192.0.2.30") + Device(3, "0.0.0.0"));
    OpenList();
    ASSERT_EQ(List()->topLevelItemCount(), 3);
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(List()->topLevelItem(0)->text(1), "0.0.0.0");
    EXPECT_EQ(List()->topLevelItem(1)->text(1), "192.0.2.30");
    EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    // Headers from the language; what else tells the devices apart.
    // (a heading short of room is broken on two lines)
    EXPECT_EQ(List()->headerItem()->text(1).replace('\n', ' '),
              LoadText(IDS_WIZ2_INTESTAZIONE_INDIRIZZO_IP));
    EXPECT_EQ(List()->headerItem()->text(3), LoadText(IDS_WIZ2_INTESTAZIONE_MODELLO));
    EXPECT_EQ(List()->topLevelItem(1)->text(3), "Pellion Buffer");
    EXPECT_EQ(List()->topLevelItem(1)->text(4), "255.255.255.0");
    EXPECT_EQ(List()->topLevelItem(1)->text(5), "v0");
    // A larger sheet: the list takes the room.
    const QSize listSize = List()->size();
    m_pSheet->resize(m_pSheet->size() + QSize(200, 120));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return List()->width() >= listSize.width() + 199 &&
                   List()->height() >= listSize.height() + 119;
        },
        WAIT_MS));
    m_pSheet->resize(m_pSheet->minimumSize());
    // Images: a cross for no address, a tick for a usable one.
    EXPECT_FALSE(List()->topLevelItem(0)->icon(0).isNull());
    EXPECT_NE(List()->topLevelItem(0)->icon(0).pixmap(16, 13).toImage(),
              List()->topLevelItem(1)->icon(0).pixmap(16, 13).toImage());

    // A click on a row chooses it, one into empty space keeps it.
    ClickRow(2);
    EXPECT_TRUE(List()->topLevelItem(2)->isSelected());
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                      QPoint(5, List()->viewport()->height() - 3));
    EXPECT_TRUE(List()->topLevelItem(2)->isSelected());
    EXPECT_EQ(Step2a()->m_nSelIndex, 2);

    // Screen readers find the list by the page's title and read each row's
    // columns with their headings, the first with the row's state and place.
    EXPECT_EQ(List()->accessibleName(), LoadText(IDS_WIZ2_INTESTAZIONE_TITOLO));
    EXPECT_EQ(List()->objectName(), QString::number(IDC_WIZ2_LST_DISPOSITIVI));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(List());
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->tableInterface(), nullptr);
    QStringList cells;
    for (int c = 0; c < 3; ++c)
        if (QAccessibleInterface* cell = iface->tableInterface()->cellAt(1, c))
            cells << cell->text(QAccessible::Name);
    const QString place =
        LoadText(IDS_WIZ2_LBL_RIGA)
            .replace(LoadText(IDS_WIZ2_LBL_RIGA).indexOf("%s"), 2, "2")
            .replace(QStringLiteral("%s"), QString::number(List()->topLevelItemCount()));
    EXPECT_EQ(cells,
              (QStringList{LoadText(IDS_WIZ2_INTESTAZIONE_DISPOSITIVO) + ": " + DEVICE_LIST_NAME +
                               ", " + LoadText(IDS_WIZ2_LBL_STATO_PRONTO) + ", " + place,
                           LoadText(IDS_WIZ2_INTESTAZIONE_INDIRIZZO_IP) + ": 192.0.2.30",
                           LoadText(IDS_WIZ2_INTESTAZIONE_MAC_ADDRESS) + ": 02:00:00:00:00:02"}));
    // What the rows show is untouched.
    EXPECT_EQ(List()->topLevelItem(1)->text(1), "192.0.2.30");
}

// With a desktop font half as large again, the rows' state icons grow as
// much as the text.
TEST_F(DevicePagesList, StateIconsGrowWithTheDesktopFont) {
    StartSim(Device(1, "192.0.2.30"));
    struct RESTORE {
        QFont font = QApplication::font();
        ~RESTORE() { QApplication::setFont(font); }
    } restore;
    QFont large = restore.font;
    large.setPointSizeF(DESKTOP_FONT_POINTS * 1.5);
    QApplication::setFont(large);
    OpenList();
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(List()->iconSize(), QSize(24, 20)); // 16 x 13 at the usual size
    const QIcon icon = List()->topLevelItem(0)->icon(DEVICE_COLUMN_NAME);
    EXPECT_EQ(icon.pixmap(List()->iconSize()).size(), QSize(24, 20));
}

TEST_F(DevicePagesList, SearchButtonScansAgainWithNewRows) {
    StartSim(Device(1, "192.0.2.30"));
    OpenList();
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    // A weak pointer does not keep the old item alive. Its expiry after the second scan shows that
    // the row was made anew and that nothing holds on to the former device.
    const std::weak_ptr<CNodrix> before =
        Step2a()->GetController()->GetSelectedItem()->shared_from_this();
    QTest::mouseClick(Step2a()->GetDlgItemAs<QPushButton>(IDC_WIZ2_CMD_CERCA), Qt::LeftButton);
    // Nothing is waited for here: the scan started by the button has ended by the time the click
    // returns.
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_TRUE(before.expired());
    EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
}

// "Search again" keeps the chosen device chosen, in its new row; Next then
// takes that device.
TEST_F(DevicePagesList, SearchAgainKeepsTheChosenDevice) {
    StartSim(Device(1, "192.0.2.31") + Device(2, "192.0.2.30") + Device(3, "0.0.0.0"));
    OpenList();
    ASSERT_EQ(List()->topLevelItemCount(), 3);
    ClickRow(Row("192.0.2.31"));
    QTest::mouseClick(Step2a()->GetDlgItemAs<QPushButton>(IDC_WIZ2_CMD_CERCA), Qt::LeftButton);
    ASSERT_EQ(List()->topLevelItemCount(), 3);
    const int nRow = Row("192.0.2.31");
    ASSERT_GE(nRow, 0);
    EXPECT_TRUE(List()->topLevelItem(nRow)->isSelected());
    EXPECT_EQ(Step2a()->m_nSelIndex, nRow);
    EXPECT_EQ(Cell(nRow, IDS_WIZ2_INTESTAZIONE_MAC_ADDRESS), "02:00:00:00:00:01");
    EXPECT_EQ(Step2a()->GetController()->GetSelectedItem()->m_pDevice->ipAddress,
              MakeNetworkAddress(192, 0, 2, 31));
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
}

TEST_F(DevicePagesList, ColumnsFitSortAndCopy) {
    StartSim(Device(1, "192.0.2.31") + Device(2, "192.0.2.30") + Device(3, "192.0.2.9") +
             Device(4, "192.0.2.30") + Device(5, "0.0.0.0"));
    OpenList();
    ASSERT_EQ(List()->topLevelItemCount(), 5);
    const auto column = [this](int c) {
        QStringList texts;
        for (int r = 0; r < List()->topLevelItemCount(); ++r)
            texts << List()->topLevelItem(r)->text(c).left(10);
        return texts;
    };
    // The address sorts as a number: .9 before .30.
    EXPECT_EQ(column(1),
              (QStringList{"0.0.0.0", "192.0.2.9", "192.0.2.30", "192.0.2.30", "192.0.2.31"}));
    // No text is cut: the duplicate mark shows whole.
    EXPECT_EQ(List()->topLevelItem(2)->text(1),
              QString("192.0.2.30") + DEVICE_LIST_DUPLICATE_SUFFIX);
    // The columns fill the list, without a horizontal scroll bar; the
    // addresses with their marks keep their whole width.
    const QAbstractItemView* view = List(); // the view's own fit for each column
    const auto columnsSum = [this] {
        int sum = 0;
        for (int c = 0; c < List()->columnCount(); ++c)
            sum += List()->columnWidth(c);
        return sum;
    };
    EXPECT_LE(columnsSum(), List()->viewport()->width());
    // Widths are whole pixels, so up to one pixel per column is allowed to stay unused.
    EXPECT_GE(columnsSum(), List()->viewport()->width() - List()->columnCount());
    EXPECT_FALSE(List()->horizontalScrollBar()->isVisible());
    for (int c : {DEVICE_COLUMN_IP, DEVICE_COLUMN_MAC})
        EXPECT_GE(List()->columnWidth(c), view->sizeHintForColumn(c)) << "column " << c;
    // A cell cut for room shows its whole text where the pointer rests; a
    // whole one shows none.
    const auto tipAt = [this](int r, int c) {
        const QRect cell = List()->visualRect(List()->model()->index(r, c));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        List()->viewport()->mapToGlobal(cell.center()));
        // A tip on screen does not vanish at once after hideText, so its end is waited for;
        // otherwise the text of an earlier tip could be taken for the answer to this event.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, WAIT_MS));
        // The event is sent by hand, so the test needs no resting pointer and no tooltip delay.
        QCoreApplication::sendEvent(List()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Which column is too narrow depends on the font, so the first one whose width lies below its
    // cell's own size hint is looked up.
    int cut = -1;
    for (int c = 0; c < List()->columnCount() && cut < 0; ++c)
        if (List()->columnWidth(c) < view->sizeHintForIndex(List()->model()->index(0, c)).width())
            cut = c;
    ASSERT_GE(cut, 0) << "the five rows fit: no cut cell to point at";
    EXPECT_EQ(tipAt(0, cut), List()->topLevelItem(0)->text(cut));
    EXPECT_EQ(tipAt(0, DEVICE_COLUMN_IP), QString());
    // A larger sheet: every column shows whole, and they all widen with it.
    std::vector<int> widths;
    for (int c = 0; c < List()->columnCount(); ++c)
        widths.push_back(List()->columnWidth(c));
    // The first widths are kept before this point for comparison. At twice the size all columns
    // fit whole, and the spare room has to be shared among all of them until the sum meets the
    // viewport exactly.
    m_pSheet->resize(m_pSheet->size() * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(columnsSum(), List()->viewport()->width());
    for (int c = 0; c < List()->columnCount(); ++c) {
        EXPECT_GE(List()->columnWidth(c), view->sizeHintForColumn(c)) << "column " << c;
        EXPECT_GT(List()->columnWidth(c), widths[c]) << "column " << c;
    }

    // A header click sorts by that column; the chosen device stays chosen.
    ClickRow(4); // 192.0.2.31
    const auto clickHeader = [this](int c) {
        QHeaderView* header = List()->header();
        // Section positions are in the coordinates of the header's viewport. The middle of the
        // section is clicked, because near its edges a press could start a resize instead of a
        // sort.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                                 header->height() / 2));
    };
    clickHeader(1); // now descending
    EXPECT_EQ(column(1),
              (QStringList{"192.0.2.31", "192.0.2.30", "192.0.2.30", "192.0.2.9", "0.0.0.0"}));
    EXPECT_EQ(Step2a()->m_nSelIndex, 0);
    EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
    clickHeader(2);
    EXPECT_EQ(column(2),
              (QStringList{"02:00:00:0", "02:00:00:0", "02:00:00:0", "02:00:00:0", "02:00:00:0"}));
    // The chosen device is device 1, so it comes first by MAC as well and the selected index stays
    // 0.
    EXPECT_EQ(List()->topLevelItem(0)->text(2), "02:00:00:00:00:01");
    EXPECT_EQ(List()->topLevelItem(4)->text(2), "02:00:00:00:00:05");
    EXPECT_EQ(Step2a()->m_nSelIndex, 0);
    // The chosen device is still the one Next takes.
    EXPECT_EQ(Step2a()->GetController()->GetSelectedItem()->m_pDevice->ipAddress,
              MakeNetworkAddress(192, 0, 2, 31));

    // Ctrl+C and the context menu's action copy address and MAC as text,
    // without the duplicate mark.
    ClickRow(1);
    // Cleared first, so that text left from before cannot pass for the copy. Row 1 in MAC order is
    // device 2, whose address cell carries the duplicate mark that must not be copied.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "192.0.2.30\t02:00:00:00:00:02");
    EXPECT_EQ(List()->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(List()->actions().size(), 1);
    QAction* copy = List()->actions().front();
    EXPECT_EQ(copy->text(), LoadText(IDS_WIZ2_CMD_COPIA));
    ClickRow(2); // 192.0.2.9, in MAC order
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "192.0.2.9\t02:00:00:00:00:03");
}

// Step2a's Next and its routes

// Back within the first scan's delay: no scan runs behind the first page;
// it comes once the list is on screen again.
TEST_F(DevicePagesList, BackBeforeTheFirstScanScansOnlyOnReturn) {
    StartSim(Device(1, "192.0.2.30"));
    OpenSheet(IDC_WIZ1_OPT_LAN);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    Click(ID_WIZBACK);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP1);
    // Waits out the start delay and a whole scan in scaled time plus half a real second, so a scan
    // running behind the first page would have shown itself by now.
    QTest::qWait(TimingMs(TIMING_FIRST_SCAN_DELAY_MS + TIMING_SCAN_WAIT_MS) + 500);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP1);
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_NEXT);
    EXPECT_FALSE(m_pSheet->m_bBusy);
    EXPECT_TRUE(m_ui.boxes.empty());
    // The simulator's log is asked too, because a scan whose result was dropped would leave no
    // trace in the sheet.
    EXPECT_EQ(m_sim.Log().find("rx "), std::string::npos) << "nothing was sent";
    Click(ID_WIZNEXT);
    ASSERT_TRUE(QTest::qWaitFor([this] { return List()->topLevelItemCount() == 1; }, WAIT_MS));
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
}

class DevicePagesNext : public DevicePages {};

TEST_F(DevicePagesNext, DeviceWithoutAddressGoesToStep4WithTheDefaults) {
    StartSim(Device(1, "0.0.0.0"));
    OpenList();
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP4);
    // Nothing was tried, so no check of 0.0.0.0 was shown or told.
    for (const QString& text : m_ui.told)
        EXPECT_FALSE(text.contains("0.0.0.0")) << text.toStdString();
    EXPECT_TRUE(m_pSheet->m_bDefaultConfig);
    EXPECT_FALSE(m_pSheet->m_bBusy);
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), LoadText(IDS_WIZ4_NOME_DEFAULT));
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_UBICAZIONE)->text(),
              LoadText(IDS_WIZ4_UBICAZIONE_DEFAULT));
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_PASSWORD)->text(),
              LoadText(IDS_WIZ4_LBL_NON_IMPOSTATA));
    // Back on Step2a clears the flag again.
    Click(ID_WIZBACK);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    EXPECT_FALSE(m_pSheet->m_bDefaultConfig);
}

TEST_F(DevicePagesNext, SilentDeviceOnTheSubnetStaysWithAnError) {
    StartSim(Device(1, "192.0.2.30"));
    OpenList();
    // Stopped only after the scan, so the row is still listed but nobody answers the checks that
    // Next makes.
    m_sim.Stop();
    // In the pauses between the checks the window runs; a double click or the
    // search button starts nothing then.
    int nInputs = 0;
    QTimer input;
    QObject::connect(&input, &QTimer::timeout, [&] {
        // Input outside a running operation would be a regular double click or search, so only
        // ticks within one are used and counted.
        if (!Step2a()->GetController()->IsOperationRunning())
            return;
        ++nInputs;
        ClickRow(0, true);
        Step2a()->GetDlgItemAs<QPushButton>(IDC_WIZ2_CMD_CERCA)->click();
    });
    // Half the length of a pause, so that ticks fall into the pauses between the attempts.
    input.start(TimingMs(TIMING_CONNECT_PAUSE_MS) / 2);
    // The call returns only once the attempts are over, because their pauses run the event loop
    // inside it. That lets the timer work meanwhile and be stopped right afterwards.
    Click(ID_WIZNEXT);
    input.stop();
    // Guards the test itself: without this count it would also pass if no input had ever arrived
    // during the checks.
    EXPECT_GE(nInputs, 2);
    EXPECT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    // A single box shows that none of the additional inputs started a second attempt.
    EXPECT_EQ(BoxTexts(),
              std::vector<QString>{LoadText(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_COLLEGAMENTO)});
    EXPECT_FALSE(m_pSheet->m_bBusy);
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_TRUE(Enabled(IDCANCEL));
}

TEST_F(DevicePagesNext, SharedAddressShowsTheBusyIndicatorThenSaysSo) {
    // Both devices answer at one address, so the outcome differs from that of a silent device: the
    // message speaks of the duplicate address.
    StartSim(Device(1, "192.0.2.20") + Device(2, "192.0.2.20"));
    OpenList();
    QWidget* busy = Step2a()->GetDlgItem(IDC_WIZ2_PRG_OCCUPATO);
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(busy->accessibleName(), LoadText(IDS_DLG_ATTESA_TITOLO));
    // Seen while the attempts and their pauses run.
    int nBusy = 0, nSeen = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!Step2a()->GetController()->IsOperationRunning())
            return;
        ++nSeen;
        nBusy += busy->isVisible();
    });
    probe.start(TimingMs(TIMING_CONNECT_PAUSE_MS) / 4);
    Click(ID_WIZNEXT);
    probe.stop();
    EXPECT_GE(nSeen, 3);
    // Every sample taken during the operation has to find the indicator visible; the lower bound
    // above keeps this from passing as 0 == 0.
    EXPECT_EQ(nBusy, nSeen);
    EXPECT_EQ(BoxTexts(),
              std::vector<QString>{LoadText(IDS_CWINETHERCFGDLG_MSG_INDIRIZZO_DUPLICATO)});
    EXPECT_EQ(m_ui.boxes.back().nType, MBX_OK | MBX_ICONERROR);
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
}

TEST_F(DevicePagesNext, SilentDeviceOffTheSubnetGoesOnWithTheDefaults) {
    // The device is as silent as the one on the subnet in the test above, but its address lies
    // outside the PC's subnet. Here the message does not hold the user on the list: Step4 follows
    // with the default texts.
    StartSim(Device(1, "198.51.100.30"));
    OpenList();
    m_sim.Stop();
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP4);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{LoadText(IDS_CWINETHERCFGDLG_MSG_IP_NON_VALIDO)});
    EXPECT_TRUE(m_pSheet->m_bDefaultConfig);
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), LoadText(IDS_WIZ4_NOME_DEFAULT));
}

TEST_F(DevicePagesNext, AnsweringDeviceShowsItsIdentityAndMarksOnlyForANewRow) {
    DeviceConfig("front.txt", "Front desk", "Hall");
    DeviceConfig("back.txt", "Back office", "Cellar");
    StartSim(Device(1, "192.0.2.30", "config = front.txt\n") +
             Device(2, "192.0.2.31", "config = back.txt\n"));
    OpenList();
    // While the device is checked the sheet is busy and Back and Next are
    // off; Cancel stays, and the line says what is tried.
    bool bSawBusy = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (m_pSheet->m_bBusy && !Enabled(ID_WIZNEXT) && !Enabled(ID_WIZBACK) &&
            Enabled(IDCANCEL) && Step2a()->GetDlgItem(IDC_WIZ_LBL_TENTATIVO)->isVisible())
            bSawBusy = true;
    });
    probe.start(5);
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    probe.stop();
    EXPECT_TRUE(bSawBusy);
    EXPECT_FALSE(m_pSheet->m_bBusy);
    EXPECT_FALSE(m_pSheet->m_bDefaultConfig);
    EXPECT_TRUE(m_pSheet->IsRetrievalDone());
    EXPECT_FALSE(m_pSheet->IsPasswordRequired());
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Front desk");
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_UBICAZIONE)->text(), "Hall");
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_PASSWORD)->text(),
              LoadText(IDS_WIZ4_LBL_NON_IMPOSTATA));
    // The banner names the device the answers go to, and only once one is chosen.
    const int nFront = Row("192.0.2.30");
    ASSERT_GE(nFront, 0);
    EXPECT_EQ(BannerDevice(), RowDevice(nFront));

    // The user's edit survives when the same row is chosen again.
    Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->setText("Edited");
    Click(ID_WIZBACK);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    EXPECT_EQ(BannerDevice(), "");
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4));
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Edited");

    // Another row (here by double click) rebuilds the later pages.
    Click(ID_WIZBACK);
    ClickRow(1, true);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4));
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Back office");
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_UBICAZIONE)->text(), "Cellar");
    EXPECT_EQ(BannerDevice(), RowDevice(1));
    EXPECT_NE(RowDevice(1), RowDevice(nFront));

    // A row of a new scan is a new device, even for the same MAC (which the
    // new scan keeps chosen).
    Click(ID_WIZBACK);
    QTest::mouseClick(Step2a()->GetDlgItemAs<QPushButton>(IDC_WIZ2_CMD_CERCA), Qt::LeftButton);
    Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->setText("Edited");
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4));
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Back office");
}

TEST_F(DevicePagesNext, EndingTheWizardWhileADownloadRunsIsSafe) {
    // The answer takes 2000 ms, so the download is still under way when the sheet is destroyed
    // about 100 ms after the click.
    StartSim(Device(1, "192.0.2.30", "http_delay_ms = 2000\n"));
    OpenList();
    Click(ID_WIZNEXT);
    ASSERT_EQ(CNodrix::GetQueueLength(), 1u);
    QTest::qWait(100);
    m_pSheet.reset();
    // The queue length belongs to the class and not to a sheet, so it can still be asked here.
    // Destroying the sheet has to take its download out of the queue at once and not when the
    // delayed answer comes.
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
    // The cancelled worker reports to nobody; a new sheet works as before.
    QTest::qWait(300);
    OpenList();
    ASSERT_EQ(List()->topLevelItemCount(), 1);
}

TEST_F(DevicePagesNext, FailedDownloadIsToldThenStep4HasTheDefaults) {
    // The device passes the check of its address but answers the download with an error status.
    // That costs the configuration only, so the box is a warning and the wizard goes on.
    StartSim(Device(1, "192.0.2.30", "http_status = 500\n"));
    OpenList();
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    // Only the beginning is compared, which leaves open what the box adds after the message.
    EXPECT_TRUE(m_ui.boxes[0].strText.startsWith(
        LoadText(IDS_CWINETHERCFGDLG_MSG_CONFIGURAZIONE_NON_LETTA)));
    EXPECT_EQ(m_ui.boxes[0].nType, MBX_OK | MBX_ICONWARNING);
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), LoadText(IDS_WIZ4_NOME_DEFAULT));
}

// Step3

class DevicePagesPassword : public DevicePages {};

TEST_F(DevicePagesPassword, WrongThenRightPassword) {
    DeviceConfig("front.txt", "Guarded", "Vault");
    StartSim(Device(1, "192.0.2.30", "password = s3cret\nconfig = front.txt\n"));
    OpenList();
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP3)) << m_sim.Log();
    // The device has asked for a password without one having been tried by the user, so the page
    // comes up without a message.
    EXPECT_TRUE(m_ui.boxes.empty());
    QLineEdit* edit = Edit(PAGE_STEP3, IDC_WIZ3_EDT_PASSWORD);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->accessibleName(), TextWithoutMnemonic(LoadText(IDS_WIZ3_LBL_PASSWORD)));
    // Next stays off while the edit is empty and comes on with typed text, whatever that text is;
    // the apostrophe is looked at only when Next is pressed.
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK);
    QTest::keyClicks(edit, "it's");
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    // An apostrophe: the page stays, nothing is sent.
    Click(ID_WIZNEXT);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP3);
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_FALSE(m_pSheet->m_bBusy);

    edit->setText("wrong");
    Click(ID_WIZNEXT);
    // The box is waited for and not a page, because a refused password leaves the page where it
    // is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_ui.boxes.empty(); }, WAIT_MS)) << m_sim.Log();
    EXPECT_EQ(BoxTexts(), std::vector<QString>{LoadText(IDS_WIZ3_LBL_PASSWORD_ERRATA)});
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP3);
    // The refused text is selected, so that the next typing replaces it.
    EXPECT_EQ(edit->selectedText(), "wrong");
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_FALSE(m_pSheet->m_bBusy);

    edit->setText("s3cret");
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    // Still the single box of the wrong attempt; the accepted password adds none.
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Guarded");
    // One star for each character: "s3cret" has six.
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_PASSWORD)->text(), "******");
    // The accepted download cleared the password flag, so Back leaves the
    // device's pages for the list.
    EXPECT_FALSE(m_pSheet->IsPasswordRequired());
    Click(ID_WIZBACK);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
}

// Step2b

class DevicePagesAddress : public DevicePages {
protected:
    CIPAddressCtrl* Address() const {
        return m_pSheet->GetPage(PAGE_STEP2B)->GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ2B_IP_INDIRIZZO);
    }
};

TEST_F(DevicePagesAddress, IncompleteAbsentThenAnswering) {
    DeviceConfig("far.txt", "Far away", "Branch");
    StartSim(Device(1, "198.51.100.30", "config = far.txt\npassword = branch\n"));
    // OpenSheet is used and not OpenList, because on this path no scan runs; the address typed on
    // the page is all there is to find the device by.
    OpenSheet(IDC_WIZ1_OPT_NON_LAN);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2B);
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    // Only the first ten characters are compared, so what the name adds for the single field is
    // left open.
    EXPECT_EQ(Address()->GetFieldEdit(0)->accessibleName().left(10),
              LoadText(IDS_WIZ2B_LBL_INDIRIZZOIP).left(10));

    // The first part of the address is the highest byte: 0xC6 is 198, 0x33 is 51, 0x64 is 100.
    // Clearing the last field below leaves three filled ones, which is an incomplete address and
    // not 198.51.100.0.
    Address()->SetAddress(0xC6336400); // 198.51.100.0
    Address()->GetFieldEdit(3)->clear();
    Click(ID_WIZNEXT);
    EXPECT_EQ(BoxTexts(),
              std::vector<QString>{LoadText(IDS_WIZ2B_LBL_MESSAGGIO_INSERISCI_INDIRIZZO_IP)});
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2B);
    // The empty queue shows that the incomplete address was refused before any download was
    // started.
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);

    m_ui.boxes.clear();
    Address()->SetAddress(0xC633641F); // 198.51.100.31: nobody
    Click(ID_WIZNEXT);
    // The box is there as soon as the click returns, so the check of an address ends within Next.
    // The download after a successful one does not, which is why the next step waits for its page.
    EXPECT_EQ(BoxTexts(),
              std::vector<QString>{LoadText(IDS_WIZ2B_LBL_MESSAGGIO_DISPOSITIVO_ASSENTE)});
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_TRUE(Enabled(IDCANCEL));
    EXPECT_FALSE(m_pSheet->m_bBusy);

    m_ui.boxes.clear();
    Address()->SetAddress(0xC633641E); // 198.51.100.30
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP3)) << m_sim.Log();
    // A device reached by its address alone is named by that address.
    EXPECT_EQ(BannerDevice(), "198.51.100.30");
    Edit(PAGE_STEP3, IDC_WIZ3_EDT_PASSWORD)->setText("branch");
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Far away");
    // The sheet's device is the controller's item for the typed address and not a row of the list.
    EXPECT_EQ(m_pSheet->GetSelectedDevice(), m_pSheet->GetDeviceController()->GetManualItem());
    // Next on Step4 skips Step5 off the LAN.
    Click(ID_WIZNEXT);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP6);
}

// The other path's device in between: the same row afterwards is prepared
// anew, so that nothing of the other device reaches this one.
TEST_F(DevicePagesAddress, OtherPathsDeviceThenTheSameRowRebuildsThePages) {
    DeviceConfig("a.txt", "Device A", "Room A");
    DeviceConfig("b.txt", "Device B", "Room B");
    // One device for each path, with different texts, so Step4 shows at once whose configuration
    // it holds.
    StartSim(Device(1, "192.0.2.30", "config = a.txt\n") +
             Device(2, "198.51.100.40", "config = b.txt\n"));
    OpenList();
    ClickRow(Row("192.0.2.30"));
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Device A");

    // The first Back leads from Step4 to the list, the second to the choice of the connection.
    Click(ID_WIZBACK);
    Click(ID_WIZBACK);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP1);
    QTest::mouseClick(
        Page<CWizardPage>(PAGE_STEP1)->GetDlgItemAs<QRadioButton>(IDC_WIZ1_OPT_NON_LAN),
        Qt::LeftButton);
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2B);
    Address()->SetAddress(0xC6336428); // 198.51.100.40
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Device B");

    Click(ID_WIZBACK);
    Click(ID_WIZBACK);
    QTest::mouseClick(Page<CWizardPage>(PAGE_STEP1)->GetDlgItemAs<QRadioButton>(IDC_WIZ1_OPT_LAN),
                      Qt::LeftButton);
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    // This row was also the last one chosen in the list. If the choice were compared with the
    // list's own last choice alone, Step4 would keep the texts of Device B.
    ClickRow(Row("192.0.2.30"));
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->text(), "Device A");
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_UBICAZIONE)->text(), "Room A");
}

// The password tried on the typed-address path: nothing can be pressed until
// the device has answered, so no Back leaves a download behind.
TEST_F(DevicePagesAddress, ButtonsAreOffWhileThePasswordIsTried) {
    StartSim(Device(1, "198.51.100.30", "password = branch\nhttp_delay_ms = 500\n"));
    OpenSheet(IDC_WIZ1_OPT_NON_LAN);
    Address()->SetAddress(0xC633641E); // 198.51.100.30
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP3)) << m_sim.Log();
    Edit(PAGE_STEP3, IDC_WIZ3_EDT_PASSWORD)->setText("branch");
    Click(ID_WIZNEXT);
    EXPECT_EQ(m_pSheet->GetWizardButtons(), 0u);
    // Cancel stays: the user may always leave.
    EXPECT_TRUE(Enabled(IDCANCEL));
    Click(ID_WIZBACK);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP3);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(m_pSheet->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_TRUE(Enabled(IDCANCEL));
}

// While a device is tried (Next on the list, the typed address, the
// password), Cancel stays usable and a line says what is tried and for how
// long at most; leaving ends the try at once, not after the device's answer.
TEST_F(DevicePagesAddress, CancelLeavesWhileTheDeviceIsTried) {
    const struct {
        const char* pszPath;
        int nPage;
        std::string seconds;
    } paths[] = {{"list", PAGE_STEP2A, "50"},
                 {"address", PAGE_STEP2B, "52"},
                 {"password", PAGE_STEP3, "52"}};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.pszPath);
        // The device answers its downloads late, always after the Cancel.
        StartSim(Device(1, "192.0.2.30",
                        std::string(path.nPage == PAGE_STEP3 ? "password = branch\n" : "") +
                            "http_delay_ms = 2500\n"));
        if (path.nPage == PAGE_STEP2A) {
            OpenList();
            ClickRow(Row("192.0.2.30"));
            Click(ID_WIZNEXT);
        } else {
            OpenSheet(IDC_WIZ1_OPT_NON_LAN);
            Address()->SetAddress(0xC000021E); // 192.0.2.30
            QTest::qWait(0);                   // the page's change ends, as before a user's Next
            Click(ID_WIZNEXT);
            if (path.nPage == PAGE_STEP3) {
                ASSERT_TRUE(WaitForPage(PAGE_STEP3)) << m_sim.Log();
                Edit(PAGE_STEP3, IDC_WIZ3_EDT_PASSWORD)->setText("branch");
                QTest::qWait(0);
                Click(ID_WIZNEXT);
            }
        }
        ASSERT_EQ(m_pSheet->GetActiveIndex(), path.nPage);
        CWizardPage* page = m_pSheet->GetPage(path.nPage);
        EXPECT_TRUE(Enabled(IDCANCEL));
        EXPECT_TRUE(page->GetDlgItem(IDC_WIZ_LBL_TENTATIVO)->isVisible());
        EXPECT_EQ(GetDlgItemText(page, IDC_WIZ_LBL_TENTATIVO).toStdString(),
                  FormatTextTemplate(LoadText(IDS_WIZ2_LBL_LETTURA_CONFIGURAZIONE).toStdString(),
                                     {"192.0.2.30", path.seconds}));
        // And told to a screen reader as it appears.
        EXPECT_NE(std::find(m_ui.told.begin(), m_ui.told.end(),
                            GetDlgItemText(page, IDC_WIZ_LBL_TENTATIVO)),
                  m_ui.told.end());
        // Cancel, and the exit warning answered with leaving.
        QElapsedTimer clock;
        clock.start();
        Click(IDCANCEL);
        EXPECT_EQ(m_pSheet->result(), IDCANCEL);
        EXPECT_LT(clock.elapsed(), 1000);
        ASSERT_EQ(m_ui.dialogs.size(), 1u);
        QTest::qWait(TimingMs(3000));
        EXPECT_EQ(m_pSheet->GetActiveIndex(), path.nPage) << "the late answer moved nothing";
        EXPECT_FALSE(page->GetDlgItem(IDC_WIZ_LBL_TENTATIVO)->isVisible());
        m_ui.dialogs.clear();
        m_pSheet.reset();
        m_sim.Stop();
    }
}

// A listed device whose address answers nothing: while its checks and pauses
// run, the line names them and Cancel leaves at once; no warning follows and
// the wizard does not go on with a default configuration.
TEST_F(DevicePagesAddress, CancelLeavesDuringTheChecksOfASilentDevice) {
    StartSim(Device(1, "203.0.113.5")); // routed out of the PC, never answered
    OpenList();
    ClickRow(Row("203.0.113.5"));
    QString line;
    bool bCancelOn = false;
    QTimer::singleShot(TimingMs(3000), [&] {
        line = GetDlgItemText(Step2a(), IDC_WIZ_LBL_TENTATIVO);
        bCancelOn = Enabled(IDCANCEL);
        Click(IDCANCEL); // the exit warning answered with leaving
    });
    QElapsedTimer clock;
    clock.start();
    Click(ID_WIZNEXT);
    EXPECT_LT(clock.elapsed(), TimingMs(CWinEtherCfgDlg::LongestCheckMs()));
    EXPECT_TRUE(bCancelOn);
    EXPECT_EQ(line.toStdString(),
              FormatTextTemplate(LoadText(IDS_WIZ2_LBL_VERIFICA_DISPOSITIVO).toStdString(),
                                 {"203.0.113.5", "12"}));
    EXPECT_EQ(m_pSheet->result(), IDCANCEL);
    EXPECT_TRUE(m_ui.boxes.empty()) << BoxTexts()[0].toStdString();
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    EXPECT_FALSE(m_pSheet->m_bDefaultConfig);
}

// The network page refuses an address that another device of the scan
// has; the chosen device keeping its own address is fine.
TEST_F(DevicePagesAddress, AnAddressOfAnotherScannedDeviceIsRefused) {
    StartSim(Device(1, "192.0.2.30") + Device(2, "192.0.2.31"));
    OpenList();
    ClickRow(Row("192.0.2.30"));
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_sim.Log();
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP5);
    // The automatic choice is read with the explanation under it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(
                  Page<CWizardPage>(PAGE_STEP5)->GetDlgItem(IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE))
                  ->text(QAccessible::Description),
              LoadText(IDS_WIZ5_LBL_SPIEGAZIONE_RILEVAMENTO_AUTO));
    QTest::mouseClick(
        Page<CWizardPage>(PAGE_STEP5)->GetDlgItemAs<QRadioButton>(IDC_WIZ5_OPT_RILEVA_MANUALMENTE),
        Qt::LeftButton);
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP6);
    auto* address =
        Page<CWizardPage>(PAGE_STEP6)->GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ6_IP_INDIRIZZO);
    address->SetAddress(0xC000021F); // 192.0.2.31, the other device's
    Click(ID_WIZNEXT);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP6);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QString::fromStdString(FormatTextTemplate(
                              LoadText(IDS_WIZ6_MSG_INDIRIZZO_IN_USO).toStdString(),
                              {"192.0.2.31", "02:00:00:00:00:02"}))});
    address->SetAddress(0xC000021E); // its own
    Click(ID_WIZNEXT);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP6_7);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

// Step4

class DevicePagesIdentity : public DevicePages {};

TEST_F(DevicePagesIdentity, PasswordChangeApostrophesAndRoutes) {
    StartSim(Device(1, "0.0.0.0"));
    OpenList();
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP4);
    CWizardPage* page = m_pSheet->GetPage(PAGE_STEP4);
    QLineEdit* password = Edit(PAGE_STEP4, IDC_WIZ4_EDT_PASSWORD);
    EXPECT_TRUE(password->isReadOnly());
    EXPECT_EQ(password->accessibleName(), TextWithoutMnemonic(LoadText(IDS_WIZ4_LBL_PASSWORD)));
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->accessibleName(),
              TextWithoutMnemonic(LoadText(IDS_WIZ4_LBL_NOME_SISTEMA)));
    EXPECT_EQ(Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->maxLength(), 64);
    QPushButton* change = page->GetDlgItemAs<QPushButton>(IDC_WIZ4_CMD_MODIFICA);
    // "Change..." tells a screen reader what it changes.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(change)->text(QAccessible::Description),
              LoadText(IDS_WIZ4_CMD_MODIFICA_DESCRIZIONE));

    // No to the warning: nothing happens.
    m_ui.nBoxAnswer = IDNO;
    QTest::mouseClick(change, Qt::LeftButton);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].nType, MBX_YESNO | MBX_ICONWARNING);
    EXPECT_TRUE(m_ui.dialogs.empty());

    // Yes, then a new password in the dialog.
    m_ui.nBoxAnswer = IDYES;
    bool bRequestWasOff = false;
    m_ui.modalAnswer = [&](QDialog& d) {
        auto& dlg = static_cast<CDlgBufferLogin&>(d);
        bRequestWasOff = !dlg.m_bRequestEnabled;
        dlg.setResult(-1);
        dlg.show();
        QTest::mouseClick(dlg.GetDlgItemAs<QRadioButton>(IDC_LOGIN_OPT_ABILITA), Qt::LeftButton);
        dlg.GetDlgItemAs<QLineEdit>(IDC_LOGIN_EDT_PASSWORD)->setText("n3w");
        dlg.GetDlgItemAs<QLineEdit>(IDC_LOGIN_EDT_CONFERMA_PASSWORD)->setText("n3w");
        QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDOK), Qt::LeftButton);
        dlg.hide();
        return dlg.result();
    };
    QTest::mouseClick(change, Qt::LeftButton);
    EXPECT_TRUE(bRequestWasOff);
    EXPECT_EQ(password->text(), "***");
    // Switching the request off shows the not-set text again.
    m_ui.modalAnswer = [&](QDialog& d) {
        auto& dlg = static_cast<CDlgBufferLogin&>(d);
        EXPECT_TRUE(dlg.m_bRequestEnabled);
        EXPECT_EQ(dlg.m_strPassword, "n3w");
        dlg.setResult(-1);
        dlg.show();
        QTest::mouseClick(dlg.GetDlgItemAs<QRadioButton>(IDC_LOGIN_OPT_DISABILITA), Qt::LeftButton);
        QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDOK), Qt::LeftButton);
        dlg.hide();
        return dlg.result();
    };
    QTest::mouseClick(change, Qt::LeftButton);
    EXPECT_EQ(password->text(), LoadText(IDS_WIZ4_LBL_NON_IMPOSTATA));

    // Apostrophes are refused with their own messages, empty texts are not.
    m_ui.boxes.clear();
    Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->setText("Bob's");
    Click(ID_WIZNEXT);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{LoadText(IDS_WIZ4_NOME_NON_VALIDO)});
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP4);
    Edit(PAGE_STEP4, IDC_WIZ4_EDT_NOME)->setText("");
    Edit(PAGE_STEP4, IDC_WIZ4_EDT_UBICAZIONE)->setText("Bob's room");
    Click(ID_WIZNEXT);
    EXPECT_EQ(BoxTexts().back(), LoadText(IDS_WIZ4_UBICAZIONE_NON_VALIDA));
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP4);
    Edit(PAGE_STEP4, IDC_WIZ4_EDT_UBICAZIONE)->setText("");
    Click(ID_WIZNEXT);
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP5);
    std::string name = "x", location = "x", pw;
    m_pSheet->GetIdentity(name, location, pw);
    EXPECT_EQ(name, "");
    EXPECT_EQ(location, "");
    EXPECT_EQ(pw, GetFactoryPassword());
}

// A password chosen with the change button is the answer however often the
// user comes back to the page, until another device is chosen.
TEST_F(DevicePagesIdentity, AChangedPasswordSurvivesBackAndNext) {
    StartSim(Device(1, "0.0.0.0"));
    OpenList();
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP4);
    m_ui.nBoxAnswer = IDYES;
    m_ui.modalAnswer = [&](QDialog& d) {
        auto& dlg = static_cast<CDlgBufferLogin&>(d);
        dlg.setResult(-1);
        dlg.show();
        QTest::mouseClick(dlg.GetDlgItemAs<QRadioButton>(IDC_LOGIN_OPT_ABILITA), Qt::LeftButton);
        dlg.GetDlgItemAs<QLineEdit>(IDC_LOGIN_EDT_PASSWORD)->setText("Kx7q");
        dlg.GetDlgItemAs<QLineEdit>(IDC_LOGIN_EDT_CONFERMA_PASSWORD)->setText("Kx7q");
        QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDOK), Qt::LeftButton);
        dlg.hide();
        return dlg.result();
    };
    QTest::mouseClick(
        m_pSheet->GetPage(PAGE_STEP4)->GetDlgItemAs<QPushButton>(IDC_WIZ4_CMD_MODIFICA),
        Qt::LeftButton);
    ASSERT_EQ(Field(PAGE_STEP4, IDC_WIZ4_EDT_PASSWORD), "****");
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP5);
    Click(ID_WIZBACK);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP4);
    EXPECT_EQ(Field(PAGE_STEP4, IDC_WIZ4_EDT_PASSWORD), "****");
    // Back to the list and the same device again.
    Click(ID_WIZBACK);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4));
    EXPECT_EQ(Field(PAGE_STEP4, IDC_WIZ4_EDT_PASSWORD), "****");
    Click(ID_WIZNEXT);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP5);
    EXPECT_EQ(m_pSheet->m_answers.m_identity.m_strPassword, "Kx7q");
    EXPECT_TRUE(m_pSheet->m_answers.m_identity.m_bPasswordChanged);

    // The list's first row is then another device: its own password again.
    m_pSheet->InvalidateLaterPages();
    Click(ID_WIZBACK);
    ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP4);
    EXPECT_EQ(Field(PAGE_STEP4, IDC_WIZ4_EDT_PASSWORD), LoadText(IDS_WIZ4_LBL_NON_IMPOSTATA));
}

// Step2a at the scale the protocol allows, under the desktop's usual limit of
// 1024 open files.

// Descriptors this process holds.
int OpenDescriptors() {
    // Linux shows one entry in /proc/self/fd for each open descriptor. Walking the directory opens
    // one more, which has to be taken off again.
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n - 1; // the iterator's own
}

// Lowers the soft limit of open files for its lifetime.
class CFileLimit {
public:
    explicit CFileLimit(rlim_t limit) {
        getrlimit(RLIMIT_NOFILE, &m_old);
        struct rlimit lowered = m_old;
        // A soft limit above the hard one would be refused, so the smaller of the two is used. The
        // hard limit stays as it is, since a process without privileges could not raise it again.
        lowered.rlim_cur = std::min<rlim_t>(limit, m_old.rlim_max);
        m_bSet = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    // Restores the limit on every way out of the scope, including the return of a failed ASSERT.
    ~CFileLimit() { setrlimit(RLIMIT_NOFILE, &m_old); }
    // False when the system refused the change; the test would then run without the limit it is
    // about.
    bool IsSet() const { return m_bSet; }

private:
    struct rlimit m_old {};
    bool m_bSet = false;
};

// The parameter is the total number of devices, with the six written out by hand included.
class DevicePagesScale : public DevicePages, public ::testing::WithParamInterface<int> {};

// All devices listed in the order and with the marks of the rules, a few
// dozen descriptors held, and a device of the list still configurable.
TEST_P(DevicePagesScale, ListsEveryDeviceUnderTheFileLimitAndGoesOn) {
    const int nDevices = GetParam();
    // Beside the numbered devices: a second 192.0.2.10 (the first numbered
    // one's) and a third of another model, two without an address, a second
    // 198.51.100.10, and another model at 10.0.0.10.
    const std::string extra = Device(1, "192.0.2.10") + Device(2, "192.0.2.10", "model = 49\n") +
                              Device(3, "0.0.0.0") + Device(4, "0.0.0.0") +
                              Device(5, "198.51.100.10") + Device(6, "10.0.0.10", "model = 49\n");
    // The six sections count towards the total, so the simulator adds the rest itself: 1018
    // numbered devices for 1024.
    ASSERT_TRUE(m_sim.Start(extra, {"--devices", std::to_string(nDevices - 6), "--quiet"}))
        << m_sim.Log();
    const CFileLimit limit(1024);
    ASSERT_TRUE(limit.IsSet());
    // Taken before the sheet exists, so the differences below leave out what the test LAN already
    // holds open.
    const int nBefore = OpenDescriptors();
    OpenList();
    // An ASSERT that fails inside OpenList leaves only OpenList, so the test has to ask here
    // before it uses the rows.
    ASSERT_FALSE(HasFatalFailure());
    CWinEtherCfgDlg* controller = Step2a()->GetController();
    ASSERT_EQ(controller->GetRecordCount(), nDevices);
    EXPECT_TRUE(m_ui.boxes.empty());
    // The two devices with model 49 are in the record table but get no row: 1024 records make 1022
    // rows.
    ASSERT_EQ(List()->topLevelItemCount(), nDevices - 2);
    // A few dozen descriptors, whatever the number of rows.
    EXPECT_LT(OpenDescriptors() - nBefore, 40) << OpenDescriptors() << " open";

    // Order and marks, from the record table counted here on its own.
    const DeviceRecordTable& table = controller->GetRecordTable();
    std::map<uint32_t, int> perAddress;
    std::map<const DEVICE_RECORD*, int> indexOf;
    for (int i = 0; i < nDevices; ++i) {
        // All records are counted, those without a row included, because a clash of addresses does
        // not depend on what the list shows.
        ++perAddress[table[i]->ipAddress];
        // The place in the table decides the order of rows with equal addresses.
        indexOf[table[i].get()] = i;
    }
    int nMarked = 0;
    const DEVICE_RECORD* previous = nullptr;
    for (int r = 0; r < List()->topLevelItemCount(); ++r) {
        const DEVICE_RECORD* record =
            CDeviceListItem::ItemOf(List()->topLevelItem(r))->m_pDevice.get();
        ASSERT_EQ(record->modelCode, MODEL_PELLION_BUFFER);
        const bool bMarked = perAddress[record->ipAddress] > 1;
        nMarked += bMarked;
        EXPECT_EQ(List()->topLevelItem(r)->text(1),
                  QString::fromStdString(FormatIpAddress(record->ipAddress)) +
                      (bMarked ? DEVICE_LIST_DUPLICATE_SUFFIX : ""));
        if (previous) {
            // Addresses are held in network order. Compared like that on a little-endian machine,
            // the last part would weigh most, so both are converted first.
            const uint32_t a = NetworkToHostAddress(previous->ipAddress);
            const uint32_t b = NetworkToHostAddress(record->ipAddress);
            // Rows rise strictly by address, and records with the same address keep the order of
            // the table, so the result does not depend on how the sort treats equal keys.
            ASSERT_TRUE(a < b || (a == b && indexOf[previous] < indexOf[record])) << r;
        }
        previous = record;
    }
    // 192.0.2.10 twice, 0.0.0.0 twice, 198.51.100.10 twice, 10.0.0.10 once
    // (its twin has no row).
    EXPECT_EQ(nMarked, 7);
    EXPECT_TRUE(List()->topLevelItem(0)->isSelected());

    // The device at 192.0.2.11 still downloads under the limit.
    QTreeWidgetItem* row = List()->topLevelItem(Row("192.0.2.11"));
    // Row gives -1 when the address is missing or marked as a duplicate, and the item is null
    // then.
    ASSERT_NE(row, nullptr);
    // Among so many rows this one may lie outside the viewport, where a click would not reach it.
    List()->scrollToItem(row);
    ClickRow(List()->indexOfTopLevelItem(row));
    Click(ID_WIZNEXT);
    ASSERT_TRUE(WaitForPage(PAGE_STEP4));
    // The flag is off, so Step4 was filled from a real download and did not fall back on the
    // defaults, as it does after a failed one.
    EXPECT_FALSE(m_pSheet->m_bDefaultConfig);
    EXPECT_LT(OpenDescriptors() - nBefore, 40);
}

// 1024 devices are as many as the limit allows open files, 4096 four times that, so holding one
// descriptor per row would fail with both.
INSTANTIATE_TEST_SUITE_P(Devices, DevicePagesScale, ::testing::Values(1024, 4096),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
