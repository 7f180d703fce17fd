// The undo/redo stack: save marker, capacity, failures and listeners.

#include "XException.h"
#include "XUndoableAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using xstd::XExceptionItem;
using xstd::XExceptionItems;
using xstd::XUndoableAction;
using xstd::XUndoableActions;
using xstd::XUndoableActionType;

namespace {

// Journal shared by the test actions: every call and every destruction.
struct Journal {
    // Entries read as a verb and a name, such as "undo B", in the order of the calls.
    std::vector<std::string> calls;
    std::vector<std::string> deleted;
};

// The two failures differ in what is thrown: report raises an XExceptionItems, runtime a
// std::runtime_error. The stack treats them differently, so many tests run both.
enum class Fail { none, report, runtime };

// An action that edits nothing: it journals what the stack asks of it and fails where a test has
// set a flag. Its destructor writes to the journal too, so the journal must outlive the action.
class TestAction : public XUndoableAction
{
public:
    TestAction(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
    ~TestAction() override { j_.deleted.push_back(name_); }

    TestAction& do_() override { return run("do", failDo); }
    TestAction& undo_() override { return run("undo", failUndo); }
    TestAction& redo_() override { return run("redo", failRedo); }
    // Never fails, and is journalled apart from run() because no flag belongs to it.
    TestAction& rollback_() override
    {
        j_.calls.push_back("rollback " + name_);
        return *this;
    }
    bool rollbackOnError() override { return allowRollback; }
    bool refused() const override { return refuses; }
    // Journalled only when it is set to fail, so the call lists of the other tests stay free of
    // "prepare" entries.
    void prepare_() override
    {
        if (failPrepare != Fail::none)
            run("prepare", failPrepare);
    }

    Fail failDo = Fail::none;
    Fail failUndo = Fail::none; // fails once, then behaves
    Fail failRedo = Fail::none;
    bool allowRollback = true;
    bool refuses = false; // its failing do_ put everything back
    Fail failPrepare = Fail::none;

private:
    // Takes the flag by reference so that it can reset it. The call is journalled before anything
    // is thrown, so a failed call still appears in the list.
    TestAction& run(const char* what, Fail& f)
    {
        j_.calls.push_back(std::string(what) + " " + name_);
        // Copied first, because the reset below would otherwise wipe out the failure that is about
        // to be raised.
        const Fail now = f;
        // Only undo heals itself after one failure, which lets a test repeat the same undo and see
        // it succeed.
        if (std::string(what) == "undo")
            f = Fail::none;
        if (now == Fail::report) {
            XExceptionItems e;
            // The action's own item comes first in the report; the tests expect the stack to add a
            // second one after it.
            throw e.append(XExceptionItem(XSOURCE_LOCATION, "cell").setMess(name_ + " failed"));
        }
        if (now == Fail::runtime)
            throw std::runtime_error(name_ + " broke");
        return *this;
    }

    Journal& j_;
    std::string name_;
};

struct Fixture : ::testing::Test {
    // Must stay declared before the stack: members are destroyed in reverse order, and an action
    // deleted along with the stack still writes its name here.
    Journal j;
    // The capacity of 50 is what the tests with 50 and 51 actions count on.
    XUndoableActions stack{50};
    std::vector<std::pair<std::string, XUndoableActionType>> events;
    // Records each event under a readable name. An action of kind 1 is the save marker, which the
    // stack makes itself and which is therefore not in names. The action is dereferenced, so this
    // listener cannot take a null one.
    xstd::XUndoableListener listener = [this](XUndoableActions& s, XUndoableAction* a, XUndoableActionType t) {
        EXPECT_EQ(&s, &stack);
        events.emplace_back(a->kind == 1 ? "save" : nameOf(a), t);
    };

    // The set keeps the address and not a copy, so a listener has to be erased before it goes out
    // of scope.
    void SetUp() override { stack.listeners().insert(&listener); }

