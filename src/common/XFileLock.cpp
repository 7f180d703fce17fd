#include "XFileLock.h"

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xstd {

namespace {

// Opening, clearing away and locking again: a name that keeps changing
// under these steps belongs to a fight, not to a stale file.
constexpr int kAttempts = 4;

int openNoIntr(const std::string& path, int flags)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    while (fd == -1 && errno == EINTR);
    return fd;
}

} // namespace

int XFileLock::openFile(Opened& how) const
{
    how = Opened::made;
    int fd = openNoIntr(m_path, O_RDWR | O_CREAT | O_EXCL);
    if (fd != -1 || errno != EEXIST)
        return fd;
    how = Opened::found;
    struct stat st;
    if (::lstat(m_path.c_str(), &st) != 0) {
        errno = errno == ENOENT ? EAGAIN : errno; // gone meanwhile: make it
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR; // nothing but a regular file is ever opened
        return -1;
    }
    // Read-only: the lock needs no writing, and a found file is never
    // written (nor is a read-only one refused).
    fd = openNoIntr(m_path, O_RDONLY);
    if (fd == -1) {
        if (errno == ELOOP)
            errno = EISDIR; // a link put there since the look
        else if (errno == ENOENT)
            errno = EAGAIN;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

bool XFileLock::clearAway() const
{
    struct stat st;
    if (::lstat(m_path.c_str(), &st) != 0)
        return errno == ENOENT; // gone already
    if (!S_ISDIR(st.st_mode))
        return ::unlink(m_path.c_str()) == 0 || errno == ENOENT;
    if (::rmdir(m_path.c_str()) == 0 || errno == ENOENT)
        return true;
    if (errno != ENOTEMPTY && errno != EEXIST)
        return false;
    // A folder that holds something is kept for whoever put it there.
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    return ::rename(m_path.c_str(), (m_path + ".moved-" + std::to_string(stamp)).c_str()) == 0;
}

bool XFileLock::nameHolds(int fd) const
{
    struct stat byName, byFd;
    return ::lstat(m_path.c_str(), &byName) == 0 && ::fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
           byName.st_ino == byFd.st_ino;
}

bool XFileLock::onlyOurs(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

void XFileLock::writeOwner(int fd) const
{
    assert(onlyOurs(fd));
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string text = std::to_string(::getpid()) + "\nnorik\n" + host + "\n";
    // For a person who looks; the lock does not depend on it.
    if (::ftruncate(fd, 0) != 0)
        return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
}

XFileLock::State XFileLock::fail(int error)
{
    m_error = std::strerror(error);
    m_state = State::failed;
    return m_state;
}

XFileLock::State XFileLock::lock()
{
    if (m_state == State::locked)
        return m_state;
    m_error.clear();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Opened how = Opened::made;
        const int fd = openFile(how);
        if (fd == -1) {
            const int e = errno;
            if (e == EAGAIN)
                continue;
            if (e != EISDIR)
                return fail(e);
            if (!clearAway())
                return fail(errno);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK) {
                m_state = State::heldElsewhere;
                return m_state;
            }
            return fail(e);
        }
        // Another program may have cleared the name away between the open
        // and the lock: only the file the name holds counts.
        if (!nameHolds(fd)) {
            ::close(fd);
            continue;
        }
        if (how == Opened::found || !onlyOurs(fd)) {
            // No living program holds it, and it is not (or no longer only)
            // the file made here: the name is freed and the file made anew.
            // Removed while locked: a program that opened it meanwhile
            // finds the name gone and tries again.
            if (::unlink(m_path.c_str()) == 0 || errno == ENOENT) {
                ::close(fd);
                continue;
            }
            if (how == Opened::made) {
                ::close(fd);
                return fail(errno);
            }
            // A folder that lets nothing be removed: the found file is
            // held as it is, and left unwritten.
        } else {
            writeOwner(fd);
        }
        m_fd = fd;
        m_state = State::locked;
        return m_state;
    }
    fail(0);
    m_error = "the lock file keeps changing";
    return m_state;
}

void XFileLock::release()
{
    if (m_fd == -1)
        return;
    // Removed while still locked, and only when the name holds our file: a
    // program that opened it meanwhile then finds the name gone and tries again.
    if (nameHolds(m_fd))
        ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_state = State::unlocked;
}

} // namespace xstd
