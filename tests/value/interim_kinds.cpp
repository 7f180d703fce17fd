// Minimal stand-ins for the integer, complex, modular and time kinds and the
// string operations, so that the value tests link while those kinds are
// built elsewhere. Compiled only while HugeVarInt.h is absent; removed once
// the real kinds are merged.
#if !__has_include("HugeVarInt.h")
#include <stdexcept>
#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVarString.h"
#include "HugeVariant.h"
#include "XTime.h"

namespace huge {
namespace {
// Supplies the value kinds for integers, complex numbers, modular numbers and times as thin
// HugeVar subclasses that each wrap one value, plus the HugeVariant constructors that box such
// values and the HugeVarString members that convert, join and compare text. A constructor builds
// its kind through HugeVariant::make. Binary operations receive both operands as handles and first
// convert each to the type of the kind that runs, through rd for integers and sread for text, so
// the operands keep their places in a mixed pair. The asType overrides answer an id they don't
// handle with an empty HugeVariant instead of an exception.
struct SInt : HugeVar {
    HugeInteger v;
    explicit SInt(HugeInteger x) : v(std::move(x)) {}
    EHugeVarType typeId() const override { return VT_INT; }
    xstd::XString typeName() const override { return "HugeInteger"; }
    bool isNull() const override { return v.isNull(); }
    bool isZero() const override { return v.isZero(); }
    bool isNegative() const override { return v.isNegative(); }
    // The cast drops the const of this method, so the caller gets a writable pointer to the member
    // itself. It is valid only as long as this object lives.
    void* valuePtr() const override { return const_cast<HugeInteger*>(&v); }
    HugeVariant copy() const override { return HugeVariant::make<SInt>(v); }
    int64_t asInt64() const override { return v.toInt64(); }
    double asDouble() const override { return v.toDouble(); }
    // Id 1 asks whether the number is nonzero, so -3 becomes true and 0 becomes false. Ids 2, 3
    // and 7 give the integer, float and text forms.
    HugeVariant asType(int id) const override {
        if (id == 1) return HugeVariant(!v.isZero());
        if (id == 2) return copy();
        if (id == 3) return HugeVariant(HugeFloat(v));
        if (id == 7) return HugeVariant(toString());
        return HugeVariant();
    }
    // Reads an operand as an integer: one that is an integer already is used directly, any other
    // is asked for its form 2. Returns by value because c, which holds the converted number, ends
    // with this call.
    static HugeInteger rd(const HugeVariant& x) {
        if (x.typeId() == VT_INT) return x.asInt_();
        HugeVariant c = x.kind() ? x.kind()->asType(2) : HugeVariant();
        return c.asInt_();
    }
    // Negation works on the held v, unlike the binary operations below, which read a and b.
    void neg(HugeVariant& r) const override { r = HugeVariant(-v); }
    // This object may be the left or the right operand, so the sum is built from a and b and not
    // from v. It is complete before r is assigned, so r may be the same handle as a or b.
    void add(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { r = HugeVariant(rd(a) + rd(b)); }
    void sub(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { r = HugeVariant(rd(a) - rd(b)); }
    void bitOr(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { r = HugeVariant(rd(a) | rd(b)); }
    void bitAnd(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { r = HugeVariant(rd(a) & rd(b)); }
    void bitXor(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { r = HugeVariant(rd(a) ^ rd(b)); }
    // Compares after conversion, so the integer 1 equals any operand whose integer form is 1.
    bool equ(const HugeVariant& a, const HugeVariant& b) const override { return rd(a) == rd(b); }
    xstd::XString fmt(XFormatRule rule) const override { return v.toString(rule); }
    xstd::XString toString() const override { return v.toString(defaultFormatRule); }
};
struct SImag : HugeVar {
    HugeImag v;
    explicit SImag(HugeImag x) : v(std::move(x)) {}
    EHugeVarType typeId() const override { return VT_IMAG; }
    xstd::XString typeName() const override { return "HugeImag"; }
    // Both parts must be null. A value with a real part and a null imaginary part still counts as
    // a value.
    bool isNull() const override { return v.re.isNull() && v.im.isNull(); }
    void* valuePtr() const override { return const_cast<HugeImag*>(&v); }
    HugeVariant copy() const override { return HugeVariant::make<SImag>(v); }
    xstd::XString toString() const override { return v.toString(); }
};
struct SMod : HugeVar {
    HugeMod v;
    explicit SMod(HugeMod x) : v(std::move(x)) {}
    EHugeVarType typeId() const override { return VT_MOD; }
    xstd::XString typeName() const override { return "HugeMod"; }
    bool isNull() const override { return v.isNull(); }
    void* valuePtr() const override { return const_cast<HugeMod*>(&v); }
    HugeVariant copy() const override { return HugeVariant::make<SMod>(v); }
};
struct STime : HugeVar {
    xstd::XTime v;
    explicit STime(xstd::XTime x) : v(x) {}
    EHugeVarType typeId() const override { return VT_TIME; }
    xstd::XString typeName() const override { return "time"; }
    // A time has no empty state here, so even a tick count of zero is not null.
    bool isNull() const override { return false; }
    void* valuePtr() const override { return const_cast<xstd::XTime*>(&v); }
    HugeVariant copy() const override { return HugeVariant::make<STime>(v); }
    // Id 2 is the form rd asks for, so a time used in integer arithmetic counts in seconds and not
    // in ticks.
    HugeVariant asType(int id) const override { return id == 2 ? HugeVariant(v.ticks() / xstd::XTime::ticksPerSecond) : HugeVariant(); }
};
}  // namespace

// An int needs its own overload: its conversions to int64_t and to double rank equally, so
// HugeVariant(2) would otherwise be ambiguous.
HugeVariant::HugeVariant(int v) : HugeVariant(make<SInt>(HugeInteger(v, 1))) {}
HugeVariant::HugeVariant(int64_t v) : HugeVariant(make<SInt>(HugeInteger(v, 1))) {}
HugeVariant::HugeVariant(const HugeInteger& v) : HugeVariant(make<SInt>(v)) {}
HugeVariant::HugeVariant(HugeInteger&& v) : HugeVariant(make<SInt>(std::move(v))) {}
HugeVariant::HugeVariant(const HugeImag& v) : HugeVariant(make<SImag>(v)) {}
HugeVariant::HugeVariant(HugeImag&& v) : HugeVariant(make<SImag>(std::move(v))) {}
// The four overloads cover each mix of copied and moved parts. A named rvalue reference is itself
// an lvalue, so a moved part needs std::move again on its way into HugeImag.
HugeVariant::HugeVariant(const HugeFloat& re, const HugeFloat& im) : HugeVariant(make<SImag>(HugeImag(re, im))) {}
HugeVariant::HugeVariant(const HugeFloat& re, HugeFloat&& im) : HugeVariant(make<SImag>(HugeImag(re, std::move(im)))) {}
HugeVariant::HugeVariant(HugeFloat&& re, const HugeFloat& im) : HugeVariant(make<SImag>(HugeImag(std::move(re), im))) {}
HugeVariant::HugeVariant(HugeFloat&& re, HugeFloat&& im) : HugeVariant(make<SImag>(HugeImag(std::move(re), std::move(im)))) {}
HugeVariant::HugeVariant(const HugeMod& v) : HugeVariant(make<SMod>(v)) {}
HugeVariant::HugeVariant(HugeMod&& v) : HugeVariant(make<SMod>(std::move(v))) {}
HugeVariant::HugeVariant(const xstd::XTime& t) : HugeVariant(make<STime>(t)) {}

void HugeVarString::callMethod(HugeVariant& r, const std::string& n, const HugeVariant* a, int c) const { HugeVar::callMethod(r, n, a, c); }
HugeVariant HugeVarString::asType(int id) const {
    // Any text that is not empty is true, also "0" and "false".
    if (id == 1) return HugeVariant(!m_text.empty());
    // Empty text is read as "0", so it converts to the integer 0 and fromString gets a digit to
    // read.
    if (id == 2) { HugeInteger i; i.fromString(m_text.empty() ? std::string("0") : std::string(m_text)); return HugeVariant(std::move(i)); }
    if (id == 3) { HugeFloat f; f.fromString(m_text.empty() ? std::string("0") : std::string(m_text)); return HugeVariant(std::move(f)); }
    if (id == 7) return copy();
    return HugeVariant();
}
int64_t HugeVarString::asInt64() const { return asType(2).asInt64(); }
// Goes through the float form and not through asInt64, so a fraction in the text is kept.
double HugeVarString::asDouble() const { return asType(3).asDouble(); }
// The counterpart of rd for text: an operand of another kind is asked for its form 7, which for an
// integer is its toString.
static xstd::XString sread(const HugeVariant& x) { if (x.typeId() == VT_STRING) return x.asString_(); HugeVariant c = x.kind() ? x.kind()->asType(7) : HugeVariant(); return c.asString_(); }
void HugeVarString::add(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const { r = HugeVariant(sread(a) + sread(b)); }
void HugeVarString::sub(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport sub(-)"); }
void HugeVarString::mul(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport mul(*)"); }
void HugeVarString::div(HugeVariant&, const HugeVariant&, const HugeVariant&) const { unsupported(" is not suport div(/)"); }
bool HugeVarString::equ(const HugeVariant& a, const HugeVariant& b) const { return sread(a) == sread(b); }
// The order is that of the texts, not of numbers, even when one operand is an integer.
bool HugeVarString::greate(const HugeVariant& a, const HugeVariant& b) const { return sread(a) > sread(b); }
bool HugeVarString::greate_equ(const HugeVariant& a, const HugeVariant& b) const { return sread(a) >= sread(b); }
bool HugeVarString::less(const HugeVariant& a, const HugeVariant& b) const { return sread(a) < sread(b); }
bool HugeVarString::less_equ(const HugeVariant& a, const HugeVariant& b) const { return sread(a) <= sread(b); }
xstd::XString HugeVarString::hex(int) const { return m_text; }
xstd::XString HugeVarString::fmt(XFormatRule) const { return m_text; }
xstd::XString HugeVarString::toString() const { return m_text; }
}  // namespace huge
#endif
