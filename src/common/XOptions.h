#pragma once
// A set of yes/no options carried into an operation as one 64-bit value.
// The user of the set defines an 8-bit enumeration; enumerator e is bit 1 << e.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>

namespace xstd {

class XOptions
{
public:
    uint64_t bits = 0;

    constexpr XOptions() = default;

    // The set of the listed options; repeats and order do not matter.
    template <class E, class... Es, class = std::enable_if_t<std::is_enum<E>::value || std::is_integral<E>::value>>
    constexpr XOptions(E e, Es... more)
    {
        set(e);
        (set(more), ...);
    }

    template <class E>
    constexpr XOptions(std::initializer_list<E> list)
    {
        for (E e : list)
            set(e);
    }

    template <class E>
    constexpr XOptions& set(E e)
    {
        bits |= bit(e);
        return *this;
    }

    template <class E>
    constexpr XOptions& reset(E e)
    {
        bits &= ~bit(e);
        return *this;
    }

    template <class E>
    constexpr bool has(E e) const
    {
        return (bits & bit(e)) != 0;
    }

    constexpr bool operator==(const XOptions& o) const { return bits == o.bits; }
    constexpr bool operator!=(const XOptions& o) const { return bits != o.bits; }

    // Bit 1 << e; an enumerator outside 0..63 has no bit in the set.
    template <class E>
    static constexpr uint64_t bit(E e)
    {
        static_assert(std::is_enum<E>::value || std::is_integral<E>::value, "options are enumerators");
        const auto v = static_cast<int64_t>(e);
        if (v < 0 || v > 63)
            throw std::out_of_range("XOptions: option outside 0..63");
        return uint64_t(1) << v;
    }
};

} // namespace xstd
