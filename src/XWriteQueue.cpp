#include "XWriteQueue.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <exception>

#include "XFile.h"

namespace {

std::string replaceWhole(const std::string& name, const XWriteQueue::Pieces& pieces)
{
    return xstd::XFile::replaceWhole(name, pieces, true);
}

// How long the worker waits before it asks again to tell outcomes that a
// short memory kept it from posting.
constexpr std::chrono::milliseconds kPostAgain(100);

} // namespace

XWriteQueue::XWriteQueue(QObject* context, Writer writer, PostProbe probe)
    : m_writer(writer ? std::move(writer) : Writer(replaceWhole)), m_probe(std::move(probe)),
      m_relay(std::make_unique<QObject>())
{
    m_relay->moveToThread(context->thread());
    m_thread = std::thread([this] { run(); });
}

XWriteQueue::~XWriteQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    m_relay.reset(); // with the requests to tell still queued for it
}

void XWriteQueue::write(std::string name, Pieces pieces, Done done)
{
    // The job's node is made here, on the window's thread: the worker only
    // moves it from list to list.
    Jobs job;
    job.push_back(Job{std::move(name), std::move(pieces), std::move(done), std::string(), false});
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.splice(m_jobs.end(), job);
    }
    m_wake.notify_one();
}

void XWriteQueue::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && m_current.empty(); });
}

bool XWriteQueue::pending(const std::string& name) const
{
    const auto named = [&name](const Job& job) { return job.name == name; };
    return std::any_of(m_current.begin(), m_current.end(), named) ||
           std::any_of(m_jobs.begin(), m_jobs.end(), named);
}

void XWriteQueue::waitFor(const std::string& name)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this, &name] { return !pending(name); });
}

void XWriteQueue::make(Job& job) const noexcept
{
    try {
        job.why = m_writer(job.name, job.pieces);
        job.failed = !job.why.empty();
    } catch (const std::exception& e) {
        job.failed = true;
        try {
            job.why = e.what();
        } catch (...) {
            // No memory for the reason: told as a plain failure.
        }
    } catch (...) {
        job.failed = true;
    }
    job.pieces.clear(); // the bytes go here, not on the window's thread
}

bool XWriteQueue::post() noexcept
{
    try {
        if (m_probe)
            m_probe();
        QMetaObject::invokeMethod(
            m_relay.get(), [this] { tell(); }, Qt::QueuedConnection);
        return true;
    } catch (...) {
        return false;
    }
}

void XWriteQueue::tell()
{
    // One at a time: a Done that throws leaves the others for the next turn.
    for (;;) {
        Jobs one;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_made.empty())
                return;
            one.splice(one.end(), m_made, m_made.begin());
        }
        Job& job = one.front();
        job.done(job.failed && job.why.empty() ? std::string("the write failed") : job.why);
    }
}

void XWriteQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const auto ready = [this] { return m_stop || !m_jobs.empty(); };
        if (m_untold)
            m_wake.wait_for(lock, kPostAgain, ready);
        else
            m_wake.wait(lock, ready);
        if (m_untold)
            m_untold = !m_made.empty() && !post();
        if (m_jobs.empty()) {
            if (m_stop)
                return; // every write made
            continue;
        }
        m_current.splice(m_current.end(), m_jobs, m_jobs.begin());
        lock.unlock();
        make(m_current.front());
        lock.lock();
        m_made.splice(m_made.end(), m_current);
        m_untold = !post();
        // Each write ends somebody's wait for its file.
        m_idle.notify_all();
    }
}
