// What the two HTTP clients share: the bounds of config/TransferLimits.h that
// do not depend on the client, and the words of every way a request ends.
#include "config/HttpRequest.h"

#include "app/Language.h"
#include "resources/LanguageKeys.h"

#include "config/TransferLimits.h"

namespace {

// Whole MiB by integer division, taken from the constant so that the messages follow a change of
// the cap.
std::string MiBOfTheCap() {
    return std::to_string(CONFIG_BODY_MAX_BYTES / (1024 * 1024)) + " MiB";
}

} // namespace

const char* HttpErrorText(int32_t code) {
    switch (code) {
    case HTTP_ERR_NAME_NOT_RESOLVED:
        return "The device's name could not be resolved";
    case HTTP_ERR_CANNOT_CONNECT:
        return "Cannot connect to the device";
    case HTTP_ERR_TIMEOUT:
        return "The device did not answer in time";
    case HTTP_ERR_CANCELLED:
        return "The transfer was cancelled";
    case HTTP_ERR_INCORRECT_PASSWORD:
        return "The user name or password was not accepted";
    case HTTP_ERR_CONNECTION_ABORTED:
        return "The connection to the device was cut";
    case HTTP_ERR_INVALID_RESPONSE:
        return "The device's answer is not a valid HTTP response";
    case HTTP_ERR_INVALID_URL:
        return "The request address is not valid";
    case HTTP_ERR_OUT_OF_HANDLES:
        return "Too many open files: the program reached its limit of open files";
    default:
        return "The HTTP transfer failed";
    }
}

// m_bClosed is left alone on purpose of the rule that Close also ends a later Perform: resetting
// it here would lose a cancellation that came first.
void CHttpRequest::StartPerform() {
    m_nStatus = 0;
    m_strError.clear();
    m_nAuthRounds = 0;
    m_bAuthRoundsUsed = false;
    m_nConnectedMs = 0;
    m_nBytesMoved = 0;
    m_nBodyBytes = 0;
    m_bBodyTooLarge = false;
}

int32_t CHttpRequest::CheckUploadSize(const HTTP_REQUEST_PARAMS& params) {
    if (params.bPost && params.strBody.size() > CONFIG_BODY_MAX_BYTES)
        return Fail(HTTP_ERR_INVALID_RESPONSE,
                    GetLanguageText(IDS_CLI_TRASF_FILE_TROPPO_GRANDE,
                                    "The file is larger than %s, far more than any configuration "
                                    "file",
                                    {MiBOfTheCap()}));
    return 0;
}

bool CHttpRequest::CountRefusal() {
    // Counts before comparing: with a limit of 3, two refusals return true and the third sets the
    // flag and returns false.
    if (++m_nAuthRounds < HTTP_MAX_AUTH_ROUNDS)
        return true;
    m_bAuthRoundsUsed = true;
    return false;
}

// Cancelled, unreachable, unresolved or timed out ends the upload; after other failures it may
// still be tried.
bool CHttpRequest::ProbeFailureEndsUpload(int32_t code) {
    switch (code) {
    case HTTP_ERR_CANCELLED:
    case HTTP_ERR_CANNOT_CONNECT:
    case HTTP_ERR_NAME_NOT_RESOLVED:
    case HTTP_ERR_TIMEOUT:
        return true;
    default:
        return false;
    }
}

// The other Fail methods end here: the text is kept for GetErrorText and the code handed back, so
// a caller can return the call itself.
int32_t CHttpRequest::Fail(int32_t code, std::string text) {
    if (text.size() > 255)
        text.resize(255);
    m_strError = std::move(text);
    return code;
}

// A timeout with detail "x" reads "The device did not answer in time (x)".
int32_t CHttpRequest::FailWith(int32_t code, const std::string& detail) {
    std::string text = HttpErrorText(code);
    if (!detail.empty())
        text += " (" + detail + ")";
    return Fail(code, std::move(text));
}

int32_t CHttpRequest::FailNotStarted() {
    const std::string& why = m_session.GetStartError();
    return Fail(HTTP_ERR_INTERNAL, GetLanguageText(IDS_CLI_TRASF_CLIENT_NON_AVVIATO,
                                                   "The HTTP client could not be started") +
                                       (why.empty() ? "" : " (" + why + ")"));
}

int32_t CHttpRequest::FailClient() {
    return Fail(HTTP_ERR_INTERNAL,
                GetLanguageText(IDS_CLI_TRASF_CLIENT_FALLITO, "The HTTP client failed"));
}

int32_t CHttpRequest::FailStalled(int64_t stallMs) {
    return Fail(HTTP_ERR_TIMEOUT,
                GetLanguageText(IDS_CLI_TRASF_SILENZIO,
                                "The device stopped answering: nothing arrived for %s s",
                                {std::to_string(stallMs / 1000)}));
}

int32_t CHttpRequest::FailBodyTooLarge() {
    return Fail(HTTP_ERR_INVALID_RESPONSE,
                GetLanguageText(IDS_CLI_TRASF_RISPOSTA_TROPPO_GRANDE,
                                "The device's answer is larger than %s, far more than any "
                                "configuration file",
                                {MiBOfTheCap()}));
}

int32_t CHttpRequest::FailNotStored() {
    return Fail(HTTP_ERR_INTERNAL, GetLanguageText(IDS_CLI_TRASF_RISPOSTA_NON_SALVATA,
                                                   "The response could not be stored"));
}
