#pragma once
// Writing small programs with the bytecode writer, and reading the reports
// that running them raises.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "XException.h"
#include "XScriptBuilder.h"
#include "XScriptData.h"

namespace scripttest {

using namespace huge;

// A program under construction: header first, then instructions.
class Prog
{
public:
    explicit Prog(uint16_t maxStack = 8) : b(&bytes)
    {
        b.writeMaxStack(maxStack);
        b.setCursor(2);
    }
    Prog& op(xop_type o) { b.writeByte(o); return *this; }
    Prog& raw(uint8_t v) { b.writeByte(v); return *this; }
    Prog& i(int64_t v) { od_int r; r.value = HugeInteger(v); b.writeInt(r); return *this; }
    Prog& big(const HugeInteger& v) { od_int r; r.value = v; b.writeInt(r); return *this; }
    Prog& s(const std::string& t) { od_str r; r.text = t; b.writeStr(r); return *this; }
    Prog& t(bool v) { od_bool r; r.value = v; b.writeBool(r); return *this; }
    Prog& slot(uint16_t n) { od_stack r; r.slot = n; b.writeStack(r); return *this; }
    Prog& var(uint16_t n) { od_stackvar r; r.slot = n; b.writeStackVar(r); return *this; }
    Prog& cvar(uint16_t n) { od_closurevar r; r.index = n; b.writeClosureVar(r); return *this; }
    Prog& ax() { b.writeReg(OD_AX); return *this; }
    Prog& off(int32_t p) { od_offset r; r.position = p; b.writeOffset(r); return *this; }
    Prog& name(const std::string& n) { od_extend r; r.name = n; b.writeExtend(r); return *this; }
    Prog& modint(int64_t v, uint16_t slotIndex)
    {
        od_modint r; r.slot = slotIndex; r.value = HugeInteger(v); b.writeModint(r); return *this;
    }
    Prog& closure(uint32_t start, uint16_t maxStack, uint16_t params, std::vector<uint16_t> captured)
    {
        od_closure r; r.start = start; r.maxStack = maxStack; r.params = params; r.captured = std::move(captured);
        b.writeClosure(r);
        return *this;
    }
    // Where the next byte goes.
    int32_t here() const { return static_cast<int32_t>(b.cursor()); }
    // Rewrites the offset operand at `at` to `target`, then goes on at the end.
    void patch(int32_t at, int32_t target)
    {
        od_offset r; r.position = target; b.writeOffset(r, at);
        b.setCursor(b.used());
    }

    std::vector<uint8_t> bytes;

private:
    XScriptBuilder b;
};

// The report that running f raises; fails the test when nothing is raised.
template <class F>
xstd::XExceptionItems reportOf(F f)
{
    try {
        f();
    } catch (const xstd::XExceptionItems& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "a plain exception instead of a report: " << e.what();
        return xstd::XExceptionItems();
    }
    ADD_FAILURE() << "nothing was raised";
    return xstd::XExceptionItems();
}

}  // namespace scripttest
