#pragma once
// Helpers shared by the value tests.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "HugeVariant.h"

// Runs stmt and expects a std::exception whose what() is exactly `text`.
#define EXPECT_THROW_TEXT(stmt, text)                                                 \
    do {                                                                              \
        bool thrown_ = false;                                                         \
        try {                                                                         \
            stmt;                                                                     \
        } catch (const std::exception& e_) {                                          \
            thrown_ = true;                                                           \
            EXPECT_EQ(std::string(e_.what()), std::string(text)) << #stmt;            \
        }                                                                             \
        EXPECT_TRUE(thrown_) << #stmt << " did not throw";                            \
    } while (0)

namespace valuetest {

inline std::vector<uint8_t> bytes(std::initializer_list<int> v)
{
    std::vector<uint8_t> b;
    for (int x : v)
        b.push_back(static_cast<uint8_t>(x));
    return b;
}

// l op r for the operator characters of the case tables: + - * / % and
// < (a boolean), | & and ^ (exclusive or).
inline huge::HugeVariant applyOp(const huge::HugeVariant& l, char op, const huge::HugeVariant& r)
{
    switch (op) {
    case '+': return l + r;
    case '-': return l - r;
    case '*': return l * r;
    case '/': return l / r;
    case '%': return l % r;
    case '<': return huge::HugeVariant(l < r);
    case '|': return l | r;
    case '&': return l & r;
    case '^': return l.bitXor(r);
    default: ADD_FAILURE() << "no operator " << op; return huge::HugeVariant();
    }
}

// A data value (a handle built from a byte vector).
inline huge::HugeVariant data(std::initializer_list<int> v) { return huge::HugeVariant(bytes(v)); }

}  // namespace valuetest
