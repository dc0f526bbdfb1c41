// The device operations controller against ipbuffer-sim in the test LAN, on
// the offscreen platform and the scaled clock: scans and the device list,
// busy periods, checks and the three outcomes of the list's Next, downloads
// and their completions, and objects that go while a transfer runs.
#include "DeviceLanTest.h"
#include "WizardTestSupport.h"

#include "app/Settings.h"
#include "app/Timing.h"
#include "config/ConfigStore.h"
#include "config/Nodrix.h"
#include "devops/DeviceListItem.h"
#include "devops/DeviceOpsOwner.h"
#include "devops/TransferNotifyTarget.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceList.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "wizard/Texts.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Factor on the program's timing constants, while the simulator's own delays are given in plain
// milliseconds. A discovery window that lasts 2200 ms at 0.5 lasts 440 ms here, so a scan of three
// windows takes about 1.3 s.
constexpr double SCALE = 0.1;
constexpr int WAIT_MS = 20000; // far beyond any answer of the simulator

// The page side of the contract, with a real report list.
class CTestOwner : public CDeviceOpsOwner {
public:
    // The list is a child of m_page, so Qt deletes it with the page and m_pList must not be
    // deleted here. The three columns hold the name, the address and the physical address.
    CTestOwner() {
        m_page.resize(400, 300);
        m_pList = new QTreeWidget(&m_page);
        m_pList->setColumnCount(3);
        m_pList->setRootIsDecorated(false);
        m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    QWidget* GetOwnerWidget() override { return &m_page; }
    QTreeWidget* GetDeviceList() const override { return m_pList; }
    // Keeps the order of the calls as well as their values, so a test can tell busy-then-free
    // {true, false} from busy twice {true, true}.
    void SetBusyLayout(bool bBusy) override { layouts.push_back(bBusy); }
    void EndSheetBusy() override { ++nEndBusy; }

    // The old selection goes first, so a row number out of range leaves nothing selected instead
    // of the previous row.
    void Select(int nRow) {
        m_pList->clearSelection();
        if (QTreeWidgetItem* row = m_pList->topLevelItem(nRow))
            row->setSelected(true);
    }
    // A missing row gives an empty string, so a comparison fails in the test's report instead of
    // crashing on a null row.
    QString Text(int nRow, int nColumn) const {
        const QTreeWidgetItem* row = m_pList->topLevelItem(nRow);
        return row ? row->text(nColumn) : QString();
    }
    // Hands out a share in the row's object: a test that keeps the result keeps the object alive
    // after its row is gone. Tests about lifetime hold a weak_ptr where that would spoil the
    // check.
    std::shared_ptr<CNodrix> Item(int nRow) const {
        return CDeviceListItem::ItemOf(m_pList->topLevelItem(nRow));
    }
    int Rows() const { return m_pList->topLevelItemCount(); }

    std::vector<bool> layouts;
    int nEndBusy = 0;

private:
    QWidget m_page;
    QTreeWidget* m_pList;
};

// Stands in for the page that follows a transfer. It copies each result, so the values can be
// checked after the call that brought them has returned.
class CTestNotify : public CTransferNotifyTarget {
public:
    void TransferEnded(const TRANSFER_RESULT& result) override {
        ended.push_back(result.nCode);
        results.push_back(result);
    }
    std::vector<int32_t> ended;
    std::vector<TRANSFER_RESULT> results;
};

// Builds one device's section of the simulator's configuration. n ends up as the last byte of the
// physical address: device 2 shows as 02:00:00:00:00:02. Sections are joined by plain
// concatenation, so extra has to end with a line break or the next section would run into its last
// line.
std::string Device(int n, const std::string& ip, const std::string& extra = "", int model = 53) {
    return SimDeviceSection(n, ip) + "model = " + std::to_string(model) + "\n" + extra;
}

class DeviceOpsTest : public CDeviceLanTest {
protected:
    DeviceOpsTest() : CDeviceLanTest(SCALE) {}

    // The base class goes first, so the controller is created with the test LAN and the scaled
    // clock already in place.
    void SetUp() override {
        CDeviceLanTest::SetUp();
        m_pCtl = std::make_unique<CWinEtherCfgDlg>();
        m_pCtl->AttachOwner(&m_owner, false);
    }

    // Reverse order of SetUp: the controller goes while the test LAN and the owner it is attached
    // to still exist. Tests may already have destroyed it themselves; resetting an empty pointer
    // does nothing.
    void TearDown() override {
        m_pCtl.reset();
        CDeviceLanTest::TearDown();
    }

    // Runs the event loop until a completion has stored its result with the owner; a request
    // number other than 0 is the sign. The result stays there, so a test that waits for a second
    // transfer must first put back an empty TRANSFER_RESULT, or this returns at once with the old
    // one.
    bool WaitDone(int timeoutMs = WAIT_MS) {
        return QTest::qWaitFor([this] { return m_owner.m_lastResult.nRequest != 0; }, timeoutMs);
    }

