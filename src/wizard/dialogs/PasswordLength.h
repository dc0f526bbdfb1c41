#pragma once

// The longest password the password dialogs take.
inline constexpr int PASSWORD_MAX_CHARS = 16;
