/*
 * Offers the serial line settings as five drop-down lists and hands the selection to the shared
 * answers. FillLists reads the stored configuration, fills the lists and selects the matching
 * items, with a fallback for values it cannot match. Speed and data bits are passed on as item
 * texts; parity, stop bits and flow control carry a numeric code as item data, so they stay
 * identifiable when the language changes. LoadTexts has to run before FillLists, which takes the
 * parity and flow labels from the strings cached there.
 */
#include "wizard/pages/Step6_7Serial.h"

#include "config/ConfigStore.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

#include <QComboBox>
#include <algorithm>
#include <cctype>

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    // The length test also keeps std::equal from reading past the end of text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for most negative values, which a non-ASCII char can have;
               // hence the cast.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::vector<std::string> ItemTexts(const QComboBox* list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->itemText(i).toStdString());
    return texts;
}

// Selects the item text names, else the item whose text is fallback.
void SelectByPrefix(QComboBox* list, const std::string& text, const char* fallback) {
    // The stored value is matched by prefix, the fallback by its whole text. If neither is found,
    // index stays -1 and the list ends up with no selection.
    int index = FindItemByPrefix(ItemTexts(list), text);
    if (index < 0)
        index = list->findText(QString::fromLatin1(fallback));
    list->setCurrentIndex(index);
}

// A code without an item gives -1, which clears the selection.
void SelectByCode(QComboBox* list, int code) {
    list->setCurrentIndex(list->findData(code));
}

} // namespace

int FindItemByPrefix(const std::vector<std::string>& items, const std::string& text) {
    // An empty text would match any item; a missing value takes the fallback.
    if (text.empty())
        return -1;
    // With no items the loop body never runs, so nothing is divided by zero.
    const int count = static_cast<int>(items.size());
    for (int n = 1; n <= count; ++n) {
        // For three items the order is 1, 2, 0. With 9600, 19200 and 96000, the text 96 gives
        // index 2, although item 0 begins with it too.
        const int i = n % count;
        if (StartsWithNoCase(items[i], text))
            return i;
    }
    return -1;
}

CWizardIPBufferConfigurazioneAlCentralinoStep6_7::CWizardIPBufferConfigurazioneAlCentralinoStep6_7()
    : CWizardPage(IDD_WIZ6_7_CENTRALINO) {}

QComboBox* CWizardIPBufferConfigurazioneAlCentralinoStep6_7::List(int nId) const {
    return GetDlgItemAs<QComboBox>(nId);
}

void CWizardIPBufferConfigurazioneAlCentralinoStep6_7::OnInitDialog() {
    // EnterPage fills no list itself, so a plain return keeps the user's choices; the
    // configuration is read again only when the page is built.
    EnterPage();
    FillLists();
}

