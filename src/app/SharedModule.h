#pragma once
#include <string>

// Thin layer over the system's loader of shared libraries.

// Loads the library file at path exactly (no search path); nullptr on failure.
void* OpenSharedModule(const std::string& path);
// Loads a library of the system by its file name, found where the loader
// finds the libraries that programs are linked with; nullptr on failure.
void* OpenSystemModule(const char* fileName);
// Address of an exported name, nullptr when the library does not export it.
void* FindModuleSymbol(void* module, const char* name);
void CloseSharedModule(void* module);
