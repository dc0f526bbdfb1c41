#pragma once
// What each platform file (TimeoutSocket_<os>.cpp) gives the shared
// TimeoutSocket.cpp: the system's socket calls, none of which waits. The
// shared file waits through the pump, keeps the deadline and Cancel, and
// reads the results. Codes are those of TimeoutSocket.h.
#include "discovery/TimeoutSocket.h"

#include <cstddef>
#include <cstdint>

inline constexpr int SOCKET_ERROR_WOULD_BLOCK = 10035; // nothing yet: wait and try again

// The code of the last failed socket call.
int LastSocketError();

// A new non-blocking socket of kind, bound to any local address and an
// ephemeral port, into socket; 0 or a code (socket untouched then).
int OpenSocket(SocketKind kind, SocketHandle& socket);

// One queued datagram into buffer, without waiting: 0 with size, address and
// port (and arrival, when given, after EnableArrivalInfo) set;
// SOCKET_ERROR_MESSAGE_SIZE for a datagram longer than capacity, consumed,
// its start in buffer and address, port and arrival set; else a code
// (SOCKET_ERROR_WOULD_BLOCK or SOCKET_ERROR_INTERRUPTED: nothing received,
// wait and try again).
int ReceiveDatagram(SocketHandle socket, void* buffer, std::size_t capacity, std::size_t& size,
                    uint32_t& address, uint16_t& port, SOCKET_ARRIVAL* arrival);

// Starts connecting socket to address:port: 0 connected, else a code; pending
// set when the connection goes on without us (ConnectResult once writable).
int StartConnect(SocketHandle socket, uint32_t address, uint16_t port, bool& pending);
// The outcome of a pending connect: 0 or a code.
int ConnectResult(SocketHandle socket);