    // Returns a raw pointer that the test hands to the stack with do_(); from then on the stack
    // decides when it is deleted. The name is noted here so that later lookups need not touch the
    // action.
    TestAction* make(const std::string& name)
    {
        auto* a = new TestAction(j, name);
        names.emplace_back(a, name);
        return a;
    }
    TestAction* doAction(const std::string& name)
    {
        TestAction* a = make(name);
        EXPECT_EQ(stack.do_(a), a);
        return a;
    }
    // Compares addresses and never dereferences the pointer, so it also works for an action that
    // is already deleted.
    std::string nameOf(const XUndoableAction* a) const
    {
        // newest first: a freed action's address may come back for a new one
        for (auto n = names.rbegin(); n != names.rend(); ++n)
            if (n->first == a)
                return n->second;
        return "?";
    }
    // Gives an empty string for an empty history and "save" for the marker, so a test can compare
    // with one plain text.
    std::string top() const
    {
        const XUndoableAction* t = stack.topUndo();
        return !t ? "" : t->kind == 1 ? "save" : nameOf(t);
    }
    std::string topRedo() const
    {
        const XUndoableAction* t = stack.topRedo();
        return !t ? "" : t->kind == 1 ? "save" : nameOf(t);
    }

    std::vector<std::pair<const XUndoableAction*, std::string>> names;
};

using UndoStack = Fixture;

} // namespace

TEST_F(UndoStack, NewStackHasNothingToUndoOrRedo)
{
    EXPECT_EQ(stack.undo_(), nullptr);
    EXPECT_EQ(stack.redo_(), nullptr);
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    // A stack without a save marker on top counts as modified, even when it is empty.
    EXPECT_TRUE(stack.isModified());

    // an opened document: cleared, then saved
    doAction("A");
    stack.clear();
    EXPECT_EQ(j.deleted, std::vector<std::string>{"A"});
    stack.save();
    // The marker alone is an entry but not a step, so there is nothing to undo.
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(stack.undo_(), nullptr);
    EXPECT_FALSE(stack.isModified());
    EXPECT_EQ(top(), "save");
}

TEST_F(UndoStack, SaveMarkerFollowsUndoAndRedo)
{
    // save, do A, undo: back at the saved state; redo: modified again
    stack.save();
    TestAction* a = doAction("A");
    EXPECT_TRUE(stack.isModified());
    EXPECT_EQ(stack.undo_(), a);
    EXPECT_FALSE(stack.isModified());
    EXPECT_EQ(top(), "save");
    EXPECT_EQ(stack.redo_(), a);
    EXPECT_TRUE(stack.isModified());

    // do B, save, undo: the marker goes beneath B in the redo ring
    TestAction* b = doAction("B");
    stack.save();
    EXPECT_FALSE(stack.isModified());
    // Dropped so that the list below holds the events of this one undo and no earlier ones.
    events.clear();
    EXPECT_EQ(stack.undo_(), b);
    EXPECT_TRUE(stack.isModified());
    EXPECT_EQ(top(), "A");
    EXPECT_EQ(topRedo(), "B");
    // The marker went in first and B on top of it, which makes two entries for one undoable step.
    EXPECT_EQ(stack.redoCount(), 2u);
    const decltype(events) undone = {{"save", XUndoableActionType::undone}, {"B", XUndoableActionType::undone}};
    EXPECT_EQ(events, undone);

    // redo brings B and then the marker back
    events.clear();
    EXPECT_EQ(stack.redo_(), b);
    EXPECT_FALSE(stack.isModified());
    EXPECT_EQ(top(), "save");
    EXPECT_EQ(stack.redoCount(), 0u);
    const decltype(events) redone = {{"B", XUndoableActionType::redone}, {"save", XUndoableActionType::redone}};
    EXPECT_EQ(events, redone);
    EXPECT_EQ(stack.undoCount(), 3u); // A, B, marker: the first marker went with the second save
}

TEST_F(UndoStack, OneMarkerAndOrderKeptAcrossSaves)
{
    stack.save();
    doAction("A");
    doAction("B");
    stack.save();
    // A, B, marker: the first marker is gone and A, B keep their order
    EXPECT_EQ(stack.undoCount(), 3u);
    // Replacing the marker leaves no trace here, since only test actions write to the journal.
    EXPECT_EQ(j.deleted, std::vector<std::string>{});
    EXPECT_EQ(top(), "save");
    // One call steps over the marker and undoes B, so two entries leave the undo ring.
    stack.undo_();
    EXPECT_EQ(top(), "A");
    EXPECT_EQ(j.calls.back(), "undo B");
    stack.undo_();
    // With the first marker gone, nothing lies beneath A.
    EXPECT_EQ(top(), "");
    EXPECT_FALSE(stack.canUndo());

    // saving with undone actions keeps them redoable ...
    stack.save();
    EXPECT_TRUE(stack.canRedo());
    EXPECT_EQ(stack.redoCount(), 2u); // B above A; the old marker went with the new save
    // ... until an ordinary action is done
    doAction("C");
    EXPECT_FALSE(stack.canRedo());
    // B was undone before A, so the deletions follow the order in which the two entered the redo
    // ring.
    EXPECT_EQ(j.deleted, (std::vector<std::string>{"B", "A"}));
}

TEST_F(UndoStack, FullRingDropsTheOldest)
{
    for (int i = 1; i <= 51; ++i)
        doAction("a" + std::to_string(i));
    // The 51st push finds all 50 slots taken and deletes the oldest action.
    EXPECT_EQ(j.deleted, std::vector<std::string>{"a1"});
    EXPECT_EQ(stack.undoCount(), 50u);
    for (int i = 51; i >= 2; --i) {
        ASSERT_TRUE(stack.canUndo()) << i;
        ASSERT_NE(stack.undo_(), nullptr);
        EXPECT_EQ(j.calls.back(), "undo a" + std::to_string(i));
    }
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(stack.undo_(), nullptr);
    EXPECT_EQ(stack.redoCount(), 50u);
}

TEST_F(UndoStack, SaveAfterFiftyActionsOverwritesTheOldest)
{
    stack.save();
    for (int i = 1; i <= 50; ++i)
        doAction("a" + std::to_string(i));
    // The marker and 50 actions make 51 entries, so the push of a50 drops the marker at the
    // bottom.
    EXPECT_TRUE(stack.isModified()); // the marker was overwritten
    stack.save();
    EXPECT_FALSE(stack.isModified());
    // The new marker needs a slot as well, and with no old marker left to replace it costs a1.
    EXPECT_EQ(j.deleted, std::vector<std::string>{"a1"});
    int undone = 0;
    while (stack.undo_())
        ++undone;
    // Of the 50 entries one is the marker; a2 to a50 are the 49 steps.
    EXPECT_EQ(undone, 49);
}

TEST_F(UndoStack, ReportInDoLeavesTheActionOnTop)
{
    doAction("A");
    TestAction* b = make("B");
    b->failDo = Fail::report;
    events.clear();
    try {
        stack.do_(b);
        FAIL() << "nothing thrown";
    } catch (XExceptionItems& e) {
        // The stack adds its own item to the action's report, naming the method that caught it.
        ASSERT_EQ(e.items().size(), 2u);
        EXPECT_EQ(e.items()[0].mess(), "B failed");
        EXPECT_EQ(e.items()[1].type(), "action");
        EXPECT_EQ(e.items()[1].mess(), "XUndoableActions do Error");
        EXPECT_NE(e.items()[1].location().file.find("XUndoableAction"), std::string::npos);
        EXPECT_NE(e.items()[1].location().funcName.find("do_"), std::string::npos);
    }
    // told "done" before the report left: B may have changed what it edits
    const decltype(events) told = {{"B", XUndoableActionType::done}};
    EXPECT_EQ(events, told);
    EXPECT_EQ(top(), "B");
    // B still belongs to the history, so it is not set aside as failed.
    EXPECT_EQ(stack.failedAction(), nullptr);
    EXPECT_EQ(stack.undo_(), b); // undo restores what it saved
    EXPECT_EQ(top(), "A");
}

TEST_F(UndoStack, RuntimeErrorInDoRollsBackWhenAllowed)
{
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        // Both rounds share one stack, so the second has to start from an empty history.
        stack.clear();
        events.clear();
        doAction("A");
        stack.undo_(); // something to redo, which a new action clears anyway
        TestAction* b = make("B");
        b->failDo = Fail::runtime;
        b->allowRollback = allow;
        try {
            stack.do_(b);
            FAIL() << "nothing thrown";
        } catch (XExceptionItems& e) {
            // A runtime error carries no items, so the stack turns it into a report with a single
            // item that holds its text.
            ASSERT_EQ(e.items().size(), 1u);
            EXPECT_EQ(e.items()[0].type(), "action");
            EXPECT_EQ(e.items()[0].mess(), "B broke");
        }
        EXPECT_FALSE(stack.canRedo());
        if (allow) {
            EXPECT_EQ(j.calls.back(), "rollback B");
            EXPECT_EQ(stack.failedAction(), b);
            // A had been undone and was dropped from the redo ring by the new action, so after B's
            // rollback nothing is left.
            EXPECT_EQ(top(), "");
            EXPECT_EQ(events.back(), std::make_pair(std::string("B"), XUndoableActionType::rolledBack));
        } else {
            EXPECT_EQ(j.calls.back(), "do B");
            // The first round left its own B as the failed action, so a null here also shows that
            // it was let go since.
            EXPECT_EQ(stack.failedAction(), nullptr);
            EXPECT_EQ(top(), "B");
            EXPECT_EQ(events.back(), std::make_pair(std::string("B"), XUndoableActionType::done));
        }
    }
}

