#pragma once
// MD5 as HTTP Digest authentication needs it (RFC 1321), hex output.
#include <string>
#include <string_view>

std::string Md5Hex(std::string_view data);
