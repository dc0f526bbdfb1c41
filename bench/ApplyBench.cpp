// Benchmark of the apply page's end, in the test LAN: a real sheet (offscreen)
// goes from the device list to the summary on a fast clock, then, on the
// program's own clock, from "Save >" to an enabled Finish while the simulated
// device restarts in RESTART_MS. Printed: each round's time and the median,
// against the goal of the device's restart time plus 5 s (the page used to
// run out its 144-second clock whatever the device did).
#include "SimProcess.h"

#include "app/ComponentLibrary.h"
#include "app/Timing.h"
#include "devops/WinEtherCfgDlg.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "testlan/TestLanGuard.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/Step2aDeviceList.h"
#include "wizard/pages/Step6Network.h"

#include "Median.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FAST = 0.05; // the pages before the summary
constexpr int WAIT_MS = 30000;

QPushButton* SheetButton(QWidget& sheet, int nId) {
    return sheet.findChild<QPushButton*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

bool Click(CWizardConfigurazioneIPBuffer& sheet, int nId) {
    QPushButton* button = SheetButton(sheet, nId);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool Radio(CWizardConfigurazioneIPBuffer& sheet, int nPage, int nId) {
    auto* radio = sheet.GetPage(nPage)->GetDlgItemAs<QRadioButton>(nId);
    if (!radio)
        return false;
    radio->click();
    return true;
}

bool WaitFor(const std::function<bool()>& done, int nMs = WAIT_MS) {
    return QTest::qWaitFor(done, nMs);
}

// From the connection page to the summary: the device of the list, its
// own password, automatic network, its serial line, alarms off.
bool ReachSummary(CWizardConfigurazioneIPBuffer& sheet) {
    SetTimingScale(FAST);
    if (!Radio(sheet, PAGE_STEP1, IDC_WIZ1_OPT_LAN) || !Click(sheet, ID_WIZNEXT))
        return false;
    auto* list =
        dynamic_cast<CWizardIPBufferStepSelezionaDispositivoStep2a*>(sheet.GetPage(PAGE_STEP2A));
    if (!list || !WaitFor([&] {
            return !list->IsFirstScanPending() && !list->GetController()->IsOperationRunning() &&
                   list->GetDeviceList()->topLevelItemCount() == 1;
        }))
        return false;
    list->GetDeviceList()->setCurrentItem(list->GetDeviceList()->topLevelItem(0));
    if (!Click(sheet, ID_WIZNEXT) || !WaitFor([&] { return sheet.GetActiveIndex() == PAGE_STEP4; }))
        return false;
    if (!Click(sheet, ID_WIZNEXT) || sheet.GetActiveIndex() != PAGE_STEP5 ||
        !Radio(sheet, PAGE_STEP5, IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE) || !Click(sheet, ID_WIZNEXT))
        return false;
    auto* network =
        dynamic_cast<CWizardIPBufferConfigurazioneReteStep6*>(sheet.GetPage(PAGE_STEP6));
    if (!network ||
        !WaitFor([&] { return network->m_bFilled && SheetButton(sheet, ID_WIZNEXT)->isEnabled(); }))
        return false;
    if (!Click(sheet, ID_WIZNEXT) || !Click(sheet, ID_WIZNEXT) ||
        sheet.GetActiveIndex() != PAGE_STEP7 ||
        !Radio(sheet, PAGE_STEP7, IDC_WIZ7_OPT_DISABILITA_ALLARMI) || !Click(sheet, ID_WIZNEXT))
        return false;
    return sheet.GetActiveIndex() == PAGE_STEP10;
}

// One round: a fresh sheet to the summary, then "Save >" to Finish on the
// program's own clock; the time in ms, or -1.
double SaveToFinish(int nRestartMs) {
    CWizardConfigurazioneIPBuffer sheet;
    sheet.BuildPages();
    sheet.OnInitDialog();
    sheet.show();
    if (!ReachSummary(sheet)) {
        std::fprintf(stderr, "the summary was not reached (page %d)\n", sheet.GetActiveIndex());
        return -1;
    }
    SetTimingScale(1.0);
    QElapsedTimer clock;
    clock.start();
    Click(sheet, ID_WIZNEXT);
    const bool bDone = WaitFor(
        [&] {
            QPushButton* finish = SheetButton(sheet, ID_WIZFINISH);
            return finish && finish->isVisible() && finish->isEnabled();
        },
        nRestartMs + 200000);
    const double ms = clock.nsecsElapsed() / 1e6;
    const QString outcome = GetDlgItemText(sheet.GetPage(PAGE_STEP11), IDC_WIZ11_LBL_VERIFICA);
    if (!bDone || outcome != LoadText(IDS_WIZ11_LBL_VERIFICA_OK)) {
        std::fprintf(stderr, "not verified: %s\n", qPrintable(outcome));
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], TEST_LAN_REFUSAL);
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int nRestartMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (LoadComponentLibrary() != 0) {
        std::fprintf(stderr, "the component library is missing\n");
        return 1;
    }
    SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });

    CSimProcess sim;
    if (!sim.Start("", {"--devices", "1", "--quiet", "--restart-ms", std::to_string(nRestartMs)})) {
        std::fprintf(stderr, "simulator did not start:\n%s", sim.Log().c_str());
        return 1;
    }
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const double ms = SaveToFinish(nRestartMs);
        if (ms < 0) {
            std::fprintf(stderr, "%s", sim.Log().c_str());
            return 1;
        }
        std::printf("round %d: Save to Finish %.0f ms\n", r + 1, ms);
        times.push_back(ms);
    }
    const double median = Median(times);
    const double goal = nRestartMs + 5000.0;
    std::printf("device restart %d ms: Save to Finish median %.0f ms (goal <= %.0f ms)\n",
                nRestartMs, median, goal);
    return median <= goal ? 0 : 1;
}
