#pragma once
// Identifiers of the dialog templates and of their controls. Image and icon
// identifiers live in Images.h.

// Standard dialog results and buttons.
#ifndef IDOK
inline constexpr int IDOK = 1;
// The one test of IDOK covers both constants: where the Windows headers have already defined them
// as macros, these declarations would expand to a number in place of a name and not compile.
inline constexpr int IDCANCEL = 2;
#endif
// Several controls of a window may share this id, so a lookup of "-1" finds just one of them. A
// label with nLabelFor needs an id of its own, because BuildFromTemplate finds the label again by
// id before linking it.
inline constexpr int IDC_STATIC = -1; // a control that nothing looks up

// Buttons of the wizard sheet.
inline constexpr int ID_WIZBACK = 0x3023;
// Written in hex, but a widget named from this id is called "12324", since object names use the
// decimal form.
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int ID_WIZFINISH = 0x3025;

// Dialog templates.
inline constexpr int IDD_WIZ1_SELEZIONE_COLLEGAMENTO = 101;
// An id without a template raises no error: BuildFromTemplate returns the base units of the
// window's current font and creates no controls.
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
// Template ids are not consecutive: 198 is followed by 200, so the next page cannot be found by
// adding one.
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
inline constexpr int IDC_INT_LBL_DISPOSITIVO = 1047; // the device being configured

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
// Option and picture ids have no common distance: 1056 - 1053 and 1057 - 1054 are both 3, but the
// LAN pair is 1055 and 1151. Pair them by name, not by arithmetic.
inline constexpr int IDC_WIZ1_OPT_DIRETTO = 1056;
inline constexpr int IDC_WIZ1_OPT_NON_LAN = 1057;
inline constexpr int IDC_WIZ1_PIC_LAN = 1151;

// Step2a, device list (190).
inline constexpr int IDC_WIZ2_LST_DISPOSITIVI = 1060;
inline constexpr int IDC_WIZ2_CMD_CERCA = 1061;
// Shown while Next checks the chosen device and reads its configuration.
inline constexpr int IDC_WIZ2_PRG_OCCUPATO = 1163;

// Step2b, device address (191).
inline constexpr int IDC_WIZ2B_IP_INDIRIZZO = 1058;
inline constexpr int IDC_WIZ2B_LBL_INDIRIZZO = 1059;

// Step3, access password (195).
inline constexpr int IDC_WIZ3_LBL_PASSWORD = 1066;
// For an edit with CTL_PASSWORD only the display is masked; GetDlgItemText still returns the
// characters as typed, because QLineEdit::text() ignores the echo mode.
inline constexpr int IDC_WIZ3_EDT_PASSWORD = 1067;

// Step4, name, location and password (196).
inline constexpr int IDC_WIZ4_LBL_NOME = 1068;
inline constexpr int IDC_WIZ4_LBL_UBICAZIONE = 1069;
inline constexpr int IDC_WIZ4_LBL_PASSWORD = 1070;
inline constexpr int IDC_WIZ4_EDT_NOME = 1071;
inline constexpr int IDC_WIZ4_EDT_UBICAZIONE = 1072;
inline constexpr int IDC_WIZ4_EDT_PASSWORD = 1073;
inline constexpr int IDC_WIZ4_CMD_MODIFICA = 1074;

// Wait window (111).
inline constexpr int IDC_ATT_PROGRESSO = 1062;
inline constexpr int IDC_ATT_LBL_RICERCA = 1063;
inline constexpr int IDC_ATT_CMD_ANNULLA = 1065;

