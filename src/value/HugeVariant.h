#pragma once
// The value handle.
//
// A HugeVariant is one pointer: to a value kind (a HugeVar subclass) built in
// place at the start of a block of the limb pool, or null for the null value.
// The block is sized to the kind in whole 8-byte units (kindUnits) and goes
// back to the pool's free list of that size when the handle lets the kind go.
// Moving a handle moves that one word.
//
// A handle is null-acting when its pointer is null or its kind's isNull
// holds (an empty string, empty data, an empty function, a number without
// limbs, a reference to nothing); type id, name, conversions, operators and
// text forms answer such a handle as the null value.
//
// A handle holding a reference (HugeVarRef) is a variable's alias:
// assignments and setters store into the reference's final target.
//
// Where the members are built:
//   HugeVariant.cpp          storage, construction, assignment, queries
//   HugeVariantOps.cpp       operators and promotion by type id
//   HugeVariantConvert.cpp   calls, accessors, converters, functions, text
//   beside each kind         the constructors and setters taking that kind's
//                            payload (HugeVarInt.cpp: int, int64_t and
//                            HugeInteger forms and setInt/setInt64/setInteger;
//                            HugeVarImag.cpp: HugeImag and two-float forms;
//                            HugeVarMod.cpp: HugeMod and value+modulus forms;
//                            HugeVarTime.cpp: XTime form and setTime;
//                            HugeVarRef.cpp: the reference forms and setRef)

#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "HugeLimbs.h"
#include "HugeVar.h"
#include "XFormatRule.h"
#include "XString.h"

namespace xstd {
class XTime;
}

namespace huge {

class HugeInteger;
class HugeFloat;
class HugeImag;
class HugeMod;
class HugeVarRef;

class HugeVariant
{
public:
    // The callable of a function value.
    typedef std::function<HugeVariant(const HugeVariant*, int)> Function;
    typedef std::shared_ptr<HugeInteger> Modulus;

    // ---- kind blocks ------------------------------------------------------
    // Size of a kind's block in 8-byte pool units.
    template <class Kind>
    static constexpr uint64_t kindUnits() noexcept
    {
        return (sizeof(Kind) + 7) / 8;
    }

    // A handle holding a Kind built from args in a fresh zero-filled block.
    // When the constructor throws, the block goes back to the pool.
    template <class Kind, class... Args>
    static HugeVariant make(Args&&... args)
    {
        static_assert(std::is_base_of<HugeVar, Kind>::value, "a value kind derives from HugeVar");
        static_assert(alignof(Kind) <= alignof(uint64_t), "a kind must fit the 8-byte alignment of a pool block");
        static_assert(kindUnits<Kind>() < kHugeLimbLimit, "a kind must fit one pool block");
        const uint64_t units = kindUnits<Kind>();
        uint64_t* block = allocateLimbs(units);
        std::memset(block, 0, units * sizeof(uint64_t));
        Kind* kind;
        try {
            kind = ::new (static_cast<void*>(block)) Kind(std::forward<Args>(args)...);
        } catch (...) {
            releaseLimbs(block);
            throw;
        }
        HugeVariant h;
        h.m_var = kind;
        return h;
    }

    // ---- construction -----------------------------------------------------
    HugeVariant() noexcept : m_var(nullptr) {}
    // A null-acting source gives a null handle; otherwise the kind's copy.
    HugeVariant(const HugeVariant& other);
    HugeVariant(HugeVariant&& other) noexcept : m_var(other.m_var) { other.m_var = nullptr; }
    ~HugeVariant();

    // From a kind object: its copy (const) or its move (rvalue).
    HugeVariant(const HugeVar& kind);
    HugeVariant(HugeVar&& kind);
    // References: from a reference kind (const: the same target, one hop
    // collapsed; rvalue: takes its target) and from a handle (two hops).
    HugeVariant(const HugeVarRef& ref);
    HugeVariant(HugeVarRef&& ref);
    explicit HugeVariant(HugeVariant* target);

