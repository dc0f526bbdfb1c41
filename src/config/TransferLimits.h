#pragma once
// The bounds of one configuration transfer. Every HTTP layer (libcurl here,
// WinINet on Windows) and every caller that reads or writes a configuration
// body keeps these, so that a broken or hostile device, file or environment
// meets the same limits on every platform:
//
// - Direct only: a device is always reached directly, never through a proxy,
//   whatever the environment (http_proxy, HTTPS_PROXY, ALL_PROXY, ...) or the
//   system's settings say. A proxy cannot reach a device on the LAN and would
//   receive the device's credentials and the whole configuration.
// - Body cap: a response body or an upload body larger than
//   CONFIG_BODY_MAX_BYTES is refused: a download ends with
//   HTTP_ERR_INVALID_RESPONSE and stores nothing, an upload sends nothing.
//   A device's configuration is a few kilobytes.
// - Stall: TIMING_HTTP_STALL_MS without one byte either way, counted once the
//   connection stands, ends the transfer with HTTP_ERR_TIMEOUT.
// - Pace: from TIMING_HTTP_PACE_WINDOW_MS after the connection stands, the
//   body bytes moved so far (both ways, headers not counted) must average at
//   least HTTP_MIN_AVERAGE_BYTES_PER_S since then; otherwise the transfer ends
//   with HTTP_ERR_TIMEOUT. A device that trickles a byte now and then, or
//   sends endless interim (1xx) answers, cannot keep a transfer alive; a
//   working one has sent its kilobytes long before the window ends.
// - Authentication: at most HTTP_MAX_AUTH_ROUNDS answers 401 in one transfer
//   (the challenge that names the scheme included); the last one ends it with
//   the device's refusal, status 401 (IsAccessRefused), whatever it asks for
//   (a Digest "stale=true" answered forever is refused, not retried).
// - Credentials first: an upload's body never travels without credentials.
//   While the device's scheme is unknown it is learnt first by a request
//   without a body; a Digest upload then sends its body only with the
//   answer to the device's challenge.
// - Set-address: a whole exchange ends after TIMING_SET_ADDRESS_EXCHANGE_MS
//   (app/Timing.h) however many answers keep coming, with the result of a
//   silence.
#include "app/Timing.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t CONFIG_BODY_MAX_BYTES = 16u * 1024 * 1024;
inline constexpr int64_t HTTP_MIN_AVERAGE_BYTES_PER_S = 16 * 1024;
inline constexpr int HTTP_MAX_AUTH_ROUNDS = 3;

// The pace rule: true when a transfer whose connection has stood for
// elapsedMs has moved too few bytes to go on.
inline bool IsTransferTooSlow(int64_t elapsedMs, uint64_t bytes) {
    const int64_t windowMs = TimingMs(TIMING_HTTP_PACE_WINDOW_MS);
    return elapsedMs >= windowMs &&
           static_cast<int64_t>(bytes) * 1000 < HTTP_MIN_AVERAGE_BYTES_PER_S * elapsedMs;
}