    // A box whose text is key's (the no-device warning adds a line naming
    // the interfaces searched).
    bool Shown(const char* key) const {
        // The line break is part of the prefix, so a different message that merely begins with the
        // same words does not count as a match.
        for (const MessageBoxCall& box : m_ui.boxes)
            if (box.strText == LoadText(key) || box.strText.startsWith(LoadText(key) + "\n"))
                return true;
        return false;
    }

    CUiRecorder m_ui;
    CTestOwner m_owner;
    std::unique_ptr<CWinEtherCfgDlg> m_pCtl;
};

// Scans

class DeviceOpsScan : public DeviceOpsTest {};

// No simulator is started, so nothing answers. ScanDevices returns only when the scan is over,
// which lets the clock measure it: three windows of 440 ms less 20 ms of timer slack make at least
// 1300 ms.
TEST_F(DeviceOpsScan, NoDeviceWarnsAndLeavesTheListEmpty) {
    QElapsedTimer clock;
    clock.start();
    m_pCtl->ScanDevices();
    // Three full windows.
    EXPECT_GE(clock.elapsed(), 3 * TimingMs(TIMING_DISCOVERY_WINDOW_MS) - 20);
    EXPECT_EQ(m_owner.Rows(), 0);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_TRUE(Shown(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_BUFFER));
    // and the line that names where the request went: the test LAN's port.
    EXPECT_TRUE(m_ui.boxes[0].strText.contains("v0")) << m_ui.boxes[0].strText.toStdString();
    EXPECT_EQ(m_ui.boxes[0].strCaption, LoadText(IDS_CWINETHERCFGDLG_TITOLO_MSG_ERRORE));
    EXPECT_EQ(m_ui.boxes[0].nType, MBX_OK | MBX_ICONWARNING);
    EXPECT_EQ(m_ui.boxes[0].pParent, m_pCtl.get());
    // Exactly one busy period: the layout is locked once and released once, however many sweeps
    // the scan makes.
    EXPECT_EQ(m_owner.layouts, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m_pCtl->IsBusy());
    EXPECT_FALSE(m_pCtl->GetWaitDialog().IsOpen());
}

TEST_F(DeviceOpsScan, TwoBuffersInAddressOrderAndAModel49DeviceOnlyInTheTable) {
    StartSim(Device(1, "192.0.2.30") + Device(2, "192.0.2.20") + Device(3, "192.0.2.20", "", 49));
    m_pCtl->ScanDevices();
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(m_pCtl->GetRecordCount(), 3);
    ASSERT_EQ(m_owner.Rows(), 2);
    EXPECT_EQ(m_owner.Text(0, 0), DEVICE_LIST_NAME);
    EXPECT_EQ(m_owner.Text(0, 1), QString("192.0.2.20") + DEVICE_LIST_DUPLICATE_SUFFIX);
    EXPECT_EQ(m_owner.Text(0, 2), "02:00:00:00:00:02");
    EXPECT_EQ(m_owner.Text(1, 1), "192.0.2.30");
    EXPECT_EQ(m_owner.Text(1, 2), "02:00:00:00:00:01");
    // Each row's object talks as root with the factory password.
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(m_owner.Item(r)->m_strUser, "root");
        EXPECT_EQ(m_owner.Item(r)->m_strPassword, GetFactoryPassword());
    }
    EXPECT_TRUE(m_pCtl->IsDuplicateAddress(MakeNetworkAddress(192, 0, 2, 20)));
    EXPECT_FALSE(m_pCtl->IsDuplicateAddress(MakeNetworkAddress(192, 0, 2, 30)));
    // Filling the list selects nothing; the selected item follows the list's own selection from
    // then on.
    EXPECT_EQ(m_pCtl->GetSelectedItem(), nullptr);
    m_owner.Select(1);
    EXPECT_EQ(m_pCtl->GetSelectedItem(), m_owner.Item(1).get());
}

