#pragma once
// A string holding a file name or a path, with questions about its parts.
// Both '/' and '\' separate folders; where the last separator matters, the
// last '/' wins when there is any, otherwise the last '\'. Only the absolute
// forms touch the file system.

#include "XString.h"

namespace xstd {

class XFileName : public XString
{
public:
    using XString::XString;
    XFileName() = default;
    XFileName(const XString& s) : XString(s) {}
    XFileName(XString&& s) noexcept : XString(std::move(s)) {}
    XFileName(const XFileName&) = default;
    XFileName(XFileName&&) noexcept = default;
    XFileName& operator=(const XFileName&) = default;
    XFileName& operator=(XFileName&&) noexcept = default;
    ~XFileName() override = default;

    // Acceptable as a single file name: 2 to 255 bytes, no white space but
    // inner spaces, none of \ / : * ? " < > |, and no '.' at the end.
    bool isValid() const;
    // "C:" for "C:\x" (up to the last ':'), "/" or "\" for a text starting
    // with one, otherwise "".
    XString root() const;
    // The text before the last separator; "" when there is none.
    XFileName path() const;
    // The text after the last separator; without its extension when
    // withExt is false.
    XFileName name(bool withExt = true) const;
    // From the name's last '.' to its end; "" when the name has no '.'.
    XFileName ext() const;
    // The extension replaced by `newExt` ('.' added in front when missing);
    // an empty newExt removes it.
    XFileName changeExt(const std::string& newExt) const;
    // Resolved against the working folder; raises
    // std::filesystem::filesystem_error when that is impossible.
    XFileName absolute() const;
    XFileName& makeAbsolute();
    bool isSame(const XFileName& other) const;

private:
    size_t lastSeparator() const;
};

} // namespace xstd
