#include "XWriteQueue.h"

#include <QMetaObject>
#include <algorithm>
#include <exception>

#include "XFile.h"

namespace {

std::string replaceWhole(const std::string& name, const XWriteQueue::Pieces& pieces)
{
    return xstd::XFile::replaceWhole(name, pieces, true);
}

} // namespace

XWriteQueue::XWriteQueue(QObject* context, Writer writer)
    : m_context(context), m_writer(writer ? std::move(writer) : Writer(replaceWhole)), m_thread([this] { run(); })
{
}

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

bool XWriteQueue::pending(const std::string& name) const
{
    return (m_busy && m_writing == name) ||
           std::any_of(m_jobs.begin(), m_jobs.end(), [&name](const Job& job) { return job.name == name; });
}

void XWriteQueue::waitFor(const std::string& name)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this, &name] { return !pending(name); });
}

std::string XWriteQueue::attempt(const Job& job) const
{
    // A write that fails with an empty reason is still a failure.
    try {
        return m_writer(job.name, job.pieces);
    } catch (const std::exception& e) {
        return *e.what() ? e.what() : "the write failed";
    } catch (...) {
        return "the write failed";
    }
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
        m_writing = job.name;
        lock.unlock();
        std::string why = attempt(job);
        job.pieces.clear(); // the bytes go here, not on the window's thread
        QMetaObject::invokeMethod(
            m_context, [done = std::move(job.done), why = std::move(why)] { done(why); }, Qt::QueuedConnection);
        lock.lock();
        m_busy = false;
        m_writing.clear();
        // Each write ends somebody's wait for its file.
        m_idle.notify_all();
    }
}
