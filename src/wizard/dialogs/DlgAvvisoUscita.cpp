/*
 * Asks whether to go on or to leave, and reports the answer as the button's own id through
 * EndDialog. The caller compares the result of DoModal with IDOK, as CDlgBenvenuto::OnCancel does,
 * so a new way of closing the dialog counts as leaving unless it ends with IDOK.
 */
#include "wizard/dialogs/DlgAvvisoUscita.h"

#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"

#include <QPushButton>

CDlgAvvisoUscita::CDlgAvvisoUscita(QWidget* pParent)
    : CDialogBase(IDD_AVVISOUSCITA, pParent), m_hIcon(LoadIconResource(IDI_WIZARD)) {
    connect(GetDlgItemAs<QPushButton>(IDOK), &QPushButton::clicked, this,
            [this] { EndDialog(IDOK); });
    connect(GetDlgItemAs<QPushButton>(IDCANCEL), &QPushButton::clicked, this,
            [this] { EndDialog(IDCANCEL); });
}

void CDlgAvvisoUscita::OnInitDialog() {
    setWindowIcon(m_hIcon);
    setWindowTitle(LoadText(IDS_TITOLO_NOMEAPP));
    SetItemText(IDC_AVV_LBL_PRIMA_PARTE, IDS_DLG_AVVISOUSCITA_LBL_PRIMA_PARTE_AVVISO);
    SetItemText(IDC_AVV_LBL_SECONDA_PARTE, IDS_DLG_AVVISOUSCITA_LBL_SECONDA_PARTE_AVVISO);
    SetItemText(IDOK, IDS_DLG_AVVISOUSCITA_IDOK);
    SetItemText(IDCANCEL, IDS_DLG_AVVISOUSCITA_IDCANCEL);
    DisableCloseBox();
}
