// INI texts through the reader; every tree it makes is written and read
// back, and must come back as the same tree (keys, kinds and texts), or be
// refused by the writer with an error. Writing the tree read back gives the
// same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "XException.h"
#include "XIniDecoder.h"

namespace {

using xstd::XKVNode;
using xstd::XKVNodeType;

bool same(const XKVNode& a, const XKVNode& b)
{
    if (a.type() != b.type())
        return false;
    if (a.type() == XKVNodeType::Object) {
        if (a.keys() != b.keys())
            return false;
        for (const auto& kv : *a.object()) {
            if (!same(kv.second, b.object()->at(kv.first)))
                return false;
        }
        return true;
    }
    if (a.type() == XKVNodeType::Array)
        return false;  // the writer refuses arrays
    return a.toString() == b.toString();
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
        xstd::XIniDecoder::decode(tree, input);
    } catch (const std::runtime_error&) {
        return 0;
    } catch (const xstd::XExceptionItems&) {
        return 0;
    }
    for (uint64_t indent : {0u, 2u}) {
        std::string text;
        try {
            text = tree.toIni(indent);
        } catch (const std::runtime_error&) {
            return 0;  // refused: a tree the format cannot hold
        }
        XKVNode back;
        try {
            xstd::XIniDecoder::decode(back, xstd::XString(text));
        } catch (const std::exception& e) {
            fault(e.what(), text);
        } catch (const xstd::XExceptionItems& e) {
            fault(e.toString().c_str(), text);
        }
        if (!same(tree, back))
            fault("the tree read back differs", text);
        if (back.toIni(indent) != text)
            fault("the tree read back writes another text", text);
    }
    return 0;
}