TEST_F(UndoStack, RefusedActionLeavesTheHistoryAsItWas)
{
    // Whatever it raises, a refused action is no step: the done and undone
    // actions and the saved state stay as they were before its push.
    for (Fail how : {Fail::report, Fail::runtime}) {
        SCOPED_TRACE(how == Fail::report ? "report" : "runtime error");
        stack.clear();
        doAction("A");
        stack.save();
        doAction("B");
        doAction("C");
        stack.undo_();
        events.clear();
        j.calls.clear();
        TestAction* r = make("R");
        r->failDo = how;
        // With this set, the stack must skip the rollback and give back the history it had before
        // the push.
        r->refuses = true;
        try {
            stack.do_(r);
            FAIL() << "nothing thrown";
        } catch (XExceptionItems& e) {
            // Only the last item is checked, because the number of items differs between a report
            // and a runtime error.
            EXPECT_EQ(e.items().back().type(), "action");
        }
        EXPECT_EQ(j.calls, std::vector<std::string>{"do R"}); // not rolled back: it put itself back
        EXPECT_EQ(stack.failedAction(), r);
        const decltype(events) told = {{"R", XUndoableActionType::rolledBack}};
        EXPECT_EQ(events, told);
        EXPECT_EQ(top(), "B");
        // A, the marker and B. C waits in the redo ring, which an accepted push would have
        // cleared.
        EXPECT_EQ(stack.undoCount(), 3u);
        EXPECT_EQ(topRedo(), "C");
        EXPECT_TRUE(stack.canRedo());
        EXPECT_TRUE(stack.isModified());
        EXPECT_EQ(nameOf(stack.undo_()), "B");
        EXPECT_FALSE(stack.isModified()); // the saved state is on top again
        EXPECT_EQ(nameOf(stack.redo_()), "B");
        EXPECT_EQ(nameOf(stack.redo_()), "C");
    }
    // Nothing of it was deleted but the refused action of the first round.
    EXPECT_EQ(std::count(j.deleted.begin(), j.deleted.end(), "R"), 1);
}

