#include "config/Nodrix.h"

#include "app/ComponentLibrary.h"
#include "app/ErrorText.h"
#include "app/Language.h"
#include "config/ConfigFile.h"
#include "config/ConfigStore.h"
#include "config/ConsoleTransferPoster.h"
#include "config/SendRules.h"
#include "discovery/DeviceFormats.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The process-wide queue: the first entry runs, the others wait. Owning
// thread only, so it has no lock.
std::deque<std::shared_ptr<CNodrix>>& Queue() {
    static std::deque<std::shared_ptr<CNodrix>> queue;
    return queue;
}

auto FindInQueue(const CNodrix* item) {
    auto& queue = Queue();
    return std::find_if(queue.begin(), queue.end(),
                        [item](const std::shared_ptr<CNodrix>& p) { return p.get() == item; });
}

bool IsCgiBinModel(uint16_t modelCode) {
    return modelCode == 0x31 || modelCode == 0x33 || modelCode == 0x34 || modelCode == 0x35;
}

constexpr const char* UPLOAD_REFUSED_TEXT = "Configuration Upload error!\n\n";
constexpr const char* UPLOAD_UNSUPPORTED_TEXT = "Configuration upload not supported";
constexpr std::size_t UPLOAD_PIECE = 255;
constexpr std::size_t UPLOAD_ERROR_BODY_MAX = 255;

} // namespace

std::string MakeUploadRefusalText(const std::string& body) {
    return UPLOAD_REFUSED_TEXT +
           ConfigTextFromBytes(body.data(), std::min(body.size(), UPLOAD_ERROR_BODY_MAX));
}

const char* GetDownloadPath(uint16_t modelCode) {
    return IsCgiBinModel(modelCode) ? "/cgi-bin/returnfile.cgi?file=ConfigFile.txt"
                                    : "/CGI/mReturnFileCGI?file=ConfigFile.txt";
}

const char* GetUploadPath(uint16_t modelCode) {
    return IsCgiBinModel(modelCode) ? "/cgi-bin/uploadfile.cgi?file=ConfigFile.txt"
                                    : "/CGI/mUploadCGI?file=ConfigFile.txt";
}

