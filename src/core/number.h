// Whole numbers as the show's tools take them from a user: plain decimal,
// with or without a leading minus, nothing else (no plus sign, no spaces, no
// other base). The capture tool's options and the page's #at= read them.
#pragma once
#include <cstdlib>
#include <cstring>

enum class NumberText { ok, not_a_number, out_of_range };

// Reads text into *value when it is a whole number within lo..hi.
inline NumberText read_whole_number(const char *text, long long lo, long long hi, long long *value)
{
    const char *digits = text[0] == '-' ? text + 1 : text;
    const size_t count = std::strlen(digits);
    if (count == 0 || count > 18 || std::strspn(digits, "0123456789") != count)
        return NumberText::not_a_number;
    const long long v = std::strtoll(text, nullptr, 10);
    if (v < lo || v > hi)
        return NumberText::out_of_range;
    *value = v;
    return NumberText::ok;
}
