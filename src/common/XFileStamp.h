#pragma once
// What tells one version of a file on disk from another: the device and
// inode (a file replaced by a rename is another file), the size, and the
// times of the last change of its contents and of its status, to the
// nanosecond. Two stamps of one path differ when anything wrote, replaced or
// removed the file between them; only a write that keeps the size and falls
// in the same tick of the file system's clock as the one before can pass
// unseen, as it does for every program that compares times.

#include <cstdint>
#include <string>

namespace xstd {

struct XFileStamp
{
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    // The stamp of the file a path names (a link is followed); a path that
    // names nothing, or that cannot be examined, gives a stamp that does not
    // exist.
    static XFileStamp of(const std::string& path);

    bool operator==(const XFileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs && changedNs == o.changedNs;
    }
    bool operator!=(const XFileStamp& o) const { return !(*this == o); }
};

} // namespace xstd
