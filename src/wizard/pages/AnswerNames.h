#pragma once
#include <string>
#include <vector>

// The caption the user saw for the answer a file key holds ("Speed (bit/s)"),
// without its mnemonic and colon; the key itself when no page asks for it.
// The mail host follows the system name and is named by it.
std::string AnswerName(const std::string& fileKey);

// The answers of these file keys by their captions, each once, ", " between.
std::string AnswerNames(const std::vector<std::string>& fileKeys);
