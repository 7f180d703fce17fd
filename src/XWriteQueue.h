#pragma once
// XWriteQueue: files replaced whole (xstd::XFile::replaceWhole: a temporary
// file beside the name, flushed to disk, renamed over it; never through a
// symbolic link) on a thread of their own, one after the other in the order
// given, so that the window never waits for the disk. Each write's outcome
// comes back on the window's thread.
//
// The worker sees file names and bytes only, handed over whole: nothing of
// the engine or of the widgets ever crosses to it. Whatever a write raises
// on the worker (a failed allocation, a random source that fails while the
// temporary file is named) is that write's failure, told like a full disk.

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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

    // The context (the queue's owner) must outlive the queue: outcomes are
    // posted to it, and Qt drops those not yet told when it goes. The
    // writer is the tests' seam; by default xstd::XFile::replaceWhole,
    // never through a symbolic link.
    explicit XWriteQueue(QObject* context, Writer writer = nullptr);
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
    };
    void run();
    // The write's outcome; whatever it raised is its failure.
    std::string attempt(const Job& job) const;
    bool pending(const std::string& name) const;

    QObject* const m_context;
    const Writer m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    std::string m_writing; // the file under way while m_busy
    bool m_stop = false;
    std::thread m_thread;
};