TEST_F(UndoStack, ARedoRefusedWholeStaysToBeRedone)
{
    // A redo that put everything back (stopped before it wrote) is no step:
    // the action stays on top of the undone ones, with the save marker where
    // it was, and a later redo makes it.
    doAction("A");
    stack.save();
    TestAction* b = doAction("B");
    stack.undo_();
    events.clear();
    // No failure is set, so redo_() itself returns normally; the stack learns of the refusal by
    // asking refused().
    b->refuses = true;
    // The refusal shows as a null result and not as an exception. Listeners are told "undone",
    // which is the state B is still in.
    EXPECT_EQ(stack.redo_(), nullptr);
    const decltype(events) told = {{"B", XUndoableActionType::undone}};
    EXPECT_EQ(events, told);
    EXPECT_EQ(top(), "save");
    EXPECT_EQ(topRedo(), "B");
    EXPECT_FALSE(stack.isModified());
    b->refuses = false;
    EXPECT_EQ(nameOf(stack.redo_()), "B");
    EXPECT_EQ(top(), "B");
    EXPECT_FALSE(stack.canRedo());
}

TEST_F(UndoStack, AFailingPrepareTakesNoStep)
{
    // Pushed, undone or redone, an action whose preparation raises does not
    // run: the history stays as it was, and a pushed one is the failed one.
    for (Fail how : {Fail::report, Fail::runtime}) {
        SCOPED_TRACE(how == Fail::report ? "report" : "runtime error");
        stack.clear();
        TestAction* a = doAction("A");
        doAction("B");
        stack.save();
        j.calls.clear();
        events.clear();
        TestAction* r = make("R");
        r->failPrepare = how;
        // A is already done, so its flag first matters when it is undone further down.
        a->failPrepare = how;
        // Runs one step and expects an XExceptionItems whichever failure was set, so a runtime
        // error in prepare_() is wrapped even for an undo. An error from undo_() itself passes
        // through unwrapped.
        const auto raises = [](const std::function<void()>& step) {
            try {
                step();
                ADD_FAILURE() << "nothing thrown";
            } catch (XExceptionItems& e) {
                EXPECT_EQ(e.items().back().type(), "action");
            }
        };
        raises([&] { stack.do_(r); });
        EXPECT_EQ(stack.failedAction(), r);
        EXPECT_EQ(events, (decltype(events){{"R", XUndoableActionType::rolledBack}}));
        // This undo also moves the marker off the top, which leaves A as the next one to undo.
        stack.undo_();  // B has nothing to prepare
        raises([&] { stack.undo_(); });
        EXPECT_EQ(top(), "A");
        EXPECT_EQ(topRedo(), "B");
        // Lifted for one undo, so that A reaches the redo ring and its failing preparation can be
        // tried from there as well.
        a->failPrepare = Fail::none;
        EXPECT_EQ(nameOf(stack.undo_()), "A");
        a->failPrepare = how;
        raises([&] { stack.redo_(); });
        EXPECT_EQ(topRedo(), "A");
        // No "do R" and no "redo A": a failed preparation stops the step before the action runs.
        // The successful preparations are not journalled.
        EXPECT_EQ(j.calls, (std::vector<std::string>{"prepare R", "undo B", "prepare A", "undo A", "prepare A"}));
    }
}

