// The "C" locale scope behind xstd::format and the number readers.

#include "XString.h"

#include <locale.h>

namespace xstd {

namespace {

locale_t cLocale()
{
    // Made once and kept for the life of the process.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

} // namespace

XCLocaleScope::XCLocaleScope() : previous_(nullptr)
{
    locale_t loc = cLocale();
    if (loc != static_cast<locale_t>(0))
        previous_ = uselocale(loc);
}

XCLocaleScope::~XCLocaleScope()
{
    if (previous_ != nullptr)
        uselocale(static_cast<locale_t>(previous_));
}

} // namespace xstd
