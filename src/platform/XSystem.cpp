// Linux implementation of the code-page conversions, the system queries,
// file identities and signal settings.

#include "XSystem.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iconv.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace xstd {

namespace {

// Wraps Linux calls so that callers get plain strings and booleans. The four text converters share
// one iconv routine that works on raw bytes and throws on failure. The queries for program, host,
// user and variable answer an empty string instead, the file checks answer false, and the two
// working-folder functions let std::filesystem throw. Nothing is cached, so a later call sees a
// changed environment or folder.
const char kLocalCodePage[] = "CP936";

// Converts `size` bytes with iconv from one encoding to another; any
// conversion failure (bad input or an unrepresentable character) throws.
std::string iconvConvert(const char* to, const char* from, const char* data, size_t size)
{
    // Empty text returns before iconv_open, so it converts even where the C library lacks the
    // encoding.
    if (size == 0)
        return std::string();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::range_error("bad conversion");
    std::string out;
    // At least 20 bytes (one input byte gives 1 * 4 + 16), so a pass always has room to advance; a
    // result that outgrows the buffer is collected over several passes.
    std::vector<char> buf(size * 4 + 16);
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    bool ok = true;
    while (inLeft > 0) {
        char* o = buf.data();
        size_t oLeft = buf.size();
        size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf.data(), buf.size() - oLeft);
        // E2BIG only means the buffer is full: iconv has moved in and inLeft past what it
        // converted, so the loop goes on from there. A character cut off at the end of the input
        // (EINVAL) fails like an invalid one (EILSEQ).
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // Flush any shift state.
        char* o = buf.data();
        size_t oLeft = buf.size();
        if (iconv(cd, nullptr, nullptr, &o, &oLeft) == static_cast<size_t>(-1))
            ok = false;
        out.append(buf.data(), buf.size() - oLeft);
    }
    // Closed before the throw below, so that a failed conversion does not leak the descriptor.
    iconv_close(cd);
    if (!ok)
        throw std::range_error("bad conversion");
    return out;
}

// strerror_r comes in a GNU form (returns the text) and an XSI form (fills
// the buffer); these overloads take whichever the C library declares.
[[maybe_unused]] const char* errorMessage(int rc, const char* buf)
{
    return rc == 0 ? buf : "Unknown error";
}
[[maybe_unused]] const char* errorMessage(const char* text, const char*) { return text; }

} // namespace

std::string wideToLocal(const std::wstring& wide)
{
    return iconvConvert(kLocalCodePage, "WCHAR_T", reinterpret_cast<const char*>(wide.data()),
                        wide.size() * sizeof(wchar_t));
}

std::wstring localToWide(const std::string& local)
{
    // iconv delivers bytes, which are copied into wide characters: with a 4-byte wchar_t, 8 bytes
    // become 2 characters.
    std::string bytes = iconvConvert("WCHAR_T", kLocalCodePage, local.data(), local.size());
    std::wstring r(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(&r[0], bytes.data(), r.size() * sizeof(wchar_t));
    return r;
}

std::string utf8ToLocal(const std::string& utf8)
{
    return iconvConvert(kLocalCodePage, "UTF-8", utf8.data(), utf8.size());
}

std::string localToUtf8(const std::string& local)
{
    return iconvConvert("UTF-8", kLocalCodePage, local.data(), local.size());
}

std::string errnoText()
{
    // Saved first, as the calls below may change errno.
    int err = errno;
    char buf[1023] = {};
    const char* msg = errorMessage(strerror_r(err, buf, sizeof buf), buf);
    char text[4095];
    std::snprintf(text, sizeof text, "(ErrNo: %d): %s", err, msg);
    return text;
}

std::string currentPath() { return std::filesystem::current_path().string(); }

void setCurrentPath(const std::string& path) { std::filesystem::current_path(std::filesystem::path(path)); }

std::string modulePath()
{
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return std::string();
        // readlink cuts a long path silently and adds no terminator. A result that fills the
        // buffer may be cut, so it is read again at twice the size; only a shorter one is known to
        // be whole.
        if (static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string appDir()
{
    std::string p = modulePath();
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(0, slash);
}

std::string computerName()
{
    // One zero byte stays out of gethostname's reach, because a truncated name may come back
    // unterminated.
    char buf[HOST_NAME_MAX + 1] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return std::string();
    return buf;
}

namespace {

// The password-database entry of the effective user, read into buf; null
// when there is none.
passwd* ownEntry(passwd& pw, std::vector<char>& buf)
{
    // The entry's strings point into buf, so the caller must keep both pw and buf alive while
    // using the result. The size is only a hint: ERANGE doubles it until it reaches 1 MiB, after
    // which the lookup gives null.
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    buf.resize(hint > 0 ? static_cast<size_t>(hint) : 16384);
    for (;;) {
        passwd* found = nullptr;
        int rc = getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found);
        if (rc == ERANGE && buf.size() < (1u << 20)) {
            buf.resize(buf.size() * 2);
            continue;
        }
        return rc == 0 ? found : nullptr;
    }
}

} // namespace

std::string userName()
{
    passwd pw;
    std::vector<char> buf;
    passwd* found = ownEntry(pw, buf);
    return found && found->pw_name ? std::string(found->pw_name) : std::string();
}

std::string getEnv(std::string name)
{
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
}

std::string userDataDir()
{
    std::string dir = getEnv("APPDATA");
    if (!dir.empty())
        return dir;
    dir = getEnv("XDG_DATA_HOME");
    if (!dir.empty() && dir[0] == '/')
        return dir;
    // An empty HOME counts as unset, since getEnv answers "" for both.
    std::string home = getEnv("HOME");
    if (home.empty()) {
        passwd pw;
        std::vector<char> buf;
        passwd* found = ownEntry(pw, buf);
        if (found && found->pw_dir)
            home = found->pw_dir;
    }
    return home + "/.local/share";
}

bool fileIdentity(const std::string& path, XFileIdentity& identity)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    identity.device = uint64_t(st.st_dev);
    identity.inode = uint64_t(st.st_ino);
    identity.links = uint64_t(st.st_nlink);
    return true;
}

bool isSameFile(const std::string& a, const std::string& b)
{
    XFileIdentity ia, ib;
    // Both lookups must succeed before the comparison: two default identities are all zeros and
    // would compare equal.
    return fileIdentity(a, ia) && fileIdentity(b, ib) && ia.sameFile(ib);
}

void ignoreFileSizeSignal()
{
    // An ignored signal stays ignored across execve, so programs started later inherit this
    // setting.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace xstd