// The stack keeps one failed action at a time. Rolling back A takes the place of B and deletes it;
// a further call finds no action, returns null and deletes A.
TEST_F(UndoStack, SecondRollbackDeletesTheFirstFailedAction)
{
    TestAction* a = doAction("A");
    TestAction* b = doAction("B");
    EXPECT_EQ(stack.rollback_(), b);
    EXPECT_EQ(stack.failedAction(), b);
    EXPECT_EQ(j.deleted, std::vector<std::string>{});
    EXPECT_EQ(stack.rollback_(), a);
    EXPECT_EQ(j.deleted, std::vector<std::string>{"B"});
    EXPECT_EQ(stack.failedAction(), a);
    EXPECT_EQ(stack.rollback_(), nullptr);
    EXPECT_EQ(stack.failedAction(), nullptr);
    EXPECT_EQ(j.deleted, (std::vector<std::string>{"B", "A"}));
}

TEST_F(UndoStack, FailedUndoKeepsTheHistory)
{
    doAction("A");
    TestAction* b = doAction("B");
    stack.save(); // marker above B
    b->failUndo = Fail::runtime;
    events.clear();
    // Unlike do_(), undo_() does not wrap a runtime error into a report.
    EXPECT_THROW(stack.undo_(), std::runtime_error); // reaches the caller unchanged
    // The marker above B is not mentioned, because it has not moved: B must be undone before the
    // two change rings.
    const decltype(events) told = {{"B", XUndoableActionType::undone}};
    EXPECT_EQ(events, told);
    EXPECT_EQ(top(), "save");
    EXPECT_FALSE(stack.isModified());
    EXPECT_TRUE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.undoCount(), 3u);

    // the next push does not overwrite B: it is still undoable
    EXPECT_EQ(stack.undo_(), b);
    EXPECT_TRUE(stack.isModified());
    EXPECT_EQ(top(), "A");
    EXPECT_EQ(stack.redo_(), b);
    // The marker came back together with B, just as after an undo without trouble.
    EXPECT_FALSE(stack.isModified());
    EXPECT_TRUE(j.deleted.empty());
}

