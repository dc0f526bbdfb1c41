#pragma once
#include <string>

// Checks of the alarm mail settings typed on the mail page.

// A plain mail address: at least 5 characters with "@" and "."; at most three
// characters after the last dot; one "@" only, no "_" after it; nothing but
// ASCII letters, digits, "_", ".", "@" and "-".
bool IsValidMailAddress(const std::string& text);

// Whether a mail server is given as a dotted numeric address, so that the
// device needs no DNS server to reach it: the text begins with a digit or a
// dot, and split as the address fields split it (the dots left in the fourth
// part dropped), it has four non-empty parts whose leading numbers lie in
// 0..255, the first not 0. A name such as "4u.a.b.c" passes as well.
bool IsNumericServer(const std::string& text);
