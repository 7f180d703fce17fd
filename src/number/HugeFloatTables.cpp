// Building the logarithm and trigonometric tables.

#include <utility>

#include "HugeLogTable.h"
#include "HugeTrigTable.h"
#include "HugeTuning.h"
#include "XCancel.h"

namespace huge {

HugeLogTable hugeLogTable;
HugeTrigTable hugeTrigTable;

// Both tables are built apart and put in place whole at the end: a stop
// while they are built (a first read inside a calculation) leaves them as
// they were, and whatever the stop check paints meanwhile reads them whole.

void HugeLogTable::build(int p)
{
    const uint64_t n = p > 0 ? 64 * static_cast<uint64_t>(p) : 0;
    std::vector<HugeFloat> roots(n), invRoots(n);
    HugeFloat unit1;
    if (n > 0) {
        unit1 = HugeFloat(1, p);
        roots[0] = HugeFloat(2, p);
        invRoots[0] = HugeFloat(0.5, p);
    }
    // The chain of square roots runs one limb wider than the entries, and
    // each entry is cut from it, so every entry is off by less than one unit
    // of its last place.
    const HugeFloat unit(1, 1);
    HugeFloat r(2, p + 1);
    const int64_t wideBits = 64 * (static_cast<int64_t>(p) + 1);
    for (uint64_t i = 1; i < n; ++i) {
        xstd::XCancel::tick(p + 1);
        // Near 1, sqrt(1 + d) = 1 + d/2 - d^2/8 + d^3/16 - ...: once d^3
        // falls below the chain's last place two terms give the root, and
        // the later two thirds of the chain cost no square roots.
        HugeFloat d = r - unit;
        if (!d.isZero() && 3 * static_cast<int64_t>(d.exponent()) < -wideBits - 8)
            r = unit + d.divPow2(1) - (d * d).divPow2(3);
        else
            r = r.sqrt();
        roots[i] = r.asPrec(p);
        invRoots[i] = (unit / r).asPrec(p);
    }
    prec = p;
    pending = 0;
    one = std::move(unit1);
    root.swap(roots);
    invRoot.swap(invRoots);
    count = n;
    last = n - 1;
}

void HugeTrigTable::build(uint32_t p, uint32_t n)
{
    if (n == 0 || p == 0) {
        count = static_cast<int32_t>(n);
        prec = static_cast<int32_t>(p);
        pendingPrec = pendingCount = 0;
        sin.assign(n, HugeFloat());
        cos.assign(n, HugeFloat());
        return;
    }
    std::vector<HugeFloat> sines(n), cosines(n);
    const int ip = static_cast<int>(p);
    sines[0] = HugeFloat(0, ip);
    cosines[0] = HugeFloat(1, ip);
    // The angle additions run one limb wider than the entries: their
    // truncation grows with each step, to some thousands of units of that
    // limb after 4096 steps, and the cut to p limbs drops it.
    const int w = ip + 1;
    HugeFloat wideStep = HugeFloat::pi(w).asPrec(w).mulPow2(1) / HugeFloat(static_cast<int64_t>(n), 1);
    const HugeFloat s = sinBySeries(wideStep);
    const HugeFloat c = cosBySeries(wideStep);
    HugeFloat S(0, w), C(1, w);
    for (uint32_t k = 1; k < n; ++k) {
        xstd::XCancel::tick(4 * w);
        HugeFloat nextS = c * S + s * C;
        C = c * C - s * S;
        S = std::move(nextS);
        sines[k] = S.asPrec(ip);
        cosines[k] = C.asPrec(ip);
    }
    HugeFloat cut = wideStep.asPrec(ip);
    count = static_cast<int32_t>(n);
    prec = ip;
    pendingPrec = pendingCount = 0;
    step = std::move(cut);
    sin.swap(sines);
    cos.swap(cosines);
}

void initHugeTables(int prec)
{
    hugeLogTable.build(prec);
    hugeTrigTable.build(static_cast<uint32_t>(prec), kTrigTableSteps);
}

void deferHugeTables(int prec)
{
    if (prec <= 0) {  // nothing to build: empty them now
        initHugeTables(prec);
        return;
    }
    // Tables already at that precision stay; others are built when first read.
    hugeLogTable.pending = hugeLogTable.prec == prec ? 0 : prec;
    const bool trigBuilt = hugeTrigTable.prec == prec && hugeTrigTable.count == static_cast<int32_t>(kTrigTableSteps);
    hugeTrigTable.pendingPrec = trigBuilt ? 0 : static_cast<uint32_t>(prec);
    hugeTrigTable.pendingCount = trigBuilt ? 0 : kTrigTableSteps;
}

void readyHugeTables()
{
    hugeLogTable.ready();
    hugeTrigTable.ready();
}

}  // namespace huge
