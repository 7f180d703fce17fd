#include "XUndoableAction.h"

#include "XException.h"

#include <algorithm>

namespace xstd {

XUndoableActions::XUndoableActions(uint32_t capacity)
    : undoRing_(std::max<uint32_t>(capacity, 2), nullptr), redoRing_(std::max<uint32_t>(capacity, 2), nullptr)
{
}

XUndoableActions::~XUndoableActions()
{
    clear();
}

// ---- rings ----------------------------------------------------------------------

XUndoableAction* XUndoableActions::push(Ring& ring, uint32_t& pos, XUndoableAction* action)
{
    if (isSave(action))
        removeSave(ring, pos);
    delete ring[pos]; // the oldest entry of a full ring
    ring[pos] = action;
    pos = next(ring, pos);
    return action;
}

// Deletes the ring's save marker and closes the gap: the newer entries move
// one slot back and the position follows them.
void XUndoableActions::removeSave(Ring& ring, uint32_t& pos)
{
    const uint32_t top = prev(ring, pos);
    uint32_t s = top;
    for (size_t i = 0; i < ring.size(); ++i, s = prev(ring, s)) {
        if (!ring[s])
            return;
        if (isSave(ring[s])) {
            delete ring[s];
            for (uint32_t cur = s; cur != top; cur = next(ring, cur))
                ring[cur] = ring[next(ring, cur)];
            ring[top] = nullptr;
            pos = top;
            return;
        }
    }
}

void XUndoableActions::clearRing(Ring& ring, uint32_t& pos)
{
    for (auto& a : ring) {
        delete a;
        a = nullptr;
    }
    pos = 0;
}

bool XUndoableActions::canWalk(const Ring& ring, uint32_t pos)
{
    uint32_t s = prev(ring, pos);
    for (size_t i = 0; i < ring.size(); ++i, s = prev(ring, s)) {
        if (!ring[s])
            return false;
        if (!isSave(ring[s]))
            return true;
    }
    return false;
}

uint32_t XUndoableActions::count(const Ring& ring, uint32_t pos)
{
    uint32_t n = 0;
    uint32_t s = prev(ring, pos);
    for (size_t i = 0; i < ring.size() && ring[s]; ++i, s = prev(ring, s))
        ++n;
    return n;
}

bool XUndoableActions::pop(Ring& ring, uint32_t& pos)
{
    pos = prev(ring, pos);
    delete ring[pos];
    ring[pos] = nullptr;
    return true;
}

XUndoableAction* XUndoableActions::pushUndo(XUndoableAction* action) { return push(undoRing_, undoPos_, action); }
XUndoableAction* XUndoableActions::pushRedo(XUndoableAction* action) { return push(redoRing_, redoPos_, action); }
bool XUndoableActions::popUndo() { return pop(undoRing_, undoPos_); }
bool XUndoableActions::popRedo() { return pop(redoRing_, redoPos_); }
XUndoableAction* XUndoableActions::topUndo() const { return undoRing_[prev(undoRing_, undoPos_)]; }
XUndoableAction* XUndoableActions::topRedo() const { return redoRing_[prev(redoRing_, redoPos_)]; }
uint32_t XUndoableActions::undoCount() const { return count(undoRing_, undoPos_); }
uint32_t XUndoableActions::redoCount() const { return count(redoRing_, redoPos_); }
bool XUndoableActions::canUndo() const { return canWalk(undoRing_, undoPos_); }
bool XUndoableActions::canRedo() const { return canWalk(redoRing_, redoPos_); }
bool XUndoableActions::isModified() const { return !isSave(topUndo()); }

void XUndoableActions::clear()
{
    clearRing(undoRing_, undoPos_);
    clearRing(redoRing_, redoPos_);
    delete failed_;
    failed_ = nullptr;
}

void XUndoableActions::notify(XUndoableAction* action, XUndoableActionType type)
{
    // A copy, so that a listener that unregisters itself does not upset the walk.
    const std::set<XUndoableListener*> listeners = listenerSet_;
    for (XUndoableListener* l : listeners)
        (*l)(*this, action, type);
}

// ---- operations ------------------------------------------------------------------

void XUndoableActions::prepare(XUndoableAction* action, bool pushed)
{
    const auto fail = [&] {
        if (!pushed)
            return;
        delete failed_;
        failed_ = action;
        notifyFailed(action, XUndoableActionType::rolledBack);
    };
    try {
        action->prepare_();
    } catch (XExceptionItems& e) {
        fail();
        throw e.append(XExceptionItem(XSOURCE_LOCATION, "action").setMess("XUndoableActions do Error"));
    } catch (std::exception& ex) {
        fail();
        XExceptionItems e;
        throw e.append(XExceptionItem(XSOURCE_LOCATION, "action").setMess(ex.what()));
    }
}

XUndoableAction* XUndoableActions::do_(XUndoableAction* action)
{
    prepare(action, true);
    Displaced displaced = displace(action);
    try {
        pushUndo(action);
        XUndoableAction& done = action->do_();
        drop(displaced);
        notify(action, XUndoableActionType::done);
        return &done;
    } catch (XExceptionItems& e) {
        // The action stays recorded: undo restores what it saved. It may
        // have changed cells, so the listeners hear of it like of a success.
        if (!takeBackRefused(action, displaced)) {
            drop(displaced);
            notifyFailed(action, XUndoableActionType::done);
        }
        throw e.append(XExceptionItem(XSOURCE_LOCATION, "action").setMess("XUndoableActions do Error"));
    } catch (std::exception& ex) {
        if (!takeBackRefused(action, displaced)) {
            drop(displaced);
            if (!rollbackAfterError(action))
                notifyFailed(action, XUndoableActionType::done);
        }
        XExceptionItems e;
        throw e.append(XExceptionItem(XSOURCE_LOCATION, "action").setMess(ex.what()));
    }
}

// Takes out what pushing the action would delete (a save marker deletes
// only the redo ring's marker, and never refuses): the undone actions and
// the oldest entry of a full undo ring.
XUndoableActions::Displaced XUndoableActions::displace(XUndoableAction* action)
{
    Displaced d;
    if (isSave(action)) {
        removeSave(redoRing_, redoPos_); // undone edits stay redoable across a save
        return d;
    }
    d.redo.assign(redoRing_.size(), nullptr);
    d.redo.swap(redoRing_);
    d.redoPos = redoPos_;
    redoPos_ = 0;
    d.oldest = undoRing_[undoPos_];
    undoRing_[undoPos_] = nullptr;
    return d;
}

// The push stands: what it displaced goes for good.
void XUndoableActions::drop(Displaced& d)
{
    for (XUndoableAction*& a : d.redo) {
        delete a;
        a = nullptr;
    }
    delete d.oldest;
    d.oldest = nullptr;
}

// A refused action leaves the history as it was before its push; the stack
// keeps it as the failed action, so that its caller may still ask it what
// it touched, and the listeners hear "rolledBack".
bool XUndoableActions::takeBackRefused(XUndoableAction* action, Displaced& d)
{
    if (!action->refused() || isSave(action) || topUndo() != action)
        return false;
    undoPos_ = prev(undoRing_, undoPos_);
    undoRing_[undoPos_] = d.oldest;
    d.oldest = nullptr;
    clearRing(redoRing_, redoPos_);
    redoRing_.swap(d.redo);
    redoPos_ = d.redoPos;
    delete failed_;
    failed_ = action;
    notifyFailed(action, XUndoableActionType::rolledBack);
    return true;
}

XUndoableAction* XUndoableActions::undo_()
{
    const uint32_t p = prev(undoRing_, undoPos_);
    XUndoableAction* top = undoRing_[p];
    if (!top)
        return nullptr;
    XUndoableAction* marker = nullptr;
    uint32_t slot = p;
    if (isSave(top)) {
        slot = prev(undoRing_, p);
        if (!undoRing_[slot])
            return nullptr; // only the marker: nothing to undo
        marker = top;
    }
    XUndoableAction* action = undoRing_[slot];
    prepare(action, false);

    // The action runs first: when its undo_ fails, nothing of the history has
    // moved yet, so the action stays undoable and the marker stays where it was.
    // The listeners still hear of the attempt: it may have changed cells.
    XUndoableAction* undone = nullptr;
    try {
        undone = &action->undo_();
    } catch (...) {
        notifyFailed(action, XUndoableActionType::undone);
        throw;
    }

    if (marker) {
        // A marker above the action goes to the redo ring beneath it.
        undoRing_[p] = nullptr;
        undoPos_ = p;
        pushRedo(marker);
        notify(marker, XUndoableActionType::undone);
    }
    undoRing_[slot] = nullptr;
    undoPos_ = slot;
    pushRedo(action);
    notify(action, XUndoableActionType::undone);
    return undone;
}

XUndoableAction* XUndoableActions::redo_()
{
    const uint32_t q = prev(redoRing_, redoPos_);
    XUndoableAction* action = redoRing_[q];
    if (!action)
        return nullptr;
    prepare(action, false);
    redoRing_[q] = nullptr;
    redoPos_ = q;
    try {
        pushUndo(action);
        XUndoableAction& redone = action->redo_();
        if (action->refused() && topUndo() == action) {
            // Refused whole (a stop before it wrote): it put back what it
            // had changed and stays to be redone.
            undoPos_ = prev(undoRing_, undoPos_);
            undoRing_[undoPos_] = nullptr;
            pushRedo(action);
            notify(action, XUndoableActionType::undone);
            return nullptr;
        }
        notify(action, XUndoableActionType::redone);
        const uint32_t m = prev(redoRing_, redoPos_);
        if (isSave(redoRing_[m])) {
            XUndoableAction* marker = redoRing_[m];
            redoRing_[m] = nullptr;
            redoPos_ = m;
            pushUndo(marker);
            notify(marker, XUndoableActionType::redone);
        }
        return &redone;
    } catch (XExceptionItems& e) {
        if (!rollbackAfterError(action))
            notifyFailed(action, XUndoableActionType::redone);
        throw e.append(XExceptionItem(XSOURCE_LOCATION, "action").setMess("XUndoableActions do Error"));
    } catch (std::exception& ex) {
        if (!rollbackAfterError(action))
            notifyFailed(action, XUndoableActionType::redone);
        XExceptionItems e;
        throw e.append(XExceptionItem(XSOURCE_LOCATION, "action").setMess(ex.what()));
    }
}

// Rolls back an action that just failed when it allows that and is still the
// newest done action; answers whether it did (the listeners then heard
// "rolledBack"). A failing rollback leaves it recorded; the caller goes on
// to report the original error.
bool XUndoableActions::rollbackAfterError(XUndoableAction* action)
{
    if (!action->rollbackOnError() || topUndo() != action)
        return false;
    try {
        return rollback_() == action;
    } catch (...) {
        return false;
    }
}

// The failure's own report is what the caller must see: a listener that
// fails while it hears of the failure does not replace it.
void XUndoableActions::notifyFailed(XUndoableAction* action, XUndoableActionType type) noexcept
{
    try {
        notify(action, type);
    } catch (...) {
    }
}

XUndoableAction* XUndoableActions::rollback_()
{
    const uint32_t p = prev(undoRing_, undoPos_);
    delete failed_;
    failed_ = nullptr;
    XUndoableAction* action = undoRing_[p];
    if (!action) {
        undoPos_ = p;
        return nullptr;
    }
    action->rollback_(); // a failure here leaves the action recorded on top
    undoPos_ = p;
    clearRing(redoRing_, redoPos_);
    undoRing_[p] = nullptr;
    failed_ = action;
    notify(action, XUndoableActionType::rolledBack);
    return action;
}

void XUndoableActions::save()
{
    do_(new XActionSave());
}

// The newest n entries of a ring, oldest first; every other entry is deleted.
std::vector<XUndoableAction*> XUndoableActions::newest(Ring& ring, uint32_t pos, uint32_t n)
{
    std::vector<XUndoableAction*> kept;
    uint32_t s = prev(ring, pos);
    for (uint32_t i = 0; i < n && ring[s]; ++i, s = prev(ring, s)) {
        kept.push_back(ring[s]);
        ring[s] = nullptr;
    }
    for (auto& a : ring) {
        delete a;
        a = nullptr;
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

void XUndoableActions::resize(uint32_t capacity)
{
    capacity = std::max<uint32_t>(capacity, 10);
    auto refill = [capacity](Ring& ring, uint32_t& pos, const std::vector<XUndoableAction*>& kept) {
        ring.assign(capacity, nullptr);
        // The kept entries fill the last slots; the next push wraps to slot 0.
        std::copy(kept.begin(), kept.end(), ring.end() - static_cast<std::ptrdiff_t>(kept.size()));
        pos = 0;
    };
    const auto undoKept = newest(undoRing_, undoPos_, capacity);
    const auto redoKept = newest(redoRing_, redoPos_, capacity);
    refill(undoRing_, undoPos_, undoKept);
    refill(redoRing_, redoPos_, redoKept);
}

} // namespace xstd
