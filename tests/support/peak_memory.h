#pragma once
// The process's peak resident size: a test compares it before and after a
// step that must not hold much memory. The peak only grows, so a step is
// seen only when it would pass what the process took before it.

#include <sys/resource.h>

// The process's peak resident size in MB.
inline double peakMb()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}
