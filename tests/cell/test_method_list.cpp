// The method list against the kinds: a value of each kind, called by every
// name the list holds, answers exactly the names the list gives its kind and
// refuses the others ("is not suport"). The kinds answer only listed names of
// their own (the list is their gate), so this also finds a listed name that
// a kind's dispatch forgot.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "HugeMethodList.h"
#include "HugeVariant.h"
#include "XCellVarRange.h"
#include "cell_test_util.h"

using namespace huge;
using celltest::Page;

namespace {

// A value of each kind, as a cell calculates it (a value held by a variable
// or a temporary is reached through a reference, which answers "value" for
// any kind, so the values are called here as they are); the range refers to
// a cell that holds a boolean, and hands the names it does not own to it.
HugeVariant sample(Page& p, HugeMethodKind kind)
{
    const char* text = "";
    switch (kind) {
    case HugeMethodKind::Int: text = "12"; break;
    case HugeMethodKind::Float: text = "1.5"; break;
    case HugeMethodKind::Complex: text = "imag(1, 2)"; break;
    case HugeMethodKind::Mod: text = "mod(3, 7)"; break;
    case HugeMethodKind::Time: text = "time(2024, 5, 6, 7, 8, 9)"; break;
    case HugeMethodKind::String: text = "\"abc\""; break;
    case HugeMethodKind::Data: text = "\"abc\".data"; break;
    case HugeMethodKind::Bool: text = "true"; break;
    case HugeMethodKind::Function: text = "sin"; break;
    case HugeMethodKind::Closure: text = "[x] x"; break;
    case HugeMethodKind::Range: {
        XCellRangeRef ref;
        EXPECT_TRUE(ref.parse("A1"));
        return XCellVarRange::make(XCellRange(&p.table, nullptr, ref));
    }
    }
    p.put("B1", text);
    return p.cell("B1")->value();
}

std::set<std::string> answered(HugeMethodKind kind)
{
    std::vector<std::string> names = HugeMethodList::names(kind);
    if (kind == HugeMethodKind::Range) {
        const std::vector<std::string> held = HugeMethodList::names(HugeMethodKind::Bool);
        names.insert(names.end(), held.begin(), held.end());
    }
    return std::set<std::string>(names.begin(), names.end());
}

}  // namespace

TEST(MethodList, EveryKindAnswersExactlyItsListedNames)
{
    Page p;
    p.put("A1", "true");
    const std::vector<std::string>& all = HugeMethodList::all();
    ASSERT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "a name listed twice";
    for (HugeMethodKind kind : HugeMethodList::kinds()) {
        const HugeVariant v = sample(p, kind);
        const std::set<std::string> listed = answered(kind);
        for (const std::string& name : all) {
            std::string error;
            try {
                (void)v.callMethod(name, nullptr, 0);
            } catch (const std::exception& e) {
                error = e.what();
            }
            const bool refused = error.find(" is not suport ") != std::string::npos;
            EXPECT_EQ(refused, !listed.count(name)) << HugeMethodList::kindName(kind) << "." << name << ": " << error;
        }
    }
}

TEST(MethodList, NamesEveryKindAndEveryNameOnce)
{
    std::set<std::string> kindNames, own;
    for (HugeMethodKind kind : HugeMethodList::kinds()) {
        EXPECT_TRUE(kindNames.insert(HugeMethodList::kindName(kind)).second);
        for (const std::string& name : HugeMethodList::ownNames(kind)) {
            EXPECT_TRUE(HugeMethodList::owns(kind, name));
            own.insert(name);
            const std::vector<std::string>& base = HugeMethodList::baseNames();
            EXPECT_EQ(std::count(base.begin(), base.end(), name), 0) << name << " is a base name too";
        }
        EXPECT_FALSE(HugeMethodList::owns(kind, "typeName"));
    }
    EXPECT_EQ(kindNames.size(), 11u);
    const std::vector<std::string>& all = HugeMethodList::all();
    EXPECT_EQ(all.size(), own.size() + HugeMethodList::baseNames().size());
}
