/*
 * Holds the language file, the key list LANGUAGE_KEYS and the source code to one another, so that
 * a key added, dropped or misspelled in one of them fails a test. The file's structure comes from
 * ReadLangFile, a line walk that keeps duplicates and stray lines; the texts come from
 * IniGetString through Text. Placeholders are checked by counting them against tables, and a text
 * that no rule covers must hold no percent sign. Nothing is kept between tests, so their order
 * does not matter. A new key goes into LANGUAGE_KEYS, kAddedKeys and both language sections and,
 * if it takes values and is not a console text, into a table as well.
 */
#include "app/IniFile.h"
#include "resources/LanguageKeys.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// IPB_SOURCE_DIR has to expand to a string literal or something else a std::string can be made
// from. It is the root both of the language file's path and of the search through the sources in
// the last test.
const std::string SOURCE_DIR = IPB_SOURCE_DIR;
const std::string LANG_FILE = SOURCE_DIR + "/resources/ipbuffer.lang";
// Written in upper case because ReadLangFile stores section names that way and the lookup in its
// map is exact. The tests loop over this list, so a further language is checked only once its
// section is named here.
const char* const SECTIONS[] = {"ITA", "ENG"};

std::string Upper(std::string s) {
    // The parameter is unsigned char because toupper is undefined for negative values, which the
    // bytes of accented letters in UTF-8 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    // Without this return a blank line would reach substr with npos as its start, which throws.
    if (b == std::string::npos)
        return {};
    // For " A " b is 1 and the last kept position is 1, so the length is 1. Taking off the
    // carriage return lets the walk read files with either kind of line ending.
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The key names of each section, in file order. The reader the program uses
// answers lookups but does not list keys, hence this small walk.
struct LangFile {
    // A list and not a set, so that a key written twice in a section is still there twice for the
    // test to find.
    std::map<std::string, std::vector<std::string>> keys; // by upper-case section name
    // One entry for each header line, repeats included; the map above would merge two sections of
    // the same name without a trace.
    std::vector<std::string> sectionOrder;
    // Lines with no equals sign, and keys that stand before the first section header.
    std::vector<std::string> strayLines;
};

// Goes through the file line by line and keeps names, not texts. Blank lines and lines starting
// with a semicolon are skipped; a header sets the section for the lines below it, and any other
// line is split at its equals sign or put among the strays.
LangFile ReadLangFile() {
    LangFile f;
    const auto text = ReadWholeFile(LANG_FILE);
    // This does not end the function: with no file the loop below is skipped and an empty LangFile
    // comes back, so the caller's own checks run and fail too.
    EXPECT_TRUE(text.has_value()) << LANG_FILE;
    std::string section;
    size_t start = 0;
    while (text && start < text->size()) {
        // A last line without a newline ends at the size of the text; start then moves one past
        // the size and the loop stops.
        size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        const std::string line = Trim(text->substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            // "[ita]" has 5 characters, so the 3 after the bracket are taken and stored as "ITA".
            section = Upper(line.substr(1, line.size() - 2));
            f.sectionOrder.push_back(section);
            continue;
        }
        // The first equals sign divides the line, so a text may contain others without changing
        // the key's name.
        const auto eq = line.find('=');
        if (eq == std::string::npos || section.empty()) {
            f.strayLines.push_back(line);
            continue;
        }
        f.keys[section].push_back(Trim(line.substr(0, eq)));
    }
    return f;
}

// Duplicates collapse here, so comparing the size of this set with that of the array shows whether
// a key is listed twice.
std::set<std::string> ProgramKeys() {
    return std::set<std::string>(std::begin(LANGUAGE_KEYS), std::end(LANGUAGE_KEYS));
}

// Asks IniGetString and not the walk above, so that the tests judge a text in the form this reader
// returns it.
std::string Text(const char* section, const char* key) {
    return IniGetString(LANG_FILE, section, key, "");
}

// Counts occurrences that do not overlap, each search starting behind the last match: "%s: %s"
// holds "%s" at 0 and 4, which makes 2. The searched text must not be empty, or the search would
// stay at one place for ever.
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size()))
        ++n;
    return n;
}