TEST_F(DeviceOpsScan, CancelInTheFirstSweepEndsTheScan) {
    SetTimingScale(0.5); // a 2200 ms window, cancelled after 200 ms
    // The timer fires inside ScanDevices, which runs the event loop while it waits. The click goes
    // to the real button, so this also covers the path from the wait window to the controller. A
    // failed ASSERT in here leaves only the lambda, and the scan then runs its full length.
    QTimer::singleShot(200, [this] {
        QPushButton* cancel =
            m_pCtl->GetWaitDialog().GetDlgItemAs<QPushButton>(IDC_ATT_CMD_ANNULLA);
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    m_pCtl->ScanDevices();
    // At most 2200 - 500 = 1700 ms: less than one window, so neither the rest of the first sweep
    // nor the two others can have run.
    EXPECT_LT(clock.elapsed(), TimingMs(TIMING_DISCOVERY_WINDOW_MS) - 500);
    EXPECT_EQ(m_owner.Rows(), 0);
    EXPECT_TRUE(Shown(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_BUFFER));
    EXPECT_FALSE(m_pCtl->IsBusy());
    EXPECT_EQ(m_owner.layouts.back(), false);
}

// The counterpart of the previous test: by 500 ms the device has answered, so the warning that no
// device was found would be untrue. The list still stays empty, because a cancelled scan does not
// fill it.
TEST_F(DeviceOpsScan, CancelledSweepThatFoundDevicesFillsNothingAndWarnsNot) {
    StartSim(Device(1, "192.0.2.30"));
    SetTimingScale(0.5);
    QTimer::singleShot(500, [this] { m_pCtl->Cancel(); });
    m_pCtl->ScanDevices();
    EXPECT_EQ(m_owner.Rows(), 0);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(DeviceOpsScan, ADeviceThatStopsAnsweringBeforeTheLastSweepIsNotListed) {
    StartSim(Device(1, "192.0.2.30"));
    SetTimingScale(0.5); // windows of 2200 ms; the device goes half-way through the second
    // 2200 * 3 / 2 = 3300 ms, the middle of the second window. The device has answered earlier
    // sweeps but is silent in the third, and the list is filled from what the last one finds.
    QTimer::singleShot(TimingMs(TIMING_DISCOVERY_WINDOW_MS) * 3 / 2, [this] { m_sim.Stop(); });
    m_pCtl->ScanDevices();
    EXPECT_EQ(m_owner.Rows(), 0);
    EXPECT_TRUE(Shown(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_BUFFER));
}

// The same device found again keeps its CNodrix, so pointers to it stay valid across scans. Its
// contents do not: the password goes back to the factory one, which the typed value makes visible,
// and the record is exchanged for the new scan's.
TEST_F(DeviceOpsScan, ASecondScanReplacesTheRowAndKeepsItsObject) {
    StartSim(Device(1, "192.0.2.30"));
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 1);
    const std::shared_ptr<CNodrix> first = m_owner.Item(0);
    const DeviceRecordPtr firstRecord = first->m_pDevice;
    first->m_strPassword = "typed";
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 1);
    EXPECT_EQ(m_owner.Item(0), first);
    EXPECT_EQ(first->m_strPassword, GetFactoryPassword());
    // The row refers to the new scan's record; the old one lives on with
    // whoever still holds it.
    EXPECT_NE(first->m_pDevice, firstRecord);
    EXPECT_EQ(first->m_pDevice, m_pCtl->GetRecordTable()[0]);
    EXPECT_EQ(firstRecord->ipAddress, MakeNetworkAddress(192, 0, 2, 30));
}

// Elapsed time counts in the period's own units, up to the 2000 given to StartWait, whatever the
// clock's scale. The label trails the bar by a tick, so the checks wait until 100 past a whole
// second: at 1100 it has had time to change from 2 to 1.
TEST_F(DeviceOpsScan, ProgressOfATwoSecondBusyPeriod) {
    QProgressBar* bar = m_pCtl->GetWaitDialog().GetDlgItemAs<QProgressBar>(IDC_ATT_PROGRESSO);
    ASSERT_NE(bar, nullptr);
    m_pCtl->StartWait(2000);
    EXPECT_TRUE(m_pCtl->IsBusy());
    EXPECT_EQ(bar->maximum(), 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_pCtl->GetElapsed() >= 100; }, WAIT_MS));
    EXPECT_EQ(bar->accessibleDescription(), "2 seconds remaining");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_pCtl->GetElapsed() >= 1100; }, WAIT_MS));
    EXPECT_EQ(bar->accessibleDescription(), "1 seconds remaining");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 2000; }, WAIT_MS));
    // The label for 2000 comes with the tick after the bar is full; then
    // the bar stands still while the period goes on.
    QTest::qWait(TimingMs(TIMING_BUSY_TICK_MS) * 4);
    EXPECT_EQ(bar->accessibleDescription(), "0 seconds remaining");
    // The count stops at the length of the period and does not end it; only StopWait does, and it
    // also sets the count back to 0.
    EXPECT_EQ(m_pCtl->GetElapsed(), 2000);
    EXPECT_TRUE(m_pCtl->IsBusy());
    m_pCtl->StopWait();
    EXPECT_FALSE(m_pCtl->IsBusy());
    EXPECT_EQ(m_pCtl->GetElapsed(), 0);
    EXPECT_FALSE(m_pCtl->GetWaitDialog().isVisible());
}

