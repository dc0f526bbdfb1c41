/*
 * Shows the wizard's answers as rows and builds the same content as a text the user can save.
 * EnterPage does most of the work: it reads the sheet's settings, turns empty values and codes
 * into readable text, fills the rows and composes m_strSummary from the same strings, so that page
 * and file agree. SaveSummary only writes that text out, so EnterPage must have run before it. The
 * page also borrows the sheet's Next button: EnterPage keeps its caption and OnWizardBack puts it
 * back. Nothing is sent to the device from here.
 */
#include "wizard/pages/Step10Summary.h"

#include "app/Settings.h"
#include "app/TextTemplate.h"
#include "config/ConfigFile.h"
#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/Nodrix.h"
#include "discovery/DeviceFormats.h"
#include "resources/DialogTemplates.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/AnswerNames.h"
#include "wizard/pages/Step6_7Serial.h"
#include "wizard/pages/Step7AlarmMode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <tuple>

namespace {

constexpr char FILE_NAME_FORBIDDEN[] = "\\/:*?\"<>|";
constexpr char SAVE_PATTERN[] = " (*.txt)";
// The place of the note under the last row, beside the save button, in
// dialog units (as the template has it).
constexpr int NOTE_X = 14;
constexpr int NOTE_Y = 160;
constexpr int NOTE_CX = 218;

std::string OrDash(const std::string& value) {
    return value.empty() ? "-" : value;
}

// The language text as UTF-8, the form in which the templates are filled and the summary is kept.
std::string Text(const char* key) {
    return LoadText(key).toStdString();
}

// The code is compared as text with the decimal form of each constant. One that matches none is
// returned as it stands, so that an unexpected setting stays visible.
std::string ParityText(const std::string& code) {
    if (code == std::to_string(SERIAL_PARITY_NONE))
        return Text(IDS_WIZ10_LBL_PARITA_NESSUNA);
    if (code == std::to_string(SERIAL_PARITY_ODD))
        return Text(IDS_WIZ10_LBL_PARITA_DISPARI);
    if (code == std::to_string(SERIAL_PARITY_EVEN))
        return Text(IDS_WIZ10_LBL_PARITA_PARI);
    return code;
}

std::string HandshakeText(const std::string& code) {
    if (code == std::to_string(SERIAL_FLOW_NONE))
        return Text(IDS_WIZ10_LBL_HANDSHAKE_NESSUNO);
    if (code == std::to_string(SERIAL_FLOW_SOFTWARE))
        return Text(IDS_WIZ10_LBL_HANDSHAKE_SOFTWARE);
    if (code == std::to_string(SERIAL_FLOW_HARDWARE))
        return Text(IDS_WIZ10_LBL_HANDSHAKE_HARDWARE);
    return code;
}

std::string StopBitsText(const std::string& code) {
    return SerialWordOfCode(SERIAL_STOPBITS_WORDS, code);
}

// The model, the address it was reached at and the MAC address of the chosen
// device; "-" for what is unknown (a typed address has no MAC address, a new
// device no address).
std::tuple<std::string, std::string, std::string> DeviceNames(const CNodrix* device) {
    // A device entry may exist without a record, which counts as unknown just like no device at
    // all.
    const DEVICE_RECORD* record = device ? device->m_pDevice.get() : nullptr;
    if (!record)
        return {"-", "-", "-"};
    return {OrDash(GetModelName(*record)),
            record->ipAddress ? FormatIpAddress(record->ipAddress) : "-",
            IsPhysicalAddressKnown(*record) ? FormatPhysicalAddress(*record) : "-"};
}

} // namespace

std::string SummaryFileName(const std::string& defaultName, const std::string& systemName) {
    // Without a forbidden character find_first_of gives npos and substr takes the whole name. With
    // "Config" as the default, "Lab/3" gives "Config - Lab.txt" and "/3" gives "Config.txt".
    const std::string part = systemName.substr(0, systemName.find_first_of(FILE_NAME_FORBIDDEN));
    return part.empty() ? defaultName + ".txt" : defaultName + " - " + part + ".txt";
}

