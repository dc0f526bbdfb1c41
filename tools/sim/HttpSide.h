#pragma once
// The web side of every simulated device: an HTTP server on the device's own
// address, port 80, serving its configuration file through the request
// paths of its model code, with Basic or Digest authentication, and the
// restart that follows an accepted upload.
#include "SimDevice.h"
#include "SimLoop.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CHttpSide {
public:
    CHttpSide(CSimLoop& loop, std::vector<SimDevice>& devices, bool quiet, int defaultRestartMs);
    ~CHttpSide();
    CHttpSide(const CHttpSide&) = delete;
    CHttpSide& operator=(const CHttpSide&) = delete;

    // Listeners for every device whose address is local.
    void Start();
    // The device took a new address through the discovery protocol.
    void OnAddressChanged(SimDevice& device);

private:
    struct Connection;

    void Listen(SimDevice& device);
    void StopListening(SimDevice& device);
    void CloseConnections(SimDevice& device);
    void OnAccept(SimDevice& device, int listener);
    void OnEvent(int fd, short revents);
    void Process(Connection& c);
    void Dispatch(Connection& c, const std::string& method, const std::string& target,
                  const std::map<std::string, std::string>& headers, const std::string& body);
    // Fails with the 401 answer when the request's credentials are not the device's.
    // A Digest answer counts once per nonce-count: a client nonce's count
    // starts at 00000001 and grows, so a replayed answer is refused.
    bool Authorized(const SimDevice& device, const std::string& method,
                    const std::map<std::string, std::string>& headers);
    void Respond(Connection& c, int status, const std::string& body, bool close,
                 bool faultsApply = false, const std::string& extraHeaders = "");
    // Closes the connection without an answer (a device gone mid-request).
    void Drop(Connection& c);
    void StartWriting(Connection& c);
    void StartWritingAfter(Connection& c, int ms);
    void Flush(Connection& c);
    void Close(int fd);
    void Restart(SimDevice& device);
    std::string Challenge(const SimDevice& device) const;
    // The highest nonce-count answered with cnonce (0: none yet).
    unsigned long CountOf(const std::string& cnonce) const;

    CSimLoop& m_loop;
    std::vector<SimDevice>& m_devices;
    bool m_bQuiet;
    int m_nDefaultRestartMs;
    std::string m_strNonce;
    // The client nonces answered, newest last, each with its highest count.
    std::deque<std::pair<std::string, unsigned long>> m_counts;
    std::map<SimDevice*, int> m_listeners;
    std::map<int, std::unique_ptr<Connection>> m_connections;
};
