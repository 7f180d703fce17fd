/*
 * Adds, removes and finds slots in a vector that must not reallocate while it holds any. Each
 * method here that adds a slot asks need() first, so the vector grows only within its reservation
 * and pointers to live slots stay good. setMaxStack makes that reservation and therefore comes
 * before the first push. Failed checks end in stackFail before the vector is changed.
 */
#include "XScriptRunStack.h"

#include "XException.h"

namespace huge {

namespace {

[[noreturn]] void stackFail(const xstd::XSourceLocation& where, const std::string& mess, uint64_t want,
                            int32_t max)
{
    xstd::raise(xstd::XExceptionItem(where, "XScriptRunStack")
                    .setMess(mess)
                    .setExtend("slots", want)
                    .setExtend("maxStack", max));
}

}  // namespace

XScriptRunStack::XScriptRunStack(int32_t maxStack) { setMaxStack(maxStack); }

void XScriptRunStack::setMaxStack(int32_t n)
{
    if (n < 0)
        stackFail(XSOURCE_LOCATION, "Bad stack size", 0, n);
    // The test is against the capacity, not m_max, so a smaller maximum is accepted even while
    // slots are live: nothing has to move.
    if (static_cast<size_t>(n) > m_values.capacity()) {
        if (!m_values.empty())
            stackFail(XSOURCE_LOCATION, "The run stack cannot grow while it holds slots", m_values.size(), n);
        m_values.reserve(static_cast<size_t>(n));
    }
    m_max = n;
}

void XScriptRunStack::need(uint64_t n) const
{
    // The limit is the reservation, which can exceed m_max: after setMaxStack(20) and then
    // setMaxStack(5), twelve slots still fit. m_max only goes into the report.
    if (n > m_values.capacity())
        stackFail(XSOURCE_LOCATION, "Run stack overflow", n, m_max);
}

void XScriptRunStack::clear() { m_values.clear(); }

HugeVariant& XScriptRunStack::push(HugeVariant&& v)
{
    need(m_values.size() + 1);
    m_values.push_back(std::move(v));
    return m_values.back();
}

HugeVariant& XScriptRunStack::push(const HugeVariant& v)
{
    need(m_values.size() + 1);
    m_values.push_back(v);
    return m_values.back();
}

HugeVariant& XScriptRunStack::push_null()
{
    need(m_values.size() + 1);
    m_values.emplace_back();
    return m_values.back();
}

HugeVariant& XScriptRunStack::push_ref_(const HugeVariant& v)
{
    if (!v.isRef()) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "XScriptRunStack")
                        .setMess("This is not a refred var")
                        .setExtend("varType", v.typeName())
                        .setExtend("varValue", v.toString()));
    }
    need(m_values.size() + 1);
    m_values.emplace_back();
    // The new slot is bound to the variable v designates, not to v itself, so it does not depend
    // on v staying alive.
    return m_values.back().setRef(v.refTarget());
}

void XScriptRunStack::pop()
{
    if (m_values.empty())
        stackFail(XSOURCE_LOCATION, "Pop from an empty run stack", 0, m_max);
    m_values.pop_back();
}

void XScriptRunStack::resize(uint64_t n)
{
    if (n == m_values.size())
        return;
    need(n);
    m_values.resize(static_cast<size_t>(n));
}

HugeVariant& XScriptRunStack::at(uint64_t i)
{
    // With two slots, at(4) resizes to five and returns the last one.
    if (i >= m_values.size())
        resize(i + 1);
    return m_values[static_cast<size_t>(i)];
}

HugeVariant* XScriptRunStack::peek(int32_t n)
{
    if (n == 0)
        return nullptr;
    if (n < 0 || static_cast<size_t>(n) > m_values.size())
        stackFail(XSOURCE_LOCATION, "More arguments than slots on the run stack", static_cast<uint64_t>(int64_t(n)),
                  m_max);
    // With five slots and n = 2 this is slot 3, and the arguments follow it in the order they were
    // pushed.
    return m_values.data() + (m_values.size() - static_cast<size_t>(n));
}

void XScriptRunStack::topRefs(int32_t n, std::vector<HugeVariant>& out)
{
    HugeVariant* first = peek(n);
    for (int32_t i = 0; i < n; ++i)
        out.emplace_back(first + i);
}

}  // namespace huge
