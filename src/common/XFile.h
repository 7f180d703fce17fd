#pragma once
// A file reached through a POSIX descriptor: block reads and writes at the
// current or a given position, string readers, the size as written so far,
// and the file-system operations on its path. It keeps no buffer of its own.

#include "XString.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace xstd {

class XFile
{
public:
    XFile() = default;
    explicit XFile(const XString& fileName) : path_(std::string(fileName)) {}
    ~XFile() { close(); }

    // The object owns its descriptor: it moves but does not copy.
    XFile(const XFile&) = delete;
    XFile& operator=(const XFile&) = delete;
    XFile(XFile&& o) noexcept;
    XFile& operator=(XFile&& o) noexcept;

    bool isOpen() const { return fd_ != -1; }
    // Opens the path with open(2) flags (O_RDONLY, O_RDWR | O_CREAT, ...;
    // the descriptor is always close-on-exec); nothing happens when the file
    // is open already. O_CREAT creates the missing parent folders first.
    // Throws std::system_error "(ErrNo: n): message" (its code the errno)
    // when the system refuses.
    XFile& open(int flags);
    // Opens the path for reading only when it names a regular file (through
    // links): a FIFO, a device or a folder in its place throws
    // std::runtime_error "not a regular file" at once, without waiting for a
    // writer or reading without end. The test is made on the descriptor
    // opened, so nothing swapped in after it is read.
    XFile& openRegular();
    // Closes an open file, takes the new name and opens it.
    XFile& open(const XString& fileName, int flags);
    // Opens read-write, creating the file and its folders; answers isOpen().
    bool create();
    // True when closed now or already. A refusal answers false; the
    // descriptor is released all the same, as close(2) does on Linux.
    bool close();
    bool flush() { return true; }

    const std::filesystem::path& path() const { return path_; }
    int descriptor() const { return fd_; }

    // Positions are byte offsets; -1 when the system refuses (or the file is closed).
    int64_t tell() const;
    int64_t seek(int64_t position);
    // origin: 0 start, 1 current position, 2 end.
    int64_t seek(int64_t offset, int origin);
    int64_t seekSet(int64_t offset) { return seek(offset, 0); }
    int64_t seekCur(int64_t offset) { return seek(offset, 1); }
    int64_t seekEnd(int64_t offset) { return seek(offset, 2); }
    // At the end, or the position cannot be told.
    bool eof() const;
    // While open: the size seen at opening, raised by writes past it. While
    // closed: the file system's size (throws std::filesystem::filesystem_error).
    int64_t size() const;
    int64_t length() const { return size(); }
    int64_t updateSize(int64_t position = -1);

    // Writes and reads: position -1 means the current one, any other is
    // sought from the start first. They answer the byte count moved and
    // stop at the first system call that moves nothing; 0 or "" when closed.
    int64_t write(const void* bytes, int64_t length, int64_t position = -1);
    int64_t write(const XString& text, int64_t position = -1) { return write(text.data(), int64_t(text.size()), position); }
    int64_t write(const std::vector<uint8_t>& bytes, int64_t position = -1) { return write(bytes.data(), int64_t(bytes.size()), position); }
    int64_t write(const std::vector<char>& bytes, int64_t position = -1) { return write(bytes.data(), int64_t(bytes.size()), position); }

    int64_t read(void* buffer, int64_t length, int64_t position = -1);
    // The target holds exactly the bytes read afterwards.
    int64_t read(std::vector<uint8_t>& bytes, int64_t length, int64_t position = -1);
    int64_t read(std::vector<char>& bytes, int64_t length, int64_t position = -1);
    int64_t read(XString& text, int64_t length, int64_t position = -1);

    XString readString(int64_t length, int64_t position = -1);
    // The bytes up to the delimiter, which is consumed but not returned; the
    // rest of the file when the delimiter does not come.
    XString readUntil(char delimiter);
    // Up to the next line feed; a carriage return before it stays.
    XString readLine() { return readUntil('\n'); }
    XString readRest();
    XString readAll();

    // File-system operations on the path; the object need not be open.
    bool exists() const;
    std::filesystem::file_status status() const;
    std::filesystem::file_time_type lastWriteTime() const;
    std::error_code setLastWriteTime(std::filesystem::file_time_type time);
    std::error_code setPermissions(std::filesystem::perms perms);
    // Renames (replacing a file at the new name), creating missing folders;
    // the object then names the new path. An open descriptor stays open.
    std::error_code moveTo(const std::string& newName);
    // Copies to a new name (an existing file there is an error), creating missing folders.
    std::error_code copyTo(const std::string& newName);
    // Closes and removes the file; a missing file is no error.
    std::error_code remove();

    // Replaces the file at `name` with the pieces, one after the other, as one
    // step: they go to a new file "<name>.XXXXXX" beside it, which is flushed
    // to disk and renamed over the name, so that a failure or a kill at any
    // point leaves the old file as it was (at worst with that temporary file
    // beside it). A name that is a symbolic link is written where the link
    // leads, unless `refuseLink`: the link is then left alone and the write
    // fails. A new file gets the permissions the umask allows, a replaced
    // one keeps its own. Answers "" on success, else why it failed in the
    // system's words ("No space left on device"). It touches no state of the
    // process (not even the umask), so any thread may call it.
    static std::string replaceWhole(const std::string& name, const std::vector<std::string_view>& pieces,
                                    bool refuseLink);
    // The same for pieces of bytes.
    static std::string replaceWhole(const std::string& name, const std::vector<std::vector<uint8_t>>& pieces,
                                    bool refuseLink);

    // The file a chain of symbolic links from `name` ends at (the name
    // itself when it is none; a dangling link's target as it is spelt): the
    // file a write through the links reaches. "" with errno ELOOP for a
    // chain too long to be one a user made.
    static std::string linkTarget(const std::string& name);

    XString pathText() const { return XString(path_.string()); }
    XString fileName() const { return XString(path_.filename().string()); }
    XString extension() const { return XString(path_.extension().string()); }
    XString relativePath() const { return XString(path_.relative_path().string()); }
    XString absolutePath() const { return XString(std::filesystem::absolute(path_).string()); }
    XString parentPath() const { return XString(std::filesystem::absolute(path_).parent_path().string()); }
    XString rootName() const { return XString(std::filesystem::absolute(path_).root_name().string()); }
    XString rootPath() const { return XString(std::filesystem::absolute(path_).root_path().string()); }

private:
    XString readPieces(size_t piece);

    std::filesystem::path path_;
    int fd_ = -1;
    int64_t size_ = 0;
};

} // namespace xstd