// Open and visible are separate states: a hidden wait window still counts as open during the
// period. The second StartWait comes without a StopWait in between and brings the window up with
// the new setting.
TEST_F(DeviceOpsScan, WaitWindowStaysHiddenWhenNotVisible) {
    m_pCtl->SetWaitVisible(false);
    m_pCtl->StartWait(2000);
    EXPECT_TRUE(m_pCtl->GetWaitDialog().IsOpen());
    EXPECT_FALSE(m_pCtl->GetWaitDialog().isVisible());
    m_pCtl->SetWaitVisible(true);
    m_pCtl->StartWait(2000);
    EXPECT_TRUE(m_pCtl->GetWaitDialog().isVisible());
    m_pCtl->StopWait();
}

// Checks and the list's Next

class DeviceOpsConnect : public DeviceOpsTest {
protected:
    // Scans, selects row nRow and stops the simulator when asked, so that
    // the device no longer answers.
    void ScanAndSelect(int nRow, bool bStopSim) {
        // The order matters: the device must answer the scan to get a row, and only then may the
        // simulator stop. Boxes and layouts are cleared last, so a test sees only what its next
        // step causes. An ASSERT that fails here returns to the test, which goes on.
        m_pCtl->ScanDevices();
        ASSERT_GT(m_owner.Rows(), nRow);
        m_owner.Select(nRow);
        if (bStopSim)
            m_sim.Stop();
        m_ui.boxes.clear();
        m_owner.layouts.clear();
    }
};

TEST_F(DeviceOpsConnect, DeviceWithoutAddressGoesOnAtOnce) {
    StartSim(Device(1, "0.0.0.0"));
    ScanAndSelect(0, false);
    WriteFile(GetTempConfigPath(), "VERSION 1\r\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(m_pCtl->ConnectSelected());
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_FALSE(RenameTempConfig());
    EXPECT_EQ(m_owner.nEndBusy, 1);
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(m_sim.Log().find("GET"), std::string::npos);
}

// Even the refusal has to end the sheet's busy state once, or the page would stay locked.
TEST_F(DeviceOpsConnect, NoSelectionStays) {
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    EXPECT_EQ(m_owner.nEndBusy, 1);
}

TEST_F(DeviceOpsConnect, SilentDeviceOnTheSubnetIsAnErrorAfterThreeTries) {
    StartSim(Device(1, "192.0.2.40"));
    ScanAndSelect(0, true);
    // Counts how often the event loop gets to run during the pauses. A pause that blocked the
    // thread would take just as long but leave this near 0.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    // Three pauses, each through the event loop.
    EXPECT_GE(clock.elapsed(), 3 * TimingMs(TIMING_CONNECT_PAUSE_MS) - 20);
    // Half the ticks that would fit, to allow for timers that run late. Were the scaled pause 200
    // ms, three of them would hold 30 ticks and 15 would do.
    EXPECT_GE(ticks, 3 * TimingMs(TIMING_CONNECT_PAUSE_MS) / 20 / 2);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].strText, LoadText(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_COLLEGAMENTO));
    EXPECT_EQ(m_ui.boxes[0].strCaption, LoadText(IDS_CWINETHERCFGDLG_MSG_TITOLO_ATTENZIONE));
    EXPECT_EQ(m_ui.boxes[0].nType, MBX_OK | MBX_ICONERROR);
    EXPECT_EQ(m_owner.nEndBusy, 1);
    EXPECT_EQ(m_owner.layouts.back(), false);
    EXPECT_FALSE(RenameTempConfig());
    EXPECT_FALSE(m_pCtl->IsOperationRunning());
}

TEST_F(DeviceOpsConnect, SilentDeviceOffTheSubnetGoesOnWithTheDefaults) {
    StartSim(Device(1, "198.51.100.40", "mask = 255.255.0.0\n"));
    ScanAndSelect(0, true);
    EXPECT_TRUE(m_pCtl->ConnectSelected());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].strText, LoadText(IDS_CWINETHERCFGDLG_MSG_IP_NON_VALIDO));
    EXPECT_EQ(m_ui.boxes[0].nType, MBX_OK | MBX_ICONWARNING);
    CConfigStore store;
    ASSERT_TRUE(store.Load(GetTempConfigPath()));
    EXPECT_EQ(store.GetValue(CFG_SYSNAME), CLanguage().GetString(IDS_WIZ4_NOME_DEFAULT));
}

// The simulator runs and could answer, yet both calls refuse: with two devices on one address it
// would be open which of them replies. The empty queue shows that no transfer was started either.
// In the number, 0xC0 is 192, 0x02 is 2 and 0x14 is 20.
TEST_F(DeviceOpsConnect, DuplicateAddressIsNeverTried) {
    StartSim(Device(1, "192.0.2.20") + Device(2, "192.0.2.20"));
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 2);
    EXPECT_FALSE(m_pCtl->IsReachable(*m_owner.Item(0)->m_pDevice));
    EXPECT_FALSE(m_pCtl->RetrieveByAddress(0xC0000214)); // 192.0.2.20
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
}

