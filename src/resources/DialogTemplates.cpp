/*
 * Describes the wizard pages, the banner above them and the pop-up windows as constant tables, and
 * finds a table by its dialog id. A window's controls form one array of CONTROL_TEMPLATE rows, and
 * kTemplates ties that array to an id, window kind, size and font. FindDialogTemplate and
 * AllDialogTemplates hand out kTemplates itself, so callers read the rows in place and own
 * nothing. Control ids need to be distinct only inside one template: 1122 is a label in kStep11
 * and a drop-down list in kStep6_7, so a control has to be looked up within its own window.
 */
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

// Step2a: the device list grows with the sheet, its button stays beneath it.
// It spans the page: six columns want all the width there is.
const CONTROL_TEMPLATE kStep2a[] = {
    {IDC_WIZ2_LST_DISPOSITIVI, K::ListView, 7, 56, 305, 87, CTL_GROW_X | CTL_GROW_Y, 0, "Devices"},
    {IDC_WIZ2_CMD_CERCA, K::PushButton, 129, 148, 183, 14, CTL_MOVE_X | CTL_MOVE_Y, 0, "Search"},
    {IDC_WIZ2_PRG_OCCUPATO, K::Progress, 7, 150, 58, 10, CTL_MOVE_Y, 0, "Busy"},
    {IDC_WIZ_LBL_TENTATIVO, K::Static, 7, 164, 305, 8, CTL_MOVE_Y | CTL_HIDDEN, 0, "Trying"},
};

// Step2b: the address of the device, typed by hand. The label's last member names the field on the
// next row, and the label ends at 44 + 98 = 142, 5 units short of the field at 147. The hidden
// line carries the same id as the one in kStep2a and kStep3, so code shared by these pages can
// look it up under a single name. Here it is 20 units high, which leaves room for wrapped text,
// against 8 in kStep2a.
const CONTROL_TEMPLATE kStep2b[] = {
    {IDC_WIZ2B_LBL_INDIRIZZO, K::Static, 44, 72, 98, 13, 0, 0, "IP address",
     IDC_WIZ2B_IP_INDIRIZZO},
    {IDC_WIZ2B_IP_INDIRIZZO, K::IPAddress, 147, 70, 124, 13},
    {IDC_WIZ_LBL_TENTATIVO, K::Static, 44, 100, 236, 20, CTL_HIDDEN, 0, "Trying"},
};

// Step3: the device's password, masked while it is typed. The "Trying" line has the same rectangle
// as in kStep2b, so it appears in the same place on either page; move both together. The members
// are positional: a row that needs a text or a label target must also spell out the style and
// image before it, as the zeros in the first row do, while the edit's row stops at its style and
// takes the defaults for the rest.
const CONTROL_TEMPLATE kStep3[] = {
    {IDC_WIZ3_LBL_PASSWORD, K::Static, 44, 72, 83, 12, 0, 0, "Password", IDC_WIZ3_EDT_PASSWORD},
    {IDC_WIZ3_EDT_PASSWORD, K::Edit, 132, 70, 138, 13, CTL_PASSWORD},
    {IDC_WIZ_LBL_TENTATIVO, K::Static, 44, 100, 236, 20, CTL_HIDDEN, 0, "Trying"},
};

// Step4: name, location and password of the device. The password field is read-only, so its
// content cannot be changed by typing in it; the button stands beside it for that. The field is
// shortened to make room: it ends at 122 + 101 = 223, the button runs from 231 to 231 + 49 = 280,
// and 280 is also where the two fields above end (122 + 158). Widening one of them breaks that
// common right edge.
const CONTROL_TEMPLATE kStep4[] = {
    {IDC_WIZ4_LBL_NOME, K::Static, 39, 59, 72, 13, 0, 0, "System name", IDC_WIZ4_EDT_NOME},
    {IDC_WIZ4_EDT_NOME, K::Edit, 122, 58, 158, 13},
    {IDC_WIZ4_LBL_UBICAZIONE, K::Static, 39, 92, 76, 13, 0, 0, "Location", IDC_WIZ4_EDT_UBICAZIONE},
    {IDC_WIZ4_EDT_UBICAZIONE, K::Edit, 122, 89, 158, 13},
    {IDC_WIZ4_LBL_PASSWORD, K::Static, 39, 126, 76, 11, 0, 0, "Password", IDC_WIZ4_EDT_PASSWORD},
    {IDC_WIZ4_EDT_PASSWORD, K::Edit, 122, 124, 101, 13, CTL_READONLY},
    {IDC_WIZ4_CMD_MODIFICA, K::PushButton, 231, 123, 49, 15, 0, 0, "Change"},
};