TEST_F(UndoStack, FailedRedoIsRolledBackAndReported)
{
    TestAction* a = doAction("A");
    stack.undo_();
    a->failRedo = Fail::report;
    try {
        stack.redo_();
        FAIL() << "nothing thrown";
    } catch (XExceptionItems& e) {
        ASSERT_EQ(e.items().size(), 2u);
        // The message says "do" for a redo as well, so the function name is what tells the two
        // apart.
        EXPECT_EQ(e.items()[1].mess(), "XUndoableActions do Error");
        EXPECT_NE(e.items()[1].location().funcName.find("redo_"), std::string::npos);
    }
    // A report in redo_() takes the action out of the history, whereas a report in do_() leaves it
    // on top.
    EXPECT_EQ(stack.failedAction(), a);
    EXPECT_EQ(j.calls.back(), "rollback A");
    EXPECT_FALSE(stack.canRedo());
    EXPECT_FALSE(stack.canUndo());
}

// Every failing step reaches the listeners before its report reaches the
// caller, and they see the stack as the caller will: a page refreshes its
// tab, its undo button and its cache from what they read there.
TEST_F(UndoStack, FailingStepsAreToldBeforeTheirReport)
{
    // One row per failing step: the flags to set, the event to expect, and the state that both the
    // listener and the caller should find afterwards.
    struct Case
    {
        const char* name;
        Fail failDo, failUndo, failRedo;
        bool allowRollback;
        XUndoableActionType told;
        bool canUndo, canRedo, modified;
    };
    using T = XUndoableActionType;
    // Each case starts with a marker at the bottom. If A stays in the history it covers the
    // marker, giving canUndo and modified as true; if it is rolled back the marker is on top again
    // and both are false.
    const Case cases[] = {
        {"report in do", Fail::report, Fail::none, Fail::none, true, T::done, true, false, true},
        {"runtime in do, no rollback", Fail::runtime, Fail::none, Fail::none, false, T::done, true, false, true},
        {"runtime in do, rolled back", Fail::runtime, Fail::none, Fail::none, true, T::rolledBack, false, false, false},
        {"report in undo", Fail::none, Fail::report, Fail::none, true, T::undone, true, false, true},
        {"runtime in undo", Fail::none, Fail::runtime, Fail::none, true, T::undone, true, false, true},
        {"report in redo", Fail::none, Fail::none, Fail::report, true, T::rolledBack, false, false, false},
        {"runtime in redo, no rollback", Fail::none, Fail::none, Fail::runtime, false, T::redone, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stack.clear();
        stack.save();
        TestAction* a = make("A");
        a->failUndo = c.failUndo;
        a->failRedo = c.failRedo;
        a->allowRollback = c.allowRollback;
        // A must first be done, and for a redo also undone, before the step under test can fail.
        // This happens before the watcher is added, so it sees nothing of the preparation.
        if (c.failDo == Fail::none) {
            stack.do_(a);
            if (c.failRedo != Fail::none)
                stack.undo_();
        } else {
            a->failDo = c.failDo;
        }
        // The state is copied inside the callback, because reading it afterwards could not show
        // what the listener found at that moment.
        struct Seen
        {
            XUndoableActionType type;
            bool canUndo, canRedo, modified;
        };
        std::vector<Seen> seen;
        bool reported = false;
        // If the stack told its listeners after the exception had reached the caller, reported
        // would already be true here.
        xstd::XUndoableListener watcher = [&](XUndoableActions& s, XUndoableAction*, XUndoableActionType t) {
            EXPECT_FALSE(reported) << "told after the report";
            seen.push_back({t, s.canUndo(), s.canRedo(), s.isModified()});
        };
        stack.listeners().insert(&watcher);
        try {
            if (c.failDo != Fail::none)
                stack.do_(a);
            else if (c.failUndo != Fail::none)
                stack.undo_();
            else
                stack.redo_();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception&) {
            reported = true;
        }
        // Erased ahead of the assertions: a failing ASSERT returns at once and would leave the
        // address of a dead local in the set.
        stack.listeners().erase(&watcher);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, c.told);
        EXPECT_EQ(seen[0].canUndo, c.canUndo);
        EXPECT_EQ(seen[0].canRedo, c.canRedo);
        EXPECT_EQ(seen[0].modified, c.modified);
        EXPECT_EQ(stack.canUndo(), c.canUndo);
        EXPECT_EQ(stack.isModified(), c.modified);
    }
}