// The records are made by hand, without a scan, so only address and model decide. The same address
// is reachable as a model 53 and not as MODEL_CALDERO, and address 0 is refused for a model that
// was reachable before.
TEST_F(DeviceOpsConnect, ReachabilityPortByModel) {
    StartSim(Device(1, "192.0.2.40"));
    DEVICE_RECORD record;
    record.ipAddress = MakeNetworkAddress(192, 0, 2, 40);
    record.modelCode = 53;
    EXPECT_TRUE(m_pCtl->IsReachable(record));
    record.modelCode = MODEL_CALDERO; // port 23, where the simulator does not listen
    EXPECT_FALSE(m_pCtl->IsReachable(record));
    record.modelCode = 53;
    record.ipAddress = 0;
    EXPECT_FALSE(m_pCtl->IsReachable(record));
}

TEST_F(DeviceOpsConnect, HostSubnetIsTheFirstThreeOctets) {
    // The PC of the test LAN is 192.0.2.1.
    EXPECT_TRUE(m_pCtl->IsOnHostSubnet("192.0.2.200"));
    EXPECT_FALSE(m_pCtl->IsOnHostSubnet("192.0.20.200"));
    EXPECT_FALSE(m_pCtl->IsOnHostSubnet("198.51.100.10"));
}

TEST_F(DeviceOpsConnect, AssignAddressWithTheFactoryAndATruncatedPassword) {
    const std::string longPassword(40, 'k');
    StartSim(Device(1, "0.0.0.0") + Device(2, "0.0.0.0", "password = " + longPassword + "\n"));
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 2);
    CNodrix* plain = m_owner.Item(0).get();
    CNodrix* guarded = m_owner.Item(1).get();
    if (plain->m_pDevice->physicalAddress[5] != 1)
        std::swap(plain, guarded);
    EXPECT_EQ(m_pCtl->AssignAddress(0xC0000232, 0xFFFFFF00, plain, ""), 0); // 192.0.2.50
    // A wrong password comes back as 5000, while 0 means success. The next call uses the same
    // address again with the right password.
    EXPECT_EQ(m_pCtl->AssignAddress(0xC0000233, 0xFFFFFF00, guarded, "wrong"), 5000);
    // Only 31 characters travel, and the device compares no more.
    EXPECT_EQ(m_pCtl->AssignAddress(0xC0000233, 0xFFFFFF00, guarded, longPassword), 0);
    // The new addresses are read back from the devices by a fresh scan, not taken from what the
    // controller was told to send. 0x32 is 50 and 0x33 is 51.
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 2);
    EXPECT_EQ(m_owner.Text(0, 1), "192.0.2.50");
    EXPECT_EQ(m_owner.Text(1, 1), "192.0.2.51");
}

// Downloads and their completions

class DeviceOpsTransfer : public DeviceOpsConnect {};

TEST_F(DeviceOpsTransfer, AnsweringDeviceDownloadsUnderAWait) {
    WriteFile(m_sim.Folder() + "/device.txt", "VERSION 1\r\n'|mngt|sysname' = 'Front'\r\n");
    StartSim(Device(1, "192.0.2.40", "config = device.txt\n"));
    ScanAndSelect(0, false);
    // False means that the page stays, here because the download has only been queued. The busy
    // state therefore outlives the call, and nEndBusy is still 0.
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    EXPECT_TRUE(m_pCtl->IsBusy());
    EXPECT_EQ(m_owner.nEndBusy, 0);
    // Busy twice with no release in between: the page does not become usable for a moment between
    // the check and the download.
    EXPECT_EQ(m_owner.layouts, (std::vector<bool>{true, true}));
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    EXPECT_FALSE(m_owner.IsPasswordRequired());
    EXPECT_FALSE(m_pCtl->IsBusy());
    EXPECT_EQ(m_owner.m_lastResult.nCode, 0);
    EXPECT_FALSE(m_pCtl->ReportRetrievalFault(m_owner.m_lastResult));
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(ReadFile(GetTempConfigPath()), "VERSION 1\r\n'|mngt|sysname' = 'Front'\r\n");
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
}

