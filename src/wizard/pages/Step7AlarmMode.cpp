/*
 * Asks whether alarms are to be sent and, on a company LAN, whether the mail data is detected or
 * typed in. EnterPage lays the page out by connection kind, hiding the two mail choices for the
 * others and noting this in m_bCompactLayout. OnWizardNext reduces the buttons and that flag to
 * one of three modes in the shared answers, and the mode decides which page follows.
 */
#include "wizard/pages/Step7AlarmMode.h"

#include "resources/LanguageKeys.h"
#include "resources/TemplateBuilder.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

#include <QRadioButton>

CWizardIPBufferSelezioneInvioAllarmiStep7::CWizardIPBufferSelezioneInvioAllarmiStep7()
    : CWizardPage(IDD_WIZ7_SELEZIONE_ALLARMI) {}

void CWizardIPBufferSelezioneInvioAllarmiStep7::OnInitDialog() {
    // Taken from the first build only: a rebuild may find the choice moved up.
    if (m_rcDisableHome.isNull()) {
        m_rcDisableHome = GetDlgItem(IDC_WIZ7_OPT_DISABILITA_ALLARMI)->geometry();
        // Connected inside the first-build test, so that a rebuild adds no second handler.
        connect(GetDlgItemAs<QRadioButton>(IDC_WIZ7_OPT_DISABILITA_ALLARMI), &QRadioButton::clicked,
                this, [this] { EnableMailChoices(false); });
        connect(GetDlgItemAs<QRadioButton>(IDC_WIZ7_OPT_ABILITA_ALLARMI), &QRadioButton::clicked,
                this, [this] { EnableMailChoices(true); });
    }
    EnterPage();
    GetDlgItemAs<QRadioButton>(IDC_WIZ7_OPT_ABILITA_ALLARMI)->setChecked(true);
    GetDlgItemAs<QRadioButton>(IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE)->setChecked(true);
    // "Send" is checked again, so its choices are usable again.
    EnableMailChoices(true);
}

void CWizardIPBufferSelezioneInvioAllarmiStep7::EnableMailChoices(bool bEnable) {
    EnableDlgItem(this, IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE, bEnable);
    EnableDlgItem(this, IDC_WIZ7_OPT_INSERISCI_MANUALMENTE, bEnable);
}

void CWizardIPBufferSelezioneInvioAllarmiStep7::EnterPage() {
    if (ReinitIfMarked())
        return;
    QWidget* automatic = GetDlgItem(IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE);
    QWidget* manual = GetDlgItem(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    QWidget* disable = GetDlgItem(IDC_WIZ7_OPT_DISABILITA_ALLARMI);
    if (m_pSheet->GetConnectionKind() == CONN_LAN) {
        automatic->show();
        manual->show();
        // Undoes the move made in the other branch when the connection kind has changed since an
        // earlier visit.
        disable->setGeometry(m_rcDisableHome);
        disable->show();
        m_bCompactLayout = false;
    } else {
        m_bCompactLayout = true;
        automatic->hide();
        manual->hide();
        // Only the top changes: the button moves up to the place of the hidden automatic choice,
        // whose geometry stays readable while hidden.
        disable->setGeometry(m_rcDisableHome.left(), automatic->geometry().top(),
                             m_rcDisableHome.width(), m_rcDisableHome.height());
    }
    LoadTexts();
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    QWidget* enable = GetDlgItem(IDC_WIZ7_OPT_ABILITA_ALLARMI);
    // Derived once and kept, so later entries do not start from a font that is already enlarged.
    if (!m_boldFont)
        m_boldFont = MakeFont(enable->font(), 15, 700);
    enable->setFont(*m_boldFont);
    disable->setFont(*m_boldFont);
}

void CWizardIPBufferSelezioneInvioAllarmiStep7::LoadTexts() {
    SetHeaderTexts(IDS_WIZ7_INTESTAZIONE_TITOLO, IDS_WIZ7_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ7_OPT_ABILITA_ALLARMI, IDS_WIZ7_OPT_ABILITA_ALLARMI);
    SetItemText(IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE, IDS_WIZ7_OPT_RILEVA_DATI_AUTOMATICAMENTE);
    SetItemText(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE, IDS_WIZ7_OPT_INSERISCI_MANUALMENTE);
    SetItemText(IDC_WIZ7_OPT_DISABILITA_ALLARMI, IDS_WIZ7_OPT_DISABILITA_ALLARMI);
}

void CWizardIPBufferSelezioneInvioAllarmiStep7::OnWizardNext() {
    // A reference, so each branch below writes straight into the answers. The automatic button is
    // checked at every build, even where the layout hides it; testing m_bCompactLayout therefore
    // makes such connections end in manual mode.
    int& nMode = m_pSheet->m_answers.m_alarms.m_nMode;
    if (!GetDlgItemAs<QRadioButton>(IDC_WIZ7_OPT_ABILITA_ALLARMI)->isChecked())
        nMode = ALARM_OFF;
    else if (GetDlgItemAs<QRadioButton>(IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE)->isChecked() &&
             !m_bCompactLayout)
        nMode = ALARM_MAIL_AUTO;
    else
        nMode = ALARM_MAIL_MANUAL;
    // The mail and DNS pages prepare their fields again for another mode.
    GoToPage(nMode == ALARM_OFF ? PAGE_STEP10 : PAGE_STEP8);
}

void CWizardIPBufferSelezioneInvioAllarmiStep7::OnWizardBack() {
    GoToPage(PAGE_STEP6_7);
}
