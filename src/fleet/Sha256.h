#pragma once
// SHA-256 (FIPS 180-4): a secret that only has to be recognised again is kept
// as its digest, never as itself.
#include <array>
#include <cstdint>
#include <string_view>

std::array<uint8_t, 32> Sha256(std::string_view data);