TEST_F(DeviceOpsTransfer, RefusedPasswordSetsBothFlagsAndCancelsEverything) {
    StartSim(Device(1, "192.0.2.40", "password = own\n") +
             Device(2, "192.0.2.41", "http_delay_ms = 3000\n"));
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 2);
    // The transfers at the program's own limits: this is about the refusal,
    // and a loaded PC must not turn the device's answer into a time-out.
    SetTimingScale(1.0);
    // Set by hand, so that the refusal has something to clear. It is the second flag of the test's
    // name, next to the owner's request for a password.
    m_pCtl->m_bDirect = true;
    // A transfer waiting behind the refused one is cancelled with it. The
    // simulator is held while both are queued: however fast the first runs,
    // its refusal cannot come before the second waits behind it.
    m_sim.Hold(true);
    ASSERT_EQ(m_pCtl->RetrieveConfiguration(m_owner.Item(0).get()), 1);
    ASSERT_EQ(m_pCtl->RetrieveConfiguration(m_owner.Item(1).get()), 1);
    EXPECT_EQ(CNodrix::GetQueueLength(), 2u);
    m_sim.Hold(false);
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    // WaitDone returns at the first completion, the refusal. ReportRetrievalFault answers false
    // below because a refused password is asked for again and not told as a failed download.
    EXPECT_TRUE(m_owner.IsPasswordRequired());
    EXPECT_FALSE(m_pCtl->m_bDirect);
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
    EXPECT_FALSE(m_pCtl->ReportRetrievalFault(m_owner.m_lastResult));
    // The right password then goes through.
    m_owner.m_lastResult = TRANSFER_RESULT();
    m_owner.Item(0)->m_strPassword = "own";
    ASSERT_EQ(m_pCtl->RetrieveConfiguration(m_owner.Item(0).get()), 1);
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    EXPECT_FALSE(m_owner.IsPasswordRequired());
    EXPECT_EQ(m_owner.m_lastResult.nCode, 0);
}

// A download that fails, or brings no configuration, is told with its error
// text before the pages go on; a cancelled one is not.
struct FAULT_CASE {
    const char* name;
    const char* extra;
    // 0 stands for a transfer that succeeded but brought something other than a configuration;
    // bNotAConfiguration is expected in just those cases.
    int32_t nResult;
    const char* reason; // "" when nothing is told
};

// Found by GoogleTest through the argument's type; without it a failure would print the struct as
// raw bytes.
void PrintTo(const FAULT_CASE& c, std::ostream* os) {
    *os << c.name;
}

class DeviceOpsTransferFault : public DeviceOpsTransfer,
                               public ::testing::WithParamInterface<FAULT_CASE> {};

// For HtmlPage the transfer ends with 0, so bNotAConfiguration must be true and the box must name
// the reason. For Status500 the code is 500, the flag stays false and the text shows the code in
// hexadecimal, 0x1F4.
TEST_P(DeviceOpsTransferFault, IsToldWithItsErrorText) {
    const FAULT_CASE& c = GetParam();
    StartSim(Device(1, "192.0.2.40", c.extra));
    ScanAndSelect(0, false);
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    EXPECT_FALSE(m_owner.IsPasswordRequired());
    EXPECT_EQ(m_owner.m_lastResult.nCode, c.nResult);
    EXPECT_EQ(m_owner.m_lastResult.bNotAConfiguration, c.nResult == 0);
    const bool bTold = *c.reason != 0;
    EXPECT_EQ(m_pCtl->ReportRetrievalFault(m_owner.m_lastResult), bTold);
    ASSERT_EQ(m_ui.boxes.size(), bTold ? 1u : 0u);
    if (bTold) {
        const MessageBoxCall& box = m_ui.boxes[0];
        EXPECT_TRUE(
            box.strText.startsWith(LoadText(IDS_CWINETHERCFGDLG_MSG_CONFIGURAZIONE_NON_LETTA)))
            << box.strText.toStdString();
        EXPECT_TRUE(box.strText.contains(QString::fromStdString(c.reason)))
            << box.strText.toStdString();
        EXPECT_EQ(box.nType, MBX_OK | MBX_ICONWARNING);
    }
}

