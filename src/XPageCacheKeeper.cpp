#include "XPageCacheKeeper.h"

#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <deque>

#include "XCalcState.h"
#include "XCellTableWriter.h"
#include "XDocumentForm.h"
#include "XException.h"
#include "XJsonDecoder.h"
#include "XKVNode.h"
#include "XTablePage.h"
#include "XUtf8.h"
#include "XWriteQueue.h"
#include "norik.h"

namespace {

using Clock = XPageCacheMark::Clock;

// Cells made between two looks at the clock: some tenths of a millisecond.
constexpr size_t kCellsPerLook = 512;
// Cells of a form that edits may throw away beyond what it keeps before
// the form counts as begun again: some milliseconds of work.
constexpr size_t kWasteSlack = 16 * kCellsPerLook;

int64_t msSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

} // namespace

// The page whose form is being made.
struct XPageCacheKeeper::Job
{
    QPointer<XTablePage> page;
    QString file;
    uint64_t edits = 0; // the steps the form holds
    uint64_t replacements = 0; // the documents read into the page when begun
    uint64_t serial = 0; // the calculation touching the page when begun (0: none)
    Clock::time_point taken; // when the form last took the page's steps
    std::unique_ptr<huge::XCellTableWriter> writer;
    bool restarted = false; // begun again (or as good as) while its form was made
};

struct XPageCacheKeeper::Round
{
    uint64_t id = 0;
    std::deque<QPointer<XTablePage>> pages; // still to write, in tab order
    std::unique_ptr<Job> job;
    int writing = 0; // page files given to the worker, not yet told
    bool listGiven = false;
    // A page passed by (its document was being read): another round soon.
    bool passedBy = false;
};

XPageCacheKeeper::XPageCacheKeeper(norik* window)
    : QObject(nullptr),
      m_window(window),
      m_stepTimer(new QTimer(this)),
      m_largestForm(huge::XDocumentForm::kLargestBlock),
      m_writes(std::make_unique<XWriteQueue>(this))
{
    m_stepTimer->setSingleShot(true);
    connect(m_stepTimer, &QTimer::timeout, this, [this] {
        if (m_round)
            step();
    });
}

XPageCacheKeeper::~XPageCacheKeeper() = default;

void XPageCacheKeeper::setTimings(int delayMs, int forceMs, int retryMs, int sliceMs)
{
    m_delayMs = delayMs < 0 ? kDelayMs : delayMs;
    m_forceMs = forceMs < 0 ? kForceMs : forceMs;
    m_retryMs = retryMs < 0 ? kRetryMs : retryMs;
    m_sliceMs = sliceMs < 0 ? kSliceMs : sliceMs;
    // A turn every second with the program's own delay.
    m_turnMs = std::clamp(m_delayMs / 4, 20, 1000);
    if (m_timer && m_timer->isActive())
        m_timer->start(m_turnMs);
}

void XPageCacheKeeper::setLargestForm(size_t bytes)
{
    m_largestForm = bytes == 0 ? huge::XDocumentForm::kLargestBlock : bytes;
}

void XPageCacheKeeper::setCalcTurnMs(int ms) { m_calcTurnMs = ms < 0 ? kCalcTurnMs : ms; }

void XPageCacheKeeper::start()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] { turn(); });
    }
    m_timer->start(m_turnMs);
}

void XPageCacheKeeper::stop()
{
    if (m_timer)
        m_timer->stop();
    settle();
}

void XPageCacheKeeper::waitForWrites() { m_writes->waitIdle(); }

void XPageCacheKeeper::waitForWrites(const QString& file) { m_writes->waitFor(utf8(file)); }

void XPageCacheKeeper::settle()
{
    m_round.reset();
    waitForWrites();
}

void XPageCacheKeeper::listWritten(const std::string& text)
{
    m_writtenList = text;
    m_listFailure.clear();
    // The list is the window's own text: it reads back.
    xstd::XKVNode list;
    xstd::XJsonDecoder::decode(list, text);
    m_listedFiles.clear();
    if (const xstd::XKVNode::Array* pages = list["pages"].array()) {
        for (const xstd::XKVNode& page : *pages) {
            const std::string file = page["cacheFileName"].toString();
            if (!file.empty())
                m_listedFiles.insert(file);
        }
    }
}

void XPageCacheKeeper::listRead(const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        if (!file.empty())
            m_listedFiles.insert(file);
}

// ---- when a round begins --------------------------------------------------------

bool XPageCacheKeeper::needsWrite(const XTablePage* page)
{
    if (!page || !page->isModified() || page->cacheMark().replacing())
        return false;
    if (page->cacheMark().tooLargeAt == page->cacheMark().edits())
        return false;
    if (XCalcState::running() && page->cacheMark().slowDuring == XCalcState::serial())
        return false;
    if (page->cacheStale())
        return true;
    return XCalcState::touches(&page->table()) && page->cacheMark().writtenSerial() != XCalcState::serial();
}

