/*
 * Drives the sending of a configuration to a device as a state machine, with timers and transfer
 * ends moving m_nStage forward. StartApply resets the run and arms the start timer; RunApply then
 * either sends at once or first assigns an address and fetches from it. Both routes meet in
 * SendFinalConfig, whose upload ends in TransferEnded, after which PollRestart probes the device.
 * ShowDoneWhenDue closes the run once clock and restart have both ended, and a device that
 * answered is then read back and compared. ApplyFailed takes the failures before that point and
 * leads to a new StartApply or closes the sheet.
 */
#include "wizard/pages/Step11Apply.h"

#include "app/Language.h"
#include "app/TextTemplate.h"
#include "app/Timing.h"
#include "config/ConfigFile.h"
#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/ConfigText.h"
#include "config/HttpRequest.h"
#include "config/Nodrix.h"
#include "config/TransferPosterQt.h"
#include "config/WizardAnswers.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceMessage.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgInserimentoPassword.h"

#include <QProgressBar>

namespace {

// Timer ids of the page, as its clock and steps know them.
constexpr int TIMER_CLOCK = 0;
// OnTimer tells the steps apart by these ids and treats an id it does not list, the clock's
// included, as a clock tick.
constexpr int TIMER_START = 4;
constexpr int TIMER_SEND = 5;
constexpr int TIMER_RESTART = 6;

// The values the answers write, as the verification compares them.
constexpr int kAnsweredKeys[] = {
    CFG_SYSNAME, CFG_LOCATION,  CFG_PASSWORD, CFG_IP,          CFG_NETMASK,  CFG_GATEWAY,
    CFG_DNS1,    CFG_DNS2,      CFG_SPEED,    CFG_DATABIT,     CFG_PARITY,   CFG_STOPBIT,
    CFG_FLOW,    CFG_MAIL_FROM, CFG_MAIL_TO,  CFG_MAIL_SERVER, CFG_MAIL_HOST};

// How many differing keys the verification line names.
constexpr std::size_t VERIFY_KEYS_SHOWN = 3;

// StartApply hides all of these, so that a retry does not keep the marks of the failed attempt.
constexpr int kIcons[] = {IDC_WIZ11_ICO_INVIO_OK,   IDC_WIZ11_ICO_INVIO_KO,
                          IDC_WIZ11_ICO_RIAVVIO_OK, IDC_WIZ11_ICO_RIAVVIO_KO,
                          IDC_WIZ11_ICO_FINE_OK,    IDC_WIZ11_ICO_FINE_KO};

} // namespace

CWizardIPBufferSalvataggioImpostazioniStep11::CWizardIPBufferSalvataggioImpostazioniStep11()
    : CWizardPage(IDD_WIZ11_SALVATAGGIO) {
    // The clock repeats; the three step timers fire once for each start and must be armed again by
    // the step that needs them.
    const std::pair<QTimer*, int> timers[] = {
        {&m_tClock, TIMER_CLOCK},
        {&m_tStart, TIMER_START},
        {&m_tSend, TIMER_SEND},
        {&m_tRestart, TIMER_RESTART},
    };
    // Single shot, so the next probe is armed only after the previous one has returned. It goes
    // straight to PollRestart and bypasses OnTimer.
    m_tPoll.setSingleShot(true);
    connect(&m_tPoll, &QTimer::timeout, this, [this] { PollRestart(); });
    for (auto [timer, id] : timers) {
        timer->setSingleShot(id != TIMER_CLOCK);
        timer->setTimerType(Qt::PreciseTimer);
        // Before C++20 a lambda cannot capture a structured binding, hence the plain copy of the
        // id.
        const int nId = id;
        connect(timer, &QTimer::timeout, this, [this, nId] { OnTimer(nId); });
    }
}

