/*
 * Keeps the handler in an atomic pointer that is never null, so the exit path can call it
 * unchecked from any thread.
 */
#include "app/FatalError.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

void PrintToStderr(const std::string& message, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
}

std::atomic<FatalErrorHandler> g_handler{&PrintToStderr};

} // namespace

void SetFatalErrorHandler(FatalErrorHandler handler) {
    g_handler.store(handler ? handler : &PrintToStderr);
}

void ExitWithFatalError(const std::string& message, const std::string& caption) {
    g_handler.load()(message, caption);
    // _Exit need not flush stdio buffers, so pending output is written out here.
    std::fflush(nullptr);
    std::_Exit(1);
}