bool XPageCacheKeeper::roundDue()
{
    if (m_retry && Clock::now() >= m_retryAt)
        return true;
    QTabWidget* tabs = m_window->tabWidget();
    for (int i = 0; i < tabs->count(); ++i) {
        const XTablePage* page = m_window->pageAt(i);
        if (!needsWrite(page))
            continue;
        // A failure waits for its retry, while one is due; the rest (and a
        // failure whose retry found nothing to write) for their delay.
        if (!page->cacheMark().failure.empty() && m_retry)
            continue;
        // A page only touched by a calculation waits as long from its start.
        if (page->cacheMark().staleMs() >= m_delayMs || (!page->cacheStale() && msSince(m_seenAt) >= m_delayMs))
            return true;
    }
    return m_listFailure.empty() && m_window->cacheListDocument(false).toJson(0, 4) != m_writtenList;
}

void XPageCacheKeeper::turn()
{
    if (XCalcState::running() && XCalcState::serial() != m_seenSerial) {
        m_seenSerial = XCalcState::serial();
        m_seenAt = Clock::now();
    }
    if (!m_round && roundDue())
        roundNow();
}

void XPageCacheKeeper::roundNow()
{
    if (m_round)
        return;
    m_retry = false;
    m_round = std::make_unique<Round>();
    m_round->id = ++m_rounds;
    QTabWidget* tabs = m_window->tabWidget();
    for (int i = 0; i < tabs->count(); ++i)
        m_round->pages.emplace_back(m_window->pageAt(i));
    scheduleStep();
}

// ---- the round ------------------------------------------------------------------

void XPageCacheKeeper::scheduleStep()
{
    // A zero timer of its own, not a posted call: it fires once per turn of
    // the event loop, after the input and timers that waited, so two slices
    // never follow each other without a turn between them.
    if (m_round)
        m_stepTimer->start(0);
}

bool XPageCacheKeeper::startJob(XTablePage* page)
{
    if (!page->prepareCacheFile()) {
        // Logged and noted by the page; the next try comes with the retries.
        retryLater();
        return false;
    }
    auto job = std::make_unique<Job>();
    job->page = page;
    job->file = page->cacheFileName();
    job->edits = page->cacheMark().edits();
    job->replacements = page->cacheMark().replacements();
    job->serial = XCalcState::touches(&page->table()) ? XCalcState::serial() : 0;
    job->taken = Clock::now();
    job->writer = std::make_unique<huge::XCellTableWriter>(page->table());
    m_round->job = std::move(job);
    return true;
}

bool XPageCacheKeeper::jobOutdated() const
{
    const Job& job = *m_round->job;
    XTablePage* page = job.page.data();
    const XPageCacheMark& mark = page->cacheMark();
    if (page->cacheFileName() != job.file || mark.replacing() || mark.replacements() != job.replacements)
        return true;
    // A calculation of the page that began since: its texts may have changed.
    return XCalcState::touches(&page->table()) && XCalcState::serial() != job.serial;
}

bool XPageCacheKeeper::catchUp()
{
    Job& job = *m_round->job;
    const XPageCacheMark& mark = job.page->cacheMark();
    if (mark.edits() == job.edits)
        return true;
    XPageCacheMark::RowSpans rows;
    const bool known = mark.changedRowsSince(job.edits, rows);
    if (known) {
        for (const auto& [first, last] : rows)
            job.writer->changed(first, last);
    } else {
        job.writer->changedAll();
    }
    job.edits = mark.edits();
    job.taken = Clock::now();
    return known;
}

void XPageCacheKeeper::step()
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(m_sliceMs);
    while (m_round) {
        if (!m_round->job) {
            if (m_round->pages.empty()) {
                // The list names the files: it goes once they are written.
                if (m_round->writing == 0)
                    writeList();
                return;
            }
            XTablePage* page = m_round->pages.front().data();
            m_round->pages.pop_front();
            if (page && page->cacheMark().replacing())
                m_round->passedBy = true;
            if (!needsWrite(page) || !startJob(page))
                continue;
        }
        Job& job = *m_round->job;
        if (!job.page) {
            m_round->job.reset();
            continue;
        }
        if (jobOutdated() || !needsWrite(job.page.data())) {
            XTablePage* page = job.page.data();
            m_round->job.reset();
            if (needsWrite(page) && startJob(page))
                m_round->job->restarted = true;
            continue;
        }
        // Changes that throw away more of the form than it keeps (an edit
        // between any two slices, each over as many rows as a slice makes)
        // count as starting it again.
        if (!catchUp() || job.writer->wasted() > job.writer->kept() + kWasteSlack)
            job.restarted = true;
        // Edits that keep starting the form again faster than it is made:
        // the page is made in one go before the promise runs out. (A page
        // whose writes fail is not: its form would only fail again.)
        // While a calculation that may change the page's texts runs (a
        // paste writes its cells between turns of the event loop), no step
        // tells which rows it changed: a form made over several turns would
        // mix them. It is made within this turn, the page as it now stands;
        // a calculation begun later starts it again (jobOutdated). Only for
        // so long, though: a page of many or long texts would hold the
        // window for seconds in the middle of the calculation (and out of
        // the stop's reach), so it waits for the calculation's end.
        const XPageCacheMark& mark = job.page->cacheMark();
        const bool moving = XCalcState::touches(&job.page->table());
        const bool force = job.restarted && mark.failure.empty() && mark.staleMs() >= m_forceMs;
        const Clock::time_point turnEnds = Clock::now() + std::chrono::milliseconds(m_calcTurnMs);
        const auto inTime = [&] { return moving ? Clock::now() < turnEnds : force || Clock::now() < until; };
        // A form that outgrows a document is not made further: the bytes
        // would only be thrown away, and it might not fit in memory.
        const auto tooLarge = [&] { return job.writer->size() > m_largestForm; };
        bool done = false;
        while (!(done = job.writer->step(kCellsPerLook)) && !tooLarge() && inTime()) {
        }
        if (tooLarge())
            formTooLarge();
        else if (done)
            finishJob();
        else if (moving)
            waitForCalculation();
        if (Clock::now() >= until) {
            scheduleStep();
            return;
        }
    }
}

