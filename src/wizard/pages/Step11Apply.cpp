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
#include "config/SendRules.h"
#include "config/TransferPosterQt.h"
#include "config/WizardAnswers.h"
#include "controls/Accessibility.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceMessage.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgInserimentoPassword.h"
#include "wizard/pages/AnswerNames.h"

#include <QProgressBar>
#include <QPushButton>

namespace {

// Timer ids of the page, as its clock and steps know them.
constexpr int TIMER_CLOCK = 0;
constexpr int TIMER_START = 4;

// The values the answers write, as the verification compares them.
constexpr int kAnsweredKeys[] = {
    CFG_SYSNAME, CFG_LOCATION,  CFG_PASSWORD, CFG_IP,          CFG_NETMASK,  CFG_GATEWAY,
    CFG_DNS1,    CFG_DNS2,      CFG_SPEED,    CFG_DATABIT,     CFG_PARITY,   CFG_STOPBIT,
    CFG_FLOW,    CFG_MAIL_FROM, CFG_MAIL_TO,  CFG_MAIL_SERVER, CFG_MAIL_HOST};

// How many differing answers the verification line names.
constexpr std::size_t VERIFY_KEYS_SHOWN = 3;

constexpr int kIcons[] = {IDC_WIZ11_ICO_ASSEGNA_OK, IDC_WIZ11_ICO_ASSEGNA_KO,
                          IDC_WIZ11_ICO_INVIO_OK,   IDC_WIZ11_ICO_INVIO_KO,
                          IDC_WIZ11_ICO_RIAVVIO_OK, IDC_WIZ11_ICO_RIAVVIO_KO,
                          IDC_WIZ11_ICO_FINE_OK,    IDC_WIZ11_ICO_FINE_KO};

// Each step's status and its failure icon.
constexpr std::pair<int, int> kSteps[] = {
    {IDC_WIZ11_LBL_STATO_ASSEGNA, IDC_WIZ11_ICO_ASSEGNA_KO},
    {IDC_WIZ11_LBL_STATO_INVIO, IDC_WIZ11_ICO_INVIO_KO},
    {IDC_WIZ11_LBL_STATO_RIAVVIO, IDC_WIZ11_ICO_RIAVVIO_KO},
};

} // namespace

