#pragma once
// XWriteQueue: files replaced whole (xstd::XFile::replaceWhole: a temporary
// file beside the name, flushed to disk, renamed over it; never through a
// symbolic link) on a thread of their own, one after the other in the order
// given, so that the window never waits for the disk. Each write's outcome
// comes back on the window's thread.
//
// The worker sees file names and bytes only, handed over whole: nothing of
// the engine or of the widgets ever crosses to it.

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

    // The context (the queue's owner) must outlive the queue: outcomes are
    // posted to it, and Qt drops those not yet told when it goes.
    explicit XWriteQueue(QObject* context);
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

private:
    struct Job
    {
        std::string name;
        Pieces pieces;
        Done done;
    };
    void run();

    QObject* const m_context;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};