// Change of the device password (112).
inline constexpr int IDC_LOGIN_EDT_PASSWORD = 1064;
inline constexpr int IDC_LOGIN_LBL_NUOVA_PASSWORD = 1136;
inline constexpr int IDC_LOGIN_OPT_DISABILITA = 1161;
inline constexpr int IDC_LOGIN_OPT_ABILITA = 1162;
inline constexpr int IDC_LOGIN_LBL_CONFERMA_PASSWORD = 1188;
// The highest control id in the 1000 range; a new control numbered from 1190 up to the wizard
// buttons' 12323 repeats none declared here.
inline constexpr int IDC_LOGIN_EDT_CONFERMA_PASSWORD = 1189;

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
// Beyond template 205: the line that tells what the device kept.
inline constexpr int IDC_WIZ11_LBL_VERIFICA = 1163;
// The address assignment's step, what the page waits for, and the search for
// a device that did not answer.
inline constexpr int IDC_WIZ11_LBL_ASSEGNA = 1190;
inline constexpr int IDC_WIZ11_LBL_STATO_ASSEGNA = 1191;
inline constexpr int IDC_WIZ11_ICO_ASSEGNA_OK = 1192;
inline constexpr int IDC_WIZ11_ICO_ASSEGNA_KO = 1193;
inline constexpr int IDC_WIZ11_LBL_ATTIVITA = 1194;
inline constexpr int IDC_WIZ11_CMD_CERCA = 1195;
// The device pages' line of what is being tried, and for how long at most.
inline constexpr int IDC_WIZ_LBL_TENTATIVO = 1196;
// Step5, automatic or manual network parameters (197).
inline constexpr int IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE = 1075;
inline constexpr int IDC_WIZ5_OPT_RILEVA_MANUALMENTE = 1076;
inline constexpr int IDC_WIZ5_LBL_SPIEGAZIONE = 1077;

// Step6, network parameters (198).
inline constexpr int IDC_WIZ6_LBL_INDIRIZZO_IP = 1078;
inline constexpr int IDC_WIZ6_LBL_SUBNET_MASK = 1079;
inline constexpr int IDC_WIZ6_LBL_GATEWAY = 1080;
inline constexpr int IDC_WIZ6_LBL_DNS = 1081;
// When a label is linked to an IPAddress control, changing the label with SetDlgItemText also
// renames the control through SetAccessibleBaseName, so its fields are read out with the new text.
inline constexpr int IDC_WIZ6_IP_INDIRIZZO = 1082;
inline constexpr int IDC_WIZ6_IP_SUBNET_MASK = 1083;
inline constexpr int IDC_WIZ6_IP_GATEWAY = 1084;
inline constexpr int IDC_WIZ6_IP_DNS = 1085;

// Step7, alarm mode (200).
inline constexpr int IDC_WIZ7_OPT_ABILITA_ALLARMI = 1086;
// Radio buttons exclude each other by their order in the template, not by id: each joins the
// current QButtonGroup until a control with CTL_GROUP ends it.
inline constexpr int IDC_WIZ7_OPT_DISABILITA_ALLARMI = 1087;
inline constexpr int IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE = 1088;
inline constexpr int IDC_WIZ7_OPT_INSERISCI_MANUALMENTE = 1089;

// Step8, alarm mail (201).
inline constexpr int IDC_WIZ8_LBL_INVIA_A = 1091;
inline constexpr int IDC_WIZ8_LBL_SERVER_POSTA = 1092;
inline constexpr int IDC_WIZ8_LBL_MITTENTE = 1093;
inline constexpr int IDC_WIZ8_EDT_INVIA_A = 1094;
inline constexpr int IDC_WIZ8_EDT_SERVER_POSTA = 1095;
inline constexpr int IDC_WIZ8_EDT_MITTENTE = 1096;
inline constexpr int IDC_WIZ8_LBL_ERRORE_MAIL_SERVER = 1130;

// Step9, DNS servers (202).
inline constexpr int IDC_WIZ9_LBL_DNS_PRIMARIO = 1097;
inline constexpr int IDC_WIZ9_LBL_DNS_SECONDARIO = 1098;
inline constexpr int IDC_WIZ9_IP_DNS_PRIMARIO = 1101;
inline constexpr int IDC_WIZ9_IP_DNS_SECONDARIO = 1102;

