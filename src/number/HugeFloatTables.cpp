// Building the logarithm and trigonometric tables.

#include "HugeLogTable.h"
#include "HugeTrigTable.h"

namespace huge {

HugeLogTable hugeLogTable;
HugeTrigTable hugeTrigTable;

void HugeLogTable::build(int p)
{
    prec = p;
    count = 0;
    uint64_t n = p > 0 ? 64 * static_cast<uint64_t>(p) : 0;
    last = n - 1;
    root.resize(n);
    invRoot.resize(n);
    if (count >= n)
        return;
    one = HugeFloat(1, p);
    root[0] = HugeFloat(2, p);
    invRoot[0] = HugeFloat(0.5, p);
    count = 1;
    const HugeFloat unit(1, 1);
    while (count < n) {
        root[count] = root[count - 1].sqrt();
        invRoot[count] = unit / root[count];
        ++count;
    }
}

void HugeTrigTable::build(uint32_t p, uint32_t n)
{
    count = static_cast<int32_t>(n);
    prec = static_cast<int32_t>(p);
    sin.resize(n);
    cos.resize(n);
    if (n == 0 || p == 0)
        return;
    sin[0] = HugeFloat(0, static_cast<int>(p));
    cos[0] = HugeFloat(1, static_cast<int>(p));
    HugeFloat P = HugeFloat::pi(static_cast<int>(p)).asPrec(static_cast<int>(p));
    step = P.mulPow2(1) / HugeFloat(static_cast<int64_t>(n), 1);
    HugeFloat s = sinBySeries(step);
    HugeFloat c = cosBySeries(step);
    // Angle addition from the previous entry.
    for (uint32_t k = 1; k < n; ++k) {
        sin[k] = c * sin[k - 1] + s * cos[k - 1];
        cos[k] = c * cos[k - 1] - s * sin[k - 1];
    }
}

void initHugeTables(int prec)
{
    hugeLogTable.build(prec);
    hugeTrigTable.build(static_cast<uint32_t>(prec), 4096);
}

}  // namespace huge
