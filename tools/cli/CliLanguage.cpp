/*
 * Turns a text key into words for the user: the chosen language's text when there is one, else the
 * English passed in, with the placeholders filled last. Device error codes are first mapped to a
 * key by a fixed table and then take the same path, with GetErrorText as their English.
 */
#include "CliLanguage.h"

#include "app/ErrorText.h"
#include "app/Language.h"
#include "app/TextTemplate.h"
#include "resources/LanguageKeys.h"

namespace {

// The codes of the device error table that reach the console program: the
// discovery and set-address exchange, and a download the device lacks.
struct CLI_TABLE_TEXT {
    int code;
    const char* key;
};
constexpr CLI_TABLE_TEXT CLI_TABLE_TEXTS[] = {
    {1, IDS_CLI_MSG_ERRORE_MEMORIA},
    {2, IDS_CLI_MSG_ERRORE_SPAZIO_BUFFER},
    {3, IDS_CLI_MSG_ERRORE_INVIO_UDP},
    {4, IDS_CLI_MSG_ERRORE_DIMENSIONE_BUFFER},
    {5, IDS_CLI_MSG_ERRORE_TIMEOUT},
    {404, IDS_CLI_MSG_ERRORE_FILE_NON_TROVATO},
    {5344, IDS_CLI_MSG_ERRORE_VERSIONE_DI_PROVA},
    {4993, IDS_CLI_MSG_ERRORE_VERSIONE_MESSAGGIO},
    {4994, IDS_CLI_MSG_ERRORE_LUNGHEZZA_BUFFER},
    {4995, IDS_CLI_MSG_ERRORE_OPERAZIONE},
    {4996, IDS_CLI_MSG_ERRORE_NESSUNA_SCHEDA},
    {4997, IDS_CLI_MSG_ERRORE_INTERFACCIA},
    {4998, IDS_CLI_MSG_ERRORE_INDIRIZZO_FISICO},
    {5000, IDS_CLI_MSG_ERRORE_PASSWORD},
};

} // namespace

std::string CliText(const char* key, const char* english, const std::vector<std::string>& values) {
    CLanguage language;
    language.m_bFatalIfMissing = false;
    std::string text = language.GetString(key);
    // An empty text counts as missing. The choice comes before the filling, so both languages take
    // the same values.
    return FormatTextTemplate(text.empty() ? english : text, values);
}

std::string CliErrorTableText(int code) {
    for (const auto& entry : CLI_TABLE_TEXTS)
        if (entry.code == code)
            return CliText(entry.key, GetErrorText(code).c_str());
    // CliResultText takes the empty string as its sign to go on to the HTTP status wording.
    return {};
}
