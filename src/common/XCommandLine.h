#pragma once
// The program name and the options of an argument vector.
//
//   name=value   value under name (the name: a letter or '_', then letters,
//                digits, '_' and '-')
//   -n=value     value under -n (dashes are part of the name)
//   -n value     value under -n, when value is not itself an option
//   -n           "" under -n, when last or followed by an option
//   word         "1" under word
//
// A name given again collects its values in order.

#include "XString.h"

#include <map>
#include <utility>
#include <vector>

namespace xstd {

class XCommandLine
{
public:
    XString programName;
    std::map<XString, std::vector<XString>> options;

    // Throws std::runtime_error "Less than one parameter" for an empty vector.
    XCommandLine& parse(int argc, char** argv);
    // (false, first value) for a stored name; (true, "") otherwise.
    std::pair<bool, XString> get(const XString& name) const;
    bool has(const XString& name) const { return options.count(name) != 0; }
    // One line per name in byte order: "name = value" or `name = ["v1", "v2"]`.
    XString toString() const;
};

} // namespace xstd
