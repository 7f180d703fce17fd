// The value handle's storage: pooled kind blocks, construction, copies,
// moves, assignment and setters.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "HugeLimbs.h"
#include "HugeVarBool.h"
#include "HugeVarData.h"
#include "HugeVarFloat.h"
#include "HugeVarFunc.h"
#include "HugeVarString.h"
#include "HugeVariant.h"
#include "value_test_util.h"

using huge::HugeVariant;

namespace {

// The block a handle's kind lives in: its header's count is the pool size class.
uint64_t blockUnits(const HugeVariant& h)
{
    // dynamic_cast to const void* yields the address of the whole object, whichever base the
    // pointer names, and that is where the block starts. The handle must hold a kind: for an empty
    // one the cast gives null and there is no header to read.
    const uint64_t* block = reinterpret_cast<const uint64_t*>(dynamic_cast<const void*>(h.kind()));
    return huge::limbHeader(block)->count;
}

// A callable whose copies throw, to fail a kind's construction.
struct ThrowOnCopy
{
    // Needed because declaring the copy constructor suppresses the implicit default one.
    ThrowOnCopy() = default;
    ThrowOnCopy(const ThrowOnCopy&) { throw std::runtime_error("copy failed"); }
    // Declared so that a temporary can be wrapped in a std::function without a copy. Without it
    // the rvalue would bind to the throwing copy constructor, and the test would fail while
    // setting up.
    ThrowOnCopy(ThrowOnCopy&&) noexcept = default;
    HugeVariant operator()(const HugeVariant*, int) const { return HugeVariant(); }
};

}  // namespace

TEST(VariantStorage, KindsLiveInBlocksSizedToThem)
{
    // The handle is a single pointer, so all payload has to live in the block.
    EXPECT_EQ(sizeof(HugeVariant), sizeof(void*));
    const HugeVariant b(true), f(2.5), s("abc"), d(valuetest::bytes({1})), fn([](const HugeVariant*, int) {
        return HugeVariant();
    });
    EXPECT_EQ(blockUnits(b), HugeVariant::kindUnits<huge::HugeVarBool>());
    EXPECT_EQ(blockUnits(f), HugeVariant::kindUnits<huge::HugeVarFloat>());
    EXPECT_EQ(blockUnits(s), HugeVariant::kindUnits<huge::HugeVarString>());
    EXPECT_EQ(blockUnits(d), HugeVariant::kindUnits<huge::HugeVarData>());
    EXPECT_EQ(blockUnits(fn), HugeVariant::kindUnits<huge::HugeVarFunc>());
    // Copies, moves and conversions take blocks of the same size for the same kind.
    EXPECT_EQ(blockUnits(b.copy()), blockUnits(b));
    // Converting to the type the value already has still builds a kind, even for false, which is
    // not treated as null.
    EXPECT_EQ(blockUnits(HugeVariant(false).asType(huge::VT_BOOL)), blockUnits(b));
    EXPECT_EQ(blockUnits(f.copy()), blockUnits(f));
    EXPECT_EQ(blockUnits(s.copy()), blockUnits(s));
    EXPECT_EQ(blockUnits(d.copy()), blockUnits(d));
    EXPECT_EQ(blockUnits(fn.copy()), blockUnits(fn));
}

TEST(VariantStorage, ReleasedBlocksGoBackToThePool)
{
    const uint64_t units = HugeVariant::kindUnits<huge::HugeVarString>();
    // Other tests may have left blocks in the pool, so counts are compared with this starting
    // value and not with fixed numbers.
    const size_t before = huge::hugeLimbPool.freeCount(units);
    {
        HugeVariant s("some text");
        EXPECT_EQ(huge::hugeLimbPool.freeCount(units), before ? before - 1 : 0) << "a free block is reused";
    }
    // With 3 free blocks at the start, the count falls to 2 while s lives and returns to 3. With
    // none, s takes a new block and its release leaves 1, hence the max.
    EXPECT_EQ(huge::hugeLimbPool.freeCount(units), std::max<size_t>(before, 1));
    HugeVariant x("again");
    // This is the free count while x holds its block, so clear must raise it by exactly one.
    const size_t inUse = huge::hugeLimbPool.freeCount(units);
    x.clear();
    EXPECT_EQ(huge::hugeLimbPool.freeCount(units), inUse + 1);
    EXPECT_EQ(x.kind(), nullptr);
}