void XPageCacheKeeper::finishJob()
{
    std::unique_ptr<Job> job = std::move(m_round->job);
    XTablePage* page = job->page.data();
    XWriteQueue::Pieces pieces;
    try {
        pieces = page->documentPieces(job->writer->take());
    } catch (const std::exception& e) {
        // Out of memory, say: the write fails as one that reached the disk would.
        pageFailed(page, job->file, e.what());
        return;
    }
    ++m_round->writing;
    m_writes->write(utf8(job->file), std::move(pieces),
                    [this, round = m_round->id, page = job->page, file = job->file, edits = job->edits,
                     serial = job->serial, taken = job->taken](const std::string& why) {
                        pageWritten(round, page, file, edits, serial, taken, why);
                    });
}

void XPageCacheKeeper::pageWritten(uint64_t round, const QPointer<XTablePage>& page, const QString& file,
                                   uint64_t edits, uint64_t serial, Clock::time_point taken, const std::string& why)
{
    // What happened to the file counts even after the round was dropped.
    if (page && page->cacheFileName() == file) {
        XPageCacheMark& mark = page->cacheMark();
        if (why.empty()) {
            mark.written(edits, serial, taken);
            if (!mark.failure.empty())
                m_window->logText("\n缓存文件又可以写入了：" + utf8(file));
            mark.failure.clear();
        } else {
            pageFailed(page.data(), file, why);
        }
    }
    if (!m_round || m_round->id != round)
        return;
    --m_round->writing;
    if (m_round->writing == 0 && m_round->pages.empty() && !m_round->job)
        scheduleStep();
}

void XPageCacheKeeper::formTooLarge()
{
    std::unique_ptr<Job> job = std::move(m_round->job);
    XTablePage* page = job->page.data();
    page->cacheMark().tooLargeAt = page->cacheMark().edits();
    pageFailed(page, job->file, huge::XDocumentForm::kBlockTooLarge);
}

void XPageCacheKeeper::waitForCalculation()
{
    std::unique_ptr<Job> job = std::move(m_round->job);
    job->page->cacheMark().slowDuring = XCalcState::serial();
}

void XPageCacheKeeper::pageFailed(XTablePage* page, const QString& file, const std::string& why)
{
    XPageCacheMark& mark = page->cacheMark();
    if (mark.failure != why)
        m_window->logError("\n无法写入缓存文件：" + xstd::escapeHtml(utf8(file)) + " (" + xstd::escapeHtml(why) +
                           ")，稍后会再试");
    mark.failure = why;
    retryLater();
}

void XPageCacheKeeper::writeList()
{
    if (m_round->listGiven)
        return;
    m_round->listGiven = true;
    // No write of this keeper is under way now: a clean page's file may go.
    const std::string text = m_window->cacheListDocument(true).toJson(0, 4);
    if (text == m_writtenList) {
        endRound();
        return;
    }
    m_writes->write(m_window->cacheListFile(), {bytesOf(text)},
                    [this, round = m_round->id, text](const std::string& why) { listDone(round, text, why); });
}

void XPageCacheKeeper::listDone(uint64_t round, const std::string& text, const std::string& why)
{
    if (why.empty()) {
        if (!m_listFailure.empty())
            m_window->logText("\n用户缓冲文件列表又可以写入了：" + m_window->cacheListFile());
        listWritten(text);
    } else {
        noteListFailure(why);
    }
    if (m_round && m_round->id == round)
        endRound();
}

void XPageCacheKeeper::noteListFailure(const std::string& why)
{
    if (m_listFailure != why)
        m_window->logError("\n无法写入用户缓冲文件列表：" + xstd::escapeHtml(m_window->cacheListFile()) + " (" +
                           xstd::escapeHtml(why) + ")，稍后会再试");
    m_listFailure = why;
    retryLater();
}

void XPageCacheKeeper::retryLater()
{
    m_retry = true;
    m_retryAt = Clock::now() + std::chrono::milliseconds(m_retryMs);
}

void XPageCacheKeeper::endRound()
{
    const bool again = m_round->passedBy;
    m_round.reset();
    // A page passed by is written as soon as its document is read.
    if (again) {
        m_retry = true;
        m_retryAt = Clock::now();
    }
}
