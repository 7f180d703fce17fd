// The compiler's code for expressions, statements, closures and modulus
// contexts, read back through the listing walker.

#include <gtest/gtest.h>

#include "script_test_util.h"

using scripttest::compileListing;

namespace {

TEST(ScriptCompiler, Scratch)
{
    for (const char* t : {"1 + 2 * 3", "x * y + z", "var a = 5; a", "f(a, &b)", "a = b = c", "a && b", "-x ** 2",
                          "%(7){ 3 + 5 }", "var k = 10; var g = [x] x + k; g(1)", "g(1).m(2)",
                          "var a = 1; var f = [x] [y] a + x + y;"}) {
        std::cout << t << "\n   " << compileListing(t) << "\n";
    }
}

}  // namespace
