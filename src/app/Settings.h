#pragma once
#include "app/IniFile.h"

#include <string>
#include <vector>

// Built-in settings of the program, kept out of the code in the settings file
// "ipbuffer-settings.ini" (GetSettingsFilePath), section [Settings]. A key set
// in the file of the same name in an override folder (ConfigOverrides.h)
// replaces the packaged value, the user's folder last.
//
// The program cannot work without them (the factory password above all: an
// empty one would make every device look unprotected), so a missing or
// unreadable file, or a missing or empty key, ends the program through the
// fatal error handler (FatalError.h) with status 1. Every call reads the file;
// safe from any thread.

std::string GetFactoryPassword(); // FactoryPassword: the password of a new device
std::string GetDefaultContact();  // DefaultContact
std::string GetDefaultSender();   // DefaultSender
std::string GetSnmpCommunity();   // SnmpCommunity

// The settings files (beside the program and in the override folders) that
// are there but cannot be used, and why.
std::vector<FILE_PROBLEM> GetSettingsProblems();

// The settings file beside the running executable, else the installed one
// (FindInstalledFile).
std::string GetSettingsFilePath();

// Key of [Settings] in the file at settingsPath, overridden from
// overrideDirs; ends the program as above when it cannot be had (the file at
// settingsPath must exist).
std::string ReadRequiredSetting(const std::string& settingsPath, const char* key,
                                const std::vector<std::string>& overrideDirs = {});
