#pragma once
// Random texts for reader tests: every reader must end in a value or an
// error on any of them, never hang or read outside the text.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>

#include "XException.h"

namespace randomtext {

// Calls f(text) for `rounds` texts of 0 .. maxLength - 1 bytes, each byte
// drawn from alphabet, from a fixed seed.
template <class F>
void forEach(unsigned seed, const std::string& alphabet, int rounds, size_t maxLength, F f)
{
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        const size_t n = rng() % maxLength;
        for (size_t i = 0; i < n; ++i)
            text += alphabet[rng() % alphabet.size()];
        f(text);
    }
}

// Whether the message ends in ": row: <r>, col: <c>" (c may be negative).
inline bool endsWithPosition(const std::string& message)
{
    const size_t at = message.rfind(": row: ");
    if (at == std::string::npos || at == 0)
        return false;
    size_t i = at + 7;
    const auto digits = [&] {
        const size_t from = i;
        while (i < message.size() && message[i] >= '0' && message[i] <= '9')
            ++i;
        return i > from;
    };
    if (!digits() || message.compare(i, 7, ", col: ") != 0)
        return false;
    i += 7;
    if (i < message.size() && message[i] == '-')
        ++i;
    return digits() && i == message.size();
}

// Runs read(text) and answers whether it returned. When it raised instead,
// checks the error: the reader's own (std::runtime_error) names where
// reading stopped ("...: row: r, col: c"), the tokenizer's (a literal that
// does not end) is a report of the string decoder.
template <class Read>
bool readsOrFailsWithPosition(const std::string& text, Read read)
{
    try {
        read(text);
        return true;
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(endsWithPosition(e.what())) << e.what() << " reading " << text;
    } catch (const xstd::XExceptionItems& e) {
        const std::string type = e.items().empty() ? "(no item)" : e.items()[0].type();
        EXPECT_EQ(type, "stringDecoder") << text;
    }
    return false;
}

}  // namespace randomtext
