#include "XCommandLine.h"

#include <regex>
#include <stdexcept>

namespace xstd {

namespace {

const std::regex& plainAssign()
{
    static const std::regex re("^[_a-zA-Z][_\\-0-9a-zA-Z]*=", std::regex::ECMAScript);
    return re;
}

const std::regex& dashedAssign()
{
    static const std::regex re("^[_\\-a-zA-Z][_\\-0-9a-zA-Z]*=", std::regex::ECMAScript);
    return re;
}

// The length of the "name=" prefix that re matches at the start of a, or 0.
size_t assignLength(const std::string& a, const std::regex& re)
{
    std::smatch m;
    return std::regex_search(a, m, re) ? size_t(m.length(0)) : 0;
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
        const size_t n = assignLength(a, dashed ? dashedAssign() : plainAssign());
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
        const bool bIsOption = !b.empty() && (b[0] == '-' || assignLength(b, dashedAssign()) != 0);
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
