// The built-in functions: the entries that XScriptEnv_base::initVars puts in
// the process-wide table. Each is a function value over (arguments, count);
// the arguments are the caller's stack slots and are only read.

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeRandom.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"
#include "XBase58.h"
#include "XException.h"
#include "XHash.h"
#include "XScriptEnv.h"
#include "XTime.h"

namespace huge {

namespace {

typedef HugeVariant (*Builtin)(const HugeVariant* a, int n);

// A zero integer and the empty string, the answers of many built-ins
// without argument.
HugeVariant zero() { return HugeVariant(0); }
HugeVariant emptyText() { return HugeVariant(std::string()); }

// ---- printing --------------------------------------------------------------

void writeValues(std::ostream& out, const HugeVariant* a, int n)
{
    for (int i = 0; i < n; ++i) {
        if (i)
            out << ' ';
        out << a[i].toString();
    }
}

HugeVariant print(const HugeVariant* a, int n)
{
    XScriptEnv_base::noteUnsteady();  // its output is the point: a run must not be skipped
    writeValues(std::cout, a, n);
    return HugeVariant();
}

HugeVariant printline(const HugeVariant* a, int n)
{
    XScriptEnv_base::noteUnsteady();
    writeValues(std::cout, a, n);
    std::cout << '\n';
    std::cout.flush();
    return HugeVariant();
}

// ---- mathematics -----------------------------------------------------------

HugeVariant exp_(const HugeVariant* a, int n) { return n == 0 ? HugeVariant(1) : a[0].exp(); }

HugeVariant log_(const HugeVariant* a, int n)
{
    if (n == 0)
        return zero();
    if (n == 1)
        return a[0].ln();
    return a[1].log(a[0]);
}

template <HugeVariant (HugeVariant::*Fn)() const>
HugeVariant unary(const HugeVariant* a, int n)
{
    return n == 0 ? zero() : (a[0].*Fn)();
}

// Keeps the earlier argument on ties.
template <bool Max>
HugeVariant extreme(const HugeVariant* a, int n)
{
    if (n == 0)
        return zero();
    HugeVariant best(a[0]);
    for (int i = 1; i < n; ++i) {
        const bool better = Max ? best < a[i] : best > a[i];
        if (better)
            best = HugeVariant(a[i]);
    }
    return best;
}

// The precision argument of pi and e, in limbs.
int precisionArg(const HugeVariant* a, int n, const char* name)
{
    int64_t p = n == 0 ? 1 : a[0].toHugeInteger().toInt64();
    if (p < 1)
        throw std::runtime_error(std::string(name) + "() needs a precision of at least 1 limb");
    if (p > static_cast<int64_t>(kMaxFloatLimbs))
        throw std::runtime_error(std::string(name) + "() precision is too large");
    return static_cast<int>(p);
}

HugeVariant pi_(const HugeVariant* a, int n)
{
    const int p = precisionArg(a, n, "pi");
    return HugeVariant(HugeFloat::pi(p).asPrec(p, false));
}

HugeVariant e_(const HugeVariant* a, int n)
{
    const int p = precisionArg(a, n, "e");
    return HugeVariant(HugeFloat::e(p).asPrec(p, false));
}

// The same value as the number's own ln: a negative number has the complex
// logarithm (ln(-1) is pi i, as (-1).ln is). Other kinds are read as floats.
HugeVariant ln_(const HugeVariant* a, int n)
{
    if (n == 0)
        return HugeVariant();
    if (a[0].typeId() == VT_IMAG)
        return HugeVariant(a[0].toHugeImag().ln());
    return kindhelp::realLn(a[0].toHugeFloat());
}

// sqrt and abs are the value's own methods: a kind without one says so
// ("boolean is not suport sqrt()"), as its functions do; a reference to a
// cell answers as the cell's value. An empty value (an empty text or data,
// a variable or cell without a value) is the integer 0, as it is to sin,
// exp and the other functions, so both give 0.
HugeVariant ownMethod(const char* name, const HugeVariant* a, int n)
{
    if (n == 0 || a[0].isNull())
        return zero();
    return a[0].callMethod(name, nullptr, 0);
}

HugeVariant sqrt_(const HugeVariant* a, int n) { return ownMethod("sqrt", a, n); }
HugeVariant abs_(const HugeVariant* a, int n) { return ownMethod("abs", a, n); }

// ---- conversions -----------------------------------------------------------

HugeVariant int_(const HugeVariant* a, int n) { return n == 0 ? zero() : HugeVariant(a[0].toHugeInteger()); }
HugeVariant float_(const HugeVariant* a, int n) { return n == 0 ? zero() : HugeVariant(a[0].toHugeFloat()); }

HugeVariant imag_(const HugeVariant* a, int n)
{
    if (n == 0)
        return zero();
    if (n == 1)
        return HugeVariant(a[0].toHugeImag());
    HugeFloat im = a[1].toHugeFloat();
    HugeFloat re = a[0].toHugeFloat();
    return HugeVariant(std::move(re), std::move(im));
}

HugeVariant mod_(const HugeVariant* a, int n)
{
    if (n != 2) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRuntime")
                        .setMess("mod(value,modeleter) function need two args! ")
                        .setExtend("args", ""));
    }
    HugeInteger m = a[1].toHugeInteger();
    HugeInteger v = a[0].toHugeInteger();
    return HugeVariant(std::move(v), std::make_shared<HugeInteger>(std::move(m)));
}