// The welcome screen. Later rows lie above earlier ones, so the picture and the white area come
// first; placed after the labels, the white rectangle would cover their text. The areas join
// without a gap: the picture is 109 wide, the white area runs from 109 to 109 + 220 = 329, the
// full width of the window, and ends at 194, where the black line above the buttons begins. The
// first three rows share IDC_STATIC because nothing looks them up. Back starts disabled.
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

// The banner: the page's title with, to its right, the device the answers go
// to (from the password page on), and the page's description.
const CONTROL_TEMPLATE kBanner[] = {
    {IDC_INT_LBL_TITOLO, K::Static, 11, 4, 180, 10, 0, 0, "Title"},
    {IDC_INT_LBL_DISPOSITIVO, K::Static, 193, 5, 135, 9, CTL_MOVE_X | CTL_RIGHT, 0, "Device"},
    {IDC_INT_LBL_DESCRIZIONE, K::Static, 24, 15, 304, 16, CTL_GROW_X, 0, "Description"},
    {IDC_STATIC, K::BlackFrame, 0, 34, 368, 1, CTL_GROW_X},
};

// The warning before leaving the program. Going by the placeholders, IDOK is the button that
// continues and IDCANCEL the one that exits, so a caller must not take IDCANCEL to mean "stay".
// Continue is also the default button. The owner's real texts have to keep this pairing of id and
// meaning.
const CONTROL_TEMPLATE kExitWarning[] = {
    {IDC_AVV_LBL_PRIMA_PARTE, K::Static, 7, 7, 173, 35, 0, 0, "Warning"},
    {IDC_AVV_LBL_SECONDA_PARTE, K::Static, 7, 45, 173, 25, 0, 0, "Question"},
    {IDOK, K::PushButton, 41, 83, 50, 14, CTL_DEFAULT, 0, "Continue"},
    {IDCANCEL, K::PushButton, 101, 83, 50, 14, 0, 0, "Exit"},
};

// The window shown during a search. The text names the progress bar below it. Cancel has an id of
// its own rather than IDCANCEL, so it must be looked up and connected under that id. Its right
// edge, 188 + 50 = 238, meets that of the bar, 7 + 231, which leaves 7 units to the window's width
// of 245, as on the left.
const CONTROL_TEMPLATE kWait[] = {
    {IDC_ATT_LBL_RICERCA, K::Static, 7, 11, 158, 9, 0, 0, "Searching", IDC_ATT_PROGRESSO},
    {IDC_ATT_PROGRESSO, K::Progress, 7, 26, 231, 14, 0, 0, "Progress"},
    {IDC_ATT_CMD_ANNULLA, K::PushButton, 188, 45, 50, 14, 0, 0, "Cancel"},
};

// The change of the device password. Only the first radio button has CTL_GROUP, so the second
// belongs to the same group and choosing one clears the other; a second CTL_GROUP would split them
// and let both be chosen. The two masked fields are told apart by their labels, each naming its
// own field. Radio buttons, fields and Cancel all end at 171: 7 + 164, 94 + 77 and 121 + 50.
const CONTROL_TEMPLATE kChangePassword[] = {
    {IDC_LOGIN_OPT_DISABILITA, K::RadioButton, 7, 14, 164, 13, CTL_GROUP, 0, "No password"},
    {IDC_LOGIN_OPT_ABILITA, K::RadioButton, 7, 34, 164, 13, 0, 0, "Password"},
    {IDC_LOGIN_LBL_NUOVA_PASSWORD, K::Static, 24, 55, 66, 11, 0, 0, "New password",
     IDC_LOGIN_EDT_PASSWORD},
    {IDC_LOGIN_EDT_PASSWORD, K::Edit, 94, 53, 77, 13, CTL_PASSWORD},
    {IDC_LOGIN_LBL_CONFERMA_PASSWORD, K::Static, 24, 72, 66, 11, 0, 0, "Repeat",
     IDC_LOGIN_EDT_CONFERMA_PASSWORD},
    {IDC_LOGIN_EDT_CONFERMA_PASSWORD, K::Edit, 94, 70, 77, 13, CTL_PASSWORD},
    {IDOK, K::PushButton, 66, 92, 50, 14, CTL_DEFAULT, 0, "OK"},
    {IDCANCEL, K::PushButton, 121, 92, 50, 14, 0, 0, "Cancel"},
};

