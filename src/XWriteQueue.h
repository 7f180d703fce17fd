#pragma once
// XWriteQueue: files replaced whole (xstd::XFile::replaceWhole: a temporary
// file beside the name, flushed to disk, renamed over it; never through a
// symbolic link) on a thread of their own, one after the other in the order
// given, so that the window never waits for the disk. Each write's outcome
// comes back on the window's thread.
//
// The worker sees file names and bytes only, handed over whole: nothing of
// the engine or of the widgets ever crosses to it. No exception leaves the
// worker, which would end the program with the user's unsaved pages:
// whatever a write raises (a failed allocation, a random source that fails
// while the temporary file is named) is that write's failure, told like a
// full disk, and the worker's own bookkeeping allocates nothing (a job moves
// between lists by splicing its node). Telling the window needs an event,
// which may not be had when memory runs out: the worker then tries again a
// moment later, so that every outcome is told (the cache keeper waits for
// each before it writes the list).

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class XWriteQueue
{
public:
    // Told on the thread of the context ("" for success, else why the write
    // failed in the system's words).
    using Done = std::function<void(const std::string& why)>;
    using Pieces = std::vector<std::vector<uint8_t>>;
    // Makes one write on the worker: "" for success, else why it failed.
    using Writer = std::function<std::string(const std::string& name, const Pieces& pieces)>;
    // Called on the worker before each outcome is posted: the tests' way to
    // make the posting fail (a failed allocation). Empty in the program.
    using PostProbe = std::function<void()>;

    // Outcomes are told on the thread of the context (the queue's owner).
    // The writer is the tests' seam; by default xstd::XFile::replaceWhole,
    // never through a symbolic link.
    explicit XWriteQueue(QObject* context, Writer writer = nullptr, PostProbe probe = nullptr);
    // Every write given is made before the thread ends: they are the user's
    // edits. Outcomes not yet told are dropped.
    ~XWriteQueue();
    XWriteQueue(const XWriteQueue&) = delete;
    XWriteQueue& operator=(const XWriteQueue&) = delete;

    // Queues the replacement of `name` by the pieces, one after the other.
    void write(std::string name, Pieces pieces, Done done);
    // Blocks until every write given so far is made (their outcomes are
    // told later, through the event loop).
    void waitIdle();
    // Blocks until no write of the file `name` is queued or under way: the
    // writes of other files may go on.
    void waitFor(const std::string& name);

private:
    struct Job
    {
        std::string name;
        Pieces pieces;
        Done done;
        std::string why;     // the outcome: "" for success
        bool failed = false; // also where the reason could not be kept
    };
    using Jobs = std::list<Job>;

    void run();
    // Makes the write and keeps its outcome; whatever it raised is its failure.
    void make(Job& job) const noexcept;
    // Asks the window's thread to tell the outcomes made; false where the
    // request could not be posted.
    bool post() noexcept;
    // On the window's thread: tells every outcome made so far, in order.
    void tell();
    bool pending(const std::string& name) const;

    const Writer m_writer;
    const PostProbe m_probe;
    // Outcomes are posted to it; deleted with the queue, which drops those
    // not yet told, so that none reaches a queue that is gone.
    std::unique_ptr<QObject> m_relay;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    Jobs m_jobs;             // queued
    Jobs m_current;          // the one under way: at most one
    Jobs m_made;             // made, not yet told
    bool m_untold = false;   // a request to tell could not be posted
    bool m_stop = false;
    std::thread m_thread;
};
