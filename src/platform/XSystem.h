#pragma once
// The operating-system layer: code-page conversions and the system queries
// (working folder, program path, computer and user names, environment).
// Names that come from the system are UTF-8 on Linux and are returned as
// UTF-8; the code-page 936 (GBK) converters are library functions that do
// not touch the process locale.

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

} // namespace xstd
