#include "wizard/pages/Step1Connection.h"

#include "controls/BitmapStatic.h"
#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

#include <QRadioButton>

namespace {

struct CHOICE {
    int nRadio;
    int nKind;
    const char* key;
    int nPicture;
    int nBitmap;
};

// OnInitDialog walks this table with a fixed count of 3 and keeps row i in m_pPicture[i + 1], so
// another row means raising that count and the array's size of four.
const CHOICE kChoices[] = {
    {IDC_WIZ1_OPT_LAN, CONN_LAN, IDS_WIZ1_OPT_COLLEGAMENTO_LAN, IDC_WIZ1_PIC_LAN, IDB_CONN_LAN},
    {IDC_WIZ1_OPT_DIRETTO, CONN_DIRECT, IDS_WIZ1_OPT_COLLEGAMENTO_DIRETTO, IDC_WIZ1_PIC_DIRETTO,
     IDB_CONN_DIRECT},
    {IDC_WIZ1_OPT_NON_LAN, CONN_KNOWN_ADDRESS, IDS_WIZ1_OPT_COLLEGAMENTO_NON_LAN,
     IDC_WIZ1_PIC_NON_LAN, IDB_CONN_REMOTE},
};

} // namespace

CWizardIPBufferSelezioneCollegamentoStep1::CWizardIPBufferSelezioneCollegamentoStep1()
    : CWizardPage(IDD_WIZ1_SELEZIONE_COLLEGAMENTO) {}

void CWizardIPBufferSelezioneCollegamentoStep1::OnInitDialog() {
    EnterPage();
    m_pPicture[0] = GetDlgItemAs<CBitmapStatic>(IDC_WIZ1_PIC_NESSUNA);
    for (int i = 0; i < 3; ++i) {
        CBitmapStatic* picture = GetDlgItemAs<CBitmapStatic>(kChoices[i].nPicture);
        m_pPicture[i + 1] = picture;
        picture->SetPicture(kChoices[i].nBitmap, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0);
        picture->SetDrawFocusRect(false, false);
        picture->update();
    }
    GetDlgItemAs<QRadioButton>(IDC_WIZ1_OPT_LAN)->setChecked(true);
    // The caption's close box stays grey for the whole wizard.
    m_pSheet->DisableCloseBox();
}

void CWizardIPBufferSelezioneCollegamentoStep1::EnterPage() {
    CWizardPage::EnterPage();
    m_pSheet->SetWizardButtons(PSWIZB_NEXT);
}

void CWizardIPBufferSelezioneCollegamentoStep1::LoadTexts() {
    SetHeaderTexts(IDS_WIZ1_INTESTAZIONE_TITOLO, IDS_WIZ1_INTESTAZIONE_DESCRIZIONE);
    for (const CHOICE& c : kChoices) {
        SetItemText(c.nRadio, c.key);
        // A picture is named by the choice it shows, as the choice is read.
        GetDlgItem(c.nPicture)
            ->setAccessibleName(TextWithoutMnemonic(GetDlgItemText(this, c.nRadio)));
    }
}

void CWizardIPBufferSelezioneCollegamentoStep1::OnWizardNext() {
    // This page stores the kind only here, so a click on a radio button counts for nothing until
    // Next. With IDC_WIZ1_OPT_DIRETTO checked the loop stores CONN_DIRECT, which leads to
    // PAGE_STEP2A as CONN_LAN does.
    for (const CHOICE& c : kChoices)
        if (GetDlgItemAs<QRadioButton>(c.nRadio)->isChecked())
            m_nConnectionKind = c.nKind;
    GoToPage(m_nConnectionKind == CONN_KNOWN_ADDRESS ? PAGE_STEP2B : PAGE_STEP2A);
}