// Keys beyond the 165 of the original language file: texts for situations it
// left untold.
const char* const kAddedKeys[] = {
    IDS_CMD_FINE,
    IDS_INT_LBL_DISPOSITIVO,
    IDS_CWINETHERCFGDLG_MSG_CONFIGURAZIONE_NON_LETTA,
    IDS_CWINETHERCFGDLG_MSG_RICERCA_INTERFACCE,
    IDS_CWINETHERCFGDLG_MSG_RICERCA_NESSUNA_INTERFACCIA,
    IDS_CWINETHERCFGDLG_MSG_RICERCA_SOLO_LINK_LOCAL,
    IDS_DLG_BUFFERLOGIN_LBL_CONFERMA_PASSWORD,
    IDS_DLG_BUFFERLOGIN_MESSAGGIO_PWD_DIVERSE,
    IDS_WIZ6_MSG_NUMERO_OLTRE_255,
    IDS_WIZ6_MSG_MASCHERA_NON_VALIDA,
    IDS_WIZ6_MSG_INDIRIZZO_RISERVATO,
    IDS_WIZ6_MSG_INDIRIZZO_DI_RETE,
    IDS_WIZ6_MSG_INDIRIZZO_BROADCAST,
    IDS_WIZ6_MSG_INDIRIZZO_IN_USO,
    IDS_WIZ6_MSG_INDIRIZZO_DEL_PC,
    IDS_WIZ6_MSG_GATEWAY_FUORI_RETE,
    IDS_WIZ6_MSG_GATEWAY_UGUALE_INDIRIZZO,
    IDS_INVIO_MSG_MAC_DOPPIO,
    IDS_INVIO_MSG_INDIRIZZO_CONDIVISO,
    IDS_INVIO_MSG_INDIRIZZO_NON_PRESO,
    IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO,
    IDS_INVIO_MSG_APOSTROFO,
    IDS_INVIO_MSG_TROPPO_LUNGO,
    IDS_INVIO_MSG_RIGA_MANCANTE,
    IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE,
    IDS_WIZ10_PARAMETRO_DNS_PRIMARIO,
    IDS_WIZ10_PARAMETRO_DNS_SECONDARIO,
    IDS_WIZ10_PARAMETRO_MAIL_MITTENTE,
    IDS_CWINETHERCFGDLG_MSG_INDIRIZZO_DUPLICATO,
    IDS_WIZ2_CMD_COPIA,
    IDS_WIZ2_INTESTAZIONE_MODELLO,
    IDS_WIZ2_INTESTAZIONE_MASCHERA,
    IDS_WIZ2_INTESTAZIONE_INTERFACCIA,
    IDS_WIZ11_LBL_STATO_NON_RIPRESO,
    IDS_WIZ11_LBL_VERIFICA_OK,
    IDS_WIZ11_LBL_VERIFICA_DIVERSA,
    IDS_WIZ11_LBL_VERIFICA_NON_RAGGIUNGIBILE,
    IDS_CLI_MSG_PASSWORD_RIFIUTATA,
    IDS_CLI_MSG_RICHIESTA_NON_INVIATA,
    IDS_CLI_MSG_STATO_HTTP,
    IDS_CLI_MSG_REINDIRIZZAMENTO,
    IDS_CLI_MSG_TROPPI_FILE_APERTI,
    IDS_CLI_ERRORE_SCONOSCIUTO,
    IDS_CLI_OPZIONE_SCONOSCIUTA,
    IDS_CLI_ARGOMENTO_INATTESO,
    IDS_CLI_STANDARD_OUTPUT,
    IDS_CLI_COLLEGAMENTO_A_NULLA,
    IDS_CLI_NESSUN_LETTORE,
    IDS_CLI_E_UNA_CARTELLA,
    IDS_CLI_NE_FILE_NE_DISPOSITIVO,
    IDS_CLI_NON_RAGGIUNGIBILE,
    IDS_CLI_NON_SCRIVIBILE_ERRORE,
    IDS_CLI_NON_SCRIVIBILE,
    IDS_CLI_SERVE_MODELLO,
    IDS_CLI_MODELLO_DA_0_A_65535,
    IDS_CLI_UN_SOLO_INDIRIZZO,
    IDS_CLI_SERVE_INDIRIZZO_IP,
    IDS_CLI_NON_IPV4,
    IDS_CLI_NESSUNA_CONNESSIONE_TCP,
    IDS_CLI_SINTASSI_CHECK,
    IDS_CLI_AIUTO_CHECK,
    IDS_CLI_SCARICATO_ILLEGGIBILE,
    IDS_CLI_NON_CONFIGURAZIONE,
    IDS_CLI_SERVONO_DUE_CONFIGURAZIONI,
    IDS_CLI_NESSUNA_CARTELLA_TEMPORANEA,
    IDS_CLI_SINTASSI_DIFF,
    IDS_CLI_AIUTO_DIFF,
    IDS_CLI_AIUTO_DIFF_OPZIONI,
    IDS_CLI_VALORE_APOSTROFO,
    IDS_CLI_VALORE_A_CAPO,
    IDS_CLI_NON_IPV4_PUNTATO,
    IDS_CLI_FILE_NUL,
    IDS_CLI_FILE_NON_CONFIGURAZIONE,
    IDS_CLI_FILE_NUL_TESTO_FINISCE,
    IDS_CLI_FILE_SENZA_CR_LF,
    IDS_CLI_FILE_FINE_RIGA,
    IDS_CLI_INVARIATO,
    IDS_CLI_SERVE_VALORE,
    IDS_CLI_UN_SOLO_FILE,
    IDS_CLI_SERVE_FILE_DA_MODIFICARE,
    IDS_CLI_PASSWORD_DISPOSITIVO,
    IDS_CLI_VELOCITA,
    IDS_CLI_BIT_DATI,
    IDS_CLI_PARITA,
    IDS_CLI_BIT_STOP,
    IDS_CLI_NON_INDIRIZZO_POSTA,
    IDS_CLI_CONTROLLO_FLUSSO,
    IDS_CLI_LASCIATO_INVARIATO,
    IDS_CLI_NIENTE_DA_CAMBIARE,
    IDS_CLI_FILE_IN_MODIFICA,
    IDS_CLI_FILE_NON_REGOLARE_NOME,
    IDS_CLI_FILE_PIU_NOMI,
    IDS_CLI_FILE_SOLA_LETTURA,
    IDS_CLI_FILE_ILLEGGIBILE,
    IDS_CLI_FILE_NON_LEGGIBILE,
    IDS_CLI_CHIAVE_SENZA_RIGA,
    IDS_CLI_FILE_CAMBIATO,
    IDS_CLI_FILE_PROPRIETARIO,
    IDS_CLI_FILE_NON_SCRIVIBILE,
    IDS_CLI_SINTASSI_EDIT,
    IDS_CLI_AIUTO_EDIT,
    IDS_CLI_AIUTO_EDIT_OPZIONI,
    IDS_CLI_AIUTO_EDIT_FINE,
    IDS_CLI_SERVE_FILE,
    IDS_CLI_NIENTE_SCARICATO,
    IDS_CLI_SINTASSI_GET_CONFIG,
    IDS_CLI_AIUTO_GET_CONFIG,
    IDS_CLI_AIUTO_GET_CONFIG_OPZIONI,
    IDS_CLI_AIUTO_GET_CONFIG_FINE,
    IDS_CLI_SERVE_INDIRIZZO,
    IDS_CLI_SERVE_NOME,
    IDS_CLI_INTERFACCIA_INESISTENTE,
    IDS_CLI_NESSUNO,
    IDS_CLI_HOST_INDIRIZZO_PC,
    IDS_CLI_HOST_MASCHERA,
    IDS_CLI_HOST_GATEWAY,
    IDS_CLI_HOST_DNS,
    IDS_CLI_HOST_POSTA,
    IDS_CLI_HOST_PROPOSTO,
    IDS_CLI_HOST_PROPOSTO_INCOMPLETO,
    IDS_CLI_HOST_NELLA_SOTTORETE,
    IDS_CLI_SI,
    IDS_CLI_NO,
    IDS_CLI_SINTASSI_HOST,
    IDS_CLI_AIUTO_HOST,
    IDS_CLI_AIUTO_HOST_OPZIONI,
    IDS_CLI_SERVE_INDIRIZZO_E_FILE,
    IDS_CLI_STDIN_PASSWORD_E_FILE,
    IDS_CLI_STANDARD_INPUT,
    IDS_CLI_NIENTE_INVIATO,
    IDS_CLI_SINTASSI_PUT_CONFIG,
    IDS_CLI_AIUTO_PUT_CONFIG,
    IDS_CLI_AIUTO_PUT_CONFIG_OPZIONI,
    IDS_CLI_AIUTO_PUT_CONFIG_FINE,
    IDS_CLI_IP_DUPLICATO,
    IDS_CLI_COLONNA_INTERFACCIA,
    IDS_CLI_COLONNA_INDIRIZZO_IP,
    IDS_CLI_COLONNA_INDIRIZZO_ETHERNET,
    IDS_CLI_COLONNA_MODELLO,
    IDS_CLI_COLONNA_NOME_MODELLO,
    IDS_CLI_MODELLO_SCONOSCIUTO,
    IDS_CLI_COLONNA_DISPOSITIVO,
    IDS_CLI_SERVE_NUMERO,
    IDS_CLI_RICERCHE_DA_1_A_100,
    IDS_CLI_SINTASSI_SCAN,
    IDS_CLI_AIUTO_SCAN,
    IDS_CLI_AIUTO_SCAN_OPZIONI,
    IDS_CLI_AIUTO_SCAN_FINE,
    IDS_CLI_SERVE_MAC_IP_MASCHERA,
    IDS_CLI_NON_MAC,
    IDS_CLI_MAC_DI_GRUPPO,
    IDS_CLI_NON_INDIRIZZO_DISPOSITIVO,
    IDS_CLI_NON_MASCHERA,
    IDS_CLI_MASCHERA_NON_CONTIGUA,
    IDS_CLI_INTERFACCIA_NON_ATTIVA,
    IDS_CLI_SINTASSI_SET_ADDRESS,
    IDS_CLI_AIUTO_SET_ADDRESS,
    IDS_CLI_AIUTO_SET_ADDRESS_OPZIONI,
    IDS_CLI_STDIN_VUOTO,
    IDS_CLI_PANORAMICA,
    IDS_CLI_PANORAMICA_ERRORI,
    IDS_CLI_USO,
    IDS_CLI_COMANDO_SCONOSCIUTO,
    IDS_CLI_AUTH_BASIC_O_DIGEST,
    IDS_CLI_NON_IPV4_DISPOSITIVO,
    IDS_CLI_ERRNO_ENOENT,
    IDS_CLI_ERRNO_EACCES,
    IDS_CLI_ERRNO_EPERM,
    IDS_CLI_ERRNO_EISDIR,
    IDS_CLI_ERRNO_ENOTDIR,
    IDS_CLI_ERRNO_ENAMETOOLONG,
    IDS_CLI_ERRNO_ELOOP,
    IDS_CLI_ERRNO_EIO,
    IDS_CLI_ERRNO_EMFILE,
    IDS_CLI_ERRNO_ENFILE,
    IDS_CLI_ERRNO_ENOSPC,
    IDS_CLI_ERRNO_EROFS,
    IDS_CLI_ERRNO_EDQUOT,
    IDS_CLI_ERRNO_EBUSY,
    IDS_CLI_ERRNO_ENOMEM,
    IDS_CLI_ERRNO_EEXIST,
    IDS_CLI_FILE_NON_REGOLARE,
    IDS_CLI_FILE_TROPPO_GRANDE,
    IDS_CLI_CONFIGURAZIONE_TROPPO_GRANDE,
    IDS_CLI_SALVA_FILE_NON_TROVATO,
    IDS_CLI_SALVA_PERCORSO_ERRATO,
    IDS_CLI_SALVA_TROPPI_FILE,
    IDS_CLI_SALVA_ACCESSO_NEGATO,
    IDS_CLI_SALVA_HANDLE_NON_VALIDO,
    IDS_CLI_SALVA_CARTELLA_PIENA,
    IDS_CLI_SALVA_ERRORE_HARDWARE,
    IDS_CLI_SALVA_CONDIVISIONE,
    IDS_CLI_SALVA_BLOCCO,
    IDS_CLI_SALVA_DISCO_PIENO,
    IDS_CLI_SALVA_ERRORE,
    IDS_CLI_TRASF_FILE_TROPPO_GRANDE,
    IDS_CLI_TRASF_CLIENT_NON_AVVIATO,
    IDS_CLI_TRASF_CLIENT_FALLITO,
    IDS_CLI_TRASF_SILENZIO,
    IDS_CLI_TRASF_RISPOSTA_TROPPO_GRANDE,
    IDS_CLI_TRASF_RISPOSTA_NON_SALVATA,
    IDS_CLI_TRASF_NON_AVVIATO,
    IDS_CLI_TRASF_NON_CONFIGURAZIONE,
    IDS_CLI_TRASF_COPIA_DI_LAVORO,
    IDS_CLI_TRASF_FILE_ILLEGGIBILE,
    IDS_CLI_MSG_AVANZAMENTO_RICERCA,
    IDS_CLI_MSG_HTTP_NOME,
    IDS_CLI_MSG_HTTP_CONNESSIONE,
    IDS_CLI_MSG_HTTP_TIMEOUT,
    IDS_CLI_MSG_HTTP_ANNULLATO,
    IDS_CLI_MSG_HTTP_INTERROTTA,
    IDS_CLI_MSG_HTTP_RISPOSTA,
    IDS_CLI_MSG_HTTP_INDIRIZZO,
    IDS_CLI_MSG_HTTP_FALLITO,
    IDS_CLI_MSG_ERRORE_MEMORIA,
    IDS_CLI_MSG_ERRORE_SPAZIO_BUFFER,
    IDS_CLI_MSG_ERRORE_INVIO_UDP,
    IDS_CLI_MSG_ERRORE_DIMENSIONE_BUFFER,
    IDS_CLI_MSG_ERRORE_TIMEOUT,
    IDS_CLI_MSG_ERRORE_FILE_NON_TROVATO,
    IDS_CLI_MSG_ERRORE_VERSIONE_DI_PROVA,
    IDS_CLI_MSG_ERRORE_VERSIONE_MESSAGGIO,
    IDS_CLI_MSG_ERRORE_LUNGHEZZA_BUFFER,
    IDS_CLI_MSG_ERRORE_OPERAZIONE,
    IDS_CLI_MSG_ERRORE_NESSUNA_SCHEDA,
    IDS_CLI_MSG_ERRORE_INTERFACCIA,
    IDS_CLI_MSG_ERRORE_INDIRIZZO_FISICO,
    IDS_CLI_MSG_ERRORE_PASSWORD,
    IDS_WIZ11_LBL_ASSEGNAZIONE,
    IDS_WIZ11_LBL_ASSEGNAZIONE_IN_CORSO,
    IDS_WIZ11_LBL_ATTESA_INDIRIZZO,
    IDS_WIZ11_LBL_LETTURA_CONFIGURAZIONE,
    IDS_WIZ11_LBL_INVIO_A,
    IDS_WIZ11_LBL_ATTESA_RIAVVIO,
    IDS_WIZ11_LBL_RILETTURA,
    IDS_WIZ11_LBL_INDIRIZZO_FINALE,
    IDS_WIZ11_LBL_INDIRIZZO_SENZA_RISPOSTA,
    IDS_WIZ11_LBL_VERIFICA_PASSWORD_VECCHIA,
    IDS_WIZ11_LBL_VERIFICA_RIFIUTATA,
    IDS_WIZ11_LBL_VERIFICA_INCOMPLETA,
    IDS_WIZ11_CMD_CERCA_ANCORA,
    IDS_WIZ11_LBL_RICERCA,
    IDS_WIZ11_LBL_NON_TROVATO,
    IDS_WIZ11_MSG_RISPOSTA_DISPOSITIVO,
    IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE_DOPO,
    IDS_WIZ10_LBL_PWD_FABBRICA,
    IDS_WIZ10_LBL_ALLARMI_DISATTIVATI,
    IDS_WIZ10_LBL_TAMPLATE_FILE_ALLARMI,
    IDS_WIZ10_LBL_FILTRO_TESTO,
    IDS_WIZ2_LBL_VERIFICA_DISPOSITIVO,
    IDS_WIZ2_LBL_LETTURA_CONFIGURAZIONE,
    IDS_WIZ2_LBL_STATO_NON_PRONTO,
    IDS_WIZ2_LBL_STATO_PRONTO,
    IDS_WIZ2_LBL_RIGA,
    IDS_WIZ4_CMD_MODIFICA_DESCRIZIONE,
    IDS_AVV_FILE_NON_REGOLARE,
    IDS_AVV_FILE_CARTELLA,
    IDS_AVV_FILE_TROPPO_GRANDE,
    IDS_AVV_FILE_ACCESSO_NEGATO,
    IDS_AVV_FILE_NON_LEGGIBILE,
    IDS_AVV_FILE_UTF16,
    IDS_AVV_FILE_RIGA_NUL,
    IDS_AVV_LINGUA_ASSENTE,
    IDS_WIZ_CMD_AVANTI_MANCA,
    IDS_FLT_ALTRI_VALORI,
    IDS_FLT_AVANZAMENTO,
    IDS_FLT_BACKUP_AIUTO,
    IDS_FLT_BACKUP_SINTASSI,
    IDS_FLT_BLOCCO_DETENTORE,
    IDS_FLT_BLOCCO_NON_CREATO,
    IDS_FLT_BLOCCO_PIANO,
    IDS_FLT_BLOCCO_SENZA_CARTELLA,
    IDS_FLT_BLOCCO_STATO,
    IDS_FLT_CARTELLA_NON_CREATA,
    IDS_FLT_COPIA_ELENCO,
    IDS_FLT_COPIA_NON_REGOLARE,
    IDS_FLT_COPIA_SENZA_INDIRIZZO,
    IDS_FLT_DIFF_CAMBIATA,
    IDS_FLT_DIFF_IMPOSTATA,
    IDS_FLT_DIFF_TOLTA,
    IDS_FLT_ESITO_DA_CAMBIARE,
    IDS_FLT_ESITO_FALLITO,
    IDS_FLT_ESITO_INVARIATO,
    IDS_FLT_ESITO_NON_FATTO,
    IDS_FLT_ESITO_VERIFICATO,
    IDS_FLT_ESITO_VERIFICATO_PRIMA,
    IDS_FLT_FERMATO_PRIMA,
    IDS_FLT_FERMATO_PRIMA_INVIO,
    IDS_FLT_FILE_ALTRO_UTENTE,
    IDS_FLT_FILE_COLLEGAMENTO,
    IDS_FLT_FILE_NON_LEGGIBILE,
    IDS_FLT_FILE_NON_PRIVATO,
    IDS_FLT_FILE_NON_REGOLARE,
    IDS_FLT_FILE_TROPPO_GRANDE,
    IDS_FLT_INTERROTTO,
    IDS_FLT_MODELLO_DIVERSO,
    IDS_FLT_NON_CARTELLA,
    IDS_FLT_NON_CONFIGURAZIONE,
    IDS_FLT_NON_LEGGIBILE_FILE,
    IDS_FLT_NON_REGOLARE_COLLEGAMENTO,
    IDS_FLT_NON_RISPONDE,
    IDS_FLT_NON_SCRIVIBILE,
    IDS_FLT_NON_SCRIVIBILE_FILE,
    IDS_FLT_NON_TORNATO,
    IDS_FLT_NON_TROVATO,
    IDS_FLT_NOTA_INDIRIZZO,
    IDS_FLT_NOTA_NON_RISPONDE,
    IDS_FLT_NOTA_STATO_NON_SCRITTO,
    IDS_FLT_PIANO_ALLARMI_SPENTI,
    IDS_FLT_PIANO_CELLE,
    IDS_FLT_PIANO_COLONNA_DOPPIA,
    IDS_FLT_PIANO_COLONNA_SCONOSCIUTA,
    IDS_FLT_PIANO_INDIRIZZO,
    IDS_FLT_PIANO_INDIRIZZO_DOPPIO,
    IDS_FLT_PIANO_INTESTAZIONE,
    IDS_FLT_PIANO_LINEA,
    IDS_FLT_PIANO_MAC,
    IDS_FLT_PIANO_MAC_DOPPIO,
    IDS_FLT_PIANO_MAC_GRUPPO,
    IDS_FLT_PIANO_MAC_MANCANTE,
    IDS_FLT_PIANO_MAC_RICHIESTO,
    IDS_FLT_PIANO_MODELLO,
    IDS_FLT_PIANO_NON_UN_PIANO,
    IDS_FLT_PIANO_POSTA,
    IDS_FLT_PIANO_RIGA_COLONNA,
    IDS_FLT_PIANO_SENZA_RIGHE,
    IDS_FLT_PIANO_TESTO_DOPO_VIRGOLETTE,
    IDS_FLT_PIANO_TROPPE_RIGHE,
    IDS_FLT_PIANO_TROPPO_GRANDE,
    IDS_FLT_PIANO_UNO_DI,
    IDS_FLT_PIANO_VELOCITA,
    IDS_FLT_PIANO_VIRGOLETTE_APERTE,
    IDS_FLT_PIANO_VIRGOLETTE_DENTRO,
    IDS_FLT_PIANO_VUOTO,
    IDS_FLT_PROVA_DISPOSITIVO,
    IDS_FLT_PROVA_DISPOSITIVO_A,
    IDS_FLT_PROVA_NIENTE,
    IDS_FLT_PROVA_NON_MOSTRABILE,
    IDS_FLT_PROVA_VERIFICATO_PRIMA,
    IDS_FLT_PROVISION_AIUTO_1,
    IDS_FLT_PROVISION_AIUTO_2,
    IDS_FLT_PROVISION_AIUTO_3,
    IDS_FLT_PROVISION_AIUTO_4,
    IDS_FLT_PROVISION_SINTASSI,
    IDS_FLT_PWD_DOPPIA,
    IDS_FLT_PWD_NON_VALIDA,
    IDS_FLT_PWD_PAROLE,
    IDS_FLT_PWD_SENZA_MAC,
    IDS_FLT_SENZA_INDIRIZZO,
    IDS_FLT_STATO_COLLEGAMENTO,
    IDS_FLT_STATO_NON_REGISTRATO,
    IDS_FLT_STATO_NON_STATO,
    IDS_FLT_TABELLA_ERRORE,
    IDS_FLT_TABELLA_ESITO,
    IDS_FLT_TABELLA_INDIRIZZO,
    IDS_FLT_TABELLA_MODELLO,
    IDS_FLT_TABELLA_RIGA,
    IDS_FLT_USO_ATTESA,
    IDS_FLT_USO_FILE_PASSWORD,
    IDS_FLT_USO_PARALLELO,
    IDS_FLT_USO_SERVE_CARTELLA,
    IDS_FLT_USO_SERVE_PIANO,
    IDS_FLT_USO_STATO,
    IDS_FLT_USO_TIMEOUT,
    IDS_FLT_USO_UNA_CARTELLA,
    IDS_FLT_USO_UN_PIANO,
};

