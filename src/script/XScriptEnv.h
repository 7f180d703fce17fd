#pragma once
// The script environment: what a running program's external names stand for.
//
// The compiler writes every name it cannot bind to a slot or a captured
// variable as an "extend" operand; the interpreter hands that payload to the
// environment each time the operand is read. XScriptEnv_base answers from one
// process-wide table of named values, the built-in functions among them. A
// derived environment (the cell engine's) resolves its own payload tags and
// hands everything else to XScriptEnv_base::getExtend.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "HugeVariant.h"
#include "XScriptData.h"
#include "XString.h"

namespace huge {

class XScriptEnv
{
public:
    /* 0 */ virtual HugeVariant getExtend(XScriptExtendData& data) = 0;
    /* 1 */ virtual HugeVariant& setVar(const std::string& name, const HugeVariant& value) = 0;
    /* 2 */ virtual HugeVariant* getVar(const std::string& name) = 0;
    /* 3 */ virtual void removeVar(const std::string& name) = 0;

    // A copy of this environment on the heap. Closure values hold one so
    // that they can still resolve their names after the run (and the
    // environment object) that made them are gone. A derived environment
    // overrides it to copy its own state.
    virtual std::shared_ptr<XScriptEnv> share() const = 0;

    // Called before an instruction stores into, or takes a reference to,
    // the value of an external-name operand (whose payload is `data`). A
    // plain script may replace a global entry this way; an environment
    // that must not allow it raises an error report here instead.
    virtual void checkWrite(const XScriptExtendData& data) { (void)data; }

    // Whether `l op r` (add .. pow) is sure to fail with the refusal of a
    // kind that lacks the operation; then `message` is the refusal's text
    // (the kind's name and HugeVar::refusalText) and the run ends with it
    // as it would with the refusal raised, at a fraction of the cost. An
    // environment whose names give such kinds (the cell error) answers;
    // false lets the operation run.
    virtual bool refuses(HugeVar::Arith op, const HugeVariant& l, const HugeVariant& r, std::string& message) const
    {
        (void)op, (void)l, (void)r, (void)message;
        return false;
    }

protected:
    XScriptEnv() = default;
    XScriptEnv(const XScriptEnv&) = default;
    XScriptEnv& operator=(const XScriptEnv&) = default;
    ~XScriptEnv() = default;
};

class XScriptEnv_base : public XScriptEnv
{
public:
    // Names ordered by plain byte comparison; lookups may use any string type.
    typedef std::map<xstd::XString, HugeVariant, std::less<>> VarTable;

    // Fills the built-in table on first use.
    XScriptEnv_base();
    XScriptEnv_base(const XScriptEnv_base&) = default;
    XScriptEnv_base& operator=(const XScriptEnv_base&) = default;
    virtual ~XScriptEnv_base() = default;

    // Tag 1: a reference to the table entry of the lower-cased name, or the
    // name itself as a string when the table has no such entry. Any other
    // tag, or an empty payload, gives null.
    HugeVariant getExtend(XScriptExtendData& data) override;
    // Creates the entry when needed and assigns a copy of value to it (through
    // a reference the entry holds). The name is used as given.
    HugeVariant& setVar(const std::string& name, const HugeVariant& value) override;
    HugeVariant* getVar(const std::string& name) override;
    void removeVar(const std::string& name) override;
    std::shared_ptr<XScriptEnv> share() const override;

    // Fills the table with the built-in functions when it holds no entry.
    static void initVars();

    // The one process-wide table. It is never destroyed, so values stored in
    // it stay valid through the exit of the program.
    static VarTable& vars;

    // A count of the reads whose answer may differ from one run to the next
    // with the same arguments: the random built-ins, time() and the printing
    // ones count each call, an environment may count more (the cell engine
    // counts its reads of global variables). A run that leaves it unchanged
    // gave what its inputs alone decide. State of the one engine thread.
    static uint64_t unsteadyCount() { return s_unsteady; }
    static void noteUnsteady() { ++s_unsteady; }

private:
    static uint64_t s_unsteady;
};

}  // namespace huge
