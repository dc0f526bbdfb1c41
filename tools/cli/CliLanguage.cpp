/*
 * Turns keys, result codes and error codes into words in the run's language, with English passed
 * along as the fallback. The lookups by code go through the two tables below and end in CliText,
 * which first has the startup notices told, so those lines come ahead of the first text. A code or
 * text that matches no entry comes back empty or unchanged, and the caller decides what to print
 * instead.
 */
#include "CliLanguage.h"

#include "CliStream.h"

#include "app/ErrorText.h"
#include "app/Language.h"
#include "config/ConfigFile.h"
#include "config/HttpRequest.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <mutex>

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

// The transfer's own words (config/HttpRequest.h), which lead its texts.
constexpr CLI_TABLE_TEXT CLI_HTTP_TEXTS[] = {
    {HTTP_ERR_NAME_NOT_RESOLVED, IDS_CLI_MSG_HTTP_NOME},
    {HTTP_ERR_CANNOT_CONNECT, IDS_CLI_MSG_HTTP_CONNESSIONE},
    {HTTP_ERR_TIMEOUT, IDS_CLI_MSG_HTTP_TIMEOUT},
    {HTTP_ERR_CANCELLED, IDS_CLI_MSG_HTTP_ANNULLATO},
    {HTTP_ERR_CONNECTION_ABORTED, IDS_CLI_MSG_HTTP_INTERROTTA},
    {HTTP_ERR_INVALID_RESPONSE, IDS_CLI_MSG_HTTP_RISPOSTA},
    {HTTP_ERR_INVALID_URL, IDS_CLI_MSG_HTTP_INDIRIZZO},
    {HTTP_ERR_INTERNAL, IDS_CLI_MSG_HTTP_FALLITO},
};

// Shared by the whole process, so the notices come out once even if several threads ask for their
// first text together.
std::once_flag g_noticesTold;

} // namespace

std::string CliText(const char* key, const char* english, const std::vector<std::string>& values) {
    CliTellStartupNotices();
    return GetLanguageText(key, english, values);
}

void CliTellStartupNotices() {
    // The notices go straight to CliErr: calling CliText in here would enter call_once again on
    // the same flag and never finish.
    std::call_once(g_noticesTold, [] {
        for (const std::string& notice : GetStartupNotices())
            CliErr() << "ipbuffer-cli: " << notice << "\n";
    });
}

std::string CliTransferText(int code, const std::string& text) {
    for (const auto& entry : CLI_HTTP_TEXTS) {
        const std::string english = HttpErrorText(entry.code);
        // Both the code and the leading words must match. With english "timed out" and text "timed
        // out: host", the words are translated and ": host" is kept; a text that begins otherwise
        // is returned whole.
        if (entry.code == code && text.compare(0, english.size(), english) == 0)
            return CliText(entry.key, english.c_str()) + text.substr(english.size());
    }
    return text;
}

std::string CliErrorTableText(int code) {
    for (const auto& entry : CLI_TABLE_TEXTS)
        if (entry.code == code)
            return CliText(entry.key, GetErrorText(code).c_str());
    return {};
}

std::size_t CliTextWidth(const std::string& text) {
    // "città" is 6 bytes but 5 characters: the second byte of "à", 0xA0, masks to 0x80 and is not
    // counted.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80; // not a continuation byte
    }));
}

std::string CliErrorCodeText(const std::error_code& ec) {
#ifndef _WIN32
    // The C library's errors come as either category here.
    if (ec.category() == std::system_category())
        return ErrnoText(ec.value());
#endif
    // On Windows the system category holds Win32 codes, not errno values, so those fall through to
    // message().
    if (ec.category() == std::generic_category())
        return ErrnoText(ec.value());
    return ec.message();
}
