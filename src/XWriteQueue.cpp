#include "XWriteQueue.h"

#include <QMetaObject>

#include "XFile.h"

XWriteQueue::XWriteQueue(QObject* context) : m_context(context), m_thread([this] { run(); }) {}

XWriteQueue::~XWriteQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void XWriteQueue::write(std::string name, Pieces pieces, Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(Job{std::move(name), std::move(pieces), std::move(done)});
    }
    m_wake.notify_one();
}

void XWriteQueue::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void XWriteQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopped, every write made
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        std::string why = xstd::XFile::replaceWhole(job.name, job.pieces, true);
        job.pieces.clear(); // the bytes go here, not on the window's thread
        QMetaObject::invokeMethod(
            m_context, [done = std::move(job.done), why = std::move(why)] { done(why); }, Qt::QueuedConnection);
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}
