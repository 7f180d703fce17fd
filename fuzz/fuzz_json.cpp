// JSON texts through the reader; every tree it makes is written and read
// back, and must come back as the same tree (a number written as a whole
// number may come back as an Int of the same value), or be refused by the
// writer with an error. Writing the tree read back gives the same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "XException.h"
#include "XJsonDecoder.h"

namespace {

using xstd::XKVNode;
using xstd::XKVNodeType;

bool isNumber(const XKVNode& n) { return n.type() == XKVNodeType::Int || n.type() == XKVNodeType::Float; }

bool same(const XKVNode& a, const XKVNode& b)
{
    if (isNumber(a) && isNumber(b) && a.type() != b.type())
        return a.toDouble() == b.toDouble();
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case XKVNodeType::Array:
        if (a.size() != b.size())
            return false;
        for (uint64_t i = 0; i < a.size(); ++i) {
            if (!same(a.at(static_cast<int64_t>(i)), b.at(static_cast<int64_t>(i))))
                return false;
        }
        return true;
    case XKVNodeType::Object:
        if (a.keys() != b.keys())
            return false;
        for (const auto& kv : *a.object()) {
            if (!same(kv.second, b.object()->at(kv.first)))
                return false;
        }
        return true;
    case XKVNodeType::Float: return a.toDouble() == b.toDouble();
    default: return a.toString() == b.toString();
    }
}

[[noreturn]] void fault(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s\n--- written text ---\n%s\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const xstd::XString input(std::string(reinterpret_cast<const char*>(data), size));
    XKVNode tree;
    try {
        xstd::XJsonDecoder::decode(tree, input);
    } catch (const std::runtime_error&) {
        return 0;
    } catch (const xstd::XExceptionItems&) {
        return 0;
    }
    for (uint64_t indent : {0u, 4u}) {
        std::string text;
        try {
            text = tree.toJson(0, indent);
        } catch (const std::runtime_error&) {
            return 0;  // refused: a value JSON cannot hold
        }
        XKVNode back;
        try {
            xstd::XJsonDecoder::decode(back, xstd::XString(text));
        } catch (const std::exception& e) {
            fault(e.what(), text);
        } catch (const xstd::XExceptionItems& e) {
            fault(e.toString().c_str(), text);
        }
        if (!same(tree, back))
            fault("the tree read back differs", text);
        if (back.toJson(0, indent) != text)
            fault("the tree read back writes another text", text);
    }
    return 0;
}
