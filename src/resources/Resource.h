#pragma once
// Identifiers of the dialog templates and of their controls. Image and icon
// identifiers live in Images.h.

// Standard dialog results and buttons.
#ifndef IDOK
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
#endif
inline constexpr int IDC_STATIC = -1; // a control that nothing looks up

// Buttons of the wizard sheet.
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int ID_WIZFINISH = 0x3025;

// Dialog templates.
inline constexpr int IDD_WIZ1_SELEZIONE_COLLEGAMENTO = 101;
inline constexpr int IDD_BENVENUTO = 110;
inline constexpr int IDD_ATTESA = 111;
inline constexpr int IDD_BUFFERLOGIN = 112;
inline constexpr int IDD_AVVISOUSCITA = 113;
inline constexpr int IDD_INTESTAZIONE = 167;
inline constexpr int IDD_WIZ2A_SELEZIONA_DISPOSITIVO = 190;
inline constexpr int IDD_WIZ2B_SELEZIONA_INDIRIZZO_IP = 191;
inline constexpr int IDD_WIZ3_AUTENTIFICAZIONE = 195;
inline constexpr int IDD_WIZ4_GESTIONE_DISPOSITIVO = 196;
inline constexpr int IDD_WIZ5_SCELTA_RILEVAZIONE = 197;
inline constexpr int IDD_WIZ6_CONFIGURAZIONE_RETE = 198;
inline constexpr int IDD_WIZ7_SELEZIONE_ALLARMI = 200;
inline constexpr int IDD_WIZ8_CONFIGURAZIONE_ALLARMI = 201;
inline constexpr int IDD_WIZ9_IMPOSTAZIONE_DNS = 202;
inline constexpr int IDD_WIZ10_RIEPILOGO = 203;
inline constexpr int IDD_WIZ6_7_CENTRALINO = 204;
inline constexpr int IDD_WIZ11_SALVATAGGIO = 205;
inline constexpr int IDD_INSERIMENTOPASSWORD = 217;

// Header banner (167).
inline constexpr int IDC_INT_LBL_TITOLO = 1045;
inline constexpr int IDC_INT_LBL_DESCRIZIONE = 1046;

// Welcome screen (110).
inline constexpr int IDC_BEN_CMD_AVANTI = 1048;
inline constexpr int IDC_BEN_CMD_ANNULLA = 1049;
inline constexpr int IDC_BEN_LBL_BENVENUTO = 1050;
inline constexpr int IDC_BEN_LBL_PRESENTAZIONE = 1051;
inline constexpr int IDC_BEN_LBL_ISTRUZIONE1 = 1129;
inline constexpr int IDC_BEN_CMD_INDIETRO = 1137;

// Step1, connection kind (101).
inline constexpr int IDC_WIZ1_PIC_NESSUNA = 1052;
inline constexpr int IDC_WIZ1_PIC_DIRETTO = 1053;
inline constexpr int IDC_WIZ1_PIC_NON_LAN = 1054;
inline constexpr int IDC_WIZ1_OPT_LAN = 1055;
inline constexpr int IDC_WIZ1_OPT_DIRETTO = 1056;
inline constexpr int IDC_WIZ1_OPT_NON_LAN = 1057;
inline constexpr int IDC_WIZ1_PIC_LAN = 1151;

// Wait window (111).
inline constexpr int IDC_ATT_PROGRESSO = 1062;
inline constexpr int IDC_ATT_LBL_RICERCA = 1063;
inline constexpr int IDC_ATT_CMD_ANNULLA = 1065;

// Change of the device password (112).
inline constexpr int IDC_LOGIN_EDT_PASSWORD = 1064;
inline constexpr int IDC_LOGIN_LBL_NUOVA_PASSWORD = 1136;
inline constexpr int IDC_LOGIN_OPT_DISABILITA = 1161;
inline constexpr int IDC_LOGIN_OPT_ABILITA = 1162;

// Exit warning (113).
inline constexpr int IDC_AVV_LBL_PRIMA_PARTE = 1132;
inline constexpr int IDC_AVV_LBL_SECONDA_PARTE = 1133;

// Entry of the device password (217).
inline constexpr int IDC_INS_EDT_PASSWORD = 1159;
inline constexpr int IDC_INS_LBL_PASSWORD = 1160;

// Step11, apply (205).
inline constexpr int IDC_WIZ11_LBL_AGGIORNAMENTO = 1122;
inline constexpr int IDC_WIZ11_LBL_INVIO = 1123;
inline constexpr int IDC_WIZ11_LBL_RIAVVIO = 1124;
inline constexpr int IDC_WIZ11_LBL_STATO_RIAVVIO = 1125;
inline constexpr int IDC_WIZ11_LBL_STATO_INVIO = 1126;
inline constexpr int IDC_WIZ11_LBL_AVANZAMENTO = 1127;
inline constexpr int IDC_WIZ11_PROGRESSO = 1128;
inline constexpr int IDC_WIZ11_LBL_TERMINATA = 1131;
inline constexpr int IDC_WIZ11_ICO_INVIO_OK = 1153;
inline constexpr int IDC_WIZ11_ICO_INVIO_KO = 1154;
inline constexpr int IDC_WIZ11_ICO_RIAVVIO_OK = 1155;
inline constexpr int IDC_WIZ11_ICO_RIAVVIO_KO = 1156;
inline constexpr int IDC_WIZ11_ICO_FINE_OK = 1157;
inline constexpr int IDC_WIZ11_ICO_FINE_KO = 1158;
