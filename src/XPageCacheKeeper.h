#pragma once
// XPageCacheKeeper: keeps the window's pages in the per-user cache while the
// window works, so that a kill loses no edit older than about ten seconds,
// and never holds the window for long.
//
// A round writes every modified page that changed since its last cache
// write, then the list of the tabs. A page's form is made on the window's
// thread in slices of a few milliseconds between events (see
// huge::XCellTableWriter); the bytes go to a worker thread that writes the
// file and flushes it to disk (XWriteQueue); the list goes after the pages
// it names. A page edited while its form is made keeps what was made: the
// rows the edits changed (XPageCacheMark says which) are made again, so a
// file holds the page as it was at one moment, the moment its form was
// finished. An edit whose rows are not known (a structure edit) starts the
// form again; a page whose such edits keep coming faster than its form is
// made is, once its oldest unwritten edit nears the promise, made in one go.
//
// Calculations: the engine turns the event loop while it calculates, and
// rounds go on then. A calculation may change the texts of the page it
// calculates (XCalcState names it) until it ends, cell by cell: the page is
// written once during the calculation as it then stands, since the edit
// that started the calculation must reach the cache too, and again after
// it. A page whose document is being read is passed by. Values are never
// written: they are calculated again when the file is read.
//
// Failures: a page or list that cannot be written is tried again every few
// seconds until it succeeds; the log says why once per reason and says so
// again when the write succeeds. A page whose form grows larger than a
// document holds fails as soon as it does (its form is not made further)
// and is tried again after its next step only.
//
// Timing: a turn every second begins a round when a page's oldest unwritten
// edit is kDelayMs old, when a failed write is due again, or when the
// list's text changed. All of it on the window's thread but the writes.

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "XPageCacheMark.h"

class QTimer;
class XTablePage;
class XWriteQueue;
class norik;
namespace huge {
class XCellTableWriter;
}

class XPageCacheKeeper : public QObject
{
    Q_OBJECT
public:
    // A page's edit goes into a round after this long.
    static constexpr int kDelayMs = 4000;
    // A page whose oldest unwritten edit is this old is made in one go.
    static constexpr int kForceMs = 6000;
    // A failed write is tried again after this long.
    static constexpr int kRetryMs = 3000;
    // The longest slice of form-making between two turns of the event loop.
    static constexpr int kSliceMs = 10;
    // The longest a page's form is made for within one turn while a
    // calculation may change the page (the form cannot be spread over
    // turns then): a larger page waits for the calculation's end.
    static constexpr int kCalcTurnMs = 100;

    explicit XPageCacheKeeper(norik* window);
    ~XPageCacheKeeper() override;

    // The tests' seam: shorter waits and slices (a negative value keeps
    // the program's own; a slice of 0 makes one look at the clock per step).
    void setTimings(int delayMs, int forceMs, int retryMs, int sliceMs);
    // The tests' seam: the largest form written, in bytes (0 keeps the
    // largest block a document holds).
    void setLargestForm(size_t bytes);
    // The tests' seam: the longest form-making within one turn during a
    // calculation of the page (a negative value keeps kCalcTurnMs).
    void setCalcTurnMs(int ms);

    // Starts the turns; stop ends them, drops the round that runs and waits
    // for the writes given (the close, before its own last write).
    void start();
    void stop();
    // Begins a round at once, whatever waited how long (unless one runs).
    void roundNow();
    // A round runs (forms made or files written).
    bool busy() const { return m_round != nullptr; }
    // Waits until no write is under way (the round that runs goes on).
    void waitForWrites();
    // Waits until no write of the file is queued or under way (the writes of
    // other pages' files go on): before the window deletes it itself.
    void waitForWrites(const QString& file);
    // Drops the round that runs and waits for the writes: before the window
    // writes the cache itself.
    void settle();
    // The list text on disk now (written by the window itself).
    void listWritten(const std::string& text);
    // The files the list on disk named when the window read it.
    void listRead(const std::vector<std::string>& files);
    // Whether the list on disk names the cache file. Its number is given to
    // no other page until a list without it is written: a kill before that
    // list would leave the old one naming the other page's file for the
    // page it was written for (a tab just closed, or just saved to its
    // document), which would come back with the other page's cells.
    bool listed(const std::string& file) const { return m_listedFiles.count(file) > 0; }

private:
    struct Job;
    struct Round;

    void turn();
    bool roundDue();
    // Whether the page must be written now (modified, changed since its
    // last write or touched by the running calculation).
    static bool needsWrite(const XTablePage* page);
    // One slice of the round.
    void step();
    void scheduleStep();
    bool startJob(XTablePage* page);
    // The job's page changed since its form was begun in a way that only a
    // new form answers (another file, a document read into it, a
    // calculation that may change its texts).
    bool jobOutdated() const;
    // Tells the job's writer the rows that the edits since its last look
    // changed; false when they are not known and the form begins again.
    bool catchUp();
    void finishJob();
    // The job's form outgrew what a document holds: its page fails now.
    void formTooLarge();
    // The job's form took too long for one turn during a calculation of its
    // page: it is dropped, and the page waits for the calculation's end.
    void waitForCalculation();
    void pageFailed(XTablePage* page, const QString& file, const std::string& why);
    void pageWritten(uint64_t round, const QPointer<XTablePage>& page, const QString& file, uint64_t edits,
                     uint64_t serial, XPageCacheMark::Clock::time_point taken, const std::string& why);
    void writeList();
    void listDone(uint64_t round, const std::string& text, const std::string& why);
    void endRound();
    // A round again after the retry interval.
    void retryLater();
    void noteListFailure(const std::string& why);

    norik* m_window;
    QTimer* m_timer = nullptr;
    QTimer* m_stepTimer;
    int m_delayMs = kDelayMs;
    int m_forceMs = kForceMs;
    int m_retryMs = kRetryMs;
    int m_sliceMs = kSliceMs;
    int m_calcTurnMs = kCalcTurnMs;
    size_t m_largestForm;
    int m_turnMs = 1000;
    std::unique_ptr<Round> m_round;
    uint64_t m_rounds = 0;
    std::string m_writtenList;
    // The cache files that list names (with those of the list read at the start).
    std::set<std::string> m_listedFiles;
    // The list's last failure, and when any failed write is due again.
    std::string m_listFailure;
    XPageCacheMark::Clock::time_point m_retryAt;
    bool m_retry = false;
    // The calculation the turns last saw begin, and when they saw it.
    uint64_t m_seenSerial = 0;
    XPageCacheMark::Clock::time_point m_seenAt;
    // Declared last, so gone first: its thread ends (every write made)
    // while everything its outcomes reach still lives.
    std::unique_ptr<XWriteQueue> m_writes;
};
