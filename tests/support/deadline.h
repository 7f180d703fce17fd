#pragma once
// A bound on the time a piece of a test may take: while a Deadline lives, a
// watcher thread waits; should the piece still run when the time is up (a
// loop on the test's own thread that does not end), it writes what was
// running and ends the process with a failure, so that a hang fails the run
// at once instead of holding it until the runner's own time limit.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Deadline
{
public:
    Deadline(std::string what, std::chrono::seconds limit) : m_what(std::move(what))
    {
        m_watcher = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cv.wait_for(lock, limit, [this] { return m_done; }))
                return;
            std::fprintf(stderr, "\nFAILED: %s: still running after %lld s\n", m_what.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(1);
        });
    }
    ~Deadline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_watcher.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_watcher;
};
