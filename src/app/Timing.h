#pragma once
// Every fixed duration of the program, in milliseconds, with the system's
// values. Callers read them through TimingMs so that tests can run the same
// code on a faster clock.

// Discovery and addressing
inline constexpr int TIMING_DISCOVERY_WINDOW_MS = 4400; // one sweep's listening window
inline constexpr int TIMING_SET_ADDRESS_WINDOW_MS =
    4000; // silence that ends a set-address exchange
// The whole set-address exchange, however many answers keep coming: each
// answer opens a fresh silence window, so a host sending junk every few
// seconds would otherwise hold it forever.
inline constexpr int TIMING_SET_ADDRESS_EXCHANGE_MS = 30000;
inline constexpr int TIMING_CONNECT_TEST_MS = 2000; // TCP reachability test

// Configuration transfer over HTTP. A device on the LAN connects and answers
// within milliseconds, a slow one within a few seconds; these limits only end
// a transfer whose device is gone (unplugged, restarting, an address routed
// nowhere), far beyond anything a working device takes. A stall is a period
// in which not one byte arrives or leaves, counted once the connection stands.
inline constexpr int TIMING_HTTP_CONNECT_MS = 20000; // TCP connection to port 80
inline constexpr int TIMING_HTTP_STALL_MS = 30000;   // silence within a transfer
inline constexpr int TIMING_HTTP_POLL_MS = 1000; // longest wait before the stall is checked again
// From this long after the connection stands, a transfer must keep a minimum
// average pace (config/TransferLimits.h); longer than the stall limit, so a
// device that the stall limit lets answer late is never cut by it.
inline constexpr int TIMING_HTTP_PACE_WINDOW_MS = 60000;

// Files
inline constexpr int TIMING_FILE_LOCK_WAIT_MS = 10000; // for another program's edit of a file

// Apply page
inline constexpr int TIMING_APPLY_START_MS = 500;          // from arrival to the first action
inline constexpr int TIMING_APPLY_TICK_MS = 1000;          // one step of the 144-step clock
// The longest wait for a device to answer at the address it was just given.
inline constexpr int TIMING_APPLY_RESTART_WAIT_MS = 80000;
// An accepted upload until the device is asked whether it is back (it may
// still answer for a moment before it restarts), then asked this often.
inline constexpr int TIMING_APPLY_SETTLE_MS = 2000;
inline constexpr int TIMING_APPLY_POLL_MS = 1000;

// Device operations controller
inline constexpr int TIMING_BUSY_TICK_MS = 100;       // progress tick of a busy period
inline constexpr int TIMING_SCAN_WAIT_MS = 12000;     // progress range of a scan
inline constexpr int TIMING_CHECK_WAIT_MS = 2000;     // progress range of a device check
inline constexpr int TIMING_DOWNLOAD_WAIT_MS = 40000; // progress range of a download
inline constexpr int TIMING_CONNECT_PAUSE_MS = 2000;  // pause between two device checks

// Device pages
inline constexpr int TIMING_FIRST_SCAN_DELAY_MS = 200; // the device list's scan after first display
inline constexpr int TIMING_DEVICE_POLL_MS = 1000;     // poll of a download started by Step2a/2b
inline constexpr int TIMING_LOGIN_POLL_MS = 500;       // poll of the download with a typed password
inline constexpr int TIMING_NETWORK_FILL_MS = 300;     // network page: delay of the automatic fill

// Fleet provisioning (console): a device coming up is polled, never waited
// for blindly; each wait has its own end within the plan's.
inline constexpr int TIMING_FLEET_POLL_MS = 250;        // between two connection tests
inline constexpr int TIMING_FLEET_REACH_MS = 60000;     // up at its address after the assignment
inline constexpr int TIMING_FLEET_SETTLE_MS = 1000;     // an accepted upload until the restart
inline constexpr int TIMING_FLEET_RESTART_MS = 180000;  // back after its restart
inline constexpr int TIMING_FLEET_PLAN_MS = 1800000;    // the whole plan, unless told otherwise
inline constexpr int TIMING_FLEET_LOCK_WAIT_MS = 10000; // for another run on the same plan or state

// Later layers add their durations here.

// The nominal duration scaled by the current factor (1.0 unless a test set
// another), never below 1 ms for a positive nominal value.
int TimingMs(int nominalMs);

// Test hook: 0.1 runs every duration ten times faster.
void SetTimingScale(double scale);
double GetTimingScale();
