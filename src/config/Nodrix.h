#pragma once
// The transfer object of one device: moves the device's configuration file
// between the device and the PC over HTTP, one transfer at a time across the
// whole program, in a first-come queue. Every transfer runs on its own worker
// thread and ends with exactly one Post to its job's owner, also when it
// failed or was cancelled.
//
// Threads: StartJob, OnJobDone, CancelJob, CancelAllJobs and the queue belong
// to the owning (user-interface) thread. Workers touch only their own object:
// the open request and the saved file under its lock, and the error text,
// which the owner reads after the completion has arrived.
//
// Objects are always held by std::shared_ptr (std::make_shared): the queue
// and a running worker keep their object, and with it its record, alive.
#include "app/SecretHold.h"
#include "config/ConfigFile.h"
#include "config/HttpRequest.h"
#include "config/TransferJob.h"
#include "discovery/DeviceRecord.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CNodrix : public std::enable_shared_from_this<CNodrix> {
public:
    // User empty, password the factory default; no record yet.
    CNodrix();
    // The same with the factory password already read: a list of thousands
    // of rows reads the settings once, not once per row.
    explicit CNodrix(std::string factoryPassword);
    virtual ~CNodrix();
    CNodrix(const CNodrix&) = delete;
    CNodrix& operator=(const CNodrix&) = delete;

    // Queues job and starts it when its turn comes; a job given again to an
    // object that waits replaces its job. Nothing happens for a device
    // without an address.
    void StartJob(std::unique_ptr<CTransferJob> job);
    // Called by the owner once it has handled the completion: takes this
    // object out of the queue, drops its job and starts the next transfer.
    void OnJobDone();
    // Takes this object out of the queue; a running transfer is aborted and
    // still reports (12017 when it was stopped inside the network). A download
    // whose body is being written is let finish first (this waits), and one
    // that has finished keeps its own result.
    void CancelJob();

    // The error text of the last transfer ("" after success).
    const std::string& GetError() const { return m_strError; }

    bool IsQueued() const;
    static std::size_t GetQueueLength();

    // The scheme the next request offers first, as if the device had named
    // it in a challenge (a device that asks for the other one still gets it).
    void SetAuthScheme(HttpAuthScheme scheme) { Session().SetChallengeScheme(scheme); }
    // The transfer runs on the thread that starts it, which returns once the
    // completion is posted (a console program that only waits for it saves
    // starting a thread). Such a transfer cannot be cancelled while it runs.
    void SetWorkInCallingThread(bool inCaller) { m_bWorkInCaller = inCaller; }
    // One transfer run to its end on the calling thread, outside the
    // program-wide queue: for a console caller that bounds its own parallel
    // transfers, each object used by one thread only. The result code
    // (12029 for a device without an address).
    int32_t TransferOutsideQueue(TransferJobKind kind);
    // Lets the session and the connections it keeps open go (the next
    // transfer makes a new one, offering the scheme the device asked for):
    // for a caller that holds many objects while their devices restart. Only
    // while no transfer of this object runs.
    void ReleaseSession();

    DeviceRecordPtr m_pDevice;
    std::string m_strUser;
    // The one copy the object keeps; a transfer's own copy is wiped when it
    // ends, this one with the object. While any transfer object lives the
    // process cannot be dumped (CSecretHold).
    std::string m_strPassword;
    // Upload: the file to send, set by the caller. Download: set to the
    // downloaded file when the download starts.
    std::string m_strLocalFile;
    // Where a download saves the file; empty: the working copy. A console
    // caller names its output file here, so the body is written only once.
    std::string m_strDownloadFile;
    // Download: when not negative, the body goes straight to this descriptor
    // as it arrives (standard output, a device or FIFO the caller opened; not
    // closed), and m_strDownloadFile only names it in error texts.
    int m_nDownloadFd = -1;
    // Download: a body that does not start as a configuration file does
    // ("VERSION ", an HTML page or empty body does not) is refused with
    // HTTP_ERR_INVALID_RESPONSE, and nothing of it is saved or written. The
    // wizard sets such a working copy aside instead.
    bool m_bConfigurationOnly = false;
    // Upload: when m_bUploadText, the body is this text instead of the
    // content of m_strLocalFile (a console caller that read its input).
    bool m_bUploadText = false;
    std::string m_strUploadText;

private:
    struct TRANSFER_PARAMS {
        TransferJobKind nKind;
        std::shared_ptr<ITransferPoster> pOwner;
        HTTP_REQUEST_PARAMS request;
        std::string strLocalFile;
        int nDownloadFd;
        bool bConfigurationOnly;
        bool bUploadText; // the body is in request.strBody already
    };
    struct RESPONSE_FILE;

    // Queues this object with its m_pJob, or starts it when its turn has come.
    void Schedule();
    // Made by the first transfer (owning thread, before its worker starts): a
    // session holds descriptors, and a list of thousands of devices makes an
    // object per row of which few ever transfer.
    CHttpSession& Session();
    void Run();
    TRANSFER_PARAMS MakeParams(TransferJobKind kind, std::shared_ptr<ITransferPoster> owner);
    void AttachRequest(CHttpRequest& request);
    void DetachRequest();
    int32_t SaveResponse(RESPONSE_FILE& saved);
    void Finish(const TRANSFER_PARAMS& params, int32_t result);
    static void DownloadThread(std::shared_ptr<CNodrix> item, TRANSFER_PARAMS params);
    static void UploadThread(std::shared_ptr<CNodrix> item, TRANSFER_PARAMS params);

    CSecretHold m_secretHold; // let go after the destructor has wiped m_strPassword
    std::recursive_mutex m_lock;
    std::unique_ptr<CHttpSession> m_pSession;
    HttpAuthScheme m_nReleasedScheme = HTTP_AUTH_UNKNOWN; // of a session let go
    std::string m_strUserAgent;
    CHttpRequest* m_pRequest = nullptr; // guarded by m_lock
    bool m_bCancelled = false;          // guarded by m_lock
    std::unique_ptr<CTransferJob> m_pJob;
    std::string m_strError;
    std::thread m_worker;
    std::atomic<bool> m_bWorkerActive{false};
    bool m_bWorkInCaller = false;
};

// CancelJob for every queued object, from the last to the first, so that
// the running transfer is cancelled last.
void CancelAllJobs();

// Error text of an upload the device refused with 400: a fixed heading, two
// line feeds and the start of the device's answer (255 bytes at most, up to a
// NUL byte).
std::string MakeUploadRefusalText(const std::string& body);

// Request paths on the device by model code (the Pellion family uses the
// cgi-bin variant).
const char* GetDownloadPath(uint16_t modelCode);
const char* GetUploadPath(uint16_t modelCode);
// The user name of the device's transfers: string 210, in lower case ("root").
std::string GetTransferUser();