// A small window that asks for the device password. It uses the same IDOK and IDCANCEL as
// kExitWarning and kChangePassword, which does not clash because each template is a window of its
// own. The field ends at 92 + 102 = 194, as does Cancel at 144 + 50.
const CONTROL_TEMPLATE kPasswordEntry[] = {
    {IDC_INS_LBL_PASSWORD, K::Static, 7, 17, 80, 11, 0, 0, "Password", IDC_INS_EDT_PASSWORD},
    {IDC_INS_EDT_PASSWORD, K::Edit, 92, 14, 102, 15, CTL_PASSWORD},
    {IDOK, K::PushButton, 91, 38, 50, 14, CTL_DEFAULT, 0, "OK"},
    {IDCANCEL, K::PushButton, 144, 38, 50, 14, 0, 0, "Cancel"},
};

// Step11: the steps with their status and icons (giving the address only for
// a device without one), what the page is waiting for, the clock's bar; the
// read-back's line takes the bar's place at the end, the closing line or the
// search for a silent device come under it. Each status is the value of its
// step's caption.
const CONTROL_TEMPLATE kStep11[] = {
    {IDC_WIZ11_LBL_AGGIORNAMENTO, K::Static, 21, 40, 280, 12, 0, 0, "Updating"},
    {IDC_WIZ11_ICO_ASSEGNA_OK, K::Icon, 21, 53, 11, 10, 0, IDI_DONE, "Address given"},
    {IDC_WIZ11_ICO_ASSEGNA_KO, K::Icon, 21, 53, 11, 10, 0, IDI_FAILED, "Address not given"},
    {IDC_WIZ11_LBL_ASSEGNA, K::Static, 36, 54, 160, 10, 0, 0, "Addressing",
     IDC_WIZ11_LBL_STATO_ASSEGNA},
    {IDC_WIZ11_LBL_STATO_ASSEGNA, K::Static, 200, 54, 100, 10, 0, 0, "Addressing status"},
    {IDC_WIZ11_ICO_INVIO_OK, K::Icon, 21, 68, 11, 10, 0, IDI_DONE, "Sent"},
    {IDC_WIZ11_ICO_INVIO_KO, K::Icon, 21, 68, 11, 10, 0, IDI_FAILED, "Sending failed"},
    {IDC_WIZ11_LBL_INVIO, K::Static, 36, 69, 160, 10, 0, 0, "Sending", IDC_WIZ11_LBL_STATO_INVIO},
    {IDC_WIZ11_LBL_STATO_INVIO, K::Static, 200, 69, 100, 10, 0, 0, "Sending status"},
    {IDC_WIZ11_ICO_RIAVVIO_OK, K::Icon, 21, 82, 11, 10, 0, IDI_DONE, "Restarted"},
    {IDC_WIZ11_ICO_RIAVVIO_KO, K::Icon, 21, 82, 11, 10, 0, IDI_FAILED, "Restart failed"},
    {IDC_WIZ11_LBL_RIAVVIO, K::Static, 36, 83, 160, 10, 0, 0, "Restarting",
     IDC_WIZ11_LBL_STATO_RIAVVIO},
    {IDC_WIZ11_LBL_STATO_RIAVVIO, K::Static, 200, 83, 100, 10, 0, 0, "Restart status"},
    {IDC_WIZ11_LBL_ATTIVITA, K::Static, 21, 95, 280, 16, 0, 0, "Activity"},
    {IDC_WIZ11_LBL_AVANZAMENTO, K::Static, 21, 112, 280, 8, 0, 0, "Progress", IDC_WIZ11_PROGRESSO},
    {IDC_WIZ11_PROGRESSO, K::Progress, 21, 121, 280, 11, 0, 0, "Progress"},
    // Where the bar was, once the procedure has ended.
    {IDC_WIZ11_LBL_VERIFICA, K::Static, 21, 112, 280, 28, 0, 0, "Verification"},
    {IDC_WIZ11_ICO_FINE_OK, K::Icon, 21, 142, 11, 10, 0, IDI_DONE, "Done"},
    {IDC_WIZ11_ICO_FINE_KO, K::Icon, 21, 142, 11, 10, 0, IDI_FAILED, "Failed"},
    {IDC_WIZ11_LBL_TERMINATA, K::Static, 36, 143, 265, 20, 0, 0, "Finished"},
    {IDC_WIZ11_CMD_CERCA, K::PushButton, 21, 142, 140, 14, CTL_HIDDEN, 0, "Look again"},
};

