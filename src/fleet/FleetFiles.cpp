/*
 * Turns the facts and trouble codes gathered by the platform code into words, and formats UTC
 * times, touching no file itself.
 */
#include "fleet/FleetFiles.h"

#include "app/Language.h"
#include "resources/LanguageKeys.h"

#include <cstdio>

// The first fact that refuses decides. The link test must stay first: a caller that could not open
// a link sets bLink alone, and the defaults of the other facts would then give a wrong reason.
std::string PrivateFileRefusal(const PRIVATE_FILE_FACTS& file, std::size_t maxBytes) {
    if (file.bLink)
        return GetLanguageText(IDS_FLT_FILE_COLLEGAMENTO,
                               "is a link; a password file must be a file of its own");
    if (!file.bRegular)
        return GetLanguageText(IDS_FLT_FILE_NON_REGOLARE, "is not a regular file");
    if (!file.bOwn)
        return GetLanguageText(IDS_FLT_FILE_ALTRO_UTENTE,
                               "belongs to another user; a password file must be your own");
    if (!file.bClosedToOthers)
        return GetLanguageText(IDS_FLT_FILE_NON_PRIVATO,
                               "is open to group or others; make it private first (chmod 600)");
    // A file of exactly maxBytes passes.
    if (file.nSize > maxBytes)
        return GetLanguageText(IDS_FLT_FILE_TROPPO_GRANDE, "is larger than %s bytes",
                               {std::to_string(maxBytes)});
    return {};
}

std::string FleetFileText(FleetFileTrouble trouble) {
    switch (trouble) {
    case FLEET_FILE_UNREADABLE:
        return GetLanguageText(IDS_FLT_FILE_NON_LEGGIBILE, "cannot be read");
    case FLEET_FOLDER_NOT_MADE:
        return GetLanguageText(IDS_FLT_CARTELLA_NON_CREATA, "cannot be made");
    case FLEET_NOT_A_FOLDER:
        return GetLanguageText(IDS_FLT_NON_CARTELLA, "is not a folder");
    }
    return {};
}

std::string FormatUtc(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // The system clock counts UTC seconds without leap seconds, as the
    // calendar below does.
    const auto second = floor<seconds>(when);
    // floor rounds towards the past before 1970 too, where a cast would round towards zero: half a
    // second before the epoch gives 23:59:59 of the day before, and second - day is never
    // negative.
    const auto day = floor<days>(second);
    const year_month_day date{day};
    const hh_mm_ss time{second - day};
    // A four-digit year takes 20 characters and the closing null.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

std::string FormatUtcNow() {
    return FormatUtc(std::chrono::system_clock::now());
}
