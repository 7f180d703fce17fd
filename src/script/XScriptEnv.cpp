/*
 * Resolves external names against one static table, which the constructor fills through initVars.
 * getExtend parses the operand's bytes and lower-cases the name before its lookup. setVar, getVar
 * and removeVar use the name as given, so an entry stored with upper-case ASCII letters is out of
 * getExtend's reach.
 */
#include "XScriptEnv.h"

#include "XScriptLE.h"

namespace huge {

XScriptEnv_base::VarTable& XScriptEnv_base::vars = *new XScriptEnv_base::VarTable;
uint64_t XScriptEnv_base::s_unsteady = 0;

XScriptEnv_base::XScriptEnv_base() { initVars(); }

HugeVariant XScriptEnv_base::getExtend(XScriptExtendData& data)
{
    const uint8_t* p = data.data();
    const size_t n = data.size();
    if (n == 0 || p[0] != 1)
        return HugeVariant();
    // A tag-1 payload: u8 1, u16 length, the name.
    if (n < 3)
        return HugeVariant();
    const size_t len = le::get16(p + 1);
    // n is at least 3 here, so n - 3 cannot wrap; for n = 5, length 2 fits and 3 gives null.
    if (len > n - 3)
        return HugeVariant();
    data.cursor = static_cast<uint32_t>(3 + len);
    const char* name = reinterpret_cast<const char*>(p + 3);

    // Names are short: the lower-cased key usually fits the string's own
    // buffer, so the lookup does not allocate.
    std::string key(name, len);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    auto it = vars.find(key);
    if (it == vars.end())
        return HugeVariant(std::string(name, len));
    // The map entry stays in place while others come and go, but not past removeVar of this name.
    return HugeVariant(&it->second);
}

HugeVariant& XScriptEnv_base::setVar(const std::string& name, const HugeVariant& value)
{
    auto it = vars.find(name);
    if (it == vars.end())
        it = vars.emplace(xstd::XString(name), HugeVariant()).first;
    it->second = value;
    return it->second;
}

HugeVariant* XScriptEnv_base::getVar(const std::string& name)
{
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : &it->second;
}

void XScriptEnv_base::removeVar(const std::string& name)
{
    auto it = vars.find(name);
    if (it != vars.end())
        vars.erase(it);
}

// The copy uses the same static table, so later setVar calls show through it.
std::shared_ptr<XScriptEnv> XScriptEnv_base::share() const { return std::make_shared<XScriptEnv_base>(*this); }

}  // namespace huge