std::string GetTransferUser() {
    std::string user = CLanguage::LoadResString(IDS_RES_USER_NAME);
    std::transform(user.begin(), user.end(), user.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return user;
}

// The body of a download, written beside the working copy as it arrives and
// moved over it only when the whole body is there; or written straight to a
// descriptor the caller opened.
struct CNodrix::RESPONSE_FILE {
    static constexpr std::string_view VERSION_HEADER = CONFIGURATION_BODY_START;

    std::string strPath; // also the name of a descriptor in texts
    int fd = -1;
    bool bConfigurationOnly = false;
    CReplacingFile file;
    bool bOpen = false;
    int nErrno = 0;
    bool bNotConfiguration = false;
    std::string strHead; // the first bytes, checked before any reach a descriptor

    bool Write(const char* data, std::size_t size) {
        if (nErrno || bNotConfiguration)
            return false;
        if (bConfigurationOnly && strHead.size() < VERSION_HEADER.size()) {
            const std::size_t take = std::min(size, VERSION_HEADER.size() - strHead.size());
            strHead.append(data, take);
            if (!CanBeConfigurationStart(strHead)) {
                bNotConfiguration = true;
                return false;
            }
            if (fd >= 0) {
                if (strHead.size() < VERSION_HEADER.size())
                    return true;
                if (!Put(strHead.data(), strHead.size()))
                    return false;
                data += take;
                size -= take;
            }
        }
        return Put(data, size);
    }

    // The body ended: false when it was too short to be a configuration.
    bool End() {
        if (bConfigurationOnly && !nErrno && strHead.size() < VERSION_HEADER.size())
            bNotConfiguration = true;
        return !bNotConfiguration;
    }

private:
    bool Put(const char* data, std::size_t size) {
        if (fd >= 0)
            return WriteToDescriptor(fd, data, size, nErrno);
        if (!bOpen && !file.Create(strPath)) {
            nErrno = file.GetErrno();
            return false;
        }
        bOpen = true;
        if (!file.Write(data, size)) {
            nErrno = file.GetErrno();
            return false;
        }
        return true;
    }
};

CNodrix::CNodrix() : CNodrix(CLanguage::LoadResString(IDS_RES_FACTORY_PASSWORD)) {}

CNodrix::CNodrix(std::string factoryPassword)
    : m_strPassword(std::move(factoryPassword)),
      m_strUserAgent(CLanguage::LoadResString(IDS_RES_COMPONENT_NAME) + " manager") {}

CNodrix::~CNodrix() {
    WipeSecret(m_strPassword);
    // The last owner may be this object's own worker, right after its Post.
    if (m_worker.joinable()) {
        if (m_worker.get_id() == std::this_thread::get_id())
            m_worker.detach();
        else
            m_worker.join();
    }
}

CHttpSession& CNodrix::Session() {
    if (!m_pSession) {
        m_pSession = std::make_unique<CHttpSession>();
        if (m_nReleasedScheme != HTTP_AUTH_UNKNOWN)
            m_pSession->SetChallengeScheme(m_nReleasedScheme);
    }
    return *m_pSession;
}

void CNodrix::ReleaseSession() {
    if (m_pSession)
        m_nReleasedScheme = m_pSession->GetChallengeScheme();
    m_pSession.reset();
}

bool CNodrix::IsQueued() const {
    return FindInQueue(this) != Queue().end();
}

std::size_t CNodrix::GetQueueLength() {
    return Queue().size();
}

void CNodrix::StartJob(std::unique_ptr<CTransferJob> job) {
    if (!job || !m_pDevice || m_pDevice->ipAddress == 0)
        return;
    m_pJob = std::move(job);
    Schedule();
}

void CNodrix::Schedule() {
    auto& queue = Queue();
    if (!queue.empty()) {
        const auto it = FindInQueue(this);
        if (it == queue.end()) {
            queue.push_back(shared_from_this());
            return;
        }
        if (it != queue.begin())
            return;
        // First in the queue. A transfer of this object that still runs, not
        // cancelled, is the one the queue stands for: no second worker.
        if (m_bWorkerActive) {
            std::lock_guard lock(m_lock);
            if (!m_bCancelled)
                return;
        }
    } else {
        queue.push_back(shared_from_this());
    }
    Run();
}

void CNodrix::Run() {
    if (m_pJob->m_nKind != JOB_UPLOAD && m_pJob->m_nKind != JOB_DOWNLOAD)
        return;
    // The previous transfer of this object has posted, or was cancelled and
    // is on its way out: one worker per object.
    if (m_worker.joinable())
        m_worker.join();
    {
        std::lock_guard lock(m_lock);
        m_bCancelled = false;
    }
    m_strError.clear();

    const bool bUpload = m_pJob->m_nKind == JOB_UPLOAD;
    TRANSFER_PARAMS params = MakeParams(m_pJob->m_nKind, m_pJob->m_pOwner);
    const std::shared_ptr<ITransferPoster> owner = params.pOwner;
    m_bWorkerActive = true;
    if (m_bWorkInCaller) {
        (bUpload ? UploadThread : DownloadThread)(shared_from_this(), std::move(params));
        return;
    }
    try {
        m_worker = std::thread(bUpload ? &CNodrix::UploadThread : &CNodrix::DownloadThread,
                               shared_from_this(), std::move(params));
    } catch (const std::system_error& e) {
        m_bWorkerActive = false;
        m_strError = GetLanguageText(IDS_CLI_TRASF_NON_AVVIATO,
                                     "The transfer could not be started (%s)", {e.what()});
        if (owner)
            owner->Post(HTTP_ERR_INTERNAL, shared_from_this());
    }
}

CNodrix::TRANSFER_PARAMS CNodrix::MakeParams(TransferJobKind kind,
                                             std::shared_ptr<ITransferPoster> owner) {
    // The worker gets its own copy of everything it needs, so the owner may
    // change the object's fields while it runs; the session it uses is made
    // here, before it starts.
    Session();
    const bool bUpload = kind == JOB_UPLOAD;
    // Set here rather than by the worker: the owner reads it while no worker
    // runs.
    if (!bUpload)
        m_strLocalFile = m_strDownloadFile.empty() ? GetTempConfigPath() : m_strDownloadFile;
    TRANSFER_PARAMS params{kind,          std::move(owner),     {},           m_strLocalFile,
                           m_nDownloadFd, m_bConfigurationOnly, m_bUploadText};
    if (bUpload && m_bUploadText)
        params.request.strBody = m_strUploadText;
    params.request.strUrl =
        "http://" + FormatIpAddress(m_pDevice->ipAddress) +
        (bUpload ? GetUploadPath(m_pDevice->modelCode) : GetDownloadPath(m_pDevice->modelCode));
    // An upload learns the device's scheme from its download path, which
    // takes no body (TransferLimits.h: credentials first).
    if (bUpload)
        params.request.strSchemeProbeUrl = "http://" + FormatIpAddress(m_pDevice->ipAddress) +
                                           GetDownloadPath(m_pDevice->modelCode);
    params.request.strUserAgent = m_strUserAgent;
    params.request.strUser = m_strUser;
    params.request.strPassword = m_strPassword;
    params.request.bPost = bUpload;
    return params;
}

int32_t CNodrix::TransferOutsideQueue(TransferJobKind kind) {
    if (!m_pDevice || m_pDevice->ipAddress == 0) {
        m_strError = GetErrorText(HTTP_ERR_CANNOT_CONNECT);
        return HTTP_ERR_CANNOT_CONNECT;
    }
    {
        std::lock_guard lock(m_lock);
        m_bCancelled = false;
    }
    m_strError.clear();
    auto poster = std::make_shared<CConsoleTransferPoster>();
    TRANSFER_PARAMS params = MakeParams(kind, poster);
    m_bWorkerActive = true;
    (kind == JOB_UPLOAD ? UploadThread : DownloadThread)(shared_from_this(), std::move(params));
    TRANSFER_DONE done;
    poster->Wait(done, 0);
    return done.nResult;
}

void CNodrix::OnJobDone() {
    auto& queue = Queue();
    const auto it = FindInQueue(this);
    if (it == queue.end())
        return;
    const std::shared_ptr<CNodrix> keep = *it; // this object may have no other owner
    queue.erase(it);
    m_pJob.reset();
    // The next one starts with the job it waits with. One whose device has
    // lost its address keeps its place and its job until it is cancelled.
    if (!queue.empty()) {
        const std::shared_ptr<CNodrix> next = queue.front();
        if (next->m_pDevice && next->m_pDevice->ipAddress != 0)
            next->Schedule();
    }
}

void CNodrix::CancelJob() {
    auto& queue = Queue();
    const auto it = FindInQueue(this);
    if (!m_pJob || it == queue.end())
        return;
    const std::shared_ptr<CNodrix> keep = *it;
    if (it == queue.begin() && (m_pJob->m_nKind == JOB_UPLOAD || m_pJob->m_nKind == JOB_DOWNLOAD)) {
        {
            // Waits for a response that is being saved to be complete.
            std::lock_guard lock(m_lock);
            m_bCancelled = true;
            if (m_pRequest)
                m_pRequest->Close();
        }
        CallComponentCancel();
    }
    queue.erase(FindInQueue(this));
}

void CancelAllJobs() {
    // From the last to the first: the running transfer goes last, so that
    // none of the waiting ones is started by its end.
    const std::vector<std::shared_ptr<CNodrix>> items(Queue().begin(), Queue().end());
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        (*it)->CancelJob();
}

void CNodrix::AttachRequest(CHttpRequest& request) {
    std::lock_guard lock(m_lock);
    m_pRequest = &request;
    // A cancel that came before the request existed still stops it.
    if (m_bCancelled)
        request.Close();
}

void CNodrix::DetachRequest() {
    std::lock_guard lock(m_lock);
    m_pRequest = nullptr;
}

void CNodrix::Finish(const TRANSFER_PARAMS& params, int32_t result) {
    std::shared_ptr<CNodrix> self = shared_from_this();
    m_bWorkerActive = false;
    if (params.pOwner)
        params.pOwner->Post(result, std::move(self));
}

void CNodrix::DownloadThread(std::shared_ptr<CNodrix> item, TRANSFER_PARAMS params) {
    int32_t result = 0;
    {
        // Gone, with whatever it wrote, before the completion is posted.
        RESPONSE_FILE saved;
        saved.strPath = params.strLocalFile;
        saved.fd = params.nDownloadFd;
        saved.bConfigurationOnly = params.bConfigurationOnly;
        // Held from the first byte of the file until it is saved: a cancel
        // that comes meanwhile waits for the complete file.
        std::unique_lock saving(item->m_lock, std::defer_lock);
        CHttpRequest request(*item->m_pSession);
        item->AttachRequest(request);
        const int32_t rc = request.Perform(
            params.request, [&saved, &saving, &item](long status, const char* data, size_t size) {
                if (status != 200)
                    return true;
                if (!saving.owns_lock()) {
                    saving.lock();
                    // Cancelled before the body began: its request is closed.
                    if (item->m_bCancelled)
                        return false;
                }
                return saved.Write(data, size);
            });
        item->DetachRequest();
        WipeSecret(params.request.strPassword);
        if (saved.nErrno || saved.bNotConfiguration || (rc == 0 && request.GetStatus() == 200)) {
            result = item->SaveResponse(saved);
        } else if (rc != 0) {
            result = rc;
            item->m_strError = request.GetErrorText();
        } else {
            result = static_cast<int32_t>(request.GetStatus());
            item->m_strError = GetErrorText(result);
        }
    }
    item->Finish(params, result);
}

int32_t CNodrix::SaveResponse(RESPONSE_FILE& saved) {
    // A transfer that has its whole body keeps its result, cancelled or not.
    std::lock_guard lock(m_lock);
    m_strError.clear();
    if (!saved.nErrno && !saved.End()) {
        saved.file.Discard();
        m_strError = GetLanguageText(IDS_CLI_TRASF_NON_CONFIGURAZIONE,
                                     "The device's answer is not a configuration file (it does not "
                                     "start with \"VERSION \"); nothing was saved");
        return HTTP_ERR_INVALID_RESPONSE;
    }
    if (saved.fd < 0 && !saved.nErrno && !saved.bOpen)
        saved.Write(nullptr, 0); // an empty body is an empty file
    if (saved.fd < 0 && !saved.nErrno && !saved.file.Commit())
        saved.nErrno = saved.file.GetErrno();
    if (!saved.nErrno)
        return 0;
    const int cause = FileErrorCause(saved.nErrno);
    m_strError =
        FileErrorText(cause, saved.strPath.empty() ? GetLanguageText(IDS_CLI_TRASF_COPIA_DI_LAVORO,
                                                                     "the working copy")
                                                   : saved.strPath);
    return cause;
}

void CNodrix::UploadThread(std::shared_ptr<CNodrix> item, TRANSFER_PARAMS params) {
    int32_t result = 0;
    // The body is the file's text: each piece ends at its first NUL byte.
    int readErrno = 0;
    std::string bytes;
    if (params.bUploadText) {
        bytes = std::move(params.request.strBody);
        params.request.strBody.clear();
    }
    if (params.bUploadText || ReadRegularFile(params.strLocalFile, bytes, readErrno)) {
        // Read in one go, cut into the 255-byte pieces only where a NUL is.
        std::string& body = params.request.strBody;
        if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr) {
            body = std::move(bytes);
        } else {
            body.reserve(bytes.size());
            for (std::size_t at = 0; at < bytes.size(); at += UPLOAD_PIECE)
                body += ConfigTextFromBytes(bytes.data() + at,
                                            std::min(UPLOAD_PIECE, bytes.size() - at));
        }
    }
    if (readErrno) {
        result = FileErrorCause(readErrno);
        item->m_strError = GetLanguageText(IDS_CLI_TRASF_FILE_ILLEGGIBILE,
                                           "The file to upload cannot be read: %s (%s)",
                                           {params.strLocalFile, FileReadErrorText(readErrno)});
        WipeSecret(params.request.strPassword);
        item->Finish(params, result);
        return;
    }

    {
        std::string refusal; // the start of a 400 answer's body
        CHttpRequest request(*item->m_pSession);
        item->AttachRequest(request);
        const int32_t rc =
            request.Perform(params.request, [&refusal](long status, const char* data, size_t size) {
                if (status == 400 && refusal.size() < UPLOAD_ERROR_BODY_MAX)
                    refusal.append(data, std::min(size, UPLOAD_ERROR_BODY_MAX - refusal.size()));
                return true;
            });
        item->DetachRequest();
        WipeSecret(params.request.strPassword);
        if (rc != 0) {
            result = rc;
            item->m_strError = request.GetErrorText();
        } else if (request.GetStatus() == 200) {
            result = 0;
        } else if (request.GetStatus() == 400) {
            result = 400;
            item->m_strError = MakeUploadRefusalText(refusal);
        } else {
            result = static_cast<int32_t>(request.GetStatus());
            item->m_strError = UPLOAD_UNSUPPORTED_TEXT;
        }
    }
    item->Finish(params, result);
}