std::string SummaryFileBytes(const std::string& summary, const char* lineEnd) {
    std::string bytes;
    // The extra sixteenth is room for the second byte of a two-byte line end as long as lines
    // average 16 bytes or more; with shorter lines the string just grows.
    bytes.reserve(summary.size() + summary.size() / 16);
    for (char c : summary) {
        if (c == '\n')
            bytes += lineEnd;
        else
            bytes += c;
    }
    return bytes;
}

QString SummaryFolder() {
#ifdef _WIN32
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    return QDir::homePath();
#endif
}

CWizardIPBufferRiepilogoDeiDatiStep10::CWizardIPBufferRiepilogoDeiDatiStep10()
    : CWizardPage(IDD_WIZ10_RIEPILOGO) {}

void CWizardIPBufferRiepilogoDeiDatiStep10::OnInitDialog() {
    if (auto* save = GetDlgItemAs<QPushButton>(IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE)) {
        // UniqueConnection keeps one click from saving twice when the dialog is initialised again.
        connect(save, &QPushButton::clicked, this,
                &CWizardIPBufferRiepilogoDeiDatiStep10::SaveSummary, Qt::UniqueConnection);
        // Enter is "Save >", the sheet's default, even with the focus here.
        save->setAutoDefault(false);
    }
    EnterPage();
}

void CWizardIPBufferRiepilogoDeiDatiStep10::SetValue(int nId, const std::string& text) {
    SetDlgItemText(this, nId, QString::fromStdString(text));
}