// A listener that fails while it hears of a failure does not hide the
// failure's own report.
TEST_F(UndoStack, FailingListenerKeepsTheFailuresReport)
{
    // Throws on every event, so it also throws while the stack is telling of B's failure.
    xstd::XUndoableListener broken = [](XUndoableActions&, XUndoableAction*, XUndoableActionType) {
        throw std::runtime_error("listener broke");
    };
    stack.listeners().insert(&broken);
    TestAction* b = make("B");
    b->failDo = Fail::report;
    try {
        stack.do_(b);
        FAIL() << "nothing thrown";
    } catch (XExceptionItems& e) {
        // Both items of the original report arrive, and the listener's error does not replace
        // them.
        ASSERT_EQ(e.items().size(), 2u);
        EXPECT_EQ(e.items()[0].mess(), "B failed");
    }
    stack.listeners().erase(&broken);
    EXPECT_EQ(top(), "B");
}

TEST_F(UndoStack, ListenersRunInPointerOrderAndEmptyOnesThrow)
{
    // The fixture's listener reads the action's kind, which would crash on the null action passed
    // below.
    stack.listeners().erase(&listener);
    std::vector<int> order;
    // An array makes the address order certain: element 0 lies before element 1. They are inserted
    // the other way round, so running in insertion order would give 1, 0.
    auto l = std::make_unique<xstd::XUndoableListener[]>(2);
    l[0] = [&](XUndoableActions&, XUndoableAction*, XUndoableActionType) { order.push_back(0); };
    l[1] = [&](XUndoableActions&, XUndoableAction*, XUndoableActionType) { order.push_back(1); };
    stack.listeners().insert(&l[1]);
    stack.listeners().insert(&l[0]);
    stack.notify(nullptr, XUndoableActionType::done);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));

    xstd::XUndoableListener empty;
    stack.listeners().insert(&empty);
    // Calling an empty std::function throws std::bad_function_call, and notify() lets it through.
    EXPECT_THROW(stack.notify(nullptr, XUndoableActionType::done), std::bad_function_call);
    // The set holds addresses of locals, so it is emptied before they are destroyed.
    stack.listeners().clear();
}

TEST_F(UndoStack, ResizeKeepsTheNewestEntries)
{
    for (int i = 1; i <= 30; ++i)
        doAction("a" + std::to_string(i));
    // Leaves 29 done actions and a30 in the redo ring, to show that both rings survive the resize.
    stack.undo_();
    stack.resize(3); // raised to 10
    EXPECT_EQ(stack.capacity(), 10u);
    EXPECT_EQ(stack.undoCount(), 10u);
    EXPECT_EQ(stack.redoCount(), 1u);
    EXPECT_EQ(top(), "a29");
    // The newest 10 of the 29 are a20 to a29, so 29 - 10 = 19 are deleted, oldest first.
    EXPECT_EQ(j.deleted.size(), 19u); // a1 .. a19 did not fit
    EXPECT_EQ(j.deleted.back(), "a19");
    stack.redo_(); // the ring is full again: a20 goes
    EXPECT_EQ(top(), "a30");
    EXPECT_EQ(j.deleted.back(), "a20");
    doAction("b");
    EXPECT_EQ(j.deleted.back(), "a21");
    EXPECT_EQ(stack.undoCount(), 10u);
}