// Step10, summary (203).
inline constexpr int IDC_WIZ10_LBL_RETE = 1103;
inline constexpr int IDC_WIZ10_LBL_INDIRIZZO_IP = 1104;
inline constexpr int IDC_WIZ10_LBL_SUBNET_MASK = 1105;
inline constexpr int IDC_WIZ10_LBL_GATEWAY = 1106;
inline constexpr int IDC_WIZ10_VAL_SERIALE = 1107;
inline constexpr int IDC_WIZ10_LBL_MAIL_SERVER = 1108;
inline constexpr int IDC_WIZ10_LBL_MAIL_DESTINATARIO = 1109;
// Label and value ids are not at a fixed distance: 1104 goes with 1110, 1108 with 1113, and 1134
// with 1107. Where nLabelFor links such a pair of statics, new label text renames the value, while
// new value text changes only the value's description.
inline constexpr int IDC_WIZ10_VAL_INDIRIZZO_IP = 1110;
inline constexpr int IDC_WIZ10_VAL_SUBNET_MASK = 1111;
inline constexpr int IDC_WIZ10_VAL_GATEWAY = 1112;
inline constexpr int IDC_WIZ10_VAL_MAIL_SERVER = 1113;
inline constexpr int IDC_WIZ10_VAL_MAIL_DESTINATARIO = 1114;
inline constexpr int IDC_WIZ10_CMD_SALVA_CONFIGURAZIONE = 1115;
inline constexpr int IDC_WIZ10_LBL_SERIALE = 1134;
inline constexpr int IDC_WIZ10_LBL_ALLARMI = 1135;
inline constexpr int IDC_WIZ10_LBL_SISTEMA = 1142;
inline constexpr int IDC_WIZ10_LBL_NOME_SISTEMA = 1143;
inline constexpr int IDC_WIZ10_LBL_UBICAZIONE = 1144;
inline constexpr int IDC_WIZ10_LBL_PASSWORD = 1145;
inline constexpr int IDC_WIZ10_VAL_NOME_SISTEMA = 1146;
inline constexpr int IDC_WIZ10_VAL_UBICAZIONE = 1147;
inline constexpr int IDC_WIZ10_VAL_PASSWORD = 1148;
inline constexpr int IDC_WIZ10_LBL_SALVA_CONFIGURAZIONE = 1149;
inline constexpr int IDC_WIZ10_LBL_DNS_PRIMARIO = 1181;
inline constexpr int IDC_WIZ10_VAL_DNS_PRIMARIO = 1182;
inline constexpr int IDC_WIZ10_LBL_DNS_SECONDARIO = 1183;
inline constexpr int IDC_WIZ10_VAL_DNS_SECONDARIO = 1184;
inline constexpr int IDC_WIZ10_LBL_MAIL_MITTENTE = 1185;
inline constexpr int IDC_WIZ10_VAL_MAIL_MITTENTE = 1186;
// Answers the device has no setting for; in the place of the save hint.
inline constexpr int IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE = 1187;

// Step6_7, serial line to the exchange (204).
inline constexpr int IDC_WIZ6_7_LBL_VELOCITA = 1116;
inline constexpr int IDC_WIZ6_7_LBL_BIT_DATI = 1117;
inline constexpr int IDC_WIZ6_7_LBL_PARITA = 1118;
inline constexpr int IDC_WIZ6_7_LBL_BIT_DI_STOP = 1119;
inline constexpr int IDC_WIZ6_7_LBL_HANDSHAKE = 1120;
// The order of the combo ids differs from that of the labels: 1117 goes with 1123, but 1118 with
// 1125 and 1120 with 1122. GetDlgItemText returns an empty string for a ComboBox control, so its
// selection has to be read from the widget.
inline constexpr int IDC_WIZ6_7_CMB_VELOCITA = 1121;
inline constexpr int IDC_WIZ6_7_CMB_HANDSHAKE = 1122;
inline constexpr int IDC_WIZ6_7_CMB_BIT_DATI = 1123;
inline constexpr int IDC_WIZ6_7_CMB_BIT_DI_STOP = 1124;
inline constexpr int IDC_WIZ6_7_CMB_PARITA = 1125;
