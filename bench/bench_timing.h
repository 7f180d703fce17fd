#pragma once
// Timing shared by the cell engine and grid benchmarks: the thread's CPU
// time and the best, median and worst of repeated runs.

#include <algorithm>
#include <ctime>
#include <vector>

namespace benchtime {

// The thread's CPU time in ms: the engine and offscreen painting run on one
// thread, so on an idle machine this is the wall time, and on a shared one
// it leaves out the time other processes take.
inline double threadMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Stats
{
    double best, median, worst;
};

inline Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return Stats{v.front(), v[v.size() / 2], v.back()};
}

}  // namespace benchtime