void CWizardIPBufferRiepilogoDeiDatiStep10::EnterPage() {
    if (ReinitIfMarked())
        return;
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    LoadTexts();

    // The caption kept is never the relabelled one, so Back always restores
    // the earlier caption, however often the user came here.
    const QString save = LoadText(IDS_WIZ10_CMD_SALVA);
    const QString caption = GetDlgItemText(m_pSheet, ID_WIZNEXT);
    if (caption != save)
        m_strNextCaption = caption;
    SetDlgItemText(m_pSheet, ID_WIZNEXT, save);

    std::string ip, mask, gateway, dns1, dns2;
    m_pSheet->GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    // The dash replaces the empty value itself, because the rows and the summary below both use
    // these strings.
    ip = OrDash(ip);
    mask = OrDash(mask);
    gateway = OrDash(gateway);
    dns1 = OrDash(dns1);
    dns2 = OrDash(dns2);
    SetValue(IDC_WIZ10_VAL_INDIRIZZO_IP, ip);
    SetValue(IDC_WIZ10_VAL_SUBNET_MASK, mask);
    SetValue(IDC_WIZ10_VAL_GATEWAY, gateway);
    SetValue(IDC_WIZ10_VAL_DNS_PRIMARIO, dns1);
    SetValue(IDC_WIZ10_VAL_DNS_SECONDARIO, dns2);

    // Alarms off read once, on the server's row, and in one line of the file.
    std::string sender, recipient, server, alarms;
    // The mail settings arrive as sender, recipient, server, while the template below takes
    // server, recipient, sender. All are plain strings, so the compiler would not notice a swap.
    m_pSheet->GetMailSettings(sender, recipient, server);
    const bool bAlarms = m_pSheet->GetAlarmMode() != ALARM_OFF;
    if (bAlarms) {
        server = OrDash(server);
        recipient = OrDash(recipient);
        sender = OrDash(sender);
        alarms = FormatTextTemplate(Text(IDS_WIZ10_LBL_TAMPLATE_FILE_ALLARMI),
                                    {server, recipient, sender});
    } else {
        server = Text(IDS_WIZ10_LBL_ALLARMI_DISATTIVATI);
        alarms = "    " + server + "\n";
    }
    // Off, the server's row says so under the section's heading, its own
    // caption hidden: a screen reader reads it with the heading.
    QWidget* serverValue = GetDlgItem(IDC_WIZ10_VAL_MAIL_SERVER);
    serverValue->setAccessibleName(
        GetDlgItem(bAlarms ? IDC_WIZ10_LBL_MAIL_SERVER : IDC_WIZ10_LBL_ALLARMI)->accessibleName());
    SetValue(IDC_WIZ10_VAL_MAIL_SERVER, server);
    SetValue(IDC_WIZ10_VAL_MAIL_DESTINATARIO, recipient);
    SetValue(IDC_WIZ10_VAL_MAIL_MITTENTE, sender);
    // Set in both directions on each entry: the user can go back, switch the alarms on and return,
    // and rows hidden the last time must show again.
    for (int nId : {IDC_WIZ10_LBL_MAIL_SERVER, IDC_WIZ10_LBL_MAIL_DESTINATARIO,
                    IDC_WIZ10_VAL_MAIL_DESTINATARIO, IDC_WIZ10_LBL_MAIL_MITTENTE,
                    IDC_WIZ10_VAL_MAIL_MITTENTE})
        GetDlgItem(nId)->setVisible(bAlarms);

    std::string speed, dataBits, parity, stopBits, handshake;
    m_pSheet->GetSerialSettings(speed, dataBits, parity, stopBits, handshake);
    // Speed and data bits are shown as stored; the other three are codes and need words.
    const std::string serial = FormatTextTemplate(
        Text(IDS_WIZ10_LBL_RIEPILOGO_PAR_SERIALE),
        {speed, dataBits, ParityText(parity), StopBitsText(stopBits), HandshakeText(handshake)});
    SetValue(IDC_WIZ10_VAL_SERIALE, serial);

    std::string name, location, password;
    m_pSheet->GetIdentity(name, location, password);
    // The password the file gets: none, the factory one named as such, or
    // one of its own, masked.
    CConfigStore store;
    // PasswordToKeep needs the loaded configuration, and Step11 calls it too when it builds the
    // final one, so the page tells of the password that will be written. Without a readable
    // configuration the typed password has to do.
    const std::string kept =
        store.Load(store.GetPath()) ? m_pSheet->PasswordToKeep(store) : password;
    // A password of its own with 6 bytes shows as ******. The summary gets this same text, not the
    // password behind it.
    const std::string passwordShown = kept.empty() ? Text(IDS_WIZ10_LBL_PWD_NON_IMPOSTATA)
                                      : kept == GetFactoryPassword()
                                          ? Text(IDS_WIZ10_LBL_PWD_FABBRICA)
                                          : std::string(kept.size(), '*');
    SetValue(IDC_WIZ10_VAL_NOME_SISTEMA, name);
    SetValue(IDC_WIZ10_VAL_UBICAZIONE, location);
    SetValue(IDC_WIZ10_VAL_PASSWORD, passwordShown);

    const auto [model, address, mac] = DeviceNames(m_pSheet->GetSelectedDevice());
    const std::string date =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    // The values are told apart by position only, so their order has to follow the template's.
    // address is where the device was reached, ip the one chosen for it. The date is that of this
    // entry to the page, not of a later save.
    m_strSummary = FormatTextTemplate(Text(IDS_WIZ10_LBL_TAMPLATE_FILE_RIEPILOGO_CONFIG),
                                      {date, model, address, mac, name, location, passwordShown, ip,
                                       mask, gateway, dns1, dns2, serial, alarms});

    // What the device has no setting for is not sent: said here, before.
    const std::string missing = MissingSettingsText();
    SetValue(IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE, missing);
    // The save hint and the note share one place under the rows, so just one of them is visible.
    // PlaceNote comes after the text is set, because it measures that text.
    GetDlgItem(IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE)->setVisible(!missing.empty());
    GetDlgItem(IDC_WIZ10_LBL_SALVA_CONFIGURAZIONE)->setVisible(missing.empty());
    PlaceNote(missing.empty() ? IDC_WIZ10_LBL_SALVA_CONFIGURAZIONE
                              : IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE);
    // Added behind the filled template, so that the saved file names the settings that are not
    // sent as well.
    if (!missing.empty())
        m_strSummary += "\n" + missing + "\n";
}

