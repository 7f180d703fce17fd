/*
 * Reads numbers out of tokens, renders tokens as diagnostic text and keeps a small ring of saved
 * positions. In the ring, head is the next slot to write and the newest entry lies just behind it,
 * wrapping at the ends; count tells an empty ring from a full one.
 */
#include "XToken.h"

namespace xstd {

int64_t XToken::toInt() const
{
    if (type != XTokenType::Integer && type != XTokenType::Float)
        return 0;
    return text.toInt64();
}

double XToken::toDouble() const
{
    if (type != XTokenType::Integer && type != XTokenType::Float)
        return 0.0;
    return text.toDouble();
}

std::string XToken::typeName(uint32_t t)
{
    // The order must follow the XTokenType values, and the bound 8 the table's length.
    static const char* const names[] = {"Null", "Operator", "Bool", "Integer", "float", "Imag", "String", "Label"};
    return t < 8 ? names[t] : "Unknown";
}

XString XToken::debugText() const
{
    XString s = "type: " + typeName(type) + ", token: ";
    if (type == XTokenType::String)
        s += '"' + text + '"';
    else
        s += text;
    if (type == XTokenType::Imag)
        s += 'i';
    s += ", line: " + std::to_string(position.line + 1);
    s += ", col: " + std::to_string(position.pos - position.lineStart);
    s += ", pos: " + std::to_string(position.pos);
    s += ", size: " + std::to_string(static_cast<int32_t>(size));
    return s;
}

bool XRingStack::push(const XStringPos& p, bool overwrite)
{
    if (count < capacity) {
        slots[head] = p;
        ++count;
        head = (head + 1) % capacity;
        return true;
    }
    if (!overwrite)
        return false;
    // After six pushes, the sixth entry sits in slot 0, and head and oldest are both 1, where the
    // second entry lies.
    slots[head] = p; // the oldest entry
    head = (head + 1) % capacity;
    oldest = head;
    return true;
}

XStringPos& XRingStack::pop(XStringPos& out, bool remove)
{
    if (count == 0) {
        out = XStringPos();
        return out;
    }
    if (remove) {
        // head is unsigned, so the wrap is explicit: 0 - 1 would be 4294967295, whose remainder by
        // 5 is 0, not 4.
        head = head == 0 ? capacity - 1 : head - 1;
        out = slots[head];
        --count;
    } else {
        out = top();
    }
    return out;
}

const XStringPos& XRingStack::top() const
{
    // Static because a reference to it is returned.
    static const XStringPos zero;
    if (count == 0)
        return zero;
    return slots[head == 0 ? capacity - 1 : head - 1];
}

} // namespace xstd
