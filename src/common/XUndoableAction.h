#pragma once
// Undoable actions and the bounded undo/redo stack that records and runs them.
//
// The stack keeps two rings of owned actions: done actions (undo ring) and
// undone actions (redo ring). The saved state of the document is a save
// marker (XActionSave) inside that history; isModified() answers whether the
// newest done entry is that marker. Listeners hear of every step, also of
// one that fails: a push, undo or redo that raises tells them first (with
// the kind of step it tried; the stack's own state says where the history
// stands), so that a page marks itself changed whatever the step left.
//
// A failing action and a refused one differ: a failing action (an error
// value, a stop) may have changed things and stays recorded, so that undo
// restores them; a refused one (refused() after its do_ raised) has put
// everything back itself, and the stack records no step for it.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace xstd {

class XAction
{
public:
    // 1 marks a save marker; every other action has 0.
    uint32_t kind = 0;

    virtual ~XAction() = default;
    virtual XAction& do_() = 0;
};

class XUndoableAction : public XAction
{
public:
    XUndoableAction& do_() override = 0;
    virtual XUndoableAction& undo_() = 0;
    virtual XUndoableAction& redo_() = 0;
    // Reverts a partly performed edit after a failure.
    virtual XUndoableAction& rollback_() = 0;
    virtual XUndoableAction* self() { return this; }
    // Whether the stack may roll the action back after a standard exception.
    virtual bool rollbackOnError() { return true; }
    // Asked after do_ raised: the action refused its edit and left
    // everything as it found it, so it is no step of the history.
    virtual bool refused() const { return false; }
    // Runs before each step of the stack (do_, undo_, redo_) and may raise:
    // the step is then not taken, the history stays as it was (a pushed
    // action becomes the failed one) and the report goes on. For work the
    // edit needs done first that changes nothing the edit records.
    virtual void prepare_() {}
};

enum class XUndoableActionType : uint8_t { done = 1, undone = 2, redone = 3, rolledBack = 4 };

class XUndoableActions;
using XUndoableListener = std::function<void(XUndoableActions&, XUndoableAction*, XUndoableActionType)>;

class XUndoableActions
{
public:
    // Both rings get `capacity` slots (at least 2, room for a marker beside an action).
    explicit XUndoableActions(uint32_t capacity);
    virtual ~XUndoableActions();

    XUndoableActions(const XUndoableActions&) = delete;
    XUndoableActions& operator=(const XUndoableActions&) = delete;

    // Records the action (the stack takes ownership) and runs it. A failure
    // leaves it recorded, except that a standard exception (not an error
    // report) rolls it back when it allows that, and that an action which
    // refused its edit is taken back out: the history is as it was before
    // the push, the undone actions and the oldest done one of a full ring
    // included, and the action is kept as the failed one. Every failure
    // leaves as an error report with an item of category "action", after
    // the listeners heard "done" (or "rolledBack": rolled back or refused).
    XUndoableAction* do_(XUndoableAction* action);
    // Undoes the newest done action; nullptr when there is none. When the
    // action's undo_ fails, the history is left exactly as it was, the
    // listeners hear "undone" and the error goes on unchanged.
    XUndoableAction* undo_();
    // Redoes the newest undone action; nullptr when there is none, or when
    // the action refused itself whole (it stays to be redone and the
    // listeners hear "undone"). A failure is told to the listeners
    // ("redone", or "rolledBack" when it was rolled back) before it goes on.
    XUndoableAction* redo_();
    // Rolls back the newest done action and keeps it as the failed action.
    XUndoableAction* rollback_();

    void save();
    void clear();
    bool isModified() const;
    bool canUndo() const;
    bool canRedo() const;

    // Register by inserting a pointer to a callable that outlives the registration.
    std::set<XUndoableListener*>& listeners() { return listenerSet_; }
    void notify(XUndoableAction* action, XUndoableActionType type);

    XUndoableAction* pushUndo(XUndoableAction* action);
    XUndoableAction* pushRedo(XUndoableAction* action);
    bool popUndo();
    bool popRedo();
    XUndoableAction* topUndo() const;
    XUndoableAction* topRedo() const;
    uint32_t undoCount() const;
    uint32_t redoCount() const;

    // The action rolled back or refused last (owned by the stack), or nullptr.
    XUndoableAction* failedAction() const { return failed_; }
    uint32_t capacity() const { return static_cast<uint32_t>(undoRing_.size()); }

    // Changes the capacity (at least 10), keeping the newest entries of both
    // rings that fit; older ones are deleted.
    void resize(uint32_t capacity);

private:
    using Ring = std::vector<XUndoableAction*>;
    // What a push displaces, set aside while its action runs: the undone
    // actions and the oldest done one of a full ring.
    struct Displaced
    {
        Ring redo;
        uint32_t redoPos = 0;
        XUndoableAction* oldest = nullptr;
    };

    static uint32_t next(const Ring& ring, uint32_t p) { return p + 1 == ring.size() ? 0 : p + 1; }
    static uint32_t prev(const Ring& ring, uint32_t p) { return p == 0 ? static_cast<uint32_t>(ring.size()) - 1 : p - 1; }
    static bool isSave(const XUndoableAction* a) { return a && a->kind == 1; }

    XUndoableAction* push(Ring& ring, uint32_t& pos, XUndoableAction* action);
    void removeSave(Ring& ring, uint32_t& pos);
    void clearRing(Ring& ring, uint32_t& pos);
    static bool canWalk(const Ring& ring, uint32_t pos);
    static uint32_t count(const Ring& ring, uint32_t pos);
    static std::vector<XUndoableAction*> newest(Ring& ring, uint32_t pos, uint32_t n);
    bool pop(Ring& ring, uint32_t& pos);
    bool rollbackAfterError(XUndoableAction* action);
    // The action's prepare_; raised, its report goes on with the stack's
    // item, and a pushed action (`pushed`) becomes the failed one.
    void prepare(XUndoableAction* action, bool pushed);
    Displaced displace(XUndoableAction* action);
    static void drop(Displaced& displaced);
    bool takeBackRefused(XUndoableAction* action, Displaced& displaced);
    void notifyFailed(XUndoableAction* action, XUndoableActionType type) noexcept;

    Ring undoRing_;
    Ring redoRing_;
    std::set<XUndoableListener*> listenerSet_;
    XUndoableAction* failed_ = nullptr;
    uint32_t undoPos_ = 0;
    uint32_t redoPos_ = 0;
};

} // namespace xstd

// The save marker: an action that changes nothing.
class XActionSave : public xstd::XUndoableAction
{
public:
    XActionSave() { kind = 1; }
    XActionSave& do_() override { return *this; }
    XActionSave& undo_() override { return *this; }
    XActionSave& redo_() override { return *this; }
    XActionSave& rollback_() override { return *this; }
};
