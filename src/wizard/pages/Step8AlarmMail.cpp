/*
 * Takes the recipient, mail server and sender of the alarm mails from the user and picks the next
 * page by whether the device will need a DNS server. EnterPage fills the edits once per alarm
 * mode, so values typed earlier survive a return in the same mode. Text changes go through
 * ApplyButtonRule, which offers Next only when no edit is empty. OnWizardNext checks the contents
 * and stores the three answers together, or none of them.
 */
#include "wizard/pages/Step8AlarmMail.h"

#include "app/Settings.h"
#include "config/ConfigStore.h"
#include "host/MailAccounts.h"
#include "host/MailValidation.h"
#include "resources/LanguageKeys.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/Step7AlarmMode.h"

#include <QLineEdit>

namespace {

constexpr int MAIL_EDIT_MAX_CHARS = 64;
// Also the order in which ApplyButtonRule looks for the first empty edit.
const int kEdits[] = {IDC_WIZ8_EDT_INVIA_A, IDC_WIZ8_EDT_SERVER_POSTA, IDC_WIZ8_EDT_MITTENTE};

bool HasApostrophe(const std::string& text) {
    return text.find('\'') != std::string::npos;
}

} // namespace

CWizardIPBufferConfigurazioneAllarmiStep8::CWizardIPBufferConfigurazioneAllarmiStep8()
    : CWizardPage(IDD_WIZ8_CONFIGURAZIONE_ALLARMI) {}

QLineEdit* CWizardIPBufferConfigurazioneAllarmiStep8::Edit(int nId) const {
    return GetDlgItemAs<QLineEdit>(nId);
}

void CWizardIPBufferConfigurazioneAllarmiStep8::OnInitDialog() {
    // Makes EnterPage below prepare the edits even when the alarm mode is unchanged.
    m_nPreparedMode = -1;
    for (int nId : kEdits) {
        QLineEdit* edit = Edit(nId);
        edit->setMaxLength(MAIL_EDIT_MAX_CHARS);
        // The dialog may be initialised more than once; without the unique connection each build
        // would run the rule once more per change. textChanged also reports the texts set by
        // PrepareEdits.
        connect(edit, &QLineEdit::textChanged, this,
                &CWizardIPBufferConfigurazioneAllarmiStep8::ApplyButtonRule, Qt::UniqueConnection);
    }
    EnterPage();
}

void CWizardIPBufferConfigurazioneAllarmiStep8::EnterPage() {
    if (ReinitIfMarked())
        return;
    LoadTexts();
    ApplyButtonRule();
    if (m_nPreparedMode != m_pSheet->GetAlarmMode()) {
        // Stored first, as PrepareEdits reads the mode from it.
        m_nPreparedMode = m_pSheet->GetAlarmMode();
        PrepareEdits();
    }
}

// Automatic mode takes the recipient from the device's configuration and the server from the PC;
// manual mode takes all three values from the configuration. In either case the default sender
// goes in only where the sender is still empty.
void CWizardIPBufferConfigurazioneAllarmiStep8::PrepareEdits() {
    CConfigStore store;
    store.Load(GetTempConfigPath());
    if (m_nPreparedMode == ALARM_MAIL_AUTO) {
        SetMailText(IDC_WIZ8_EDT_INVIA_A, store.GetValue(CFG_MAIL_TO));
        const std::string server = FindHostMailServer();
        if (!server.empty()) {
            SetMailText(IDC_WIZ8_EDT_SERVER_POSTA, server);
        } else {
            // Stays on screen for the rest of the run.
            GetDlgItem(IDC_WIZ8_LBL_ERRORE_MAIL_SERVER)->show();
            ApplyButtonRule();
        }
    } else if (m_nPreparedMode == ALARM_MAIL_MANUAL) {
        SetMailText(IDC_WIZ8_EDT_SERVER_POSTA, store.GetValue(CFG_MAIL_SERVER));
        SetMailText(IDC_WIZ8_EDT_MITTENTE, store.GetValue(CFG_MAIL_FROM));
        SetMailText(IDC_WIZ8_EDT_INVIA_A, store.GetValue(CFG_MAIL_TO));
    }
    if (Edit(IDC_WIZ8_EDT_MITTENTE)->text().isEmpty())
        SetMailText(IDC_WIZ8_EDT_MITTENTE, GetDefaultSender());
}

void CWizardIPBufferConfigurazioneAllarmiStep8::SetMailText(int nId, const std::string& text) {
    SetEditText(Edit(nId), QString::fromStdString(text), MAIL_EDIT_MAX_CHARS);
}

