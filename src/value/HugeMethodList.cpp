/*
 * Tells which method names each kind of value answers to. One static table holds a row per kind,
 * with its own names and flags for the shared base names; names() joins both for a single kind,
 * and all() merges the rows into one list without repeats. kinds() and all() are built from the
 * table on first use, so a new row reaches them by itself.
 */
#include "HugeMethodList.h"

#include <algorithm>
#include <cassert>

namespace huge {

namespace {

// What a value of a kind answers from the base table besides typeName and
// data: the functions sin .. ln and log (the kind has the operations), hex.
struct Entry
{
    HugeMethodKind kind;
    const char* name;
    bool functions;
    bool hex;
    bool basic;  // typeName and data: every kind but the range, which hands them on
    std::vector<std::string> own;
};

// Built once on the first call and never changed: read from the UI thread only.
const std::vector<Entry>& entries()
{
    // Row order is a rule: entry() uses the kind's numeric value as the index, so a row must stand
    // at the place its enumerator has in HugeMethodKind. The three flags are functions, hex and
    // basic, in that order.
    static const std::vector<Entry> table = {
        {HugeMethodKind::Int, "int", true, true, true,
         {"factorial", "isPrime", "abs", "sqrt", "isSquare", "size", "prec", "inv", "euler", "order", "primeRoot",
          "factors"}},
        {HugeMethodKind::Float, "float", true, true, true,
         {"asPrec", "abs", "sqrt", "prec", "size", "inv", "isSimilarZero", "isSimilar"}},
        {HugeMethodKind::Complex, "complex", true, false, true,
         {"re", "im", "abs", "model", "sqrt", "conj", "angle", "radian"}},
        {HugeMethodKind::Mod, "mod", false, false, true, {"value", "mod", "sqrt", "inv", "isSquare", "canSqrt"}},
        {HugeMethodKind::Time, "time", false, false, true,
         {"year", "month", "day", "week", "hour", "minute", "second", "microsecond", "microseconds",
          "millisecond"}},
        {HugeMethodKind::String, "string", false, true, true,
         {"substr", "left", "right", "find", "rfind", "reverse", "padCenter", "padRight", "padLeft"}},
        {HugeMethodKind::Data, "data", false, true, true, {"size", "mid", "subdata", "left", "right", "reverse"}},
        {HugeMethodKind::Bool, "bool", false, false, true, {}},
        {HugeMethodKind::Function, "function", false, false, true, {}},
        {HugeMethodKind::Closure, "closure", false, false, true, {}},
        {HugeMethodKind::Range, "range", false, false, false,
         {"name", "height", "width", "top", "left", "bottom", "right", "text", "code", "value"}},
    };
    return table;
}

const std::vector<std::string>& functionNames()
{
    static const std::vector<std::string> names = {"sin",  "cos",  "tan",   "asin",  "acos",  "atan",
                                                   "sinh", "cosh", "tanh",  "asinh", "acosh", "atanh",
                                                   "exp",  "ln",   "log"};
    return names;
}

// The kind must have a row: the index is not range-checked, and the assert on the row's kind
// vanishes under NDEBUG.
const Entry& entry(HugeMethodKind kind)
{
    const Entry& e = entries()[static_cast<size_t>(kind)];
    assert(e.kind == kind);
    return e;
}

// names must not be out itself, since a vector cannot insert a range of its own elements.
void append(std::vector<std::string>& out, const std::vector<std::string>& names)
{
    out.insert(out.end(), names.begin(), names.end());
}

}  // namespace

const std::vector<HugeMethodKind>& HugeMethodList::kinds()
{
    static const std::vector<HugeMethodKind> all = [] {
        std::vector<HugeMethodKind> out;
        for (const Entry& e : entries())
            out.push_back(e.kind);
        return out;
    }();
    return all;
}

const char* HugeMethodList::kindName(HugeMethodKind kind) { return entry(kind).name; }

const std::vector<std::string>& HugeMethodList::ownNames(HugeMethodKind kind) { return entry(kind).own; }

// Looks at the kind's own names only, with exact case: for Int, "abs" gives true but "sin" gives
// false, though names() lists "sin" for Int.
bool HugeMethodList::owns(HugeMethodKind kind, const std::string& name)
{
    const std::vector<std::string>& own = entry(kind).own;
    return std::find(own.begin(), own.end(), name) != own.end();
}

const std::vector<std::string>& HugeMethodList::baseNames()
{
    static const std::vector<std::string> names = [] {
        // This copies the static list, so the three names added here do not reach functionNames(),
        // which names() appends on its own.
        std::vector<std::string> out = functionNames();
        append(out, {"hex", "typeName", "data"});
        return out;
    }();
    return names;
}

// The order is functions, hex, typeName and data, then own names. Complex has no hex and gives 15
// + 2 + 8 = 25 names; Range has no flag set and gives just its own 10.
std::vector<std::string> HugeMethodList::names(HugeMethodKind kind)
{
    const Entry& e = entry(kind);
    std::vector<std::string> out;
    if (e.functions)
        append(out, functionNames());
    if (e.hex)
        out.push_back("hex");
    if (e.basic)
        append(out, {"typeName", "data"});
    for (const std::string& name : e.own) {
        if (std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    }
    return out;
}

const std::vector<std::string>& HugeMethodList::all()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = baseNames();
        for (const Entry& e : entries()) {
            for (const std::string& name : e.own) {
                // Kinds share names: "abs" enters with Int and is skipped for Float and Complex,
                // so a name keeps the place where it was first seen.
                if (std::find(out.begin(), out.end(), name) == out.end())
                    out.push_back(name);
            }
        }
        return out;
    }();
    return names;
}

}  // namespace huge