// Step5: automatic or manual network parameters; the explanation belongs to
// the automatic choice above it.
const CONTROL_TEMPLATE kStep5[] = {
    {IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE, K::RadioButton, 40, 46, 265, 12, CTL_GROUP, 0,
     "Automatic"},
    {IDC_WIZ5_LBL_SPIEGAZIONE, K::Static, 54, 62, 251, 34, 0, 0, "Explanation"},
    {IDC_WIZ5_OPT_RILEVA_MANUALMENTE, K::RadioButton, 40, 104, 265, 12, 0, 0, "Manual"},
};

// Step6: the device's address, mask, gateway and (automatic mode only) DNS.
const CONTROL_TEMPLATE kStep6[] = {
    {IDC_WIZ6_LBL_INDIRIZZO_IP, K::Static, 50, 52, 100, 9, 0, 0, "IP address",
     IDC_WIZ6_IP_INDIRIZZO},
    {IDC_WIZ6_IP_INDIRIZZO, K::IPAddress, 155, 50, 100, 13},
    {IDC_WIZ6_LBL_SUBNET_MASK, K::Static, 50, 74, 100, 9, 0, 0, "Subnet mask",
     IDC_WIZ6_IP_SUBNET_MASK},
    {IDC_WIZ6_IP_SUBNET_MASK, K::IPAddress, 155, 72, 100, 13},
    {IDC_WIZ6_LBL_GATEWAY, K::Static, 50, 96, 100, 9, 0, 0, "Gateway", IDC_WIZ6_IP_GATEWAY},
    {IDC_WIZ6_IP_GATEWAY, K::IPAddress, 155, 94, 100, 13},
    {IDC_WIZ6_LBL_DNS, K::Static, 50, 118, 100, 9, 0, 0, "DNS", IDC_WIZ6_IP_DNS},
    {IDC_WIZ6_IP_DNS, K::IPAddress, 155, 116, 100, 13},
};

// Step7: send alarms or not; the two ways of finding the mail settings are
// indented under "send" and form a group of their own.
const CONTROL_TEMPLATE kStep7[] = {
    {IDC_WIZ7_OPT_ABILITA_ALLARMI, K::RadioButton, 40, 44, 265, 12, CTL_GROUP, 0, "Send"},
    {IDC_WIZ7_OPT_DISABILITA_ALLARMI, K::RadioButton, 40, 106, 265, 12, 0, 0, "Do not send"},
    {IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE, K::RadioButton, 56, 63, 255, 11, CTL_GROUP, 0,
     "Automatic"},
    {IDC_WIZ7_OPT_INSERISCI_MANUALMENTE, K::RadioButton, 56, 79, 255, 11, 0, 0, "Manual"},
};

