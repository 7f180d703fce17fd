#pragma once
// The operating-system layer: code-page conversions, the system queries
// (working folder, program path, computer and user names, environment), the
// identity of a file, and the process's own signal settings.
// Names that come from the system are UTF-8 on Linux and are returned as
// UTF-8; the code-page 936 (GBK) converters are library functions that do
// not touch the process locale.

#include <cstdint>
#include <string>

namespace xstd {

// ---- code pages ----------------------------------------------------------------
// Conversions to and from code page 936. Wide text is std::wstring, whose
// wchar_t holds one Unicode code point on Linux. A text that cannot be converted
// (malformed input, or a character the target cannot hold) raises
// std::range_error "bad conversion"; nothing is written half-way.
std::string wideToLocal(const std::wstring& wide);
std::wstring localToWide(const std::string& local);
std::string utf8ToLocal(const std::string& utf8);
std::string localToUtf8(const std::string& local);

// ---- error text ------------------------------------------------------------------
// "(ErrNo: %d): %s" with the current errno and its message.
std::string errnoText();

// ---- system queries ----------------------------------------------------------------
// The working folder; raises std::filesystem::filesystem_error on failure.
std::string currentPath();
void setCurrentPath(const std::string& path);
// Full path of the running executable ("" when it cannot be read).
std::string modulePath();
// The executable's folder: modulePath() up to its last '/', which is left out.
std::string appDir();
// "" when the system call fails.
std::string computerName();
std::string userName();
// The variable's value; "" when it is not set.
std::string getEnv(std::string name);
// The per-user data folder: $APPDATA when it is set (tests redirect it
// there), else $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share (the home folder from the password database when HOME
// is unset). Nothing is created.
std::string userDataDir();

// ---- files -----------------------------------------------------------------------
// What a file is, whatever name reaches it: two names (hard links, or paths
// through symbolic links) of one file have one device and inode.
struct XFileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t links = 0; // how many names (hard links) the file has

    bool sameFile(const XFileIdentity& o) const { return device == o.device && inode == o.inode; }
};
// The identity of the file the path names, symbolic links followed; false
// when it names nothing or cannot be examined.
bool fileIdentity(const std::string& path, XFileIdentity& identity);
// Both paths name one existing file.
bool isSameFile(const std::string& a, const std::string& b);

// ---- signals ---------------------------------------------------------------------
// A write past the file size limit (RLIMIT_FSIZE) then fails with EFBIG, as
// one on a full disk does, instead of ending the process with SIGXFSZ: the
// program reports such a failure and tries again, and would otherwise end
// with the user's unsaved pages. Process-wide; start-up calls it once.
void ignoreFileSizeSignal();

} // namespace xstd
