#pragma once
// Helpers for the compiler tests: compile a text and read the program back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "XException.h"
#include "XScript.h"

namespace scripttest {

// Runs check on every case of a table; a compile or run report fails that
// case with the report's text instead of ending the test.
template <class Cases, class Check>
void forEachCase(const Cases& cases, Check check)
{
    for (const auto& c : cases) {
        try {
            check(c);
        } catch (const xstd::XExceptionItems& e) {
            ADD_FAILURE() << c.text << ": " << e.toString();
        }
    }
}

// One operand, short: ax, 5, 3%s0 (modular on slot 0), sv1 (variable slot),
// s2 (temporary slot), cv0 (captured), @40 (jump target), name (external),
// "text", closure(params;captured slots).
// Jump targets are shown as instruction numbers (#0 is the first; #end
// the end of the program).
inline std::string operandText(const huge::prog_od& od, const std::vector<long>& starts, long end)
{
    using namespace huge;
    if (const auto* v = std::get_if<od_stackvar>(&od.value))
        return "sv" + std::to_string(v->slot);
    if (const auto* v = std::get_if<od_stack>(&od.value))
        return "s" + std::to_string(v->slot);
    if (const auto* v = std::get_if<od_closurevar>(&od.value))
        return "cv" + std::to_string(v->index);
    if (const auto* v = std::get_if<od_offset>(&od.value)) {
        if (v->position == end)
            return "#end";
        for (size_t i = 0; i < starts.size(); ++i) {
            if (starts[i] == v->position)
                return "#" + std::to_string(i);
        }
        return "@" + std::to_string(v->position);
    }
    if (const auto* v = std::get_if<od_modint>(&od.value))
        return v->value.toDecString(0, ' ') + "%s" + std::to_string(v->slot);
    if (const auto* v = std::get_if<od_extend>(&od.value))
        return v->name;
    if (const auto* v = std::get_if<od_str>(&od.value))
        return "\"" + v->text + "\"";
    if (const auto* v = std::get_if<od_closure>(&od.value)) {
        std::string s = "closure(" + std::to_string(v->params) + ";";
        for (size_t i = 0; i < v->captured.size(); ++i)
            s += (i ? "," : "") + std::to_string(v->captured[i]);
        return s + ")";
    }
    if (od.kind == OD_AX)
        return "ax";
    return od.valueText();
}

// "OP a, b; OP c" from the program's instructions.
inline std::string listing(huge::XScript& script)
{
    // Instruction positions come from the text listing's first column.
    std::vector<long> starts;
    script.decode(nullptr, [&starts](const xstd::XString& line) {
        const char* p = line.c_str();
        while (*p == ' ')
            ++p;
        if (*p >= '0' && *p <= '9')
            starts.push_back(std::strtol(p, nullptr, 10));
    });
    const long end = static_cast<long>(script.program().size());
    std::string out;
    script.decodeTo([&](huge::xop_type op, const std::vector<huge::prog_od>& ods) {
        if (!out.empty())
            out += "; ";
        out += huge::xopName(op);
        for (size_t i = 0; i < ods.size(); ++i) {
            out += i ? ", " : " ";
            // CLOSURE_BEGIN's offset operand holds the parameter count.
            if (op == huge::OP_CLOSURE_BEGIN)
                out += std::to_string(ods[i].toInt64());
            else
                out += operandText(ods[i], starts, end);
        }
    });
    return out;
}

inline std::string compileListing(const std::string& text)
{
    huge::XScript script(text);
    script.compile();
    return listing(script);
}

// The report a compile of text throws; an empty report when it compiles.
inline xstd::XExceptionItems compileError(const std::string& text)
{
    huge::XScript script(text);
    try {
        script.compile();
    } catch (const xstd::XExceptionItems& e) {
        return e;
    }
    return xstd::XExceptionItems();
}

}  // namespace scripttest