TEST(LanguageFile, KeyConstantsAreTheProgramsKeysOnceEach) {
    // kAddedKeys enters here through its length: a key added to LANGUAGE_KEYS needs an entry there
    // as well, or the sum no longer matches. The 165 stays fixed as long as no original key is
    // dropped.
    EXPECT_EQ(std::size(LANGUAGE_KEYS), 165u + std::size(kAddedKeys));
    EXPECT_EQ(ProgramKeys().size(), std::size(LANGUAGE_KEYS)) << "a key is listed twice";
    // The anchors make the pattern cover the whole key, so a lower-case letter, a blank or a dash
    // anywhere in it fails.
    for (const char* key : LANGUAGE_KEYS)
        EXPECT_TRUE(QRegularExpression("^IDS_[A-Z0-9_]+$").match(key).hasMatch()) << key;
}

TEST(LanguageFile, ItalianIsTheLanguageAndBothSectionsHoldExactlyTheKeys) {
    EXPECT_EQ(IniGetString(LANG_FILE, "Generale", "Lingua", ""), "ITA");
    const LangFile f = ReadLangFile();
    EXPECT_TRUE(f.strayLines.empty()) << "a line that is neither section nor key: "
                                      << (f.strayLines.empty() ? "" : f.strayLines.front());
    std::set<std::string> seenSections;
    // insert reports false for a name already in the set, which is how a second header of the same
    // section is caught. The names are in upper case by now, so "[Eng]" and "[ENG]" count as the
    // same.
    for (const auto& s : f.sectionOrder)
        EXPECT_TRUE(seenSections.insert(s).second) << "section [" << s << "] appears twice";
    // Only the language sections are compared with the key list. A section such as Generale, whose
    // Lingua entry is read above, may hold names of its own.
    for (const char* section : SECTIONS) {
        SCOPED_TRACE(section);
        // An ASSERT, since going on without the section would make at() throw on the next line.
        ASSERT_TRUE(f.keys.count(section));
        const auto& keys = f.keys.at(section);
        const std::set<std::string> unique(keys.begin(), keys.end());
        // Needed besides the comparison below, which works on sets and could not see a repeated
        // key.
        EXPECT_EQ(unique.size(), keys.size()) << "a key appears twice";
        // Equality covers both directions: a key the program knows but the section lacks fails,
        // and so does one the section has but the program does not know. The order in the file
        // plays no part.
        EXPECT_EQ(unique, ProgramKeys());
    }
}

