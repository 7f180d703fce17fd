/*
 * Wraps a POSIX file descriptor together with its path and a tracked size, and replaces whole
 * files by way of a temporary one. Reads, writes and seeks share the descriptor's single offset; a
 * position of -1 carries on from there, while other positions move it first. Failures are told in
 * different ways: opening throws, reading and writing return the count of bytes done, most
 * operations on the path return an error_code, and replaceWhole() returns an error text that is
 * empty on success. A file must be opened before its contents can be reached, but the operations
 * on the path also work while it is closed.
 */
#include "XFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace xstd {

namespace {

// Creates the missing folders above a file at target.
std::error_code makeParentDirectories(const fs::path& target)
{
    // The path is made absolute first, so a bare name such as "a.txt" has the current folder as
    // its parent instead of an empty path. Folders that already exist are no error.
    std::error_code ec;
    const fs::path parent = fs::absolute(target, ec).parent_path();
    if (!ec && !parent.empty())
        fs::create_directories(parent, ec);
    return ec;
}

// The same, throwing filesystem_error "create_directories" on failure.
void makeParents(const fs::path& file)
{
    if (const std::error_code ec = makeParentDirectories(file))
        throw fs::filesystem_error("create_directories", file, ec);
}

// Reads up to `length` bytes into a byte container, sized to what was read.
template <class Buffer>
int64_t readInto(XFile& file, Buffer& out, int64_t length, int64_t position)
{
    // A closed file leaves the container as it was, whereas a length of zero or less empties it.
    // For an open file the full length is allocated before reading, so the caller should pass a
    // sensible one.
    if (!file.isOpen())
        return 0;
    out.assign(size_t(length > 0 ? length : 0), typename Buffer::value_type());
    const int64_t n = file.read(out.data(), length, position);
    // read() returns between 0 and the length asked for, never a negative count, so this can only
    // shrink the container.
    out.resize(size_t(n));
    return n;
}

// Writes every byte, going on after a short write; false with errno set.
bool writeAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno; EIO is put in so that the caller, which reports
        // errno, has a real error to show.
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Creates "<target>.XXXXXX" (six letters and digits) exclusively, with the
// permissions the umask allows: the system applies the umask as it creates
// the file, so the umask is never read (reading it means setting it, which
// another thread creating a file at that moment would see). -1 with errno
// set when it cannot be made.
int createTemporary(const std::string& target, std::string& temporary)
{
    // The array also holds the terminating zero, hence the minus one below: 26 + 26 + 10 = 62
    // characters to choose from.
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each thread has its own generator, so no lock is needed.
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        static_cast<uint64_t>(Clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".";
        for (int i = 0; i < 6; ++i)
            temporary += kChars[random() % (sizeof kChars - 1)];
        // O_EXCL makes the call fail if the name exists in any form, so a file of someone else's
        // is never opened or emptied.
        int fd;
        do
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        while (fd == -1 && errno == EINTR);
        // Only a name already taken is worth another try; other errors, such as a missing folder,
        // would come back for each new name.
        if (fd != -1 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Takes the error as an argument because cleaning up before the throw may change errno.
[[noreturn]] void throwErrno(int e)
{
    throw std::system_error(std::error_code(e, std::generic_category()), "(ErrNo: " + std::to_string(e) + ")");
}

} // namespace

std::string XFile::linkTarget(const std::string& name)
{
    // Follows links one step at a time and returns the first name that is not a link, even if
    // nothing exists there: a link to a file not yet made gives that file's name. After 40 links
    // it gives up with an empty string and errno set to ELOOP.
    fs::path at(name);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            return at.string();
        const fs::path next = fs::read_symlink(at, ec);
        if (ec)
            return at.string(); // gone meanwhile: written as a plain name
        // A relative target counts from the folder of the link, not from the current one:
        // "/a/link" pointing to "b.txt" leads to "/a/b.txt".
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    errno = ELOOP;
    return std::string();
}

std::string XFile::replaceWhole(const std::string& name, const std::vector<std::vector<uint8_t>>& pieces,
                                bool refuseLink)
{
    // The views only point into the pieces, so no bytes are copied; the pieces outlive the call.
    std::vector<std::string_view> views;
    views.reserve(pieces.size());
    for (const std::vector<uint8_t>& p : pieces)
        views.emplace_back(reinterpret_cast<const char*>(p.data()), p.size());
    return replaceWhole(name, views, refuseLink);
}

// Writes a temporary file beside the target and renames it over the target at the end. Being in
// the same folder keeps the rename within one file system, where it is atomic: a reader finds
// either the old content or the new, not a mixture. Up to the rename a failure leaves the target
// untouched. Missing folders are not created here.
std::string XFile::replaceWhole(const std::string& name, const std::vector<std::string_view>& pieces, bool refuseLink)
{
    std::error_code ec;
    if (refuseLink && fs::is_symlink(fs::symlink_status(name, ec)))
        return "the file is a symbolic link";
    // Renaming onto a link would replace the link itself, so the file it leads to becomes the
    // target.
    const std::string target = refuseLink ? name : linkTarget(name);
    if (target.empty())
        return std::strerror(errno);
    std::string temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0)
        return std::strerror(errno);
    // A replaced file keeps its own permissions; a new one has the umask's.
    struct stat old;
    // If stat fails there is no old file to take permissions from, and the step counts as done.
    // Once ok is false, the steps below are skipped, except closing and deleting the temporary
    // file.
    bool ok = ::stat(target.c_str(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
    for (size_t i = 0; ok && i < pieces.size(); ++i)
        ok = writeAll(fd, pieces[i].data(), pieces[i].size());
    // The bytes are flushed before the rename; otherwise a crash could leave the target's name on
    // a file whose content never reached the disk.
    ok = ok && ::fsync(fd) == 0;
    // Saved at once, since close() and unlink() below may overwrite errno.
    int error = ok ? 0 : errno;
    // The descriptor is closed in either case. A close can report a write error that was delayed,
    // but it does not displace an earlier one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok)
        return std::string();
    ::unlink(temporary.c_str());
    return std::strerror(error);
}

// Setting the source to -1 leaves the descriptor with one owner: closing the moved-from object
// then does nothing.
XFile::XFile(XFile&& o) noexcept : path_(std::move(o.path_)), fd_(o.fd_), size_(o.size_) { o.fd_ = -1; }

XFile& XFile::operator=(XFile&& o) noexcept
{
    // Without this test, moving an object onto itself would close its own file.
    if (this != &o) {
        close();
        path_ = std::move(o.path_);
        fd_ = o.fd_;
        size_ = o.size_;
        o.fd_ = -1;
    }
    return *this;
}

XFile& XFile::open(int flags)
{
    // An open file stays as it is and the new flags are ignored; to change the mode, close it
    // first.
    if (isOpen())
        return *this;
    if (flags & O_CREAT)
        makeParents(path_);
    size_ = 0;
    const std::string abs = fs::absolute(path_).string();
    int fd;
    do
        fd = ::open(abs.c_str(), flags | O_CLOEXEC, 0666);
    while (fd == -1 && errno == EINTR);
    if (fd == -1)
        throwErrno(errno);
    // The size of what was opened, not of what the name holds a moment later.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Keeps the fstat error, which close() might overwrite.
        const int e = errno;
        ::close(fd);
        throwErrno(e);
    }
    // Stored only after everything has succeeded, so a throw above leaves the object closed.
    fd_ = fd;
    // Pipes and devices have no meaningful length and count as 0.
    size_ = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    return *this;
}

XFile& XFile::openRegular()
{
    if (isOpen())
        return *this;
    // Without O_NONBLOCK a FIFO would wait for a writer inside open itself.
    open(O_RDONLY | O_NONBLOCK);
    // The check looks at the open descriptor rather than the path, so it judges the very file that
    // will be read, even if the name has since been given to another.
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        throw std::runtime_error("not a regular file");
    }
    return *this;
}

XFile& XFile::open(const XString& fileName, int flags)
{
    // Must come first, or open(flags) would find a file open and return without looking at the new
    // path.
    close();
    path_ = fs::path(std::string(fileName));
    return open(flags);
}

bool XFile::create()
{
    makeParents(path_);
    // There is no O_TRUNC, so an existing file is opened with its content kept.
    open(O_RDWR | O_CREAT);
    return isOpen();
}

bool XFile::close()
{
    if (fd_ == -1)
        return true;
    // The descriptor is given up whatever close() returns. Trying again could close a number that
    // another thread has meanwhile been given.
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
}

int64_t XFile::tell() const { return isOpen() ? int64_t(::lseek(fd_, 0, SEEK_CUR)) : -1; }

int64_t XFile::seek(int64_t position) { return seek(position, 0); }

int64_t XFile::seek(int64_t offset, int origin)
{
    if (!isOpen())
        return -1;
    // Origins other than 1 and 2 count from the start of the file. seek(-10, 2) stands ten bytes
    // before the end.
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return int64_t(::lseek(fd_, off_t(offset), whence));
}

bool XFile::eof() const
{
    if (!isOpen())
        return true;
    // Compares the offset with the size the system reports now, not with size_, so growth caused
    // by others is noticed. A closed file, or one that cannot seek, counts as being at its end.
    struct stat st;
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0 || ::fstat(fd_, &st) != 0)
        return true;
    return pos >= st.st_size;
}

int64_t XFile::size() const
{
    // While open, the tracked size answers without a system call; a closed file is looked up by
    // its path, which throws if it does not exist.
    if (isOpen())
        return size_;
    return static_cast<int64_t>(fs::file_size(path_));
}

int64_t XFile::updateSize(int64_t position)
{
    // The size only grows: with 100 bytes tracked, an offset of 40 changes nothing and one of 130
    // makes it 130. If tell() fails, its -1 leaves the size alone too.
    if (position == -1)
        position = tell();
    if (position > size_)
        size_ = position;
    return size_;
}

int64_t XFile::write(const void* bytes, int64_t length, int64_t position)
{
    if (!isOpen() || length <= 0 || !bytes)
        return 0;
    if (position != -1 && seek(position) < 0)
        return 0;
    const char* p = static_cast<const char*>(bytes);
    int64_t done = 0;
    // Goes on after short writes and stops at the first error. The caller has to compare the
    // result with the length to notice that bytes are missing.
    while (done < length) {
        const ssize_t n = ::write(fd_, p + done, size_t(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    updateSize(-1);
    return done;
}

int64_t XFile::read(void* buffer, int64_t length, int64_t position)
{
    if (!isOpen() || length <= 0 || !buffer)
        return 0;
    if (position != -1 && seek(position) < 0)
        return 0;
    char* p = static_cast<char*>(buffer);
    int64_t done = 0;
    // Reads until the length is reached, the file ends or an error occurs. A short count does not
    // tell the last two apart.
    while (done < length) {
        const ssize_t n = ::read(fd_, p + done, size_t(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t XFile::read(std::vector<uint8_t>& bytes, int64_t length, int64_t position)
{
    return readInto(*this, bytes, length, position);
}

int64_t XFile::read(std::vector<char>& bytes, int64_t length, int64_t position)
{
    return readInto(*this, bytes, length, position);
}

int64_t XFile::read(XString& text, int64_t length, int64_t position)
{
    return readInto(*this, text, length, position);
}

XString XFile::readString(int64_t length, int64_t position)
{
    XString out;
    if (!isOpen())
        return out;
    if (position != -1 && seek(position) < 0)
        return out;
    char buf[4096];
    // The string grows with what is really read, so a length far beyond the end of the file costs
    // no memory. A length of 10000 is read as 4096, 4096 and 1808 bytes.
    while (int64_t(out.size()) < length) {
        const int64_t want = std::min<int64_t>(sizeof buf, length - int64_t(out.size()));
        const int64_t n = read(buf, want);
        if (n <= 0)
            break;
        out.append(buf, size_t(n));
    }
    return out;
}

XString XFile::readUntil(char delimiter)
{
    XString out;
    if (!isOpen())
        return out;
    char buf[1024];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return out;
        const void* hit = std::memchr(buf, static_cast<unsigned char>(delimiter), size_t(n));
        if (hit) {
            // The delimiter is consumed but not returned. With "ab\ncd" read and a line feed
            // wanted, i is 2 and the offset goes back 5 - 2 - 1 = 2 bytes, to the "c". This step
            // back needs a file that can seek.
            const ssize_t i = static_cast<const char*>(hit) - buf;
            out.append(buf, size_t(i));
            ::lseek(fd_, -off_t(n - i - 1), SEEK_CUR); // stand just after the delimiter
            return out;
        }
        out.append(buf, size_t(n));
    }
}

XString XFile::readPieces(size_t piece)
{
    XString out;
    // The piece must be larger than 0, since a read of zero bytes returns 0 and would pass for the
    // end of the file.
    std::vector<char> buf(piece);
    for (;;) {
        const ssize_t n = ::read(fd_, buf.data(), piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return out;
        out.append(buf.data(), size_t(n));
    }
}

XString XFile::readRest()
{
    if (!isOpen())
        return XString();
    return readPieces(4096);
}

XString XFile::readAll()
{
    if (!isOpen())
        return XString();
    // Starts from the beginning wherever the offset was and leaves it at the end. The tracked size
    // is not used, so files that report a length of 0 but have content are read whole.
    seek(0);
    return readPieces(4096);
}

bool XFile::exists() const { return fs::exists(path_); }

fs::file_status XFile::status() const
{
    std::error_code ec;
    fs::file_status st = fs::status(path_, ec);
    // A missing file is an answer, not a failure, though the library may set ec for it; only other
    // errors throw.
    if (ec && st.type() != fs::file_type::not_found)
        throw fs::filesystem_error("status", path_, ec);
    return st;
}

fs::file_time_type XFile::lastWriteTime() const { return fs::last_write_time(path_); }

std::error_code XFile::setLastWriteTime(fs::file_time_type time)
{
    std::error_code ec;
    fs::last_write_time(path_, time, ec);
    return ec;
}

std::error_code XFile::setPermissions(fs::perms perms)
{
    std::error_code ec;
    fs::permissions(path_, perms, fs::perm_options::replace, ec);
    return ec;
}

std::error_code XFile::moveTo(const std::string& newName)
{
    std::error_code ec;
    const fs::path target(newName);
    if ((ec = makeParentDirectories(target)))
        return ec;
    // An open descriptor stays usable, as it belongs to the file and not to its name. path_
    // changes only once the rename has succeeded.
    fs::rename(path_, target, ec);
    if (ec)
        return ec;
    path_ = target;
    return ec;
}

std::error_code XFile::copyTo(const std::string& newName)
{
    std::error_code ec;
    flush();
    const fs::path target(newName);
    if ((ec = makeParentDirectories(target)))
        return ec;
    // Without further options copy_file does not overwrite: an existing target gives an error.
    fs::copy_file(path_, target, ec);
    return ec;
}

std::error_code XFile::remove()
{
    close();
    std::error_code ec;
    // Removing a file that does not exist is no error. path_ is kept, so create() can make the
    // file again.
    fs::remove(path_, ec);
    return ec;
}

} // namespace xstd
