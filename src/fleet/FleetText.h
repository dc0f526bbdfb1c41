#pragma once
#include <string>
#include <vector>

// The fleet's words for people (plan refusals, device results, file and lock
// troubles) in the run's language (app/Language.h): the text of key with its
// "%s" filled from values; english when the language file lacks the key.
std::string FleetText(const char* key, const char* english,
                      const std::vector<std::string>& values = {});