TEST(LanguageFile, EveryTextIsPresentFitsItsBufferAndUsesOnlyTheLineBreakEscape) {
    const auto bytes = ReadWholeFile(LANG_FILE);
    ASSERT_TRUE(bytes);
    // The decoder does its work only when its result is turned into a QString, hence the
    // conversion whose value is thrown away. Without it hasError would have nothing to report.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(QByteArray::fromStdString(*bytes)));
    EXPECT_FALSE(utf8.hasError()) << "the file must be UTF-8";

    for (const char* section : SECTIONS)
        for (const char* key : LANGUAGE_KEYS) {
            SCOPED_TRACE(std::string(section) + " " + key);
            const std::string t = Text(section, key);
            EXPECT_FALSE(t.empty());
            // size() counts bytes and not letters, and an accented letter takes two bytes in
            // UTF-8, so an Italian text reaches the bound with fewer than 2047 letters.
            EXPECT_LE(t.size(), 2047u);
            EXPECT_EQ(t.find('\t'), std::string::npos);
            // Steps over both characters of an escape, so the one after a backslash is never taken
            // for the start of another. A lone backslash at the end of a text gives a substring of
            // one character and fails.
            for (size_t p = t.find('\\'); p != std::string::npos; p = t.find('\\', p + 2))
                EXPECT_EQ(t.substr(p, 2), "\\n") << "only backslash-n is an escape";
        }
}

