#pragma once
// Helpers for the bytecode tests: hex byte strings and caught error reports.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "XException.h"

namespace bctest {

// "02 09 00 ff" (any blanks or commas between the pairs) to bytes.
inline std::vector<uint8_t> hex(const std::string& text)
{
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string toHex(const std::vector<uint8_t>& bytes)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            s += ' ';
        s += d[bytes[i] >> 4];
        s += d[bytes[i] & 15];
    }
    return s;
}

// Runs f and returns the report it throws; fails the test when it throws
// nothing or something else.
inline xstd::XExceptionItems report(const std::function<void()>& f)
{
    try {
        f();
    } catch (const xstd::XExceptionItems& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a report: " << e.what();
        return xstd::XExceptionItems();
    }
    ADD_FAILURE() << "nothing was thrown";
    return xstd::XExceptionItems();
}

// The first item of a report.
inline const xstd::XExceptionItem& first(const xstd::XExceptionItems& e)
{
    static const xstd::XExceptionItem none;
    return e.items().empty() ? none : e.items().front();
}

}  // namespace bctest
