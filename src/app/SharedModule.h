#pragma once
#include <string>

// Thin layer over the system's loader of shared libraries.

// Loads the library file at path exactly (no search path); nullptr on failure.
void* OpenSharedModule(const std::string& path);
// Address of an exported name, nullptr when the library does not export it.
void* FindModuleSymbol(void* module, const char* name);
void CloseSharedModule(void* module);
