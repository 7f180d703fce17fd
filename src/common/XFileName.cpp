// File-name parts and the absolute form.

#include "XFileName.h"

#include <filesystem>

namespace xstd {

size_t XFileName::lastSeparator() const
{
    size_t slash = rfind('/');
    return slash != npos ? slash : rfind('\\');
}

namespace {

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isForbidden(unsigned char c)
{
    switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return false;
    }
}

} // namespace

bool XFileName::isValid() const
{
    // At least two bytes; the first and last are no white space and none of
    // the forbidden characters, the last also no '.'; inner bytes may be a
    // plain space but no other white space. Bytes from 0x80 pass.
    if (size() < 2 || size() > 255)
        return false;
    for (size_t i = 0; i < size(); ++i) {
        unsigned char c = static_cast<unsigned char>((*this)[i]);
        if (isForbidden(c))
            return false;
        bool inner = i > 0 && i + 1 < size();
        if (isSpace(c) && !(inner && c == ' '))
            return false;
    }
    return back() != '.';
}

XString XFileName::root() const
{
    size_t colon = rfind(':');
    if (colon != npos)
        return XString(data(), colon + 1);
    if (!empty() && (front() == '/' || front() == '\\'))
        return XString(1, front());
    return XString();
}

XFileName XFileName::path() const
{
    size_t sep = lastSeparator();
    return sep == npos ? XFileName() : XFileName(data(), sep);
}

XFileName XFileName::name(bool withExt) const
{
    size_t sep = lastSeparator();
    XFileName n = sep == npos ? *this : XFileName(data() + sep + 1, size() - sep - 1);
    if (!withExt) {
        size_t dot = n.rfind('.');
        if (dot != npos)
            n.erase(dot);
    }
    return n;
}

XFileName XFileName::ext() const
{
    XFileName n = name(true);
    size_t dot = n.rfind('.');
    return dot == npos ? XFileName() : XFileName(n.data() + dot, n.size() - dot);
}

XFileName XFileName::changeExt(const std::string& newExt) const
{
    std::string e = newExt;
    if (!e.empty() && e[0] != '.')
        e.insert(e.begin(), '.');
    XFileName r(*this);
    r.erase(r.size() - ext().size());
    r += e;
    return r;
}

XFileName XFileName::absolute() const
{
    // Paths are UTF-8 bytes on Linux, handed to the file system as they are.
    return XFileName(std::filesystem::absolute(std::filesystem::path(static_cast<const std::string&>(*this))).string());
}

XFileName& XFileName::makeAbsolute()
{
    XFileName a = absolute();
    swap(a);
    return *this;
}

bool XFileName::isSame(const XFileName& other) const { return absolute() == other.absolute(); }

} // namespace xstd
