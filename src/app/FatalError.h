#pragma once
#include <string>

// The last word of the program when a file it cannot run without is missing:
// the installed handler shows (message, caption), then the process ends with
// status 1. The console default prints "<caption>: <message>" to standard
// error; the wizard installs one that shows a message box. The handler must
// return; the caller then exits.
using FatalErrorHandler = void (*)(const std::string& message, const std::string& caption);

// nullptr restores the console default. Safe from any thread.
void SetFatalErrorHandler(FatalErrorHandler handler);

// Shows the message through the installed handler and ends the process with
// status 1 without running static destructors, since other threads may still
// be using them.
[[noreturn]] void ExitWithFatalError(const std::string& message, const std::string& caption);
