/*
 * Fills a stamp from a single stat call, so its fields describe one file even if the name is
 * replaced meanwhile.
 */
#include "XFileStamp.h"

#include <sys/stat.h>

namespace xstd {

namespace {
// 2 s and 5 ns give 2000000005.
int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }
} // namespace

XFileStamp XFileStamp::of(const std::string& path)
{
    XFileStamp stamp;
    struct stat st {};
    // Any failure leaves the defaults, so two failed looks compare equal.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.modifiedNs = nanoseconds(st.st_mtim);
    stamp.changedNs = nanoseconds(st.st_ctim);
    return stamp;
}

} // namespace xstd
