#pragma once
#include <string>
#include <vector>

// A language text with "%s" placeholders filled in order from values. Only
// "%s" and "%%" (a percent sign) are read: the texts come from a file that
// users may edit, so they are never handed to printf. A placeholder beyond
// the values given becomes empty; any other "%" stays as it is.
std::string FormatTextTemplate(const std::string& text, const std::vector<std::string>& values);
