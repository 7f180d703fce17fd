#pragma once
// Reference helpers of the number-theory tests: GMP integers converted to and
// from ours, known primes drawn from GMP, and Python 3 run on a batch of
// inputs.

#include <gmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "HugeInteger.h"
#include "HugeKernels.h"

namespace ntref {

// A seed for a test's own random numbers, printed so that a failing run can be
// replayed with NORIK_TEST_SEED.
inline uint64_t seed(const char* what)
{
    uint64_t s = std::random_device{}();
    if (const char* env = std::getenv("NORIK_TEST_SEED"))
        s = std::strtoull(env, nullptr, 10);
    std::printf("[ seed %s ] NORIK_TEST_SEED=%llu\n", what, static_cast<unsigned long long>(s));
    return s;
}

struct Z
{
    mpz_t z;
    Z() { mpz_init(z); }
    Z(const Z& o) { mpz_init_set(z, o.z); }
    explicit Z(long v) { mpz_init_set_si(z, v); }
    explicit Z(const char* text, int base = 10) { mpz_init_set_str(z, text, base); }
    explicit Z(const huge::HugeInteger& x)
    {
        mpz_init(z);
        if (x.size() > 0)
            mpz_import(z, x.size(), -1, sizeof(uint64_t), 0, 0, x.limbs());
        if (x.isNegative())
            mpz_neg(z, z);
    }
    ~Z() { mpz_clear(z); }
    Z& operator=(const Z& o)
    {
        mpz_set(z, o.z);
        return *this;
    }

    huge::HugeInteger big() const
    {
        size_t count = (mpz_sizeinbase(z, 2) + 63) / 64;
        huge::HugeInteger x(0, 1);
        x.resize(count ? count : 1, false);
        huge::limbZero(x.limbs(), x.size());
        mpz_export(x.limbs(), &count, -1, sizeof(uint64_t), 0, 0, z);
        x.setSign(mpz_sgn(z) < 0);
        return x;
    }
    std::string str(int base = 10) const
    {
        std::vector<char> buf(mpz_sizeinbase(z, base) + 2);
        mpz_get_str(buf.data(), base, z);
        return buf.data();
    }
};

inline huge::HugeInteger big(const char* decimal)
{
    return Z(decimal).big();
}

// Same value as the reference; the sign of a zero is not compared.
inline bool same(const huge::HugeInteger& x, const Z& ref)
{
    return mpz_cmp(Z(x).z, ref.z) == 0;
}

inline std::string dec(const huge::HugeInteger& x)
{
    return Z(x).str();
}

// A uniform random number of exactly `bits` bits.
inline Z randomBits(gmp_randstate_t state, unsigned bits)
{
    Z r;
    mpz_urandomb(r.z, state, bits - 1);
    mpz_setbit(r.z, bits - 1);
    return r;
}

// The first prime above a random number of `bits` bits.
inline Z randomPrime(gmp_randstate_t state, unsigned bits)
{
    Z r = randomBits(state, bits);
    mpz_nextprime(r.z, r.z);
    return r;
}

struct RandState
{
    gmp_randstate_t s;
    explicit RandState(uint64_t seedValue)
    {
        gmp_randinit_mt(s);
        gmp_randseed_ui(s, static_cast<unsigned long>(seedValue));
    }
    ~RandState() { gmp_randclear(s); }
};

// Runs a Python 3 program with `input` on its standard input and returns what
// it printed; an empty string when Python could not be run.
inline std::string runPython(const std::string& program, const std::string& input)
{
    char dir[] = "/tmp/norik-ntref-XXXXXX";
    if (!mkdtemp(dir))
        return "";
    const std::string base = dir;
    std::ofstream(base + "/prog.py") << program;
    std::ofstream(base + "/in.txt") << input;
    const std::string cmd = std::string(NORIK_PYTHON) + " " + base + "/prog.py < " + base + "/in.txt > " + base +
                            "/out.txt";
    std::string out;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream f(base + "/out.txt");
        std::stringstream ss;
        ss << f.rdbuf();
        out = ss.str();
    }
    std::remove((base + "/prog.py").c_str());
    std::remove((base + "/in.txt").c_str());
    std::remove((base + "/out.txt").c_str());
    rmdir(dir);
    return out;
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace ntref