// Random runs on a small ring against a model kept in two plain lists, oldest
// entry first: the rings must wrap, drop and move entries exactly as the lists do.
TEST(UndoStackModel, RandomRunsMatchListModel)
{
    // Small enough that 200 steps wrap and overflow the rings often. The constructor takes 5 as it
    // is, while resize() raises a small value to 10.
    constexpr size_t capacity = 5;
    // A fixed seed gives the same sequence each time, so a reported run and step can be
    // reproduced.
    std::mt19937 rng(31337);
    for (int run = 0; run < 40; ++run) {
        Journal j;
        XUndoableActions stack(capacity);
        std::vector<const XUndoableAction*> undo, redo; // the model; nullptr stands for the marker
        // Adds an entry to a model list as the ring would. An old marker is removed before the
        // size is checked, so a full list of a marker and four actions takes a new marker without
        // losing an action. Otherwise a full list drops its front.
        auto pushModel = [&](std::vector<const XUndoableAction*>& ring, const XUndoableAction* a) {
            if (!a)
                ring.erase(std::remove(ring.begin(), ring.end(), nullptr), ring.end());
            if (ring.size() == capacity)
                ring.erase(ring.begin());
            ring.push_back(a);
        };
        // Turns the stack's marker into the model's null, so results from both sides compare
        // directly.
        auto model = [](const XUndoableAction* a) { return a && a->kind == 1 ? nullptr : a; };

        for (int step = 0; step < 200; ++step) {
            // Values 0 to 3 push, 4 saves, 5 to 7 undo and 8 or 9 redo. About one push in five is
            // refused.
            const unsigned op = rng() % 10;
            if (op < 4 && rng() % 5 == 0) {
                // Refused: the model does not move, even where the ring is full.
                auto* a = new TestAction(j, "refused");
                a->failDo = Fail::report;
                a->refuses = true;
                EXPECT_THROW(stack.do_(a), XExceptionItems);
                EXPECT_EQ(stack.failedAction(), a);
            } else if (op < 4) {
                auto* a = new TestAction(j, "a");
                stack.do_(a);
                // Only an accepted push empties the redo list; the refused branch above leaves
                // both lists alone.
                redo.clear();
                pushModel(undo, a);
            } else if (op == 4) {
                stack.save();
                // The two rings share a single marker, so a save also removes one that an undo had
                // moved to the redo side.
                redo.erase(std::remove(redo.begin(), redo.end(), nullptr), redo.end());
                pushModel(undo, nullptr);
            } else if (op < 8) {
                const bool breakIt = rng() % 4 == 0;
                const XUndoableAction* top = undo.empty() ? nullptr : undo.back();
                // With the marker on top, the action to undo lies just beneath it. For a list that
                // is empty or holds just the marker, the index wraps around, but it is read only
                // when possible is true.
                const size_t at = top ? undo.size() - 1 : undo.size() - 2;
                const bool possible = !undo.empty() && (top || undo.size() >= 2);
                if (possible && breakIt) {
                    // The model keeps const pointers, hence the cast. The flag resets itself on
                    // failure, so a later undo of this action can succeed.
                    static_cast<TestAction*>(const_cast<XUndoableAction*>(undo[at]))->failUndo = Fail::runtime;
                    EXPECT_THROW(stack.undo_(), std::runtime_error); // the model does not move
                } else if (possible) {
                    const XUndoableAction* a = undo[at];
                    EXPECT_EQ(stack.undo_(), a);
                    // The marker moves before the action: undo {a, marker} turns redo into
                    // {marker, a}. A redo then brings back the action first and the marker after
                    // it.
                    if (!top) {
                        undo.pop_back();
                        pushModel(redo, nullptr);
                    }
                    undo.pop_back();
                    pushModel(redo, a);
                } else {
                    EXPECT_EQ(stack.undo_(), nullptr);
                }
            } else {
                if (redo.empty()) {
                    EXPECT_EQ(stack.redo_(), nullptr);
                } else {
                    // This is never the marker, which enters the redo list beneath an action and
                    // leaves it together with that action.
                    const XUndoableAction* a = redo.back();
                    redo.pop_back();
                    EXPECT_EQ(model(stack.redo_()), a);
                    pushModel(undo, a);
                    // A marker that was lying under the redone action follows it, which brings the
                    // saved state back on top.
                    if (!redo.empty() && !redo.back()) {
                        redo.pop_back();
                        pushModel(undo, nullptr);
                    }
                }
            }
            ASSERT_EQ(stack.undoCount(), undo.size()) << "run " << run << " step " << step;
            ASSERT_EQ(stack.redoCount(), redo.size()) << "run " << run << " step " << step;
            ASSERT_EQ(model(stack.topUndo()), undo.empty() ? nullptr : undo.back());
            ASSERT_EQ(model(stack.topRedo()), redo.empty() ? nullptr : redo.back());
            // Saved means exactly that the marker is on top, so an empty history counts as
            // modified.
            ASSERT_EQ(stack.isModified(), undo.empty() || undo.back() != nullptr);
            // Entries alone are not enough, as a lone marker gives a count of 1 and still nothing
            // to undo.
            ASSERT_EQ(stack.canUndo(), std::any_of(undo.begin(), undo.end(), [](auto a) { return a != nullptr; }));
            ASSERT_EQ(stack.canRedo(), std::any_of(redo.begin(), redo.end(), [](auto a) { return a != nullptr; }));
        }
    }
}
