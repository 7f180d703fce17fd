#pragma once
// The named methods of the value kinds: the one list of them. A kind answers
// its own names only when the list gives them to it (owns() is the first
// test of its callMethod), so a method is no method until it is listed; a
// test calls every listed name on a value of each kind and fails for one
// the kind does not answer. The checks of the guide and of the keyword
// list, the special-value table and its fuzz harness read the same list.
//
// The list names the range kind of the cell engine too: its callMethod
// reads its own names here, though the kind lives a layer above.

#include <string>
#include <vector>

namespace huge {

// The value kinds as the guide names them.
enum class HugeMethodKind { Int, Float, Complex, Mod, Time, String, Data, Bool, Function, Closure, Range };

class HugeMethodList
{
public:
    // Every kind, in the order above.
    static const std::vector<HugeMethodKind>& kinds();
    // The guide's name of a kind: "int", "float", "complex", "mod", "time",
    // "string", "data", "bool", "function", "closure", "range".
    static const char* kindName(HugeMethodKind kind);

    // The names a kind answers itself, before the base table.
    static const std::vector<std::string>& ownNames(HugeMethodKind kind);
    // Whether the kind answers name itself: the gate of its callMethod.
    static bool owns(HugeMethodKind kind, const std::string& name);

    // The base table that every kind reaches for the names it does not own
    // (HugeVar::callMethod): the functions sin .. ln and log answer where the
    // kind has them, hex where it has a hexadecimal text, typeName and data
    // everywhere. The range kind hands these to the value of its cell.
    static const std::vector<std::string>& baseNames();

    // Every name a value of the kind answers: its own and those of the base
    // table whose operation it has.
    static std::vector<std::string> names(HugeMethodKind kind);
    // Every method name of every kind, once each, in the order of the kinds.
    static const std::vector<std::string>& all();
};

}  // namespace huge