[[noreturn]] void timeOutOfRange()
{
    throw std::runtime_error("The date lies outside the range of time values (about the years -27258 to 31197)");
}

HugeVariant time_(const HugeVariant* a, int n)
{
    if (n == 0) {
        XScriptEnv_base::noteUnsteady();
        return HugeVariant(xstd::XTime::now());
    }
    // A field no 32-bit number holds lies far beyond what a time can hold
    // (2^31 days are millions of years): it is refused whole, never cut to
    // a field that would make another date.
    int32_t part[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < n && i < 6; ++i) {
        const HugeInteger field = a[i].toHugeInteger();
        if (field < int64_t(INT32_MIN) || field > int64_t(INT32_MAX))
            timeOutOfRange();
        part[i] = static_cast<int32_t>(field.toInt64());
    }
    const std::optional<xstd::XTime> t = xstd::XTime::fromLocal(part[0], part[1], part[2], part[3], part[4], part[5]);
    if (!t)
        timeOutOfRange();
    return HugeVariant(*t);
}

// ---- number theory and randomness ------------------------------------------

// Every argument takes part: gcd(a, b, c) = gcd(gcd(a, b), c), and the same
// for lcm. One integer gives its magnitude (what the fold would give); one
// value of another kind is handed back as it is.
template <bool Gcd>
HugeVariant gcdLcm(const HugeVariant* a, int n)
{
    if (n == 0)
        return zero();
    if (n == 1 && a[0].typeId() != VT_INT)
        return HugeVariant(a[0]);
    HugeInteger acc = a[0].toHugeInteger();
    acc.setSign(false);
    for (int i = 1; i < n; ++i) {
        const HugeInteger y = a[i].toHugeInteger();
        acc = Gcd ? gcd(acc, y) : lcm(acc, y);
    }
    return HugeVariant(std::move(acc));
}

HugeVariant randprime(const HugeVariant* a, int n)
{
    XScriptEnv_base::noteUnsteady();
    const int32_t bits = n == 0 ? 64 : static_cast<int32_t>(static_cast<uint32_t>(a[0].asInt64()));
    if (bits < 2)
        throw std::runtime_error("randprime needs at least 2 bits");
    return HugeVariant(HugeInteger::randomPrime(bits));
}

HugeVariant rand_int(const HugeVariant*, int)
{
    XScriptEnv_base::noteUnsteady();
    const uint64_t lo = hugeRandom.next32();
    const uint64_t hi = hugeRandom.next32();
    return HugeVariant(static_cast<int64_t>((hi << 32) | lo));
}

HugeVariant rand_bigint(const HugeVariant* a, int n)
{
    XScriptEnv_base::noteUnsteady();
    const int64_t bits = n == 0 ? 32 : a[0].asInt64();
    if (bits < 0)
        throw std::runtime_error("rand_bigint needs a bit count of 0 or more");
    if (bits == 0)
        return zero();
    HugeInteger r;
    r.random(bits, false);
    return HugeVariant(std::move(r));
}

// ---- digests and encodings ---------------------------------------------------
// A null argument (a copy of an empty text or empty data is null) answers as
// no argument does: the empty string.

bool noInput(const HugeVariant* a, int n) { return n == 0 || a[0].isNull(); }

std::string bytesOf(const HugeVariant& v)
{
    const std::vector<uint8_t> d = v.toData();
    return std::string(d.begin(), d.end());
}

// An empty text or data value (null once copied) has no bytes, and no bytes
// have a digest like any others; only a call without an argument has none.
HugeVariant hash256_(const HugeVariant* a, int n)
{
    if (n == 0)
        return emptyText();
    const xstd::h256 h = xstd::hash256(bytesOf(a[0]));
    return HugeVariant(std::vector<uint8_t>(h.begin(), h.end()));
}

HugeVariant hash160_(const HugeVariant* a, int n)
{
    if (n == 0)
        return emptyText();
    const xstd::h160 h = xstd::hash160(bytesOf(a[0]));
    return HugeVariant(std::vector<uint8_t>(h.begin(), h.end()));
}