void CWizardIPBufferConfigurazioneAllarmiStep8::LoadTexts() {
    SetHeaderTexts(IDS_WIZ8_INTESTAZIONE_TITOLO, IDS_WIZ8_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ8_LBL_INVIA_A, IDS_WIZ8_LBL_INVIA_A);
    SetItemText(IDC_WIZ8_LBL_SERVER_POSTA, IDS_WIZ8_LBL_SERVER_POSTA);
    SetItemText(IDC_WIZ8_LBL_MITTENTE, IDS_WIZ8_LBL_MITTENTE);
    SetItemText(IDC_WIZ8_LBL_ERRORE_MAIL_SERVER, IDS_WIZ8_LBL_ERRORE_MAIL_SERVER_NON_TROVATO);
}

void CWizardIPBufferConfigurazioneAllarmiStep8::ApplyButtonRule() {
    // The edits of a page in the background do not set the sheet's buttons.
    if (!m_pSheet || m_pSheet->GetActiveIndex() != PAGE_STEP8)
        return;
    // Only emptiness counts here; the form of the addresses is checked by Next.
    const QWidget* missing = nullptr;
    for (int nId : kEdits)
        if (!missing && Edit(nId)->text().isEmpty())
            missing = Edit(nId);
    m_pSheet->SetWizardButtons(missing ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT, missing);
}

void CWizardIPBufferConfigurazioneAllarmiStep8::FocusEdit(int nId) {
    QLineEdit* edit = Edit(nId);
    edit->setFocus();
    edit->selectAll();
}

void CWizardIPBufferConfigurazioneAllarmiStep8::OnWizardNext() {
    const std::string strRecipient = Edit(IDC_WIZ8_EDT_INVIA_A)->text().toStdString();
    const std::string strServer = Edit(IDC_WIZ8_EDT_SERVER_POSTA)->text().toStdString();
    const std::string strSender = Edit(IDC_WIZ8_EDT_MITTENTE)->text().toStdString();

    // The values end up between apostrophes in the device's configuration.
    struct RULE {
        bool bFails;
        const char* textKey;
        int nFocus;
    };
    const bool bSenderValid = IsValidMailAddress(strSender);
    const bool bRecipientValid = IsValidMailAddress(strRecipient);
    // The first failing rule gives the message, so the order matters. When neither address is
    // valid, the joint message must come before the two single ones, which would otherwise hide
    // it. Apostrophes are looked for first, so one is reported even where the address check would
    // accept it.
    const RULE rules[] = {
        {HasApostrophe(strSender), IDS_WIZ8_LBL_MITTENTE_NON_VALIDO, IDC_WIZ8_EDT_MITTENTE},
        {HasApostrophe(strRecipient), IDS_WIZ8_LBL_DESTINATARIO_NON_VALIDO, IDC_WIZ8_EDT_INVIA_A},
        {HasApostrophe(strServer), IDS_WIZ8_LBL_SERVER_NON_VALIDO, IDC_WIZ8_EDT_SERVER_POSTA},
        {!bSenderValid && !bRecipientValid, IDS_WIZ8_LBL_INDIRIZZI_NON_VALIDO,
         IDC_WIZ8_EDT_MITTENTE},
        {!bSenderValid, IDS_WIZ8_LBL_MITTENTE_NON_VALIDO, IDC_WIZ8_EDT_MITTENTE},
        {!bRecipientValid, IDS_WIZ8_LBL_DESTINATARIO_NON_VALIDO, IDC_WIZ8_EDT_INVIA_A},
    };
    for (const RULE& rule : rules)
        if (rule.bFails) {
            ShowWarning(rule.textKey, IDS_WIZ8_LBL_ATTENZIONE);
            FocusEdit(rule.nFocus);
            return;
        }

    WIZARD_ALARMS& alarms = m_pSheet->m_answers.m_alarms;
    alarms.m_strRecipient = strRecipient;
    alarms.m_strMailServer = strServer;
    alarms.m_strSender = strSender;

    // A server given by name needs a DNS server to be found.
    const std::string& pcDns = m_pSheet->m_answers.m_network.m_strDNS;
    if (IsNumericServer(strServer) || (m_pSheet->IsAutoNetwork() && pcDns != "0.0.0.0"))
        GoToPage(PAGE_STEP10);
    else
        GoToPage(PAGE_STEP9);
}

void CWizardIPBufferConfigurazioneAllarmiStep8::OnWizardBack() {
    GoToPage(PAGE_STEP7);
}
