#pragma once
#include <cstdint>
#include <string>

// A result code turned into its fixed English message. Safe from any thread.
std::string GetErrorText(int32_t code);