// Step8: recipient, mail server and sender, under a warning shown only when
// no mail account of the PC has a server.
const CONTROL_TEMPLATE kStep8[] = {
    {IDC_WIZ8_LBL_ERRORE_MAIL_SERVER, K::Static, 40, 36, 265, 18, CTL_HIDDEN, 0, "No server"},
    {IDC_WIZ8_LBL_INVIA_A, K::Static, 40, 64, 100, 9, 0, 0, "Recipient", IDC_WIZ8_EDT_INVIA_A},
    {IDC_WIZ8_EDT_INVIA_A, K::Edit, 145, 62, 160, 13},
    {IDC_WIZ8_LBL_SERVER_POSTA, K::Static, 40, 86, 100, 9, 0, 0, "Mail server",
     IDC_WIZ8_EDT_SERVER_POSTA},
    {IDC_WIZ8_EDT_SERVER_POSTA, K::Edit, 145, 84, 160, 13},
    {IDC_WIZ8_LBL_MITTENTE, K::Static, 40, 108, 100, 9, 0, 0, "Sender", IDC_WIZ8_EDT_MITTENTE},
    {IDC_WIZ8_EDT_MITTENTE, K::Edit, 145, 106, 160, 13},
};

// Step9: primary and secondary DNS server.
const CONTROL_TEMPLATE kStep9[] = {
    {IDC_WIZ9_LBL_DNS_PRIMARIO, K::Static, 50, 64, 100, 9, 0, 0, "Primary DNS",
     IDC_WIZ9_IP_DNS_PRIMARIO},
    {IDC_WIZ9_IP_DNS_PRIMARIO, K::IPAddress, 155, 62, 100, 13},
    {IDC_WIZ9_LBL_DNS_SECONDARIO, K::Static, 50, 88, 100, 9, 0, 0, "Secondary DNS",
     IDC_WIZ9_IP_DNS_SECONDARIO},
    {IDC_WIZ9_IP_DNS_SECONDARIO, K::IPAddress, 155, 86, 100, 13},
};

