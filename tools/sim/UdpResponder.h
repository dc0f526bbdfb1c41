#pragma once
// The device side of the discovery and set-address protocol, for every
// simulated device at once, on one UDP socket bound to port 8375. The byte
// handling is written from the wire tables, independently of the program's
// own encoder, so that each checks the other.
#include "SimDevice.h"
#include "SimLoop.h"

#include <functional>
#include <netinet/in.h>
#include <string>
#include <vector>

class CUdpResponder {
public:
    // isOnline: false while a device restarts (it answers nothing).
    // onAddressChanged: after a device took a new address.
    CUdpResponder(CSimLoop& loop, std::vector<SimDevice>& devices, bool quiet,
                  std::function<bool(const SimDevice&)> isOnline,
                  std::function<void(SimDevice&)> onAddressChanged);
    ~CUdpResponder();

    bool Open(std::string& error);

private:
    void OnReadable();
    void Handle(const uint8_t* data, std::size_t size, const sockaddr_in& from);
    // Builds the answer of device to a request; false when it stays silent.
    void Answer(SimDevice& device, uint32_t operation, uint32_t status, const uint8_t* payload,
                std::size_t payloadSize, const sockaddr_in& to);
    void Send(SimDevice& device, const std::vector<uint8_t>& datagram, const sockaddr_in& to);

    CSimLoop& m_loop;
    std::vector<SimDevice>& m_devices;
    bool m_bQuiet;
    std::function<bool(const SimDevice&)> m_isOnline;
    std::function<void(SimDevice&)> m_onAddressChanged;
    int m_fd = -1;
};