// The last argument turns each case's name into the end of the test's name, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Downloads, DeviceOpsTransferFault,
    ::testing::Values(FAULT_CASE{"Status500", "http_status = 500\n", 500, "Unknown Error:  0x1F4"},
                      FAULT_CASE{"HtmlPage", "http_status = 200\nhttp_body = <html>Login</html>\n",
                                 0, "not a configuration"},
                      FAULT_CASE{"EmptyBody", "http_status = 200\nhttp_body =\n", 0,
                                 "not a configuration"},
                      FAULT_CASE{"ClosedConnection", "http_cut_after = 5\n",
                                 HTTP_ERR_CONNECTION_ABORTED, "0x2EFE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceOpsTransfer, CancelledDownloadIsSilent) {
    StartSim(Device(1, "192.0.2.40", "http_delay_ms = 5000\n"));
    ScanAndSelect(0, false);
    CTestNotify notify;
    m_pCtl->SetNotifyTarget(&notify);
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    // Gives the request time to get under way, so that a running transfer is cancelled; the answer
    // is held back for 5000 ms and cannot come first.
    QTest::qWait(200);
    CancelAllJobs();
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    EXPECT_EQ(m_owner.m_lastResult.nCode, HTTP_ERR_CANCELLED);
    EXPECT_FALSE(m_owner.IsPasswordRequired());
    // A cancelled transfer still reports, once, to the notify target as well as to the owner.
    // Silence is a matter of the message box alone.
    EXPECT_EQ(notify.ended, std::vector<int32_t>{HTTP_ERR_CANCELLED});
    EXPECT_FALSE(m_pCtl->ReportRetrievalFault(m_owner.m_lastResult));
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(DeviceOpsTransfer, FailedUploadReachesTheApplyPageWithItsRequest) {
    StartSim(Device(1, "192.0.2.40", "http_faults = post\nhttp_status = 500\n"));
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 1);
    CTestNotify notify;
    m_pCtl->SetNotifyTarget(&notify);
    m_owner.layouts.clear();
    const std::string file = PathOf("upload.txt");
    WriteFile(file, "VERSION 1\r\n");
    ASSERT_EQ(m_pCtl->UploadConfiguration(m_owner.Item(0).get(), file), 1);
    EXPECT_TRUE(m_pCtl->m_bDirect);
    // With a notify target the page's layout is left alone.
    EXPECT_TRUE(m_owner.layouts.empty());
    // Read right after queuing, while this upload is still the latest request. The number is what
    // ties the later result to it.
    const unsigned nRequest = m_pCtl->GetLastRequest();
    EXPECT_NE(nRequest, 0u);
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    // Once the queue is free; the page tells its own upload by its number.
    ASSERT_EQ(notify.results.size(), 1u);
    EXPECT_EQ(notify.results[0].nRequest, nRequest);
    EXPECT_EQ(notify.results[0].nKind, JOB_UPLOAD);
    EXPECT_EQ(notify.results[0].nCode, 500);
    EXPECT_EQ(notify.results[0].nHttpStatus, 500);
    EXPECT_FALSE(notify.results[0].strError.empty());
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
    EXPECT_FALSE(m_owner.IsPasswordRequired());
}

TEST_F(DeviceOpsTransfer, ByAddressWritesTheDefaultsThenDownloads) {
    WriteFile(m_sim.Folder() + "/device.txt", "VERSION 1\r\n'|mngt|location' = 'Cellar'\r\n");
    StartSim(Device(1, "192.0.2.40", "config = device.txt\n"));
    // The failing address goes first, so the defaults are seen in the file before a download can
    // overwrite them, and m_bDirect is seen false before the second call sets it. 0x29 is 41 and
    // 0x28 is 40.
    EXPECT_FALSE(m_pCtl->RetrieveByAddress(0xC0000229)); // 192.0.2.41: nobody there
    CConfigStore store;
    ASSERT_TRUE(store.Load(GetTempConfigPath()));
    EXPECT_EQ(store.GetValue(CFG_LOCATION), CLanguage().GetString(IDS_WIZ4_UBICAZIONE_DEFAULT));
    EXPECT_FALSE(m_pCtl->m_bDirect);
    ASSERT_TRUE(m_pCtl->RetrieveByAddress(0xC0000228)); // 192.0.2.40
    EXPECT_TRUE(m_pCtl->m_bDirect);
    // The direct path leaves the page's layout alone.
    EXPECT_TRUE(m_owner.layouts.empty());
    CNodrix* manual = m_pCtl->GetManualItem();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->m_strUser, "root");
    EXPECT_EQ(manual->m_strPassword, GetFactoryPassword());
    EXPECT_EQ(manual->m_pDevice->modelCode, 49);
    EXPECT_EQ(manual->m_pDevice->netMask, MakeNetworkAddress(255, 255, 255, 0));
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    EXPECT_EQ(ReadFile(GetTempConfigPath()), "VERSION 1\r\n'|mngt|location' = 'Cellar'\r\n");
}

// Objects that go while a transfer runs

class DeviceOpsLifetime : public DeviceOpsConnect {};

TEST_F(DeviceOpsLifetime, ControllerDestroyedWhileADownloadRuns) {
    StartSim(Device(1, "192.0.2.40", "http_delay_ms = 3000\n"));
    ScanAndSelect(0, false);
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    QTest::qWait(100);
    m_pCtl.reset();
    // The destructor cancels what is queued and does not wait for the 3000 ms answer.
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
    // The cancelled worker still reports; nobody is there to take it.
    QTest::qWait(500);
    EXPECT_EQ(m_owner.m_lastResult.nRequest, 0u);
    // The list's object outlives the controller and can transfer again.
    auto again = std::make_unique<CWinEtherCfgDlg>();
    again->AttachOwner(&m_owner, false);
    m_owner.Select(0);
    ASSERT_EQ(again->RetrieveConfiguration(m_owner.Item(0).get()), 1);
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
}

