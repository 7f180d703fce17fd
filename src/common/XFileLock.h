#pragma once
// xstd::XFileLock: a lock file that one program at a time holds while it
// runs (the per-user cache folder's "norik.lock").
//
// The lock is the system's own lock on the opened file (flock), which ends
// with the process however it ends, a kill or a crash included. So a lock
// file that no living program holds is simply taken over, whatever it holds
// (a process number that is gone, nothing, garbage), and no guess about
// stale files is ever made. What stands at the name and is no regular file
// (a symbolic link, dangling or not, a folder, a FIFO) is never opened or
// followed: it is put out of the way first (removed; a folder that is not
// empty is renamed beside it) and the file made anew.
//
// The holder writes its process number, "norik" and its host name into the
// file, one a line, for a person who looks; nothing reads them back. The
// file goes when the lock is released.

#include <string>

namespace xstd {

class XFileLock
{
public:
    enum class State {
        unlocked,      // not tried yet, or released
        locked,        // this object holds the lock
        heldElsewhere, // a living process holds it
        failed,        // the file cannot be made or locked (error() says why)
    };

    explicit XFileLock(std::string path) : m_path(std::move(path)) {}
    ~XFileLock() { release(); }
    XFileLock(const XFileLock&) = delete;
    XFileLock& operator=(const XFileLock&) = delete;

    // Tries once, without waiting; answers the new state. Locking again
    // while locked changes nothing.
    State lock();
    // Releases the lock and removes the file (when the name still holds it).
    void release();

    State state() const { return m_state; }
    bool isLocked() const { return m_state == State::locked; }
    // Why the lock failed, in the system's words ("Permission denied").
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }

private:
    // Opens the lock file as a regular file, making it when missing: the
    // descriptor, or -1 with errno set (ELOOP or EISDIR: no regular file
    // stands at the name).
    int openFile(bool& writable) const;
    // Puts what is no regular file out of the way of the name; false with
    // errno set when that fails.
    bool clearAway() const;
    // Whether the name still holds the file open at fd.
    bool nameHolds(int fd) const;
    void writeOwner(int fd) const;

    std::string m_path;
    int m_fd = -1;
    State m_state = State::unlocked;
    std::string m_error;
};

} // namespace xstd