TEST(VariantStorage, FailedConstructionReturnsTheBlock)
{
    const uint64_t units = HugeVariant::kindUnits<huge::HugeVarFunc>();
    // Warming the pool makes the starting count at least 1, so a block lost in the failed
    // construction shows as a lower count.
    HugeVariant warm(HugeVariant::Function([](const HugeVariant*, int) { return HugeVariant(); }));
    warm.clear();  // one block of that size is free now
    const size_t before = huge::hugeLimbPool.freeCount(units);
    // Braces are needed: with parentheses this would declare a function named bad. The temporary
    // is moved in, so the first copy, and with it the throw, happens when a handle copies bad.
    const HugeVariant::Function bad{ThrowOnCopy()};
    // Braces matter here too, since HugeVariant(bad) as a statement would declare a new, empty
    // variable called bad and throw nothing.
    EXPECT_THROW_TEXT(HugeVariant{bad}, "copy failed");
    EXPECT_EQ(huge::hugeLimbPool.freeCount(units), before);
    // A failing setter leaves the handle as it was.
    HugeVariant h(1.5);
    // The old value can only survive if it is not given up before the new callable has been
    // copied.
    EXPECT_THROW_TEXT(h.setFunc(bad), "copy failed");
    EXPECT_EQ(h.asDouble(), 1.5);
    EXPECT_EQ(huge::hugeLimbPool.freeCount(units), before);
}

TEST(VariantStorage, NullActingSourcesCopyToNull)
{
    // Each of these holds a kind whose payload is empty. The braces around the temporaries keep
    // the declarations from being read as functions.
    const HugeVariant emptyString(""), emptyData{std::vector<uint8_t>()}, emptyFunc{HugeVariant::Function()},
        emptyFloat = HugeVariant::make<huge::HugeVarFloat>(), emptyInteger{huge::HugeInteger()};
    for (const HugeVariant* h : {&emptyString, &emptyData, &emptyFunc, &emptyFloat, &emptyInteger}) {
        // The point of the loop: the kind pointer is set, yet the handle answers as null, and
        // copying or converting it drops the kind altogether.
        ASSERT_NE(h->kind(), nullptr);
        EXPECT_TRUE(h->isNull());
        EXPECT_EQ(h->typeId(), huge::VT_NULL);
        EXPECT_EQ(h->typeName(), "null");
        EXPECT_EQ(h->valuePtr(), nullptr);
        EXPECT_EQ(h->sizeOf(), 0u);
        // With no effective type, the base class HugeVar is reported, the same answer as for a
        // handle without a kind.
        EXPECT_TRUE(h->typeInfo() == typeid(huge::HugeVar));
        EXPECT_FALSE(h->isCellRangeType());
        EXPECT_TRUE(h->isZero());
        const HugeVariant c(*h);
        EXPECT_EQ(c.kind(), nullptr);
        EXPECT_EQ(c.typeName(), "null");
        EXPECT_EQ(h->copy().kind(), nullptr);
        EXPECT_TRUE(h->asType(huge::VT_STRING).kind() == nullptr);
    }
    EXPECT_EQ(emptyString.kind()->typeName(), "string") << "the kind keeps its own name";
    const HugeVariant null;
    EXPECT_TRUE(null.typeInfo() == typeid(huge::HugeVar));
    EXPECT_FALSE(null.isCellRangeType());
    EXPECT_FALSE(null.isRef());
    EXPECT_FALSE(null.isNegative());
    EXPECT_EQ(null.refTarget(), nullptr);
    HugeVariant s("");
    s.clear();
    EXPECT_EQ(s.kind(), nullptr);
}

