#include "XCommandLine.h"

#include <stdexcept>

namespace xstd {

namespace {

bool isNameByte(char c)
{
    return c == '_' || c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of a leading "name=" in a, or 0. The name is one byte that is a
// letter or '_' (or also '-' when dashes may lead), then letters, digits, '_'
// and '-' up to the '='.
size_t assignLength(const std::string& a, bool dashMayLead)
{
    if (a.empty())
        return 0;
    const char c = a[0];
    const bool first = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (dashMayLead && c == '-');
    if (!first)
        return 0;
    size_t i = 1;
    while (i < a.size() && isNameByte(a[i]))
        ++i;
    return i < a.size() && a[i] == '=' ? i + 1 : 0;
}

} // namespace

XCommandLine& XCommandLine::parse(int argc, char** argv)
{
    if (argc <= 0 || !argv)
        throw std::runtime_error("Less than one parameter");
    programName = XString(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i] ? argv[i] : "";
        const bool dashed = !a.empty() && a[0] == '-';
        const size_t n = assignLength(a, dashed);
        if (n) {
            options[XString(a.substr(0, n - 1))].emplace_back(a.substr(n));
            continue;
        }
        if (!dashed) {
            options[XString(a)].emplace_back("1");
            continue;
        }
        // A dashed name takes the next argument as its value unless that is an option itself.
        const std::string b = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
        const bool bIsOption = !b.empty() && (b[0] == '-' || assignLength(b, true) != 0);
        if (bIsOption) {
            options[XString(a)].emplace_back("");
        } else {
            options[XString(a)].emplace_back(b);
            ++i;
        }
    }
    return *this;
}

std::pair<bool, XString> XCommandLine::get(const XString& name) const
{
    auto it = options.find(name);
    if (it == options.end() || it->second.empty())
        return {true, XString()};
    return {false, it->second.front()};
}

XString XCommandLine::toString() const
{
    std::string out;
    for (const auto& [name, values] : options) {
        if (!out.empty())
            out += '\n';
        out += name + " = ";
        if (values.size() == 1) {
            out += values.front();
        } else if (values.size() > 1) {
            out += '[';
            for (size_t i = 0; i < values.size(); ++i) {
                if (i)
                    out += ", ";
                out += '"' + values[i] + '"';
            }
            out += ']';
        }
    }
    return XString(std::move(out));
}

} // namespace xstd