void CWizardIPBufferRiepilogoDeiDatiStep10::PlaceNote(int nId) {
    // As many lines as the text wraps to, from the template's place down;
    // a text longer than the page has room for makes the page, and with it
    // the sheet, taller.
    auto* note = GetDlgItemAs<QLabel>(nId);
    // Dialog units depend on the page's font, so the place is worked out anew on each call.
    const DialogUnits du = DialogBaseUnits(font());
    const QRect place = du.Map(NOTE_X, NOTE_Y, NOTE_CX, WIZARD_PAGE_CY - NOTE_Y);
    note->setGeometry(place.x(), place.y(), place.width(),
                      std::max(place.height(), note->heightForWidth(place.width())));
    // QRect::bottom is the last pixel row inside, hence the + 1: a note at 300 with height 40 ends
    // at 339 and needs 340. Setting the minimum on each call also lets it return to the template's
    // height after a long note.
    setMinimumHeight(std::max(du.Y(WIZARD_PAGE_CY), note->geometry().bottom() + 1));
    // EnterPage also runs from OnInitDialog, when another page may still be the active one;
    // FitActivePage would then fit that page instead.
    if (m_pSheet->GetActiveIndex() == PAGE_STEP10)
        m_pSheet->FitActivePage();
}

// Finds these settings by a dry run: the answers are applied to a local store that is never saved,
// and ApplyWizardAnswers returns the keys it had no setting for. Step11 makes the same call on the
// store that it does save.
std::string CWizardIPBufferRiepilogoDeiDatiStep10::MissingSettingsText() const {
    // A device without an address is read only once it has one.
    if (m_pSheet->m_bDefaultConfig)
        return Text(IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE_DOPO);
    CConfigStore store;
    // Without a configuration to compare with there is no note, and the page shows the save hint
    // instead.
    if (!store.Load(store.GetPath()))
        return {};
    const std::string names = AnswerNames(ApplyWizardAnswers(store, m_pSheet->m_answers));
    return names.empty() ? std::string()
                         : FormatTextTemplate(Text(IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE), {names});
}

// Sets the header and the fixed labels only. The values, the Next caption, the note of missing
// settings and m_strSummary come from EnterPage, so a call of this method alone leaves them as
// they were.
void CWizardIPBufferRiepilogoDeiDatiStep10::LoadTexts() {
    SetHeaderTexts(IDS_WIZ10_INTESTAZIONE_TITOLO, IDS_WIZ10_INTESTAZIONE_DESCRIZIONE);
    const std::pair<int, const char*> labels[] = {
        {IDC_WIZ10_LBL_SISTEMA, IDS_WIZ10_LBL_RIEPILOGO_PARAMETRI_SISTEMA},
        {IDC_WIZ10_LBL_NOME_SISTEMA, IDS_WIZ10_PARAMETRO_NOME_SISTEMA},
        {IDC_WIZ10_LBL_UBICAZIONE, IDS_WIZ10_PARAMETRO_UBICAZIONE},
        {IDC_WIZ10_LBL_PASSWORD, IDS_WIZ10_PARAMETRO_PASSWORD},
        {IDC_WIZ10_LBL_RETE, IDS_WIZ10_LBL_RIEPILOGO_PARAMETRI_DI_RETE},
        {IDC_WIZ10_LBL_INDIRIZZO_IP, IDS_WIZ10_PARAMETRO_INDIRIZZO_IP},
        {IDC_WIZ10_LBL_SUBNET_MASK, IDS_WIZ10_PARAMETRO_SUBNET_MASK},
        {IDC_WIZ10_LBL_GATEWAY, IDS_WIZ10_PARAMETRO_GATEWAY},
        {IDC_WIZ10_LBL_DNS_PRIMARIO, IDS_WIZ10_PARAMETRO_DNS_PRIMARIO},
        {IDC_WIZ10_LBL_DNS_SECONDARIO, IDS_WIZ10_PARAMETRO_DNS_SECONDARIO},
        {IDC_WIZ10_LBL_SERIALE, IDS_WIZ10_LBL_CONFIGURAZIONE_CONNESSIONE},
        {IDC_WIZ10_LBL_ALLARMI, IDS_WIZ10_LBL_CONFIG_ALLARMI},
        {IDC_WIZ10_LBL_MAIL_SERVER, IDS_WIZ10_PARAMETRO_MAIL_SERVER},
        {IDC_WIZ10_LBL_MAIL_DESTINATARIO, IDS_WIZ10_PARAMETRO_MAIL_DESTINATARIO},
        {IDC_WIZ10_LBL_MAIL_MITTENTE, IDS_WIZ10_PARAMETRO_MAIL_MITTENTE},
        {IDC_WIZ10_LBL_SALVA_CONFIGURAZIONE, IDS_WIZ10_LBL_SALVA_CONFIGURAZIONE},
        {IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE, IDS_WIZ10_CMD_SALVA_CONFIGURAZIONE},
    };
    for (const auto& [nId, key] : labels)
        SetItemText(nId, key);
}

