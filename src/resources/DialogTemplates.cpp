#include "resources/DialogTemplates.h"

#include "resources/Images.h"
#include "resources/Resource.h"

namespace {

using K = CtlKind;

// Step1: how the device is reached. The picture without a bitmap shares the
// LAN picture's place; it comes first so that the LAN picture lies above it.
const CONTROL_TEMPLATE kStep1[] = {
    {IDC_WIZ1_PIC_NESSUNA, K::BitmapStatic, 7, 29, 104, 44, 0, IDB_CONN_LAN, "Picture"},
    {IDC_WIZ1_PIC_LAN, K::BitmapStatic, 7, 29, 104, 44, 0, IDB_CONN_LAN, "LAN"},
    {IDC_WIZ1_PIC_DIRETTO, K::BitmapStatic, 7, 75, 104, 44, 0, IDB_CONN_DIRECT, "Direct"},
    {IDC_WIZ1_PIC_NON_LAN, K::BitmapStatic, 7, 121, 104, 51, 0, IDB_CONN_REMOTE, "Address"},
    {IDC_WIZ1_OPT_LAN, K::RadioButton, 122, 42, 187, 26, CTL_MULTILINE | CTL_GROUP, 0, "LAN"},
    {IDC_WIZ1_OPT_DIRETTO, K::RadioButton, 122, 91, 189, 15, CTL_MULTILINE, 0, "Direct"},
    {IDC_WIZ1_OPT_NON_LAN, K::RadioButton, 122, 127, 189, 29, CTL_MULTILINE, 0, "Address"},
};

const CONTROL_TEMPLATE kWelcome[] = {
    {IDC_STATIC, K::Picture, 0, 0, 109, 193, CTL_REALSIZECONTROL, IDB_WELCOME},
    {IDC_STATIC, K::WhiteRect, 109, 0, 220, 194},
    {IDC_STATIC, K::BlackFrame, 0, 194, 329, 1},
    {IDC_BEN_LBL_BENVENUTO, K::Static, 115, 6, 209, 41, 0, 0, "Welcome"},
    {IDC_BEN_LBL_PRESENTAZIONE, K::Static, 115, 78, 212, 62, 0, 0, "Presentation"},
    {IDC_BEN_LBL_ISTRUZIONE1, K::Static, 114, 181, 173, 10, 0, 0, "Instruction"},
    {IDC_BEN_CMD_INDIETRO, K::PushButton, 164, 199, 50, 15, CTL_DISABLED, 0, "Back"},
    {IDC_BEN_CMD_AVANTI, K::PushButton, 215, 199, 50, 15, CTL_DEFAULT, 0, "Next"},
    {IDC_BEN_CMD_ANNULLA, K::PushButton, 272, 199, 50, 15, 0, 0, "Cancel"},
};

const CONTROL_TEMPLATE kBanner[] = {
    {IDC_INT_LBL_TITOLO, K::Static, 11, 4, 296, 10, 0, 0, "Title"},
    {IDC_INT_LBL_DESCRIZIONE, K::Static, 24, 15, 304, 16, 0, 0, "Description"},
    {IDC_STATIC, K::BlackFrame, 0, 34, 368, 1},
};

const CONTROL_TEMPLATE kExitWarning[] = {
    {IDC_AVV_LBL_PRIMA_PARTE, K::Static, 7, 7, 173, 35, 0, 0, "Warning"},
    {IDC_AVV_LBL_SECONDA_PARTE, K::Static, 7, 45, 173, 25, 0, 0, "Question"},
    {IDOK, K::PushButton, 41, 83, 50, 14, CTL_DEFAULT, 0, "Continue"},
    {IDCANCEL, K::PushButton, 101, 83, 50, 14, 0, 0, "Exit"},
};

const CONTROL_TEMPLATE kWait[] = {
    {IDC_ATT_LBL_RICERCA, K::Static, 7, 11, 158, 9, 0, 0, "Searching", IDC_ATT_PROGRESSO},
    {IDC_ATT_PROGRESSO, K::Progress, 7, 26, 231, 14, 0, 0, "Progress"},
    {IDC_ATT_CMD_ANNULLA, K::PushButton, 188, 45, 50, 14, 0, 0, "Cancel"},
};

const CONTROL_TEMPLATE kChangePassword[] = {
    {IDC_LOGIN_OPT_DISABILITA, K::RadioButton, 7, 14, 164, 13, CTL_GROUP, 0, "No password"},
    {IDC_LOGIN_OPT_ABILITA, K::RadioButton, 7, 34, 164, 13, 0, 0, "Password"},
    {IDC_LOGIN_LBL_NUOVA_PASSWORD, K::Static, 24, 55, 66, 11, 0, 0, "New password",
     IDC_LOGIN_EDT_PASSWORD},
    {IDC_LOGIN_EDT_PASSWORD, K::Edit, 94, 53, 77, 13, CTL_PASSWORD},
    {IDOK, K::PushButton, 66, 75, 50, 14, 0, 0, "OK"},
    {IDCANCEL, K::PushButton, 121, 75, 50, 14, CTL_DEFAULT, 0, "Cancel"},
};

const CONTROL_TEMPLATE kPasswordEntry[] = {
    {IDC_INS_LBL_PASSWORD, K::Static, 7, 17, 80, 11, 0, 0, "Password", IDC_INS_EDT_PASSWORD},
    {IDC_INS_EDT_PASSWORD, K::Edit, 92, 14, 102, 15, CTL_PASSWORD},
    {IDOK, K::PushButton, 91, 38, 50, 14, CTL_DEFAULT, 0, "OK"},
    {IDCANCEL, K::PushButton, 144, 38, 50, 14, 0, 0, "Cancel"},
};

// Step11: the two steps with their status and icons, the clock's bar; the
// closing line and its icon take the bar's place at the end.
const CONTROL_TEMPLATE kStep11[] = {
    {IDC_WIZ11_LBL_AGGIORNAMENTO, K::Static, 21, 42, 280, 20, 0, 0, "Updating"},
    {IDC_WIZ11_ICO_INVIO_OK, K::Icon, 21, 68, 11, 10, 0, IDI_DONE, "Sent"},
    {IDC_WIZ11_ICO_INVIO_KO, K::Icon, 21, 68, 11, 10, 0, IDI_FAILED, "Sending failed"},
    {IDC_WIZ11_LBL_INVIO, K::Static, 36, 69, 160, 10, 0, 0, "Sending"},
    {IDC_WIZ11_LBL_STATO_INVIO, K::Static, 200, 69, 100, 10, 0, 0, "Sending status"},
    {IDC_WIZ11_ICO_RIAVVIO_OK, K::Icon, 21, 84, 11, 10, 0, IDI_DONE, "Restarted"},
    {IDC_WIZ11_ICO_RIAVVIO_KO, K::Icon, 21, 84, 11, 10, 0, IDI_FAILED, "Restart failed"},
    {IDC_WIZ11_LBL_RIAVVIO, K::Static, 36, 85, 160, 10, 0, 0, "Restarting"},
    {IDC_WIZ11_LBL_STATO_RIAVVIO, K::Static, 200, 85, 100, 10, 0, 0, "Restart status"},
    {IDC_WIZ11_LBL_AVANZAMENTO, K::Static, 21, 108, 280, 10, 0, 0, "Progress", IDC_WIZ11_PROGRESSO},
    {IDC_WIZ11_PROGRESSO, K::Progress, 21, 120, 280, 12, 0, 0, "Progress"},
    {IDC_WIZ11_ICO_FINE_OK, K::Icon, 21, 142, 11, 10, 0, IDI_DONE, "Done"},
    {IDC_WIZ11_ICO_FINE_KO, K::Icon, 21, 142, 11, 10, 0, IDI_FAILED, "Failed"},
    {IDC_WIZ11_LBL_TERMINATA, K::Static, 36, 143, 265, 20, 0, 0, "Finished"},
};

constexpr const char* kTahoma = "Tahoma";
constexpr const char* kSansSerif = "MS Sans Serif";

const DIALOG_TEMPLATE kTemplates[] = {
    {IDD_WIZ1_SELEZIONE_COLLEGAMENTO, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep1},
    {IDD_BENVENUTO, DlgKind::Popup, 329, 217, kTahoma, 8, kWelcome},
    {IDD_ATTESA, DlgKind::Popup, 245, 66, kTahoma, 8, kWait},
    {IDD_BUFFERLOGIN, DlgKind::Popup, 177, 94, kTahoma, 8, kChangePassword},
    {IDD_AVVISOUSCITA, DlgKind::Popup, 187, 105, kSansSerif, 8, kExitWarning},
    {IDD_INTESTAZIONE, DlgKind::Child, 368, 35, kTahoma, 8, kBanner},
    {IDD_INSERIMENTOPASSWORD, DlgKind::Popup, 201, 59, kSansSerif, 8, kPasswordEntry},
    {IDD_WIZ11_SALVATAGGIO, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8, kStep11},
};

} // namespace

const DIALOG_TEMPLATE* FindDialogTemplate(int nId) {
    for (const auto& t : kTemplates)
        if (t.nId == nId)
            return &t;
    return nullptr;
}

std::span<const DIALOG_TEMPLATE> AllDialogTemplates() {
    return kTemplates;
}