// Step10: the summary in four groups, a label and its value on each row, and
// the button that saves it to a file. The hint beside the button (or, in its
// place, the note of what the device cannot take) grows downwards as its
// text needs (Step10Summary.cpp places it).
const CONTROL_TEMPLATE kStep10[] = {
    {IDC_WIZ10_LBL_SISTEMA, K::Static, 14, 31, 290, 9, 0, 0, "System"},
    {IDC_WIZ10_LBL_NOME_SISTEMA, K::Static, 24, 40, 88, 8, 0, 0, "Name",
     IDC_WIZ10_VAL_NOME_SISTEMA},
    {IDC_WIZ10_VAL_NOME_SISTEMA, K::Static, 114, 40, 196, 8},
    {IDC_WIZ10_LBL_UBICAZIONE, K::Static, 24, 48, 88, 8, 0, 0, "Location",
     IDC_WIZ10_VAL_UBICAZIONE},
    {IDC_WIZ10_VAL_UBICAZIONE, K::Static, 114, 48, 196, 8},
    {IDC_WIZ10_LBL_PASSWORD, K::Static, 24, 56, 88, 8, 0, 0, "Password", IDC_WIZ10_VAL_PASSWORD},
    {IDC_WIZ10_VAL_PASSWORD, K::Static, 114, 56, 196, 8},
    {IDC_WIZ10_LBL_RETE, K::Static, 14, 66, 290, 9, 0, 0, "Network"},
    {IDC_WIZ10_LBL_INDIRIZZO_IP, K::Static, 24, 75, 88, 8, 0, 0, "IP address",
     IDC_WIZ10_VAL_INDIRIZZO_IP},
    {IDC_WIZ10_VAL_INDIRIZZO_IP, K::Static, 114, 75, 76, 8},
    {IDC_WIZ10_LBL_DNS_PRIMARIO, K::Static, 192, 75, 56, 8, 0, 0, "DNS 1",
     IDC_WIZ10_VAL_DNS_PRIMARIO},
    {IDC_WIZ10_VAL_DNS_PRIMARIO, K::Static, 250, 75, 60, 8},
    {IDC_WIZ10_LBL_SUBNET_MASK, K::Static, 24, 83, 88, 8, 0, 0, "Subnet mask",
     IDC_WIZ10_VAL_SUBNET_MASK},
    {IDC_WIZ10_VAL_SUBNET_MASK, K::Static, 114, 83, 76, 8},
    {IDC_WIZ10_LBL_DNS_SECONDARIO, K::Static, 192, 83, 56, 8, 0, 0, "DNS 2",
     IDC_WIZ10_VAL_DNS_SECONDARIO},
    {IDC_WIZ10_VAL_DNS_SECONDARIO, K::Static, 250, 83, 60, 8},
    {IDC_WIZ10_LBL_GATEWAY, K::Static, 24, 91, 88, 8, 0, 0, "Gateway", IDC_WIZ10_VAL_GATEWAY},
    {IDC_WIZ10_VAL_GATEWAY, K::Static, 114, 91, 196, 8},
    {IDC_WIZ10_LBL_SERIALE, K::Static, 14, 101, 290, 9, 0, 0, "Serial line", IDC_WIZ10_VAL_SERIALE},
    {IDC_WIZ10_VAL_SERIALE, K::Static, 24, 110, 286, 16},
    {IDC_WIZ10_LBL_ALLARMI, K::Static, 14, 126, 290, 9, 0, 0, "Alarms"},
    {IDC_WIZ10_LBL_MAIL_SERVER, K::Static, 24, 134, 88, 8, 0, 0, "Mail server",
     IDC_WIZ10_VAL_MAIL_SERVER},
    {IDC_WIZ10_VAL_MAIL_SERVER, K::Static, 114, 134, 196, 8},
    {IDC_WIZ10_LBL_MAIL_DESTINATARIO, K::Static, 24, 142, 88, 8, 0, 0, "Recipient",
     IDC_WIZ10_VAL_MAIL_DESTINATARIO},
    {IDC_WIZ10_VAL_MAIL_DESTINATARIO, K::Static, 114, 142, 196, 8},
    {IDC_WIZ10_LBL_MAIL_MITTENTE, K::Static, 24, 150, 88, 8, 0, 0, "Sender",
     IDC_WIZ10_VAL_MAIL_MITTENTE},
    {IDC_WIZ10_VAL_MAIL_MITTENTE, K::Static, 114, 150, 196, 8},
    {IDC_WIZ10_LBL_SALVA_CONFIGURAZIONE, K::Static, 14, 160, 218, 13, 0, 0, "Save hint",
     IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE},
    {IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE, K::Static, 14, 160, 218, 13, CTL_HIDDEN, 0, "No setting"},
    {IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE, K::PushButton, 236, 159, 74, 14, 0, 0, "Save"},
};

// Step6_7: the five settings of the serial line, one drop-down list a row.
const CONTROL_TEMPLATE kStep6_7[] = {
    {IDC_WIZ6_7_LBL_VELOCITA, K::Static, 50, 50, 100, 9, 0, 0, "Speed", IDC_WIZ6_7_CMB_VELOCITA},
    {IDC_WIZ6_7_CMB_VELOCITA, K::ComboBox, 155, 48, 105, 80},
    {IDC_WIZ6_7_LBL_BIT_DATI, K::Static, 50, 70, 100, 9, 0, 0, "Data bits",
     IDC_WIZ6_7_CMB_BIT_DATI},
    {IDC_WIZ6_7_CMB_BIT_DATI, K::ComboBox, 155, 68, 105, 40},
    {IDC_WIZ6_7_LBL_PARITA, K::Static, 50, 90, 100, 9, 0, 0, "Parity", IDC_WIZ6_7_CMB_PARITA},
    {IDC_WIZ6_7_CMB_PARITA, K::ComboBox, 155, 88, 105, 50},
    {IDC_WIZ6_7_LBL_BIT_DI_STOP, K::Static, 50, 110, 100, 9, 0, 0, "Stop bits",
     IDC_WIZ6_7_CMB_BIT_DI_STOP},
    {IDC_WIZ6_7_CMB_BIT_DI_STOP, K::ComboBox, 155, 108, 105, 40},
    {IDC_WIZ6_7_LBL_HANDSHAKE, K::Static, 50, 130, 100, 9, 0, 0, "Flow control",
     IDC_WIZ6_7_CMB_HANDSHAKE},
    {IDC_WIZ6_7_CMB_HANDSHAKE, K::ComboBox, 155, 128, 105, 50},
};