CWizardIPBufferSalvataggioImpostazioniStep11::CWizardIPBufferSalvataggioImpostazioniStep11()
    : CWizardPage(IDD_WIZ11_SALVATAGGIO) {
    m_tPoll.setSingleShot(true);
    connect(&m_tPoll, &QTimer::timeout, this, [this] {
        if (m_nStage == STAGE::Addressed)
            PollAddress();
        else
            PollRestart();
    });
    for (auto [timer, id] :
         {std::pair<QTimer*, int>{&m_tClock, TIMER_CLOCK}, {&m_tStart, TIMER_START}}) {
        timer->setSingleShot(id != TIMER_CLOCK);
        timer->setTimerType(Qt::PreciseTimer);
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
    m_pProgress = GetDlgItemAs<QProgressBar>(IDC_WIZ11_PROGRESSO);
    if (auto* again = GetDlgItemAs<QPushButton>(IDC_WIZ11_CMD_CERCA)) {
        connect(again, &QPushButton::clicked, this,
                &CWizardIPBufferSalvataggioImpostazioniStep11::LookAgain, Qt::UniqueConnection);
        // Enter stays Finish, the sheet's default.
        again->setAutoDefault(false);
    }
    // The outcome is told as it appears (the steps' states tell themselves),
    // and so is the offer to look for a silent device again.
    for (int nId : {IDC_WIZ11_LBL_TERMINATA, IDC_WIZ11_LBL_VERIFICA, IDC_WIZ11_LBL_ATTIVITA,
                    IDC_WIZ11_CMD_CERCA})
        MakeLive(GetDlgItem(nId));
    StartApply();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::LoadTexts() {
    SetHeaderTexts(IDS_WIZ11_INTESTAZIONE_TITOLO, IDS_WIZ11_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ11_LBL_AGGIORNAMENTO, IDS_WIZ11_LBL_AGGIORNAMENTO_CONFIGURAZIONE);
    SetItemText(IDC_WIZ11_LBL_ASSEGNA, IDS_WIZ11_LBL_ASSEGNAZIONE);
    SetItemText(IDC_WIZ11_LBL_INVIO, IDS_WIZ11_LBL_INVIO_CONFIGURAZIONE);
    SetItemText(IDC_WIZ11_LBL_RIAVVIO, IDS_WIZ11_LBL_RIAVVIO_BUFFER);
    SetItemText(IDC_WIZ11_LBL_AVANZAMENTO, IDS_WIZ11_LBL_STATO_AVANZAMENTO);
    SetItemText(IDC_WIZ11_LBL_TERMINATA, IDS_WIZ11_LBL_CONFIGURAZIONE_TERMINATA);
    SetItemText(IDC_WIZ11_CMD_CERCA, IDS_WIZ11_CMD_CERCA_ANCORA);
}

void CWizardIPBufferSalvataggioImpostazioniStep11::StartApply() {
    m_pSheet->SetWizardButtons(PSWIZB_DISABLEDFINISH);
    EnableDlgItem(m_pSheet, IDCANCEL, false);
    if (CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController())
        ctl->SetNotifyTarget(this);
    LoadTexts();
    m_pSheet->BeginBusy();
    for (int nId : kIcons)
        GetDlgItem(nId)->hide();
    GetDlgItem(IDC_WIZ11_LBL_TERMINATA)->hide();
    GetDlgItem(IDC_WIZ11_CMD_CERCA)->hide();
    // Giving the address is a step only for a device without one.
    GetDlgItem(IDC_WIZ11_LBL_ASSEGNA)->setVisible(m_pSheet->m_bDefaultConfig);
    GetDlgItem(IDC_WIZ11_LBL_STATO_ASSEGNA)->setVisible(m_pSheet->m_bDefaultConfig);
    DropVerification();
    ShowVerification(QString());
    ShowActivity(nullptr, {});
    // A step's status is empty until the step begins (never the template's
    // placeholder), and empty again for a retry.
    for (auto [nStatus, nIcon] : kSteps)
        SetDlgItemText(this, nStatus, QString());
    m_pProgress->show();
    GetDlgItem(IDC_WIZ11_LBL_AVANZAMENTO)->show();
    m_pProgress->setRange(0, CLOCK_TICKS);
    m_pProgress->setValue(0);
    StopTimers();
    m_nStage = STAGE::Idle;
    m_nFetchRequest = m_nUploadRequest = 0;
    m_missing.clear();
    m_bNewPassword = false;
    m_tStart.start(TimingMs(TIMING_APPLY_START_MS));
}

void CWizardIPBufferSalvataggioImpostazioniStep11::RunApply() {
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    if (!ctl) {
        ApplyFailed(APPLY_FAILED_SEND);
        return;
    }
    ctl->SetWaitVisible(false);
    m_tClock.start(TimingMs(TIMING_APPLY_TICK_MS));
    if (!m_pSheet->m_bDefaultConfig) {
        SendFinalConfig();
        return;
    }
    for (;;) {
        uint32_t address = 0, mask = 0;
        m_pSheet->GetAddressAndMask(address, mask);
        CNodrix* item = m_pSheet->GetSelectedDevice();
        SetItemText(IDC_WIZ11_LBL_STATO_ASSEGNA, IDS_WIZ11_LBL_STATO_IN_CORSO);
        ShowActivity(IDS_WIZ11_LBL_ASSEGNAZIONE_IN_CORSO,
                     {FormatIpAddress(HostToNetworkAddress(address)),
                      item && item->m_pDevice ? FormatPhysicalAddress(*item->m_pDevice) : "-"});
        m_nStage = STAGE::Assigning;
        const int rc = ctl->AssignAddress(address, mask, item, m_strAccessPassword);
        if (m_nStage != STAGE::Assigning)
            return; // the page was left or failed meanwhile
        if (rc == 0) {
            // The password the device took for its address is its own: the
            // upload needs it too.
            item = m_pSheet->GetSelectedDevice();
            if (item && !m_strAccessPassword.empty())
                item->m_strPassword = m_strAccessPassword;
            SetItemText(IDC_WIZ11_LBL_STATO_ASSEGNA, IDS_WIZ11_LBL_STATO_COMPLETATO);
            GetDlgItem(IDC_WIZ11_ICO_ASSEGNA_OK)->show();
            const DEVICE_RECORD there = AssignedRecord();
            SetBannerDevice(there);
            ShowActivity(
                IDS_WIZ11_LBL_ATTESA_INDIRIZZO,
                {FormatIpAddress(there.ipAddress), WholeSeconds(TIMING_APPLY_RESTART_WAIT_MS)});
            m_nStage = STAGE::Addressed;
            m_waitTime.start();
            m_tPoll.start(TimingMs(TIMING_APPLY_POLL_MS));
            return;
        }
        if (rc != DEVICE_STATUS_INVALID_PASSWORD) {
            ApplyFailed(APPLY_FAILED_ADDRESS);
            return;
        }
        // The device wants its own password for the new address.
        m_tClock.stop();
        CDlgInserimentoPassword dlg(this);
        if (dlg.DoModal() != IDOK) {
            ApplyFailed(APPLY_FAILED_ADDRESS);
            return;
        }
        m_strAccessPassword = dlg.GetPassword();
        m_pProgress->setValue(std::max(0, m_pProgress->value() - 1));
        m_tClock.start(TimingMs(TIMING_APPLY_TICK_MS));
    }
}

void CWizardIPBufferSalvataggioImpostazioniStep11::PollAddress() {
    const DEVICE_RECORD there = AssignedRecord();
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    // The connection test dispatches events while it waits.
    const bool bThere = ctl && ctl->IsReachable(there);
    if (m_nStage != STAGE::Addressed)
        return;
    // A device that never comes up there still gets its try: the fetch
    // falls back on the defaults, the upload tells the failure.
    if (bThere || m_waitTime.elapsed() >= TimingMs(TIMING_APPLY_RESTART_WAIT_MS))
        StartFetch();
    else
        m_tPoll.start(TimingMs(TIMING_APPLY_POLL_MS));
}

void CWizardIPBufferSalvataggioImpostazioniStep11::StartFetch() {
    CNodrix* item = m_pSheet->GetSelectedDevice();
    uint32_t address = 0, mask = 0;
    m_pSheet->GetAddressAndMask(address, mask);
    m_nStage = STAGE::Fetching;
    ShowActivity(IDS_WIZ11_LBL_LETTURA_CONFIGURAZIONE,
                 {FormatIpAddress(HostToNetworkAddress(address))});
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    // The password the device took for its address opens its web side too.
    const bool bStarted = ctl && ctl->RetrieveByAddress(address, m_strAccessPassword);
    if (m_nStage != STAGE::Fetching)
        return;
    m_nFetchRequest = bStarted ? ctl->GetLastRequest() : 0;
    if (item && item->m_pDevice) {
        // The upload goes to the new address.
        item->m_pDevice->ipAddress = HostToNetworkAddress(address);
        item->m_pDevice->netMask = HostToNetworkAddress(mask);
    }
    // The configuration fetched from the new address is the base of the
    // final one: send once its download has ended.
    if (m_nFetchRequest == 0)
        SendFinalConfig();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnTimer(int nId) {
    m_pSheet->SetWizardButtons(m_nStage == STAGE::Done ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH);
    if (nId == TIMER_START)
        RunApply();
    else
        OnClockTick();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnClockTick() {
    // The clock drives the bar only: the steps' statuses follow what really
    // happens, and the bar stays full while the device is still awaited.
    const int nBefore = m_pProgress->value();
    m_pProgress->setValue(std::min(nBefore + 1, CLOCK_TICKS));
    if (nBefore >= CLOCK_TICKS - 1)
        m_tClock.stop();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::SendFinalConfig() {
    m_nStage = STAGE::Sending;
    SetItemText(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
    CNodrix* item = m_pSheet->GetSelectedDevice();
    ShowActivity(IDS_WIZ11_LBL_INVIO_A,
                 {item && item->m_pDevice ? FormatIpAddress(item->m_pDevice->ipAddress) : "-"});
    if (!BuildFinalConfig()) {
        ApplyFailed(APPLY_FAILED_SEND);
        return;
    }
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    if (!ctl || ctl->UploadConfiguration(item, CConfigStore().GetPath()) == 0) {
        ApplyFailed(APPLY_FAILED_SEND);
        return;
    }
    m_nUploadRequest = ctl->GetLastRequest();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::TransferEnded(const TRANSFER_RESULT& result) {
    // A transfer that an earlier page left running is none of this page's.
    if (result.nRequest == 0)
        return;
    if (result.nRequest == m_nFetchRequest) {
        m_nFetchRequest = 0;
        // The default configuration stands in for one that could not be
        // fetched; a failure other than the password is a failure to send.
        if (result.nCode != 0 && !result.IsCancelled() && !result.IsAccessRefused()) {
            ApplyFailed(APPLY_FAILED_SEND, result.strError);
            return;
        }
        if (m_nStage == STAGE::Fetching)
            SendFinalConfig();
        return;
    }
    if (result.nRequest != m_nUploadRequest || m_nStage != STAGE::Sending)
        return;
    m_nUploadRequest = 0;
    if (result.nCode != 0)
        ApplyFailed(APPLY_FAILED_SEND, result.strError);
    else
        OnUploadDone();
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnUploadDone() {
    m_nStage = STAGE::Rebooting;
    SetItemText(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_COMPLETATO);
    GetDlgItem(IDC_WIZ11_ICO_INVIO_OK)->show();
    SetItemText(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
    // From now on the device is on its way to its final address.
    m_verifyRecord = FinalRecord();
    SetBannerDevice(m_verifyRecord);
    ShowActivity(IDS_WIZ11_LBL_ATTESA_RIAVVIO, {FormatIpAddress(m_verifyRecord.ipAddress),
                                                WholeSeconds(CLOCK_TICKS * TIMING_APPLY_TICK_MS)});
    m_waitTime.start();
    m_tPoll.start(TimingMs(TIMING_APPLY_SETTLE_MS));
}

void CWizardIPBufferSalvataggioImpostazioniStep11::PollRestart() {
    if (m_nStage != STAGE::Rebooting)
        return;
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    // The connection test dispatches events while it waits.
    const bool bBack = ctl && ctl->IsReachable(m_verifyRecord);
    if (m_nStage != STAGE::Rebooting)
        return;
    if (bBack) {
        SetItemText(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_COMPLETATO);
        GetDlgItem(IDC_WIZ11_ICO_RIAVVIO_OK)->show();
        StartVerification(m_verifyRecord);
        return;
    }
    // A device gets as long as the page's whole clock, counted from its upload.
    if (m_waitTime.elapsed() < TimingMs(CLOCK_TICKS * TIMING_APPLY_TICK_MS)) {
        m_tPoll.start(TimingMs(TIMING_APPLY_POLL_MS));
        return;
    }
    SetItemText(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_NON_RIPRESO);
    GetDlgItem(IDC_WIZ11_ICO_RIAVVIO_KO)->show();
    ShowOutcome(OUTCOME::NoAnswer);
}

void CWizardIPBufferSalvataggioImpostazioniStep11::ShowOutcome(OUTCOME nOutcome,
                                                               const std::string& detail) {
    m_nStage = STAGE::Done;
    m_tClock.stop();
    m_tPoll.stop();
    // The bar says the procedure ended, however far the clock had come; then
    // it goes with its caption and the read-back's line takes its place.
    m_pProgress->setValue(CLOCK_TICKS);
    m_pProgress->hide();
    GetDlgItem(IDC_WIZ11_LBL_AVANZAMENTO)->hide();
    m_pSheet->SetWizardButtons(PSWIZB_FINISH);
    m_pSheet->EndBusy();
    // What was sent stays sent: every other outcome is a warning, never a
    // failure, and Finish stays enabled. Only a verified configuration is
    // called complete.
    const char* key = IDS_WIZ11_LBL_VERIFICA_NON_RAGGIUNGIBILE;
    switch (nOutcome) {
    case OUTCOME::Verified:
        key = IDS_WIZ11_LBL_VERIFICA_OK;
        break;
    case OUTCOME::Incomplete:
        key = IDS_WIZ11_LBL_VERIFICA_INCOMPLETA;
        break;
    case OUTCOME::Differs:
        key = IDS_WIZ11_LBL_VERIFICA_DIVERSA;
        break;
    case OUTCOME::OldPassword:
        key = IDS_WIZ11_LBL_VERIFICA_PASSWORD_VECCHIA;
        break;
    case OUTCOME::Refused:
        key = IDS_WIZ11_LBL_VERIFICA_RIFIUTATA;
        break;
    case OUTCOME::NoAnswer:
        break;
    }
    ShowVerification(
        QString::fromStdString(FormatTextTemplate(LoadText(key).toStdString(), {detail})));
    const bool bVerified = nOutcome == OUTCOME::Verified;
    GetDlgItem(IDC_WIZ11_LBL_TERMINATA)->setVisible(bVerified);
    GetDlgItem(IDC_WIZ11_ICO_FINE_OK)->setVisible(bVerified);
    const bool bSilent = nOutcome == OUTCOME::NoAnswer;
    if (m_verifyRecord.ipAddress == 0)
        m_verifyRecord = FinalRecord();
    const std::string address = FormatIpAddress(m_verifyRecord.ipAddress);
    if (bSilent) {
        ShowActivity(IDS_WIZ11_LBL_INDIRIZZO_SENZA_RISPOSTA, {address});
    } else {
        ShowActivity(IDS_WIZ11_LBL_INDIRIZZO_FINALE, {address});
        SetBannerDevice(m_verifyRecord);
    }
    // After the lines, as a screen reader tells them: the offer comes last.
    GetDlgItem(IDC_WIZ11_CMD_CERCA)->setVisible(bSilent);
}

void CWizardIPBufferSalvataggioImpostazioniStep11::LookAgain() {
    CWinEtherCfgDlg* ctl = m_pSheet->GetDeviceController();
    if (m_nStage != STAGE::Done || !ctl)
        return;
    m_nStage = STAGE::Searching;
    GetDlgItem(IDC_WIZ11_CMD_CERCA)->hide();
    ShowVerification(QString());
    m_pSheet->SetWizardButtons(PSWIZB_DISABLEDFINISH);
    m_pSheet->BeginBusy();
    DEVICE_RECORD record = FinalRecord();
    // A device found by its MAC address is asked where it answers the
    // discovery; one reached by a typed address is asked there again.
    if (IsPhysicalAddressKnown(record)) {
        ShowActivity(IDS_WIZ11_LBL_RICERCA, {WholeSeconds(TIMING_DISCOVERY_WINDOW_MS)});
        const std::optional<DEVICE_RECORD> found = ctl->LocateDevice(record);
        if (m_nStage != STAGE::Searching)
            return;
        if (!found) {
            ShowOutcome(OUTCOME::NoAnswer);
            ShowActivity(IDS_WIZ11_LBL_NON_TROVATO, {});
            return;
        }
        if (found->ipAddress != 0) {
            record.ipAddress = found->ipAddress;
            record.netMask = found->netMask;
        }
    }
    m_verifyRecord = record;
    const bool bThere = ctl->IsReachable(record);
    if (m_nStage != STAGE::Searching)
        return;
    if (!bThere) {
        ShowOutcome(OUTCOME::NoAnswer);
        return;
    }
    StartVerification(record);
}

DEVICE_RECORD CWizardIPBufferSalvataggioImpostazioniStep11::AssignedRecord() const {
    uint32_t address = 0, mask = 0;
    m_pSheet->GetAddressAndMask(address, mask);
    DEVICE_RECORD record = FinalRecord();
    record.ipAddress = HostToNetworkAddress(address);
    return record;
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

void CWizardIPBufferSalvataggioImpostazioniStep11::StartVerification(const DEVICE_RECORD& record) {
    DropVerification();
    m_nStage = STAGE::Verifying;
    m_verifyRecord = record;
    ShowActivity(IDS_WIZ11_LBL_RILETTURA, {FormatIpAddress(record.ipAddress)});
    auto item = std::make_shared<CNodrix>();
    item->m_pDevice = std::make_shared<DEVICE_RECORD>(record);
    item->m_strUser = GetTransferUser();
    // The device's password is now the one the configuration gave it.
    for (const auto& [key, value] : m_expected)
        if (key == GetConfigKeyName(CFG_PASSWORD) && value && !value->empty())
            item->m_strPassword = *value;
    // Read into a file of its own: the working copy stays what was sent.
    item->m_strDownloadFile = GetTempFolder() + "/Verification.txt";
    m_pVerify = item;
    m_pVerifyPoster = std::make_shared<CQtTransferPoster>(
        this, [this](unsigned, int32_t nCode, std::shared_ptr<CNodrix> done) {
            if (done != m_pVerify)
                return;
            done->OnJobDone();
            OnVerificationDone(nCode);
        });
    item->StartJob(std::make_unique<CTransferJob>(JOB_DOWNLOAD, m_pVerifyPoster));
    if (!item->IsQueued())
        OnVerificationDone(HTTP_ERR_CANNOT_CONNECT);
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnVerificationDone(int32_t nCode) {
    const std::string path = m_pVerify ? m_pVerify->m_strDownloadFile : std::string();
    m_pVerify.reset();
    if (m_nStage != STAGE::Verifying)
        return;
    std::string bytes;
    int err = 0;
    const bool bRead = nCode == 0 && !path.empty() && ReadWholeFile(path, bytes, err);
    RemoveFile(path);
    if (!bRead) {
        // A refusal is an answer: the device is there, with another password.
        if (IsAccessRefused(nCode))
            ShowOutcome(m_bNewPassword ? OUTCOME::OldPassword : OUTCOME::Refused);
        else
            ShowOutcome(OUTCOME::NoAnswer);
        return;
    }
    const ConfigMap stored = ParseConfigText(ConfigTextFromBytes(bytes.data(), bytes.size()));
    std::vector<std::string> differing;
    for (const auto& [key, value] : m_expected) {
        const auto it = stored.find(key);
        const bool same = value ? it != stored.end() && it->second == *value : it == stored.end();
        if (!same)
            differing.push_back(key);
    }
    if (!differing.empty()) {
        const bool bMore = differing.size() > VERIFY_KEYS_SHOWN;
        differing.resize(std::min(differing.size(), VERIFY_KEYS_SHOWN));
        ShowOutcome(OUTCOME::Differs, AnswerNames(differing) + (bMore ? ", ..." : ""));
    } else if (!m_missing.empty()) {
        ShowOutcome(OUTCOME::Incomplete, AnswerNames(m_missing));
    } else {
        ShowOutcome(OUTCOME::Verified);
    }
}

void CWizardIPBufferSalvataggioImpostazioniStep11::ShowVerification(const QString& text) {
    QWidget* label = GetDlgItem(IDC_WIZ11_LBL_VERIFICA);
    SetDlgItemText(this, IDC_WIZ11_LBL_VERIFICA, text);
    // An empty text hides the line, which is how StartApply clears the previous result.
    label->setVisible(!text.isEmpty());
}

void CWizardIPBufferSalvataggioImpostazioniStep11::ShowActivity(
    const char* key, const std::vector<std::string>& values) {
    const QString text =
        key ? QString::fromStdString(FormatTextTemplate(LoadText(key).toStdString(), values))
            : QString();
    SetDlgItemText(this, IDC_WIZ11_LBL_ATTIVITA, text);
    GetDlgItem(IDC_WIZ11_LBL_ATTIVITA)->setVisible(!text.isEmpty());
}

void CWizardIPBufferSalvataggioImpostazioniStep11::DropVerification() {
    if (m_pVerify)
        m_pVerify->CancelJob();
    // After the reset a late callback finds a different pointer and returns without effect.
    m_pVerify.reset();
}

bool CWizardIPBufferSalvataggioImpostazioniStep11::BuildFinalConfig() {
    CConfigStore store;
    if (!store.Load(store.GetPath()))
        return false;
    CWizardAnswers answers = m_pSheet->m_answers;
    // A password the user did not change is the one the device was reached
    // with: the one it took the address with, when it asked for its own.
    const CNodrix* item = m_pSheet->GetSelectedDevice();
    answers.m_identity.m_strPassword = m_pSheet->PasswordToKeep(store);
    m_missing = ApplyWizardAnswers(store, answers);
    if (!store.Save())
        return false;
    // What the device is to keep, for the check after its restart.
    const ConfigMap planned = ParseConfigText(store.GetText());
    m_expected.clear();
    for (int key : kAnsweredKeys) {
        const auto it = planned.find(GetConfigKeyName(key));
        m_expected.emplace_back(GetConfigKeyName(key),
                                it == planned.end() ? std::optional<std::string>()
                                                    : std::optional<std::string>(it->second));
    }
    const auto password = planned.find(GetConfigKeyName(CFG_PASSWORD));
    m_bNewPassword = item && password != planned.end() && !password->second.empty() &&
                     password->second != item->m_strPassword;
    return true;
}

void CWizardIPBufferSalvataggioImpostazioniStep11::ApplyFailed(int nReason,
                                                               const std::string& reason) {
    if (m_nStage == STAGE::Failed)
        return;
    m_nStage = STAGE::Failed;
    StopTimers();
    m_nFetchRequest = m_nUploadRequest = 0;
    m_pSheet->EndBusy();
    // Only the step that was under way failed; a later one was never tried
    // and keeps its empty status.
    const QString inProgress = LoadText(IDS_WIZ11_LBL_STATO_IN_CORSO);
    for (auto [nStatus, nIcon] : kSteps)
        if (GetDlgItemText(this, nStatus) == inProgress) {
            SetItemText(nStatus, IDS_WIZ11_LBL_STATO_FALLITO);
            GetDlgItem(nIcon)->show();
        }
    ShowActivity(nullptr, {});
    QString text =
        LoadText(IDS_WIZ11_MSG_MANCATO_AGGIORNAMENTO_PART1) +
        LoadText(nReason == APPLY_FAILED_ADDRESS ? IDS_WIZ11_MSG_ERRORE_IMPOSTAZIONE_IP
                                                 : IDS_WIZ11_MSG_ERRORE_INVIO_CONFIGURAZIONE);
    if (!reason.empty())
        text += QLatin1Char('\n') +
                QString::fromStdString(FormatTextTemplate(
                    LoadText(IDS_WIZ11_MSG_RISPOSTA_DISPOSITIVO).toStdString(), {reason}));
    text += QStringLiteral("\n\n") + LoadText(IDS_WIZ11_MSG_MANCATO_AGGIORNAMENTO_PART2);
    if (ShowMessageBox(this, text, LoadText(IDS_WIZ11_MSG_TITOLO_ALLERT),
                       MBX_RETRYCANCEL | MBX_ICONWARNING) == IDRETRY) {
        StartApply();
    } else {
        // The device was not updated: the program ends with a failure.
        m_pSheet->m_nExitCode = 1;
        m_pSheet->EndDialog(0);
    }
}

void CWizardIPBufferSalvataggioImpostazioniStep11::OnWizardBack() {
    GoToPage(PAGE_STEP10);
}

void CWizardIPBufferSalvataggioImpostazioniStep11::StopTimers() {
    for (QTimer* t : {&m_tClock, &m_tStart, &m_tPoll})
        t->stop();
}