    HugeVariant(bool b);
    HugeVariant(int v);
    HugeVariant(int64_t v);
    HugeVariant(double v);
    HugeVariant(const HugeInteger& v);
    HugeVariant(HugeInteger&& v);
    HugeVariant(const HugeFloat& v);
    HugeVariant(HugeFloat&& v);
    HugeVariant(const HugeImag& v);
    HugeVariant(HugeImag&& v);
    HugeVariant(const HugeFloat& re, const HugeFloat& im);
    HugeVariant(const HugeFloat& re, HugeFloat&& im);
    HugeVariant(HugeFloat&& re, const HugeFloat& im);
    HugeVariant(HugeFloat&& re, HugeFloat&& im);
    HugeVariant(const HugeMod& v);
    HugeVariant(HugeMod&& v);
    HugeVariant(const HugeInteger& v, const Modulus& m);
    HugeVariant(HugeInteger&& v, const Modulus& m);
    HugeVariant(const xstd::XString& s);
    HugeVariant(xstd::XString&& s);
    HugeVariant(const std::string& s);
    HugeVariant(std::string&& s);
    HugeVariant(const char* s);
    HugeVariant(const xstd::XTime& t);
    HugeVariant(const Function& f);
    HugeVariant(Function&& f);
    // Any other callable of the function signature (each lambda is its own
    // type, so two different built-ins never compare equal).
    template <class F,
              class = typename std::enable_if<std::conjunction<
                  std::negation<std::is_same<typename std::decay<F>::type, Function>>,
                  std::negation<std::is_same<typename std::decay<F>::type, HugeVariant>>,
                  std::negation<std::is_base_of<HugeVar, typename std::decay<F>::type>>,
                  std::is_invocable_r<HugeVariant, F&, const HugeVariant*, int>>::value>::type>
    HugeVariant(F&& f) : HugeVariant(Function(std::forward<F>(f)))
    {
    }
    HugeVariant(const std::vector<uint8_t>& bytes);
    HugeVariant(std::vector<uint8_t>&& bytes);

    // ---- assignment (through a held reference to its final target) ----------
    HugeVariant& operator=(HugeVariant&& other);
    HugeVariant& operator=(const HugeVariant& other);
    HugeVariant& operator=(const HugeVar& kind);
    HugeVariant& operator=(HugeVar&& kind);

    HugeVariant& setBool(bool b);
    HugeVariant& setInt(int v);
    HugeVariant& setInt64(int64_t v);
    HugeVariant& setInteger(const HugeInteger& v);
    HugeVariant& setInteger(HugeInteger&& v);
    HugeVariant& setDouble(double v);
    HugeVariant& setFloat(const HugeFloat& v);
    HugeVariant& setFloat(HugeFloat&& v);
    HugeVariant& setString(const std::string& s);
    HugeVariant& setString(std::string&& s);
    HugeVariant& setFunc(const Function& f);
    HugeVariant& setFunc(Function&& f);
    HugeVariant& setTime(const xstd::XTime& t);
    // Replaces this handle's own content (not through a held reference) by a
    // reference to target, collapsed as the reference constructor does.
    HugeVariant& setRef(HugeVariant* target);

    // Releases the content; the handle becomes null.
    void clear() noexcept;
    // Exchanges the two handles' own contents (held references are not followed).
    void swap(HugeVariant& other) noexcept
    {
        HugeVar* v = m_var;
        m_var = other.m_var;
        other.m_var = v;
    }

    // ---- queries ----------------------------------------------------------------
    // The kind object itself, or null (for kinds that call one another's slots).
    HugeVar* kind() const noexcept { return m_var; }
    // The kind that runs a two-operand operation of l and r; l must not be
    // null-acting. The operand with the larger type id, the left on a tie.
    static const HugeVar* runnerOf(const HugeVariant& l, const HugeVariant& r);
    bool isNull() const;
    bool isZero() const;
    bool isRef() const;
    bool isNegative() const;
    bool isCellRange() const;
    bool isClosure() const;
    HugeVariant* refTarget() const;
    EHugeVarType typeId() const;
    xstd::XString typeName() const;
    const std::type_info& typeInfo() const;
    size_t sizeOf() const;
    void* valuePtr() const;
    bool isCellRangeType() const;

    HugeVariant copy() const;
    HugeVariant move();
    HugeVariant asType(int id) const;