void CWizardIPBufferRiepilogoDeiDatiStep10::SaveSummary() {
    std::string name, location, password;
    m_pSheet->GetIdentity(name, location, password);
    const std::string proposed = SummaryFileName(Text(IDS_WIZ10_FILE_CONFIGURAZIONE_DEFAULT), name);
    const QString path = GetSaveFileNameQt(
        window(), QString(), QDir(SummaryFolder()).filePath(QString::fromStdString(proposed)),
        LoadText(IDS_WIZ10_LBL_FILTRO_TESTO) + QLatin1String(SAVE_PATTERN));
    // An empty path means that no file was chosen, which needs no message.
    if (path.isEmpty())
        return;
    // Written beside and then moved over the old summary: a full disk keeps it.
    if (!ReplaceFileContent(QFile::encodeName(path).toStdString(),
                            SummaryFileBytes(m_strSummary, SUMMARY_LINE_END))) {
        // m_strSummary is untouched by a failed write, so the user can press the button again and
        // choose another place.
        ShowWarning(IDS_WIZ10_LBL_CONFIGURAZIONE_NON_SALVATA, IDS_WIZ10_LBL_TITOLO_ERRORE);
        return;
    }
    ShowMessageBox(window(), LoadText(IDS_WIZ10_LBL_CONFIGURAZIONE_SALVATA),
                   LoadText(IDS_WIZ10_LBL_TITOLO_INFO), MBX_OK | MBX_ICONINFORMATION);
}

// Retraces the route by the answers. The DNS question comes first: with DNS confirmed and the
// alarms on, Back leads to Step9, not to Step8.
void CWizardIPBufferRiepilogoDeiDatiStep10::OnWizardBack() {
    if (m_pSheet->IsDnsConfirmed())
        GoToPage(PAGE_STEP9);
    else if (m_pSheet->GetAlarmMode() != ALARM_OFF)
        GoToPage(PAGE_STEP8);
    else
        GoToPage(PAGE_STEP7);
    // Only Back restores the caption. Next leaves the save caption in place, and the comparison in
    // EnterPage keeps it from being stored as the earlier one when the user returns from Step11.
    SetDlgItemText(m_pSheet, ID_WIZNEXT, m_strNextCaption);
}

// Writes nothing itself: Step11 builds the configuration from the sheet's answers, not from
// m_strSummary, so a change to the summary's text does not change what is sent.
void CWizardIPBufferRiepilogoDeiDatiStep10::OnWizardNext() {
    GoToPage(PAGE_STEP11);
}
