#pragma once
// xstd::XFileLock: a lock file that one program at a time holds while it
// runs (the per-user cache folder's "norik.lock").
//
// The lock is the system's own lock on the opened file (flock), which ends
// with the process however it ends, a kill or a crash included. So a lock
// file that no living program holds is simply taken over, whatever it holds
// (a process number that is gone, nothing, garbage), and no guess about
// stale files is ever made.
//
// Only a file this object made itself (created exclusively, never through
// a link) is ever written. Anything else that stands at the name and no
// living program holds is cleared away, never written, and the file made
// anew: a regular file left by a program that is gone, one with a second
// name (a hard link: writing into it would overwrite the user's file under
// that other name), one of another owner, and what is no regular file (a
// symbolic link, dangling or not, a folder, a FIFO), which is never opened
// or followed (removed; a folder that is not empty is renamed beside it).
// Where the folder lets nothing be removed, a regular file found there is
// held as it is, unwritten.
//
// The holder writes its process number, "norik" and its host name into the
// file it made, one a line, for a person who looks; nothing reads them
// back. The file goes when the lock is released.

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
    // How the file at the name was opened.
    enum class Opened { made, found };
    // Makes the lock file, or opens the regular file standing at the name
    // (read-only: a found file is never written): the descriptor, or -1
    // with errno set (EISDIR: what stands there is to be cleared away).
    int openFile(Opened& how) const;
    // Puts what stands at the name out of its way; false with errno set
    // when that fails.
    bool clearAway() const;
    // Whether the name still holds the file open at fd.
    bool nameHolds(int fd) const;
    // Whether the file at fd is the one this object made and nothing else
    // names: a regular file with a single link.
    static bool onlyOurs(int fd);
    void writeOwner(int fd) const;
    // Sets the failed state with the system's words for the error.
    State fail(int error);

    std::string m_path;
    int m_fd = -1;
    State m_state = State::unlocked;
    std::string m_error;
};

} // namespace xstd
