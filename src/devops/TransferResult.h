#pragma once
// How one transfer of a device operations controller ended, as its completion
// carries it to the page that waits for it. A page acts only on the request
// it started itself.
#include "config/HttpRequest.h"
#include "config/TransferJob.h"

#include <cstdint>
#include <string>

struct TRANSFER_RESULT {
    // Which request: the number the controller gave the transfer when it
    // started it (from 1 on); 0 for none.
    unsigned nRequest = 0;
    TransferJobKind nKind = JOB_DOWNLOAD;
    // The result code: 0 success, else an HTTP status or an error number.
    int32_t nCode = 0;
    // The device's HTTP status when it answered with one other than 200.
    int nHttpStatus = 0;
    // The transfer's error text ("" after success).
    std::string strError;
    // A download that succeeded but brought something that is not a
    // configuration (the store sets it aside and uses the defaults).
    bool bNotAConfiguration = false;

    bool IsDownload() const { return nRequest != 0 && nKind == JOB_DOWNLOAD; }
    // Refused for the password (HTTP 401 or a wrong password).
    bool IsAccessRefused() const { return ::IsAccessRefused(nCode); }
    bool IsCancelled() const { return nCode == HTTP_ERR_CANCELLED; }
};
