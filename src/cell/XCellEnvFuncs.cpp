// The cell built-ins: the aggregates over values and ranges (sum, avg,
// count, max, min) and the sum and product of a closure over an integer
// interval (sigma, pai). Bad arguments are answered with values, never
// with exceptions, so that they show in the cell; failures of the value
// operations themselves pass through.

#include "XCellEnv.h"

#include "HugeInteger.h"
#include "XCellVarRange.h"

namespace huge {

namespace {

typedef HugeVariant (*CellFunc)(const HugeVariant* a, int n);

// The aggregates read a range argument's stored cells and skip the empty
// ones wherever they stand: a range over an empty first cell is no error.
HugeVariant sum(const HugeVariant* a, int n)
{
    HugeVariant total(0);
    for (int i = 0; i < n; ++i) {
        if (const XCellRange* r = XCellVarRange::rangeOf(a[i])) {
            HugeVariant part;
            r->sumValues(part, nullptr);
            total = total + part;
        } else {
            total = total + a[i];
        }
    }
    return total;
}

HugeVariant avg(const HugeVariant* a, int n)
{
    HugeVariant total(0);
    int64_t count = 0;
    for (int i = 0; i < n; ++i) {
        if (const XCellRange* r = XCellVarRange::rangeOf(a[i])) {
            HugeVariant part;
            uint32_t k = 0;
            r->sumValues(part, &k);
            total += part;
            count += k;
        } else {
            total += a[i];
            ++count;
        }
    }
    if (count == 0)
        return HugeVariant(0);
    return total / HugeVariant(count);
}

HugeVariant count(const HugeVariant* a, int n)
{
    int64_t k = 0;
    for (int i = 0; i < n; ++i) {
        const XCellRange* r = XCellVarRange::rangeOf(a[i]);
        k += r ? std::max<int32_t>(r->countValues(), 0) : 1;
    }
    return HugeVariant(k);
}

// The largest (smallest) value among the arguments and the ranges' values;
// null candidates are passed over, of equal ones the first is kept.
template <bool Largest>
HugeVariant extreme(const HugeVariant* a, int n)
{
    if (n == 0)
        return HugeVariant(0);
    HugeVariant best;
    for (int i = 0; i < n; ++i) {
        HugeVariant candidate;
        if (const XCellRange* r = XCellVarRange::rangeOf(a[i])) {
            if (Largest)
                r->maxValue(candidate);
            else
                r->minValue(candidate);
        } else {
            candidate = HugeVariant(a[i]);
        }
        if (candidate.isNull())
            continue;
        if (best.isNull() || (Largest ? best < candidate : best > candidate))
            best = std::move(candidate);
    }
    return best;
}

// closure(i) summed (multiplied) for every integer i from the first bound
// to the second, both taken whole.
template <bool Product>
HugeVariant series(const HugeVariant* a, int n)
{
    if (n != 3 || !a[2].isClosure())
        return HugeVariant(0);
    HugeVariant total(Product ? 1 : 0);
    const HugeInteger lo = a[0].toHugeInteger();
    const HugeInteger hi = a[1].toHugeInteger();
    const HugeInteger one(1);
    for (HugeInteger i = lo; !(i > hi); i = i + one) {
        HugeVariant x(i);
        const HugeVariant r = a[2].exec(&x, 1);
        total = Product ? total * r : total + r;
    }
    return total;
}

template <CellFunc F>
void put(const char* name)
{
    // Each built-in is a callable type of its own, so two of them never
    // compare equal as function values.
    struct Callable
    {
        HugeVariant operator()(const HugeVariant* a, int n) const { return F(a, n); }
    };
    XScriptEnv_base::vars[name] = HugeVariant(HugeVariant::Function(Callable()));
}

}  // namespace

// Writes the process-wide built-in table, which only the engine's one
// thread (the UI thread) touches; the cell environment calls it once.
void XCellEnv::initCellFuncs()
{
    put<sum>("sum");
    put<avg>("avg");
    put<count>("count");
    put<extreme<true>>("max");
    put<extreme<false>>("min");
    put<series<false>>("sigma");
    put<series<true>>("pai");
}

}  // namespace huge