TEST_F(DeviceOpsLifetime, NewScanWhileADownloadRunsDropsTheRowSafely) {
    StartSim(Device(1, "192.0.2.40", "http_delay_ms = 600\n"));
    ScanAndSelect(0, false);
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    // Weak on purpose: a shared pointer in the test would keep the object alive and hide whether
    // the transfer lets go of it.
    std::weak_ptr<CNodrix> running = m_owner.Item(0);
    // The search button empties the list first; the completion arrives in
    // the middle of the new scan and must not end it.
    m_owner.GetDeviceList()->clear();
    m_pCtl->ScanDevices();
    // The answer takes 600 ms and the scan about 1300 ms, so the completion has come in by now.
    // The one row below shows that the scan still ran to its end.
    EXPECT_TRUE(m_owner.IsRetrievalDone());
    EXPECT_EQ(m_owner.m_lastResult.nCode, 0);
    ASSERT_EQ(m_owner.Rows(), 1);
    EXPECT_TRUE(m_ui.boxes.empty());
    // An emptied list has no row to take the old object from, so the device gets a new one. The
    // old object lives on only through its transfer and must expire once that lets go.
    EXPECT_NE(m_owner.Item(0), running.lock());
    EXPECT_TRUE(QTest::qWaitFor([&] { return running.expired(); }, WAIT_MS));
}

TEST_F(DeviceOpsLifetime, RowDeletedWhileItsDownloadRuns) {
    StartSim(Device(1, "192.0.2.40", "http_delay_ms = 300\n"));
    ScanAndSelect(0, false);
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    // Removes the row's share in the object in mid-transfer. The download must end normally on the
    // share that it holds itself.
    m_owner.GetDeviceList()->clear();
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    EXPECT_EQ(m_owner.m_lastResult.nCode, 0);
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
}

TEST_F(DeviceOpsLifetime, ScanOfThousandsWhileAListedDeviceDownloadsKeepsItsObject) {
    WriteFile(m_sim.Folder() + "/device.txt", "VERSION 1\r\n'|mngt|sysname' = 'Slow'\r\n");
    // 4095 generated devices and the one configured here make the 4096 rows expected below. The
    // long fill gives the completion a chance to arrive in the middle of it.
    ASSERT_TRUE(m_sim.Start(Device(1, "192.0.2.5", "config = device.txt\nhttp_delay_ms = 1200\n"),
                            {"--devices", "4095", "--quiet"}))
        << m_sim.Log();
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 4096);
    int nRow = -1;
    for (int r = 0; r < m_owner.Rows() && nRow < 0; ++r)
        if (m_owner.Text(r, 1) == "192.0.2.5")
            nRow = r;
    ASSERT_GE(nRow, 0);
    m_owner.Select(nRow);
    // Held strongly, unlike in the test with the emptied list: the address cannot be reused, so
    // finding it in a row later proves that it is the same object.
    const std::shared_ptr<CNodrix> downloading = m_owner.Item(nRow);
    EXPECT_FALSE(m_pCtl->ConnectSelected());
    // The list is not emptied: the new scan's fill takes the running
    // object over into the device's new row while the download goes on,
    // and its end arrives during the scan or its fill.
    m_pCtl->ScanDevices();
    ASSERT_EQ(m_owner.Rows(), 4096);
    ASSERT_TRUE(WaitDone()) << m_sim.Log();
    EXPECT_EQ(m_owner.m_lastResult.nCode, 0);
    EXPECT_EQ(ReadFile(GetTempConfigPath()), "VERSION 1\r\n'|mngt|sysname' = 'Slow'\r\n");
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
    std::shared_ptr<CNodrix> inRow;
    for (int r = 0; r < m_owner.Rows(); ++r)
        if (m_owner.Item(r) == downloading)
            inRow = m_owner.Item(r);
    ASSERT_EQ(inRow, downloading);
    EXPECT_EQ(downloading->m_pDevice->ipAddress, MakeNetworkAddress(192, 0, 2, 5));
    // and refers to the new scan's record.
    const DeviceRecordTable& table = m_pCtl->GetRecordTable();
    // Only the first GetRecordCount() entries belong to the current scan, so the search ends there
    // and not at table.end(). Finding the record among them shows that the object no longer points
    // to the old scan's.
    EXPECT_NE(
        std::find(table.begin(), table.begin() + m_pCtl->GetRecordCount(), downloading->m_pDevice),
        table.begin() + m_pCtl->GetRecordCount());
    EXPECT_TRUE(m_ui.boxes.empty());
}

} // namespace