// Texts are grouped by the number of values they take, and each group is checked in both
// languages. Where "%s" and "%" are counted to the same number, every percent sign belongs to a
// "%s": "%s (%d)" would give 1 and 2 and fail. A doubled percent sign counts as two and fails as
// well.
TEST(LanguageFile, TemplatesTakeTheirValues) {
    for (const char* section : SECTIONS) {
        SCOPED_TRACE(section);
        const std::string summary = Text(section, IDS_WIZ10_LBL_TAMPLATE_FILE_RIEPILOGO_CONFIG);
        const std::string serial = Text(section, IDS_WIZ10_LBL_RIEPILOGO_PAR_SERIALE);
        // Date, model, address and MAC address, three of identity, five of
        // network, serial line, the alarm lines.
        EXPECT_EQ(Count(summary, "%s"), 14u);
        EXPECT_EQ(Count(serial, "%s"), 5u);
        // No other conversion, which would take an argument that is not there.
        EXPECT_EQ(Count(summary, "%"), 14u);
        EXPECT_EQ(Count(serial, "%"), 5u);
        // The no-device lines take the interfaces once, the verification the
        // keys, the console's HTTP status line its status, the network page's
        // refusals the address or mask; the console's progress line takes three
        // numbers.
        const std::set<std::string> oneValue = {IDS_CWINETHERCFGDLG_MSG_RICERCA_INTERFACCE,
                                                IDS_CWINETHERCFGDLG_MSG_RICERCA_SOLO_LINK_LOCAL,
                                                IDS_WIZ11_LBL_VERIFICA_DIVERSA,
                                                IDS_CLI_MSG_STATO_HTTP,
                                                IDS_CLI_MSG_REINDIRIZZAMENTO,
                                                IDS_WIZ6_MSG_MASCHERA_NON_VALIDA,
                                                IDS_WIZ6_MSG_INDIRIZZO_RISERVATO,
                                                IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE,
                                                IDS_WIZ6_MSG_INDIRIZZO_DEL_PC,
                                                IDS_WIZ6_MSG_GATEWAY_UGUALE_INDIRIZZO,
                                                IDS_INVIO_MSG_INDIRIZZO_NON_PRESO,
                                                IDS_INVIO_MSG_TROPPO_LUNGO,
                                                IDS_INVIO_MSG_RIGA_MANCANTE};
        // Has its own check because it is the one text here with three values that is also held to
        // have no other conversion; the last loop names it as an exception for the same reason.
        EXPECT_EQ(Count(Text(section, IDS_CLI_MSG_AVANZAMENTO_RICERCA), "%s"), 3u);
        EXPECT_EQ(Count(Text(section, IDS_CLI_MSG_AVANZAMENTO_RICERCA), "%"), 3u);
        // The address and, as the second value, the mask or the other device.
        const std::set<std::string> twoValues = {
            IDS_WIZ6_MSG_INDIRIZZO_DI_RETE, IDS_WIZ6_MSG_INDIRIZZO_BROADCAST,
            IDS_WIZ6_MSG_INDIRIZZO_IN_USO, IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO};
        for (const std::string& key : twoValues)
            EXPECT_EQ(Count(Text(section, key.c_str()), "%"), 2u) << key;
        // The gateway with address and mask; a MAC or an address with two others.
        const std::set<std::string> threeValues = {IDS_WIZ6_MSG_GATEWAY_FUORI_RETE,
                                                   IDS_INVIO_MSG_MAC_DOPPIO,
                                                   IDS_INVIO_MSG_INDIRIZZO_CONDIVISO};
        for (const std::string& key : threeValues)
            EXPECT_EQ(Count(Text(section, key.c_str()), "%s"), 3u) << key;
        // Both counts must be 1, so the text has exactly one "%s" and nothing else that starts
        // with a percent sign.
        for (const std::string& key : oneValue) {
            EXPECT_EQ(Count(Text(section, key.c_str()), "%s"), 1u) << key;
            EXPECT_EQ(Count(Text(section, key.c_str()), "%"), 1u) << key;
        }
        // The banner's device: its address and MAC address.
        EXPECT_EQ(Count(Text(section, IDS_INT_LBL_DISPOSITIVO), "%s"), 2u);
        EXPECT_EQ(Count(Text(section, IDS_INT_LBL_DISPOSITIVO), "%"), 2u);
        // The apply page's lines take the address they name, the unsent answers,
        // the longest search or the device's reason; two: the address and the
        // MAC or the longest wait. The summary's alarm lines: server,
        // recipient, sender.
        const std::map<std::string, std::size_t> applyValues = {
            {IDS_WIZ11_LBL_LETTURA_CONFIGURAZIONE, 1},
            {IDS_WIZ11_LBL_INVIO_A, 1},
            {IDS_WIZ11_LBL_RILETTURA, 1},
            {IDS_WIZ11_LBL_INDIRIZZO_FINALE, 1},
            {IDS_WIZ11_LBL_INDIRIZZO_SENZA_RISPOSTA, 1},
            {IDS_WIZ11_LBL_VERIFICA_INCOMPLETA, 1},
            {IDS_WIZ11_LBL_RICERCA, 1},
            {IDS_WIZ11_MSG_RISPOSTA_DISPOSITIVO, 1},
            {IDS_WIZ11_LBL_ASSEGNAZIONE_IN_CORSO, 2},
            {IDS_WIZ11_LBL_ATTESA_INDIRIZZO, 2},
            {IDS_WIZ11_LBL_ATTESA_RIAVVIO, 2},
            {IDS_WIZ2_LBL_VERIFICA_DISPOSITIVO, 2},
            {IDS_WIZ2_LBL_LETTURA_CONFIGURAZIONE, 2},
            {IDS_WIZ2_LBL_RIGA, 2},
            {IDS_WIZ_CMD_AVANTI_MANCA, 1},
            {IDS_WIZ10_LBL_TAMPLATE_FILE_ALLARMI, 3},
            // The start-up notices: the bound, the system's words, the line;
            // the choice, its file, the language file, the packaged choice.
            {IDS_AVV_FILE_TROPPO_GRANDE, 1},
            {IDS_AVV_FILE_NON_LEGGIBILE, 1},
            {IDS_AVV_FILE_RIGA_NUL, 1},
            {IDS_AVV_LINGUA_ASSENTE, 4}};
        // The number beside each key is how many values its text takes. It holds for both
        // languages, so a translation that drops a value or repeats one fails under its section's
        // trace.
        for (const auto& [key, n] : applyValues) {
            EXPECT_EQ(Count(Text(section, key.c_str()), "%s"), n) << key;
            EXPECT_EQ(Count(Text(section, key.c_str()), "%"), n) << key;
        }
        // The console program's own texts (IDS_CLI_ but not IDS_CLI_MSG_): in
        // every language the values the English takes, and no other conversion.
        const auto consoleText = [](const std::string& key) {
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            // IDS_CLI_NO passes; IDS_CLI_MSG_STATO_HTTP has the first prefix but also the second,
            // so it is left to the tables.
            return key.rfind("IDS_CLI_", 0) == 0 && key.rfind("IDS_CLI_MSG_", 0) != 0;
        };
        for (const char* key : LANGUAGE_KEYS)
            if (consoleText(key)) {
                const std::string t = Text(section, key);
                // English serves as the reference in place of a table, so a new console text needs
                // no entry here. For the ENG section the comparison is with itself, and the line
                // below is the one that tells.
                EXPECT_EQ(Count(t, "%s"), Count(Text("ENG", key), "%s")) << key;
                EXPECT_EQ(Count(t, "%"), Count(t, "%s")) << key;
            }
        // The fleet commands' texts: the values they name (a row, a file, a
        // device's address, the step that failed).
        const std::map<std::string, std::size_t> fleetValues = {
            {IDS_FLT_ALTRI_VALORI, 1},
            {IDS_FLT_AVANZAMENTO, 4},
            {IDS_FLT_BLOCCO_DETENTORE, 4},
            {IDS_FLT_BLOCCO_NON_CREATO, 1},
            {IDS_FLT_BLOCCO_PIANO, 2},
            {IDS_FLT_BLOCCO_STATO, 2},
            {IDS_FLT_COPIA_ELENCO, 1},
            {IDS_FLT_COPIA_NON_REGOLARE, 1},
            {IDS_FLT_ESITO_DA_CAMBIARE, 1},
            {IDS_FLT_ESITO_FALLITO, 1},
            {IDS_FLT_FILE_TROPPO_GRANDE, 1},
            {IDS_FLT_INTERROTTO, 1},
            {IDS_FLT_MODELLO_DIVERSO, 2},
            {IDS_FLT_NON_LEGGIBILE_FILE, 1},
            {IDS_FLT_NON_RISPONDE, 1},
            {IDS_FLT_NON_SCRIVIBILE, 1},
            {IDS_FLT_NON_SCRIVIBILE_FILE, 1},
            {IDS_FLT_NON_TORNATO, 1},
            {IDS_FLT_NOTA_INDIRIZZO, 1},
            {IDS_FLT_NOTA_NON_RISPONDE, 1},
            {IDS_FLT_PIANO_CELLE, 4},
            {IDS_FLT_PIANO_COLONNA_DOPPIA, 2},
            {IDS_FLT_PIANO_COLONNA_SCONOSCIUTA, 4},
            {IDS_FLT_PIANO_INDIRIZZO, 1},
            {IDS_FLT_PIANO_INDIRIZZO_DOPPIO, 2},
            {IDS_FLT_PIANO_INTESTAZIONE, 1},
            {IDS_FLT_PIANO_LINEA, 1},
            {IDS_FLT_PIANO_MAC, 1},
            {IDS_FLT_PIANO_MAC_DOPPIO, 2},
            {IDS_FLT_PIANO_MAC_GRUPPO, 1},
            {IDS_FLT_PIANO_MAC_RICHIESTO, 1},
            {IDS_FLT_PIANO_MODELLO, 1},
            {IDS_FLT_PIANO_NON_UN_PIANO, 3},
            {IDS_FLT_PIANO_POSTA, 1},
            {IDS_FLT_PIANO_RIGA_COLONNA, 3},
            {IDS_FLT_PIANO_TROPPE_RIGHE, 1},
            {IDS_FLT_PIANO_TROPPO_GRANDE, 1},
            {IDS_FLT_PIANO_UNO_DI, 2},
            {IDS_FLT_PIANO_VELOCITA, 1},
            {IDS_FLT_PROVA_DISPOSITIVO, 2},
            {IDS_FLT_PROVA_DISPOSITIVO_A, 3},
            {IDS_FLT_PROVA_NON_MOSTRABILE, 1},
            {IDS_FLT_PWD_DOPPIA, 1},
            {IDS_FLT_STATO_NON_REGISTRATO, 1},
            {IDS_FLT_USO_PARALLELO, 1},
            {IDS_FLT_USO_TIMEOUT, 1},
        };
        // Fleet texts missing from the table are not overlooked: they reach the last loop, which
        // allows them no percent sign. A text that gains a value therefore fails until it is
        // entered with its number.
        for (const auto& [key, n] : fleetValues) {
            EXPECT_EQ(Count(Text(section, key.c_str()), "%s"), n) << key;
            EXPECT_EQ(Count(Text(section, key.c_str()), "%"), n) << key;
        }
        // Every other text is shown as it is.
        for (const char* key : LANGUAGE_KEYS) {
            // Lets through only keys that no check above has claimed, so a further table has to be
            // added to this condition too, or its texts would fail here for the values they
            // rightly hold. The keys are C strings; comparing them with a std::string compares the
            // characters and not the pointers.
            if (!consoleText(key) &&
                key != std::string(IDS_WIZ10_LBL_TAMPLATE_FILE_RIEPILOGO_CONFIG) &&
                key != std::string(IDS_WIZ10_LBL_RIEPILOGO_PAR_SERIALE) &&
                key != std::string(IDS_CLI_MSG_AVANZAMENTO_RICERCA) &&
                key != std::string(IDS_INT_LBL_DISPOSITIVO) && !oneValue.count(key) &&
                !twoValues.count(key) && !threeValues.count(key) && !applyValues.count(key) &&
                !fleetValues.count(key)) {
                EXPECT_EQ(Text(section, key).find('%'), std::string::npos) << key;
            }
        }
    }
}

