// Benchmark of the wizard's device list at scale, in the test LAN: the list
// page of a real sheet scans 1, 1024 and 4096 simulated devices, one sheet
// each; then, in turns (who goes first rotates), each list is emptied and
// filled again from its scan's records, as the scan's end does it, with the
// columns fitted and the page painted. Printed per size: the median time from
// the fill's start to the list shown, its difference to the 1-device run
// (goal: 4096 within 200 ms), and the longest the event loop stood still
// during a fill (goal: under 50 ms).
#include "SimProcess.h"

#include "app/ComponentLibrary.h"
#include "app/Timing.h"
#include "devops/WinEtherCfgDlg.h"
#include "resources/Resource.h"
#include "testlan/TestLanGuard.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/Step2aDeviceList.h"

#include "Median.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int SIZES[] = {1, 1024, 4096};
constexpr int WAIT_MS = 60000;

struct LIST_RUN {
    int nDevices = 0;
    std::unique_ptr<CWizardConfigurazioneIPBuffer> pSheet;
    CWizardIPBufferStepSelezionaDispositivoStep2a* pPage = nullptr;
    QTreeWidget* pList = nullptr;
    std::vector<double> fillMs;
    double worstStallMs = 0;
};

QPushButton* SheetButton(QWidget& sheet, int nId) {
    return sheet.findChild<QPushButton*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

// A sheet on the list page once its first scan of nDevices has ended.
bool OpenList(LIST_RUN& run) {
    CSimProcess sim;
    if (!sim.Start("", {"--devices", std::to_string(run.nDevices), "--quiet"})) {
        std::fprintf(stderr, "simulator did not start:\n%s", sim.Log().c_str());
        return false;
    }
    run.pSheet = std::make_unique<CWizardConfigurazioneIPBuffer>();
    run.pSheet->BuildPages();
    run.pSheet->OnInitDialog();
    run.pSheet->show();
    run.pSheet->GetPage(PAGE_STEP1)->GetDlgItemAs<QRadioButton>(IDC_WIZ1_OPT_LAN)->setChecked(true);
    SheetButton(*run.pSheet, ID_WIZNEXT)->click();
    run.pPage = dynamic_cast<CWizardIPBufferStepSelezionaDispositivoStep2a*>(
        run.pSheet->GetPage(PAGE_STEP2A));
    if (!run.pPage)
        return false;
    run.pList = run.pPage->GetDeviceList();
    const bool bDone = QTest::qWaitFor(
        [&] {
            return !run.pPage->IsFirstScanPending() &&
                   !run.pPage->GetController()->IsOperationRunning();
        },
        WAIT_MS);
    return bDone && run.pList->topLevelItemCount() == run.nDevices;
}

// The list emptied (as the search button does) and filled again; the time
// until it is painted, and the longest gap between two ticks of a 1 ms timer.
void TimeFill(LIST_RUN& run) {
    run.pList->clear();
    QCoreApplication::processEvents();
    QElapsedTimer gap;
    double worst = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        worst = std::max(worst, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    ticker.start(1);
    QElapsedTimer clock;
    clock.start();
    gap.start();
    CWinEtherCfgDlg* controller = run.pPage->GetController();
    controller->StartWait(TIMING_SCAN_WAIT_MS); // as inside a scan
    controller->FillDeviceList();
    controller->StopWait();
    run.pPage->SetBusyLayout(false);
    run.pList->viewport()->repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    worst = std::max(worst, gap.nsecsElapsed() / 1e6);
    ticker.stop();
    run.fillMs.push_back(ms);
    run.worstStallMs = std::max(run.worstStallMs, worst);
}

} // namespace

int main(int argc, char** argv) {
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], TEST_LAN_REFUSAL);
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (LoadComponentLibrary() != 0) {
        std::fprintf(stderr, "the component library is missing\n");
        return 1;
    }
    SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
    SetTimingScale(0.1); // short sweeps; the fill itself has no timing

    std::vector<LIST_RUN> runs(std::size(SIZES));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].nDevices = SIZES[i];
        if (!OpenList(runs[i])) {
            std::fprintf(stderr, "the list of %d devices did not fill\n", SIZES[i]);
            return 1;
        }
    }
    for (int r = 0; r < rounds; ++r)
        for (std::size_t k = 0; k < runs.size(); ++k)
            TimeFill(runs[(r + k) % runs.size()]);

    const double base = Median(runs[0].fillMs);
    bool ok = true;
    std::printf("%8s %12s %16s %16s\n", "devices", "fill (ms)", "beyond 1 (ms)", "longest stall");
    for (const LIST_RUN& run : runs) {
        const double m = Median(run.fillMs);
        std::printf("%8d %12.1f %16.1f %13.1f ms\n", run.nDevices, m, m - base, run.worstStallMs);
        ok = ok && run.worstStallMs < 50.0;
    }
    const double beyond = Median(runs.back().fillMs) - base;
    std::printf("4096 devices: %.1f ms beyond one device (goal < 200 ms); ratio %.1fx\n", beyond,
                Median(runs.back().fillMs) / base);
    ok = ok && beyond < 200.0;
    for (LIST_RUN& run : runs)
        run.pSheet.reset();
    return ok ? 0 : 1;
}
