#pragma once
// Every fixed duration of the program, in milliseconds, with the system's
// values. Callers read them through TimingMs so that tests can run the same
// code on a faster clock.

// Discovery and addressing
inline constexpr int TIMING_DISCOVERY_WINDOW_MS = 4400; // one sweep's listening window
inline constexpr int TIMING_SET_ADDRESS_WINDOW_MS = 4000; // silence that ends a set-address exchange
inline constexpr int TIMING_CONNECT_TEST_MS = 2000;     // TCP reachability test

// Later layers add their durations here.

// The nominal duration scaled by the current factor (1.0 unless a test set
// another), never below 1 ms for a positive nominal value.
int TimingMs(int nominalMs);

// Test hook: 0.1 runs every duration ten times faster.
void SetTimingScale(double scale);
double GetTimingScale();