// These two texts are offered as values, not just shown, so they must meet rules the other texts
// are free of: no quotes of either kind, no line break escape and a bounded length.
TEST(LanguageFile, DefaultNameAndLocationFitTheConfiguration) {
    for (const char* section : SECTIONS)
        for (const char* key : {IDS_WIZ4_NOME_DEFAULT, IDS_WIZ4_UBICAZIONE_DEFAULT}) {
            SCOPED_TRACE(std::string(section) + " " + key);
            const std::string t = Text(section, key);
            EXPECT_EQ(t.find('\''), std::string::npos) << "values are quoted with apostrophes";
            EXPECT_EQ(t.find('"'), std::string::npos);
            // The length is in bytes, so the check is stricter than the edit's 64 characters once
            // a text holds accented letters.
            EXPECT_LE(t.size(), 64u) << "the edit takes 64 characters";
            // Looks for the two characters backslash and n as they stand in the file, not for a
            // real newline.
            EXPECT_EQ(t.find("\\n"), std::string::npos);
        }
}

TEST(LanguageFile, EveryKeyTextInTheSourcesIsAKnownKey) {
    // Code that names a key through LanguageKeys.h is checked by the compiler;
    // a key written as a literal is checked here. (Numeric string table ids
    // such as IDS_RES_* are identifiers, not texts, and stay out of this.)
    const std::set<std::string> known = ProgramKeys();
    // Wider than the pattern for valid keys: it takes lower-case letters too, so a literal with a
    // slip of case is still caught and then reported as unknown. A bare prefix in quotes also
    // matches, and in a searched file it would count as an unknown key.
    static const QRegularExpression literal("\"(IDS_[A-Za-z0-9_]*)\"");
    // Matched at the end of the path, so the language file and other files that are not C or C++
    // are passed over.
    static const QRegularExpression code("\\.(h|hpp|cpp|cc|c)$");
    int files = 0, literals = 0;
    // Walks the whole tree below SOURCE_DIR, so a new source file or folder is covered without
    // being listed anywhere.
    QDirIterator it(QString::fromStdString(SOURCE_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!code.match(path).hasMatch())
            continue;
        QFile file(path);
        // A source that cannot be opened ends the test, since its literals would otherwise go
        // unchecked without notice.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        ++files;
        for (auto m = literal.globalMatch(text); m.hasNext();) {
            // Group 1 is the name without its quotes, the form in which the known keys are stored.
            const std::string key = m.next().captured(1).toStdString();
            ++literals;
            EXPECT_TRUE(known.count(key)) << key << " in " << path.toStdString();
        }
    }
    // With a wrong SOURCE_DIR the loop would find nothing and every check inside it would pass;
    // these two counts make such an empty run fail.
    EXPECT_GT(files, 5);
    // At least and not exactly, since a key may be written as a literal in other sources too. The
    // cast keeps the comparison between signed numbers.
    EXPECT_GE(literals, int(std::size(LANGUAGE_KEYS)))
        << "LanguageKeys.h itself holds every key as a text";
}

} // namespace