TEST(VariantStorage, MovesPassTheBlock)
{
    HugeVariant a("text");
    // The address is kept to show that a move hands over the same kind object and does not build
    // an equal one.
    const huge::HugeVar* k = a.kind();
    HugeVariant b(std::move(a));
    EXPECT_EQ(a.kind(), nullptr);
    EXPECT_EQ(b.kind(), k);
    HugeVariant c;
    c = std::move(b);
    EXPECT_EQ(c.kind(), k);
    EXPECT_EQ(b.kind(), nullptr);
    HugeVariant n;
    HugeVariant m(std::move(n));
    EXPECT_EQ(m.kind(), nullptr);
    // The named reference hides the self-move from the compiler, which may otherwise warn about
    // it.
    HugeVariant& self = c;
    c = std::move(self);
    EXPECT_EQ(c.asString_(), "text") << "self move-assignment keeps the value";
}

TEST(VariantStorage, CopiesAreIndependent)
{
    HugeVariant a("abc");
    HugeVariant b(a);
    EXPECT_NE(a.kind(), b.kind());
    b.setString("xyz");
    EXPECT_EQ(a.asString_(), "abc");
    HugeVariant c;
    c = a;
    EXPECT_EQ(c.asString_(), "abc");
    // Self-assignment would lose the text if the old kind were released before the source was
    // read.
    HugeVariant& self = c;
    c = self;
    EXPECT_EQ(c.asString_(), "abc");
    // Kind objects: the const form copies, the rvalue form moves.
    huge::HugeVarString kindObject{xstd::XString("kind")};
    // The cast selects the const overload, and the source keeping its text proves that it was
    // copied.
    HugeVariant k1(static_cast<const huge::HugeVar&>(kindObject));
    EXPECT_EQ(kindObject.text(), "kind");
    HugeVariant k2(std::move(kindObject));
    EXPECT_EQ(k2.asString_(), "kind");
    EXPECT_TRUE(kindObject.text().empty());
    huge::HugeVarString other{xstd::XString("assigned")};
    k1 = static_cast<const huge::HugeVar&>(other);
    EXPECT_EQ(k1.asString_(), "assigned");
    EXPECT_EQ(other.text(), "assigned");
    k1 = std::move(other);
    EXPECT_TRUE(other.text().empty());
}

TEST(VariantStorage, ConstructorsAndSetters)
{
    std::string s = "taken";
    HugeVariant taken(std::move(s));
    EXPECT_EQ(taken.asString_(), "taken");
    xstd::XString xs("xs");
    HugeVariant fromX(std::move(xs));
    EXPECT_TRUE(xs.empty());
    // The cast picks the C string constructor; a bare nullptr would also fit other pointer
    // parameters, such as the one taking a HugeVariant*.
    EXPECT_EQ(HugeVariant(static_cast<const char*>(nullptr)).typeName(), "null");
    EXPECT_EQ(HugeVariant(1.25).asFloat_().precision(), 1);

    // One handle is reused throughout, so each setter also has to replace a kind left by the one
    // before, often of another type.
    HugeVariant h;
    h.setBool(true);
    EXPECT_EQ(h.typeName(), "boolean");
    h.setDouble(0.5);
    EXPECT_EQ(h.asDouble(), 0.5);
    h.setFloat(huge::HugeFloat(3.0, 2));
    EXPECT_EQ(h.asFloat_().precision(), 2);
    h.setFloat(h.asFloat_());
    EXPECT_EQ(h.asDouble(), 3.0);
    h.setString("str");
    EXPECT_EQ(h.asString_(), "str");
    // A setter given the handle's own payload reads it before replacing it.
    h.setString(h.asString_());
    EXPECT_EQ(h.asString_(), "str");
    h.setFunc([](const HugeVariant*, int) { return HugeVariant(7.0); });
    EXPECT_EQ(h.exec(nullptr, 0).asDouble(), 7.0);
    h.setFunc(h.asFunc_());
    EXPECT_EQ(h.exec(nullptr, 0).asDouble(), 7.0);
}

