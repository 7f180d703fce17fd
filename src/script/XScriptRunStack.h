#pragma once
// The slots of one interpreter run.
//
// Operands that name a slot become references pointing at the slot itself,
// and call arguments are handed to callees as a pointer to the first of the
// top slots. So the slots must never move while a run lasts: the storage is
// reserved once for the frame's maximum, and a request for a slot beyond that
// reservation fails with an error report instead of moving the slots.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HugeVariant.h"

namespace huge {

class XScriptRunStack
{
public:
    // An empty stack with room for maxStack slots; a negative maximum is
    // refused with an error report.
    explicit XScriptRunStack(int32_t maxStack = 0);
    XScriptRunStack(const XScriptRunStack&) = delete;
    XScriptRunStack& operator=(const XScriptRunStack&) = delete;

    // Raises the maximum (the reservation never shrinks). Only allowed while
    // the stack is empty: growing storage under live slots would move them.
    void setMaxStack(int32_t n);
    int32_t maxStack() const noexcept { return m_max; }

    // Destroys every slot; the reservation stays.
    void clear();

    // Appends a slot taking the value over (a held reference stays one).
    HugeVariant& push(HugeVariant&& v);
    // Appends a copy (a reference gives a copy of its variable's value).
    HugeVariant& push(const HugeVariant& v);
    HugeVariant& push_null();
    // Appends a slot holding a reference to v's variable; v must hold a
    // reference ("This is not a refred var" otherwise, nothing appended).
    HugeVariant& push_ref_(const HugeVariant& v);
    // Destroys the top slot; an empty stack is refused with an error report.
    void pop();
    // Destroys the slots from n up, or appends null slots up to n.
    void resize(uint64_t n);
    uint32_t topIndex() const noexcept { return static_cast<uint32_t>(m_values.size() - 1); }
    // Slot i, appending null slots up to it when it does not exist yet.
    HugeVariant& at(uint64_t i);
    // The first of the top n slots (null for n = 0); n beyond the count is
    // refused with an error report.
    HugeVariant* peek(int32_t n);
    // Appends references to each of the top n slots, lowest first.
    void topRefs(int32_t n, std::vector<HugeVariant>& out);

    size_t size() const noexcept { return m_values.size(); }
    size_t capacity() const noexcept { return m_values.capacity(); }
    // Whether a handle lives in this stack's storage.
    bool owns(const HugeVariant* h) const noexcept
    {
        const HugeVariant* first = m_values.data();
        return h >= first && h < first + m_values.capacity();
    }
    std::vector<HugeVariant>& values() noexcept { return m_values; }

private:
    // Fails unless n slots fit the reservation.
    void need(uint64_t n) const;

    std::vector<HugeVariant> m_values;
    int32_t m_max = 0;
};

}  // namespace huge
