#pragma once
// mpmath as the reference for complex results: each case's arguments go to
// Python exactly (as mantissa and exponent), the value is computed at four
// times the result's bits and more while a part sits so near a cut that
// the working precision may not tell its side, and both parts are
// truncated by hand. Results are compared as the same exact texts.

#include <gmp.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FloatRef.h"
#include "HugeImag.h"
#include "python_ref.h"

namespace mpmathref {

// "mantissa exponent" of x's exact value ("0 0" for zero).
inline std::string exactText(const huge::HugeFloat& x)
{
    if (x.isZero())
        return "0 0";
    floatref::Mpfr m(64L * x.precision());
    floatref::toMpfr(x, m);
    mpz_t z;
    mpz_init(z);
    const long e = mpfr_get_z_2exp(z, m);
    char* s = mpz_get_str(nullptr, 10, z);
    std::string out = std::string(s) + " " + std::to_string(e);
    free(s);
    mpz_clear(z);
    return out;
}

inline std::string exactText(const huge::HugeImag& z)
{
    return exactText(z.re) + " " + exactText(z.im);
}

// One value to compute: the name the script's evaluate() knows, the limbs
// of the result and the exact arguments.
struct Case {
    std::string fn;
    int limbs;
    std::vector<huge::HugeFloat> args;
};

// The truncated parts of each case's value, as exactText gives ours.
// `evaluate` is Python defining evaluate(fn, args) -> an mpc (mpmath and
// mp imported, args a list of mpf).
inline std::vector<std::string> truncated(const std::vector<Case>& cases, const std::string& evaluate)
{
    std::ostringstream in;
    for (const Case& c : cases) {
        in << c.fn << " " << c.limbs;
        for (const huge::HugeFloat& a : c.args)
            in << " " << exactText(a);
        in << "\n";
    }
    const std::string script = R"PY(
import sys
import mpmath
from mpmath import mp, mpf, mpc

def trunc(x, bits):
    if x == 0:
        return "0 0"
    s = -1 if x < 0 else 1
    m, e = mpmath.frexp(abs(x))
    return "%d %d" % (s * int(mpmath.floor(m * mpf(2) ** bits)), e - bits)

# True when x lies so near a cut that the working precision may not tell
# its side: within 2^-(prec - 32) of itself.
def atCut(x, bits):
    if x == 0:
        return False
    m, e = mpmath.frexp(abs(x))
    f = m * mpf(2) ** bits
    d = f - mpmath.floor(f)
    near = mpf(2) ** (bits + 32 - mp.prec)
    return d < near or d > 1 - near
)PY" + evaluate + R"PY(
for line in open(sys.argv[1]):
    words = line.split()
    fn, n = words[0], int(words[1])
    bits = 64 * n
    prec = 4 * bits + 256
    while True:
        mp.prec = prec
        args = [mpf(int(words[i])) * mpf(2) ** int(words[i + 1]) for i in range(2, len(words), 2)]
        r = mpc(evaluate(fn, args))
        if prec > 40000 or not (atCut(r.real, bits) or atCut(r.imag, bits)):
            break
        prec *= 4
    print(trunc(r.real, bits), trunc(r.imag, bits))
)PY";
    return pyref::lines(pyref::run(script, in.str()));
}

}  // namespace mpmathref
