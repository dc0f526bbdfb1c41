/*
 * Puts into words why a password file is refused, from facts the platform code has gathered, and
 * writes time points as UTC text.
 */
#include "fleet/FleetFiles.h"

#include <cstdio>

// The first failing test gives the reason. The link test must stay first: a caller that knows only
// bLink leaves bRegular false, which would otherwise answer "is not a regular file". A size of
// exactly maxBytes passes.
std::string PrivateFileRefusal(const PRIVATE_FILE_FACTS& file, std::size_t maxBytes) {
    if (file.bLink)
        return "is a link; a password file must be a file of its own";
    if (!file.bRegular)
        return "is not a regular file";
    if (!file.bOwn)
        return "belongs to another user; a password file must be your own";
    if (!file.bClosedToOthers)
        return "is open to group or others; make it private first (chmod 600)";
    if (file.nSize > maxBytes)
        return "is larger than " + std::to_string(maxBytes) + " bytes";
    return {};
}

std::string FormatUtc(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // The system clock counts UTC seconds without leap seconds, as the
    // calendar below does.
    const auto second = floor<seconds>(when);
    // floor also rounds down before 1970, where a cast would round towards zero: second -1 falls
    // on day -1, leaving 86399 seconds, printed as 23:59:59.
    const auto day = floor<days>(second);
    const year_month_day date{day};
    const hh_mm_ss time{second - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

std::string FormatUtcNow() {
    return FormatUtc(std::chrono::system_clock::now());
}