    // ---- operators (promotion by type id) --------------------------------------
    HugeVariant operator+(const HugeVariant& r) const;
    HugeVariant operator-(const HugeVariant& r) const;
    HugeVariant operator*(const HugeVariant& r) const;
    HugeVariant operator/(const HugeVariant& r) const;
    HugeVariant operator%(const HugeVariant& r) const;
    HugeVariant pow(const HugeVariant& r) const;
    HugeVariant operator|(const HugeVariant& r) const;
    HugeVariant operator&(const HugeVariant& r) const;
    HugeVariant bitXor(const HugeVariant& r) const;
    HugeVariant operator>>(const HugeVariant& count) const;
    HugeVariant operator<<(const HugeVariant& count) const;
    HugeVariant neg() const;
    HugeVariant bitNot() const;

    bool operator==(const HugeVariant& r) const;
    bool operator!=(const HugeVariant& r) const;
    bool operator>(const HugeVariant& r) const;
    bool operator<(const HugeVariant& r) const;
    bool operator>=(const HugeVariant& r) const;
    bool operator<=(const HugeVariant& r) const;

    HugeVariant& operator+=(const HugeVariant& r);
    HugeVariant& operator-=(const HugeVariant& r);
    HugeVariant& operator*=(const HugeVariant& r);
    HugeVariant& operator/=(const HugeVariant& r);
    HugeVariant& operator%=(const HugeVariant& r);
    HugeVariant& operator^=(const HugeVariant& r);  // power
    HugeVariant& operator>>=(const HugeVariant& count);
    HugeVariant& operator<<=(const HugeVariant& count);

    // ---- calls ------------------------------------------------------------------
    HugeVariant exec(const HugeVariant* args, int argc) const;
    HugeVariant callMethod(const std::string& name, const HugeVariant* args, int argc) const;
    std::vector<uint8_t> toData() const;

    // ---- typed access (after a type-id test; null-acting reads as zero where
    // the kind has one) ---------------------------------------------------------
    const bool& asBool_() const;
    const HugeInteger& asInt_() const;
    const HugeFloat& asFloat_() const;
    const HugeImag& asImag_() const;
    const HugeMod& asMod_() const;
    const xstd::XString& asString_() const;
    const Function& asFunc_() const;
    const xstd::XTime& asTime_() const;

    // ---- converters ---------------------------------------------------------------
    HugeInteger toHugeInteger() const;
    HugeFloat toHugeFloat() const;
    HugeImag toHugeImag() const;
    HugeMod toHugeMod() const;
    xstd::XString toXString() const;
    xstd::XTime toXTime() const;
    Function toFunction() const;

    int64_t asInt64() const;
    double asDouble() const;

    // ---- elementary functions (a null-acting handle gives the integer 0) ----------
    HugeVariant sin() const;
    HugeVariant cos() const;
    HugeVariant tan() const;
    HugeVariant asin() const;
    HugeVariant acos() const;
    HugeVariant atan() const;
    HugeVariant sinh() const;
    HugeVariant cosh() const;
    HugeVariant tanh() const;
    HugeVariant asinh() const;
    HugeVariant acosh() const;
    HugeVariant atanh() const;
    HugeVariant exp() const;
    HugeVariant ln() const;
    HugeVariant log(const HugeVariant& base) const;

    // ---- text -----------------------------------------------------------------------
    xstd::XString fmt(XFormatRule rule) const;
    xstd::XString fmtDec(XFormatRule rule) const;
    xstd::XString fmtBin(XFormatRule rule) const;
    xstd::XString fmtOct(XFormatRule rule) const;
    xstd::XString fmtHex(XFormatRule rule) const;
    xstd::XString hex(int n) const;
    xstd::XString toString() const;

private:
    // Destroys the kind in place and returns its block; the handle becomes null.
    void release() noexcept;
    // The handle that assignments land in: the final target of held references.
    HugeVariant& assignTarget();

    HugeVar* m_var;
};

static_assert(sizeof(HugeVariant) == sizeof(void*), "a value handle is one pointer");

std::ostream& operator<<(std::ostream& os, const HugeVariant& v);

}  // namespace huge