CWizardIPBufferSalvataggioImpostazioniStep11::~CWizardIPBufferSalvataggioImpostazioniStep11() {
    // The poster's callback captures this page, so a read-back still under way is cancelled before
    // the page goes.
    DropVerification();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnInitDialog() {
    // The bar must be looked up before StartApply, which uses it without a null check.
    m_pProgress = GetDlgItemAs<QProgressBar>(IDC_WIZ11_PROGRESSO);
    StartApply();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::LoadTexts() {
    SetHeaderTexts(IDS_WIZ11_INTESTAZIONE_TITOLO, IDS_WIZ11_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ11_LBL_AGGIORNAMENTO, IDS_WIZ11_LBL_AGGIORNAMENTO_CONFIGURAZIONE);
    SetItemText(IDC_WIZ11_LBL_INVIO, IDS_WIZ11_LBL_INVIO_CONFIGURAZIONE);
    SetItemText(IDC_WIZ11_LBL_RIAVVIO, IDS_WIZ11_LBL_RIAVVIO_BUFFER);
    SetItemText(IDC_WIZ11_LBL_AVANZAMENTO, IDS_WIZ11_LBL_STATO_AVANZAMENTO);
    SetItemText(IDC_WIZ11_LBL_TERMINATA, IDS_WIZ11_LBL_CONFIGURAZIONE_TERMINATA);
}

// Brings the page back to its initial state and arms the first step. It serves the first display,
// each later entry and the retry, so a new per-run member must be reset here as well.
// m_strAccessPassword is kept on purpose of the flow: a retry offers the device the password typed
// before.
void CWizardIPBufferSalvataggioImpostazioniStep11::StartApply() {
    m_pSheet->SetWizardButtons(PSWIZB_DISABLEDFINISH);
    EnableDlgItem(m_pSheet, IDCANCEL, false);
    if (CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController())
        ctl->SetNotifyTarget(this);
    LoadTexts();
    // Ended by EndBusy in ApplyFailed or ShowDoneWhenDue.
    m_pSheet->BeginBusy();
    for (int nId : kIcons)
        GetDlgItem(nId)->hide();
    GetDlgItem(IDC_WIZ11_LBL_TERMINATA)->hide();
    DropVerification();
    ShowVerification(QString());
    // A step's status is empty until the step begins (never the template's
    // placeholder), and empty again for a retry.
    SetDlgItemText(this, IDC_WIZ11_LBL_STATO_INVIO, QString());
    SetDlgItemText(this, IDC_WIZ11_LBL_STATO_RIAVVIO, QString());
    m_pProgress->show();
    GetDlgItem(IDC_WIZ11_LBL_AVANZAMENTO)->show();
    m_pProgress->setRange(0, CLOCK_TICKS);
    m_pProgress->setValue(0);
    StopTimers();
    m_nStage = STAGE::Idle;
    // With both ids at zero, the late end of an earlier attempt's transfer matches nothing in
    // TransferEnded and is ignored.
    m_nFetchRequest = m_nUploadRequest = 0;
    m_bSendDue = m_bClockEnded = false;
    m_nRestarted = -1;
    m_tStart.start(TimingMs(TIMING_APPLY_START_MS));
}

// Chooses the route. Without m_bDefaultConfig the upload starts at once; with it the device must
// first take the chosen address, and the upload follows through the restart and send timers.
void CWizardIPBufferSalvataggioImpostazioniStep11::RunApply() {
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    if (!ctl) {
        ApplyFailed(APPLY_FAILED_SEND);
        return;
    }
    ctl->SetWaitVisible(false);
    if (!m_pSheet->m_bDefaultConfig) {
        m_tClock.start(TimingMs(TIMING_APPLY_TICK_MS));
        SetItemText(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
        SendFinalConfig();
        return;
    }
    // Only a refused password leads to another round; success, another error, a cancelled prompt
    // or a change of stage leaves the loop.
    for (;;) {
        uint32_t address = 0, mask = 0;
        m_pSheet->GetAddressAndMask(address, mask);
        SetItemText(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
        m_tClock.start(TimingMs(TIMING_APPLY_TICK_MS));
        // Set before the call so that the check after it can tell whether something else moved the
        // page on in the meantime.
        m_nStage = STAGE::Assigning;
        const int rc =
            ctl->AssignAddress(address, mask, m_pSheet->GetSelectedDevice(), m_strAccessPassword);
        if (m_nStage != STAGE::Assigning)
            return; // the page was left or failed meanwhile
        if (rc == 0) {
            // The password the device took for its address is its own: the
            // upload needs it too.
            CNodrix* item = m_pSheet->GetSelectedDevice();
            if (item && !m_strAccessPassword.empty())
                item->m_strPassword = m_strAccessPassword;
            // The device gets time to come up at its new address; TIMER_RESTART then continues
            // with the fetch.
            m_nStage = STAGE::Restarting;
            m_tRestart.start(TimingMs(TIMING_APPLY_RESTART_WAIT_MS));
            return;
        }
        if (rc != DEVICE_STATUS_INVALID_PASSWORD) {
            ApplyFailed(APPLY_FAILED_ADDRESS);
            return;
        }
        // The device wants its own password for the new address.
        m_tClock.stop();
        // The clock stands still while the user types and starts again at the top of the loop.
        CDlgInserimentoPassword dlg(this);
        if (dlg.DoModal() != IDOK) {
            ApplyFailed(APPLY_FAILED_ADDRESS);
            return;
        }
        m_strAccessPassword = dlg.GetPassword();
        // Takes back one tick for the repeated attempt, without going below zero: 5 becomes 4, 0
        // stays 0.
        m_pProgress->setValue(std::max(0, m_pProgress->value() - 1));
    }
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnTimer(int nId) {
    // Set again at each timer event, so Finish stays disabled until the stage is Done.
    m_pSheet->SetWizardButtons(m_nStage == STAGE::Done ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH);
    switch (nId) {
    case TIMER_START:
        RunApply();
        break;
    case TIMER_RESTART: {
        CNodrix* item = m_pSheet->GetSelectedDevice();
        uint32_t address = 0, mask = 0;
        m_pSheet->GetAddressAndMask(address, mask);
        // Set before the fetch starts, because TransferEnded sends the final configuration only
        // while the stage is Fetching.
        m_nStage = STAGE::Fetching;
        CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
        // The password the device took for its address opens its web side too.
        m_nFetchRequest =
            ctl && ctl->RetrieveByAddress(address, m_strAccessPassword) ? ctl->GetLastRequest() : 0;
        // The shared device record is changed in place, so the upload and FinalRecord, which both
        // start from the selected device, see the new address.
        if (item && item->m_pDevice) {
            // The upload goes to the new address.
            item->m_pDevice->ipAddress = HostToNetworkAddress(address);
            item->m_pDevice->netMask = HostToNetworkAddress(mask);
        }
        // The upload waits for both this timer and the end of the download; whichever comes last
        // starts it. With no download under way (request 0) the timer alone is enough.
        m_tSend.start(TimingMs(TIMING_APPLY_FETCH_MS));
        break;
    }
    case TIMER_SEND:
        // The configuration fetched from the new address is the base of the
        // final one: send only once its download has ended.
        if (m_nFetchRequest != 0)
            m_bSendDue = true;
        else
            SendFinalConfig();
        break;
    default:
        OnClockTick();
        break;
    }
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnClockTick() {
    // The clock drives the bar only: the steps' statuses follow what really
    // happens.
    const int nBefore = m_pProgress->value();
    // The tick that moves the bar from 143 to 144 is the last: it stops the clock and marks it as
    // ended.
    m_pProgress->setValue(std::min(nBefore + 1, CLOCK_TICKS));
    if (nBefore >= CLOCK_TICKS - 1) {
        m_tClock.stop();
        // Done only once the device is back with its configuration; until
        // then the bar stays full.
        m_bClockEnded = true;
        ShowDoneWhenDue();
    }
}

// Reached from RunApply, the send timer or the end of the fetch. The stage becomes Sending before
// the upload starts, since TransferEnded accepts an upload's end in that stage only.
void CWizardIPBufferSalvataggioImpostazioniStep11::SendFinalConfig() {
    m_bSendDue = false;
    m_nStage = STAGE::Sending;
    if (!BuildFinalConfig()) {
        ApplyFailed(APPLY_FAILED_SEND);
        return;
    }
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    // A result of 0 means that no upload was started. The path is the one BuildFinalConfig has
    // just saved to.
    if (!ctl ||
        ctl->UploadConfiguration(m_pSheet->GetSelectedDevice(), CConfigStore().GetPath()) == 0) {
        ApplyFailed(APPLY_FAILED_SEND);
        return;
    }
    // Kept so that TransferEnded can tell this upload from other transfers reported to the page.
    m_nUploadRequest = ctl->GetLastRequest();
}

// Sorts a finished transfer by its request id: the fetch may release a waiting upload, the upload
// leads on to the restart, and anything else is ignored.
void CWizardIPBufferSalvataggioImpostazioniStep11::TransferEnded(const TRANSFER_RESULT& result) {
    // A transfer that an earlier page left running is none of this page's.
    if (result.nRequest == 0)
        return;
    if (result.nRequest == m_nFetchRequest) {
        // Cleared first: if the send timer has not fired yet, it will find 0 and start the upload
        // itself.
        m_nFetchRequest = 0;
        // The default configuration stands in for one that could not be
        // fetched; a failure other than the password is a failure to send.
        if (result.nCode != 0 && !result.IsCancelled() && !result.IsAccessRefused()) {
            ApplyFailed(APPLY_FAILED_SEND);
            return;
        }
        if (m_nStage == STAGE::Fetching && m_bSendDue)
            SendFinalConfig();
        return;
    }
    // Also drops an upload's end that arrives after the run has failed or been restarted.
    if (result.nRequest != m_nUploadRequest || m_nStage != STAGE::Sending)
        return;
    m_nUploadRequest = 0;
    if (result.nCode != 0)
        ApplyFailed(APPLY_FAILED_SEND);
    else
        OnUploadDone();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnUploadDone() {
    m_nStage = STAGE::Rebooting;
    SetItemText(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_COMPLETATO);
    GetDlgItem(IDC_WIZ11_ICO_INVIO_OK)->show();
    SetItemText(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
    m_restartTime.start();
    // One successful probe ends the restart, so the first is delayed: a device that still answers
    // before going down would otherwise count as already back.
    m_tPoll.start(TimingMs(TIMING_APPLY_SETTLE_MS));
}

// Probes the device at its final address until it answers or its time is up, arming the timer
// again after each failed probe.
void CWizardIPBufferSalvataggioImpostazioniStep11::PollRestart() {
    if (m_nStage != STAGE::Rebooting)
        return;
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    // The connection test dispatches events while it waits.
    const bool bBack = ctl && ctl->IsReachable(FinalRecord());
    // The stage is checked a second time because events handled during the probe may have ended or
    // restarted the run.
    if (m_nStage != STAGE::Rebooting)
        return;
    // A device gets as long as the page's whole clock, counted from its upload.
    if (bBack || m_restartTime.elapsed() >= TimingMs(CLOCK_TICKS * TIMING_APPLY_TICK_MS))
        EndRestart(bBack);
    else
        m_tPoll.start(TimingMs(TIMING_APPLY_POLL_MS));
}

void CWizardIPBufferSalvataggioImpostazioniStep11::EndRestart(bool bBack) {
    // Moves m_nRestarted away from -1, which is what ShowDoneWhenDue waits for.
    m_nRestarted = bBack ? 1 : 0;
    if (bBack) {
        SetItemText(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_COMPLETATO);
        GetDlgItem(IDC_WIZ11_ICO_RIAVVIO_OK)->show();
    } else {
        SetItemText(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_NON_RIPRESO);
        GetDlgItem(IDC_WIZ11_ICO_RIAVVIO_KO)->show();
    }
    ShowDoneWhenDue();
}

// Called when the clock ends and again when the restart ends; the first call returns early and the
// second completes the run. If the device is back at tick 60, the page still waits for tick 144;
// if the clock ends first, it waits for EndRestart.
void CWizardIPBufferSalvataggioImpostazioniStep11::ShowDoneWhenDue() {
    if (!m_bClockEnded || m_nStage != STAGE::Rebooting || m_nRestarted < 0)
        return;
    // Leaving Rebooting also makes any further call return at the check above.
    m_nStage = STAGE::Done;
    m_tClock.stop();
    m_pSheet->SetWizardButtons(PSWIZB_FINISH);
    // The bar goes with its caption: the verification takes its place.
    m_pProgress->hide();
    GetDlgItem(IDC_WIZ11_LBL_AVANZAMENTO)->hide();
    m_pSheet->EndBusy();
    // What was sent stays sent: a device that did not come back is a
    // warning, never a failure, and Finish stays enabled.
    if (m_nRestarted == 0) {
        ShowVerification(LoadText(IDS_WIZ11_LBL_VERIFICA_NON_RAGGIUNGIBILE));
        return;
    }
    GetDlgItem(IDC_WIZ11_LBL_TERMINATA)->show();
    GetDlgItem(IDC_WIZ11_ICO_FINE_OK)->show();
    StartVerification();
}

// Starts from a copy of the selected device's record and overlays the answers. An address or mask
// that does not parse, or is zero, leaves the recorded one in place.
DEVICE_RECORD CWizardIPBufferSalvataggioImpostazioniStep11::FinalRecord() const {
    DEVICE_RECORD record;
    if (const CNodrix* item = m_pSheet->GetSelectedDevice(); item && item->m_pDevice)
        record = *item->m_pDevice;
    const WIZARD_NETWORK& net = m_pSheet->m_answers.m_network;
    uint32_t address = 0;
    if (ParseIpAddress(net.m_strIPAddress, address) && address != 0)
        record.ipAddress = address;
    if (ParseIpAddress(net.m_strSubnetMask, address) && address != 0)
        record.netMask = address;
    return record;
}

// Downloads the configuration through a separate item, so the selected device's own record,
// password and download file are not touched. Needs m_expected as BuildFinalConfig filled it.
void CWizardIPBufferSalvataggioImpostazioniStep11::StartVerification() {
    DropVerification();
    auto item = std::make_shared<CNodrix>();
    item->m_pDevice = std::make_shared<DEVICE_RECORD>(FinalRecord());
    item->m_strUser = GetTransferUser();
    // The device's password is now the one the configuration gave it.
    for (const auto& [key, value] : m_expected)
        if (key == GetConfigKeyName(CFG_PASSWORD) && value && !value->empty())
            item->m_strPassword = *value;
    // Read into a file of its own: the working copy stays what was sent.
    item->m_strDownloadFile = GetTempFolder() + "/Verification.txt";
    // Set before the job starts, because the callback recognises its own download by comparing
    // against this pointer.
    m_pVerify = item;
    m_pVerifyPoster = std::make_shared<CQtTransferPoster>(
        this, [this](unsigned, int32_t nCode, std::shared_ptr<CNodrix> done) {
            // A check that was dropped or replaced no longer matches and must not write its result
            // on the page.
            if (done != m_pVerify)
                return;
            done->OnJobDone();
            OnVerificationDone(nCode);
        });
    item->StartJob(std::make_unique<CTransferJob>(JOB_DOWNLOAD, m_pVerifyPoster));
    // A job that was not queued is reported here as a failed connection, so the page shows a
    // result in this case too.
    if (!item->IsQueued())
        OnVerificationDone(HTTP_ERR_CANNOT_CONNECT);
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnVerificationDone(int32_t nCode) {
    // Copied before the reset below, which may release the item that holds the name.
    const std::string path = m_pVerify ? m_pVerify->m_strDownloadFile : std::string();
    m_pVerify.reset();
    std::string bytes;
    int err = 0;
    // A failed download, a missing path and an unreadable file all give the same warning; none of
    // them undoes the completed run.
    if (nCode != 0 || path.empty() || !ReadWholeFile(path, bytes, err)) {
        ShowVerification(LoadText(IDS_WIZ11_LBL_VERIFICA_NON_RAGGIUNGIBILE));
        RemoveFile(path);
        return;
    }
    RemoveFile(path);
    const ConfigMap stored = ParseConfigText(ConfigTextFromBytes(bytes.data(), bytes.size()));
    std::vector<std::string> differing;
    for (const auto& [key, value] : m_expected) {
        const auto it = stored.find(key);
        // A key planned with a value must be stored with exactly that value; a key planned without
        // a line must be missing on the device too. An empty stored value therefore differs from a
        // missing line.
        const bool same = value ? it != stored.end() && it->second == *value : it == stored.end();
        if (!same)
            differing.push_back(key);
    }
    if (differing.empty()) {
        ShowVerification(LoadText(IDS_WIZ11_LBL_VERIFICA_OK));
        return;
    }
    std::string keys;
    // Four differing keys A, B, C and D give "A, B, C, ..."; exactly three are listed without the
    // dots.
    for (std::size_t i = 0; i < differing.size() && i < VERIFY_KEYS_SHOWN; ++i)
        keys += (i ? ", " : "") + differing[i];
    if (differing.size() > VERIFY_KEYS_SHOWN)
        keys += ", ...";
    ShowVerification(QString::fromStdString(
        FormatTextTemplate(LoadText(IDS_WIZ11_LBL_VERIFICA_DIVERSA).toStdString(), {keys})));
}

void CWizardIPBufferSalvataggioImpostazioniStep11::ShowVerification(const QString& text) {
    QWidget* label = GetDlgItem(IDC_WIZ11_LBL_VERIFICA);
    SetDlgItemText(this, IDC_WIZ11_LBL_VERIFICA, text);
    // An empty text hides the line, which is how StartApply clears the previous result.
    label->setVisible(!text.isEmpty());
}

void CWizardIPBufferSalvataggioImpostazioniStep11::DropVerification() {
    if (m_pVerify)
        m_pVerify->CancelJob();
    // After the reset a late callback finds a different pointer and returns without effect.
    m_pVerify.reset();
}

// Loads the working copy, applies the answers, saves it and records what the device should hold
// afterwards. The order matters: m_expected is taken from the store after the answers are in it,
// and is left as it was if loading or saving fails.
bool CWizardIPBufferSalvataggioImpostazioniStep11::BuildFinalConfig() {
    CConfigStore store;
    if (!store.Load(store.GetPath()))
        return false;
    // A copy, so the password filled in below does not alter the answers held by the sheet.
    CWizardAnswers answers = m_pSheet->m_answers;
    // A password the user did not change is the one the device was reached
    // with: the one it took the address with, when it asked for its own.
    const CNodrix* item = m_pSheet->GetSelectedDevice();
    if (!answers.m_identity.m_bPasswordChanged && item)
        answers.m_identity.m_strPassword = item->m_strPassword;
    ApplyWizardAnswers(store, answers);
    if (!store.Save())
        return false;
    // What the device is to keep, for the check after its restart.
    const ConfigMap planned = ParseConfigText(store.GetText());
    // Emptied first, since a retry runs this again and would otherwise list each key twice.
    m_expected.clear();
    for (int key : kAnsweredKeys) {
        const auto it = planned.find(GetConfigKeyName(key));
        m_expected.emplace_back(GetConfigKeyName(key),
                                it == planned.end() ? std::optional<std::string>()
                                                    : std::optional<std::string>(it->second));
    }
    return true;
}

// Ends the run, marks the steps that did not complete and asks whether to retry. The stage check
// keeps a second failure from opening another message while the first is being handled.
void CWizardIPBufferSalvataggioImpostazioniStep11::ApplyFailed(int nReason) {
    if (m_nStage == STAGE::Failed)
        return;
    m_nStage = STAGE::Failed;
    // Must come before the message box, whose event loop would otherwise let the timers carry on
    // with the failed run.
    StopTimers();
    m_nFetchRequest = m_nUploadRequest = 0;
    m_bSendDue = false;
    m_pSheet->EndBusy();
    const QString inProgress = LoadText(IDS_WIZ11_LBL_STATO_IN_CORSO);
    // The step that failed is found from the status texts. Both are read before either is changed,
    // because the first branch overwrites the second status.
    const bool bFirst = GetDlgItemText(this, IDC_WIZ11_LBL_STATO_INVIO) == inProgress;
    const bool bSecond = GetDlgItemText(this, IDC_WIZ11_LBL_STATO_RIAVVIO) == inProgress;
    if (bFirst) {
        SetItemText(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_FALLITO);
        SetItemText(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_NON_ESEGUITO);
        GetDlgItem(IDC_WIZ11_ICO_INVIO_KO)->show();
        GetDlgItem(IDC_WIZ11_ICO_RIAVVIO_KO)->show();
    }
    if (bSecond) {
        SetItemText(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_FALLITO);
        GetDlgItem(IDC_WIZ11_ICO_RIAVVIO_KO)->show();
    }
    const QString text =
        LoadText(IDS_WIZ11_MSG_MANCATO_AGGIORNAMENTO_PART1) +
        LoadText(nReason == APPLY_FAILED_ADDRESS ? IDS_WIZ11_MSG_ERRORE_IMPOSTAZIONE_IP
                                                 : IDS_WIZ11_MSG_ERRORE_INVIO_CONFIGURAZIONE) +
        QStringLiteral("\n\n") + LoadText(IDS_WIZ11_MSG_MANCATO_AGGIORNAMENTO_PART2);
    if (ShowMessageBox(this, text, LoadText(IDS_WIZ11_MSG_TITOLO_ALLERT),
                       MBX_RETRYCANCEL | MBX_ICONWARNING) == IDRETRY) {
        // Retry starts again from the beginning, address assignment included when m_bDefaultConfig
        // is set.
        StartApply();
    } else {
        m_pSheet->EndDialog(0);
    }
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnWizardBack() {
    GoToPage(PAGE_STEP10);
}

// Leaves the stage, the request ids and running transfers as they are; callers that end a run
// reset those themselves.
void CWizardIPBufferSalvataggioImpostazioniStep11::StopTimers() {
    for (QTimer* t : {&m_tClock, &m_tStart, &m_tSend, &m_tRestart, &m_tPoll})
        t->stop();
}