// The font also sets the scale: a horizontal dialog unit is a quarter of the font's average
// character width, a vertical one an eighth of its height. With characters of 6 x 13 pixels, the
// 109 x 193 welcome picture covers 163.5 x 313.6 pixels, close to its bitmap of 164 x 314. Another
// face or point size therefore resizes the windows and moves their controls.
constexpr const char* kTahoma = "Tahoma";
// Used by the exit warning and the password entry only; their rectangles are measured in this
// font's units.
constexpr const char* kSansSerif = "MS Sans Serif";

// One row for each window: id, kind, client size, font, point size and controls. The last member
// is a span that points at the array and takes its length from the array's type, so a control
// added above is included without a count to update. The arrays must keep static storage, because
// nothing is copied. A new window needs its array, an id in Resource.h and a row here; without the
// row it cannot be found. Ids must differ, since the first match hides a later one. Page controls
// have to fit 319 x 173 units: the Save button of kStep10 ends at 159 + 14 = 173.
const DIALOG_TEMPLATE kTemplates[] = {
    {IDD_WIZ1_SELEZIONE_COLLEGAMENTO, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep1},
    {IDD_WIZ2A_SELEZIONA_DISPOSITIVO, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep2a},
    {IDD_WIZ2B_SELEZIONA_INDIRIZZO_IP, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep2b},
    {IDD_WIZ3_AUTENTIFICAZIONE, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8, kStep3},
    {IDD_WIZ4_GESTIONE_DISPOSITIVO, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep4},
    {IDD_WIZ5_SCELTA_RILEVAZIONE, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep5},
    {IDD_WIZ6_CONFIGURAZIONE_RETE, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep6},
    {IDD_WIZ7_SELEZIONE_ALLARMI, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep7},
    {IDD_WIZ8_CONFIGURAZIONE_ALLARMI, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8,
     kStep8},
    {IDD_WIZ9_IMPOSTAZIONE_DNS, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8, kStep9},
    {IDD_WIZ10_RIEPILOGO, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8, kStep10},
    {IDD_WIZ6_7_CENTRALINO, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8, kStep6_7},
    {IDD_BENVENUTO, DlgKind::Popup, 329, 217, kTahoma, 8, kWelcome},
    {IDD_ATTESA, DlgKind::Popup, 245, 66, kTahoma, 8, kWait},
    {IDD_BUFFERLOGIN, DlgKind::Popup, 177, 111, kTahoma, 8, kChangePassword},
    {IDD_AVVISOUSCITA, DlgKind::Popup, 187, 105, kSansSerif, 8, kExitWarning},
    {IDD_INTESTAZIONE, DlgKind::Child, 368, 35, kTahoma, 8, kBanner},
    {IDD_INSERIMENTOPASSWORD, DlgKind::Popup, 201, 59, kSansSerif, 8, kPasswordEntry},
    {IDD_WIZ11_SALVATAGGIO, DlgKind::Child, WIZARD_PAGE_CX, WIZARD_PAGE_CY, kTahoma, 8, kStep11},
};

} // namespace

// Compares the rows in table order and returns the address of the first with this id; 202, for
// example, is met at the tenth row. The pointer leads into the constant table, so it stays valid
// for the whole run, must not be deleted, and is the same at every call.
const DIALOG_TEMPLATE* FindDialogTemplate(int nId) {
    // The loop variable has to be a reference: with a copy, the address returned below would be
    // that of a local object that is gone once the function returns.
    for (const auto& t : kTemplates)
        if (t.nId == nId)
            return &t;
    // Reached for an id without a row, such as 199 or a control's id passed by mistake; the caller
    // has to test for it before using the result.
    return nullptr;
}

// Gives a view of the same rows that FindDialogTemplate searches, in table order, pages mixed with
// pop-ups; a tool that treats them differently has to look at each row's kind.
std::span<const DIALOG_TEMPLATE> AllDialogTemplates() {
    // The array converts to a span of its full length, so new rows are covered without a change
    // here, and the view stays valid because the table lives as long as the program.
    return kTemplates;
}