HugeVariant base58(const HugeVariant* a, int n)
{
    return noInput(a, n) ? emptyText() : HugeVariant(xstd::toBase58(bytesOf(a[0])));
}

// The check of no bytes is still four bytes: an empty text or data value
// encodes as the check alone, as hash256 digests it.
HugeVariant base58check(const HugeVariant* a, int n)
{
    if (n == 0)
        return emptyText();
    const std::string bytes = bytesOf(a[0]);
    return HugeVariant(xstd::toBase58Check(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

HugeVariant base64(const HugeVariant* a, int n)
{
    return noInput(a, n) ? emptyText() : HugeVariant(xstd::toBase64(bytesOf(a[0])));
}

enum class Codec { Base58, Base58Check, Base64 };

// An empty text decodes to no bytes in base58 and base64; in base58check it
// is too short to hold the check and fails like any other short text.
template <Codec C, bool AsText>
HugeVariant decode(const HugeVariant* a, int n)
{
    if (n == 0 || (C != Codec::Base58Check && a[0].isNull()))
        return emptyText();
    std::vector<uint8_t> out;
    bool ok = false;
    switch (C) {
    case Codec::Base58:
        ok = xstd::fromBase58(bytesOf(a[0]), out);
        if (!ok)
            throw std::runtime_error("not a base58 string");
        break;
    case Codec::Base58Check:
        ok = xstd::fromBase58Check(a[0].toXString(), out);
        if (!ok)
            throw std::runtime_error("not a base58check string");
        break;
    case Codec::Base64:
        ok = xstd::fromBase64(a[0].toXString(), out);
        if (!ok)
            throw std::runtime_error("not a base64 string");
        break;
    }
    if (AsText)
        return HugeVariant(std::string(out.begin(), out.end()));
    return HugeVariant(std::move(out));
}

// Each built-in is a callable type of its own, so two different built-ins
// never compare equal as function values.
template <Builtin F>
struct Callable
{
    HugeVariant operator()(const HugeVariant* a, int n) const { return F(a, n); }
};

template <Builtin F>
void put(const char* name)
{
    XScriptEnv_base::vars[name].setFunc(HugeVariant::Function(Callable<F>()));
}

}  // namespace

void XScriptEnv_base::initVars()
{
    if (!vars.empty())
        return;
    put<print>("print");
    put<printline>("printline");
    put<exp_>("exp");
    put<log_>("log");
    put<unary<&HugeVariant::sin>>("sin");
    put<unary<&HugeVariant::cos>>("cos");
    put<unary<&HugeVariant::tan>>("tan");
    put<unary<&HugeVariant::asin>>("asin");
    put<unary<&HugeVariant::acos>>("acos");
    put<unary<&HugeVariant::atan>>("atan");
    put<unary<&HugeVariant::sinh>>("sinh");
    put<unary<&HugeVariant::cosh>>("cosh");
    put<unary<&HugeVariant::tanh>>("tanh");
    put<unary<&HugeVariant::asinh>>("asinh");
    put<unary<&HugeVariant::acosh>>("acosh");
    put<unary<&HugeVariant::atanh>>("atanh");
    put<extreme<true>>("max");
    put<extreme<false>>("min");
    put<pi_>("pi");
    put<e_>("e");
    put<randprime>("randprime");
    put<ln_>("ln");
    put<rand_int>("rand_int");
    put<rand_bigint>("rand_bigint");
    put<mod_>("mod");
    put<int_>("int");
    put<float_>("float");
    put<imag_>("imag");
    put<time_>("time");
    put<gcdLcm<true>>("gcd");
    put<gcdLcm<false>>("lcm");
    put<abs_>("abs");
    put<sqrt_>("sqrt");
    put<hash256_>("hash256");
    put<hash160_>("hash160");
    put<base58>("base58");
    put<base58check>("base58check");
    put<decode<Codec::Base58, false>>("decbase58");
    put<decode<Codec::Base58, true>>("decbase58str");
    put<decode<Codec::Base58Check, false>>("decbase58check");
    put<decode<Codec::Base58Check, true>>("decbase58checkstr");
    put<base64>("base64");
    put<decode<Codec::Base64, false>>("decbase64");
    put<decode<Codec::Base64, true>>("decbase64str");
    vars["i"] = HugeVariant(HugeFloat(0.0, 1), HugeFloat(1.0, 1));
    // The truth values are names like any other, so that `if (false)` reads
    // the boolean and not the text "false".
    vars["true"] = HugeVariant(true);
    vars["false"] = HugeVariant(false);
}

}  // namespace huge