void CWizardIPBufferConfigurazioneAlCentralinoStep6_7::EnterPage() {
    CWizardPage::EnterPage();
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

void CWizardIPBufferConfigurazioneAlCentralinoStep6_7::LoadTexts() {
    SetHeaderTexts(IDS_WIZ6_7_INTESTAZIONE_TITOLO, IDS_WIZ6_7_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ6_7_LBL_VELOCITA, IDS_WIZ6_7_LBL_VELOCITA);
    SetItemText(IDC_WIZ6_7_LBL_BIT_DATI, IDS_WIZ6_7_LBL_BIT_DATI);
    SetItemText(IDC_WIZ6_7_LBL_PARITA, IDS_WIZ6_7_LBL_PARITA);
    SetItemText(IDC_WIZ6_7_LBL_BIT_DI_STOP, IDS_WIZ6_7_LBL_BIT_DI_STOP);
    SetItemText(IDC_WIZ6_7_LBL_HANDSHAKE, IDS_WIZ6_7_LBL_HANDSHAKE);
    // Kept in members because FillLists needs these labels when it creates the items.
    m_strParityNone = LoadText(IDS_WIZ6_7_LBL_PARITA_NESSUNA);
    m_strParityEven = LoadText(IDS_WIZ6_7_LBL_PARITA_PARI);
    m_strParityOdd = LoadText(IDS_WIZ6_7_LBL_PARITA_DISPARI);
    m_strFlowNone = LoadText(IDS_WIZ6_7_LBL_HANSHAKE_NESSUNO);
    m_strFlowHardware = LoadText(IDS_WIZ6_7_LBL_HANSHAKE_HARDWARE);
    m_strFlowSoftware = LoadText(IDS_WIZ6_7_LBL_HANSHAKE_SOFTWARE);
    RelabelItems();
}

// Items already in the lists take the texts just looked up.
void CWizardIPBufferConfigurazioneAlCentralinoStep6_7::RelabelItems() {
    const std::pair<int, const QString*> parity[] = {{SERIAL_PARITY_NONE, &m_strParityNone},
                                                     {SERIAL_PARITY_EVEN, &m_strParityEven},
                                                     {SERIAL_PARITY_ODD, &m_strParityOdd}};
    const std::pair<int, const QString*> flow[] = {{SERIAL_FLOW_NONE, &m_strFlowNone},
                                                   {SERIAL_FLOW_HARDWARE, &m_strFlowHardware},
                                                   {SERIAL_FLOW_SOFTWARE, &m_strFlowSoftware}};
    auto relabel = [](QComboBox* list, const auto& items) {
        // Items are found by code, since their texts may still be in the previous language. Codes
        // with no item are skipped: all of them before the first fill, software flow when it was
        // not offered.
        for (const auto& [code, text] : items)
            if (const int i = list->findData(code); i >= 0)
                list->setItemText(i, *text);
    };
    relabel(List(IDC_WIZ6_7_CMB_PARITA), parity);
    relabel(List(IDC_WIZ6_7_CMB_HANDSHAKE), flow);
}

void CWizardIPBufferConfigurazioneAlCentralinoStep6_7::FillLists() {
    CConfigStore store;
    store.Load(GetTempConfigPath());
    const std::string speed = store.GetValue(CFG_SPEED);
    const std::string dataBits = store.GetValue(CFG_DATABIT);
    const std::string stopBits = store.GetValue(CFG_STOPBIT);
    const std::string parity = store.GetValue(CFG_PARITY);
    const std::string flow = store.GetValue(CFG_FLOW);

    QComboBox* speedList = List(IDC_WIZ6_7_CMB_VELOCITA);
    QComboBox* dataList = List(IDC_WIZ6_7_CMB_BIT_DATI);
    QComboBox* parityList = List(IDC_WIZ6_7_CMB_PARITA);
    QComboBox* stopList = List(IDC_WIZ6_7_CMB_BIT_DI_STOP);
    QComboBox* flowList = List(IDC_WIZ6_7_CMB_HANDSHAKE);
    // A rebuild would otherwise append the items a second time.
    for (QComboBox* list : {speedList, dataList, parityList, stopList, flowList})
        list->clear();

    for (int s : SERIAL_SPEEDS)
        speedList->addItem(QString::number(s));
    SelectByPrefix(speedList, speed, SERIAL_FALLBACK_SPEED);

    for (const char* bits : SERIAL_DATABITS)
        dataList->addItem(QString::fromLatin1(bits));
    SelectByPrefix(dataList, dataBits, SERIAL_FALLBACK_DATABITS);

    parityList->addItem(m_strParityNone, SERIAL_PARITY_NONE);
    parityList->addItem(m_strParityEven, SERIAL_PARITY_EVEN);
    parityList->addItem(m_strParityOdd, SERIAL_PARITY_ODD);
    // No parity stands unless the stored word equals one in the table; the comparison is exact,
    // including case.
    SelectByCode(parityList, SERIAL_PARITY_NONE);
    for (const SERIAL_WORD& w : SERIAL_PARITY_WORDS)
        if (parity == w.pszWord)
            SelectByCode(parityList, w.nCode);

    for (const SERIAL_WORD& w : SERIAL_STOPBITS_WORDS)
        stopList->addItem(QString::fromLatin1(w.pszWord), w.nCode);
    SelectByPrefix(stopList, stopBits, "1");

    flowList->addItem(m_strFlowNone, SERIAL_FLOW_NONE);
    flowList->addItem(m_strFlowHardware, SERIAL_FLOW_HARDWARE);
    // Hardware flow stays selected when the stored word is missing or unknown.
    SelectByCode(flowList, SERIAL_FLOW_HARDWARE);
    // Software flow is offered only to a device that uses it, so that it
    // keeps its setting unless the user changes it.
    if (flow == "software")
        flowList->addItem(m_strFlowSoftware, SERIAL_FLOW_SOFTWARE);
    // Runs after the software item may have been added, as selecting a code the list lacks would
    // leave it with no selection.
    for (const SERIAL_WORD& w : SERIAL_FLOW_WORDS)
        if (flow == w.pszWord)
            SelectByCode(flowList, w.nCode);
}

void CWizardIPBufferConfigurazioneAlCentralinoStep6_7::OnWizardNext() {
    // The speed and data bits as their texts, the others as their codes.
    auto text = [this](int nId) {
        const QComboBox* list = List(nId);
        return list->currentIndex() >= 0 ? list->currentText().toStdString() : std::string();
    };
    // Without the index test a list with no selection would convert to 0 and pass for a code.
    auto code = [this](int nId) {
        const QComboBox* list = List(nId);
        return list->currentIndex() >= 0 ? std::to_string(list->currentData().toInt())
                                         : std::string();
    };
    // The order of the values must match the members: speed, data bits, parity, stop bits, flow
    // control.
    m_pSheet->m_answers.m_serial = {text(IDC_WIZ6_7_CMB_VELOCITA), text(IDC_WIZ6_7_CMB_BIT_DATI),
                                    code(IDC_WIZ6_7_CMB_PARITA), code(IDC_WIZ6_7_CMB_BIT_DI_STOP),
                                    code(IDC_WIZ6_7_CMB_HANDSHAKE)};
    GoToPage(PAGE_STEP7);
}

void CWizardIPBufferConfigurazioneAlCentralinoStep6_7::OnWizardBack() {
    GoToPage(PAGE_STEP6);
}
