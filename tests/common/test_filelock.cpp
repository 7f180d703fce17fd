// The lock file of the per-user cache folder: held by one living process,
// taken over from anything else that stands at its name, failing with the
// system's reason where no file can be made.

#include "XFileLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using xstd::XFileLock;

namespace {

class FileLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/norik_lock_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        lockName = (dir / "norik.lock").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    std::string lockName;
};

// A child process that holds the lock until it is killed; its pid.
pid_t holdInChild(const std::string& name)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        XFileLock lock(name);
        const char state = lock.lock() == XFileLock::State::locked ? 'y' : 'n';
        if (write(ready[1], &state, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    char state = 0;
    close(ready[1]);
    const bool ok = read(ready[0], &state, 1) == 1 && state == 'y';
    close(ready[0]);
    return ok ? child : -1;
}

} // namespace

// One holder at a time, across processes; the lock of a process that dies
// (however: a kill here) goes with it. The file names its holder and goes
// at the release.
TEST_F(FileLockTest, OneHolderWhileItLives)
{
    {
        XFileLock first(lockName), second(lockName);
        EXPECT_EQ(first.lock(), XFileLock::State::locked);
        EXPECT_EQ(second.lock(), XFileLock::State::heldElsewhere);
        EXPECT_EQ(read(lockName).rfind(std::to_string(getpid()) + "\nnorik\n", 0), 0u) << read(lockName);
        EXPECT_EQ(first.lock(), XFileLock::State::locked); // again: nothing changes
    }
    EXPECT_FALSE(fs::exists(lockName));

    const pid_t child = holdInChild(lockName);
    ASSERT_GT(child, 0);
    XFileLock mine(lockName);
    EXPECT_EQ(mine.lock(), XFileLock::State::heldElsewhere);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::exists(lockName)); // left behind by the kill
    EXPECT_EQ(mine.lock(), XFileLock::State::locked);
    EXPECT_EQ(mine.error(), "");
}

// Whatever a lock file no living process holds contains, and whatever else
// stands at its name, is taken over: never followed, never opened as
// anything but a regular file, and what a link points at or a folder holds
// stays as it was.
TEST_F(FileLockTest, TakesOverWhatNoLivingProcessHolds)
{
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "keep";
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const struct
    {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"empty file", [](const fs::path& p) { std::ofstream{p}; }},
        {"garbage", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string("\x01\xff\0zz", 5); }},
        {"a dead process's lock",
         [gone](const fs::path& p) { std::ofstream(p) << gone << "\nnorik\n" << "host\n"; }},
        {"read-only file",
         [](const fs::path& p) {
             std::ofstream(p) << "x";
             fs::permissions(p, fs::perms::owner_read);
         }},
        {"dangling link", [this](const fs::path& p) { fs::create_symlink(dir / "missing", p); }},
        {"link to a file", [&victim](const fs::path& p) { fs::create_symlink(victim, p); }},
        {"empty folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"folder with a file",
         [](const fs::path& p) {
             fs::create_directory(p);
             std::ofstream(p / "inside") << "kept";
         }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(lockName);
        {
            XFileLock lock(lockName);
            EXPECT_EQ(lock.lock(), XFileLock::State::locked) << lock.error();
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockName)));
            XFileLock other(lockName);
            EXPECT_EQ(other.lock(), XFileLock::State::heldElsewhere);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(lockName)));
        EXPECT_EQ(read(victim), "keep");
    }
    // The folder that held a file was moved aside with it.
    int moved = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("norik.lock.moved-", 0) == 0 && read(e.path() / "inside") == "kept")
            ++moved;
    EXPECT_EQ(moved, 1);
}

// A lock file is written only when this lock made it: one found at the
// name with a second name (a hard link to the user's file), of another
// owner or left by a program that is gone is cleared away unwritten and a
// file of its own made; what the other names hold stays as it was. A found
// file that a living program holds, hard link or not, means "held".
TEST_F(FileLockTest, WritesOnlyIntoAFileItMade)
{
    const fs::path notes = dir / "notes.txt";
    std::ofstream(notes) << "my notes\n";
    struct stat before;
    ASSERT_EQ(stat(notes.c_str(), &before), 0);
    const struct
    {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"hard link to the user's file", [&notes](const fs::path& p) { fs::create_hard_link(notes, p); }},
        {"read-only hard link",
         [&notes](const fs::path& p) {
             fs::create_hard_link(notes, p);
             fs::permissions(notes, fs::perms::owner_read);
         }},
        {"another owner's file",
         [](const fs::path& p) {
             std::ofstream(p) << "theirs";
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(lockName);
        {
            XFileLock lock(lockName);
            ASSERT_EQ(lock.lock(), XFileLock::State::locked) << lock.error();
            struct stat made;
            ASSERT_EQ(lstat(lockName.c_str(), &made), 0);
            EXPECT_TRUE(S_ISREG(made.st_mode));
            EXPECT_EQ(made.st_nlink, 1u);
            EXPECT_EQ(made.st_uid, geteuid());
            EXPECT_NE(made.st_ino, before.st_ino);
            EXPECT_EQ(read(lockName).rfind(std::to_string(getpid()) + "\nnorik\n", 0), 0u) << read(lockName);
            EXPECT_EQ(read(notes), "my notes\n");
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(lockName)));
        struct stat after;
        ASSERT_EQ(stat(notes.c_str(), &after), 0);
        EXPECT_EQ(read(notes), "my notes\n");
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 1u);
        EXPECT_EQ(after.st_size, before.st_size);
        fs::permissions(notes, fs::perms::owner_read | fs::perms::owner_write);
    }

    // The lock file of a living holder given a second name: still held.
    const pid_t child = holdInChild(lockName);
    ASSERT_GT(child, 0);
    const std::string holder = read(lockName);
    fs::create_hard_link(lockName, dir / "second-name");
    XFileLock mine(lockName);
    EXPECT_EQ(mine.lock(), XFileLock::State::heldElsewhere);
    EXPECT_EQ(read(lockName), holder);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Once it is gone, its file is cleared away and the one at the other
    // name left as the holder wrote it.
    EXPECT_EQ(mine.lock(), XFileLock::State::locked) << mine.error();
    EXPECT_EQ(read(dir / "second-name"), holder);
    EXPECT_EQ(read(lockName).rfind(std::to_string(getpid()) + "\nnorik\n", 0), 0u);
}

// Where no lock file can be made the lock fails and says why in the
// system's words; it is not taken as held by another program.
TEST_F(FileLockTest, FailsWhereNoFileCanBeMade)
{
    std::ofstream(dir / "file") << "a file, not a folder";
    const struct
    {
        std::string name;
        int error;
    } cases[] = {
        {(dir / "file" / "norik.lock").string(), ENOTDIR},
        {(dir / "missing" / "norik.lock").string(), ENOENT},
    };
    for (const auto& c : cases) {
        XFileLock lock(c.name);
        EXPECT_EQ(lock.lock(), XFileLock::State::failed) << c.name;
        EXPECT_EQ(lock.error(), std::strerror(c.error));
        EXPECT_FALSE(lock.isLocked());
    }
    // A folder this user may not write (root may write anything).
    if (geteuid() != 0) {
        const fs::path readOnly = dir / "readonly";
        fs::create_directory(readOnly);
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        XFileLock lock((readOnly / "norik.lock").string());
        EXPECT_EQ(lock.lock(), XFileLock::State::failed);
        EXPECT_EQ(lock.error(), std::strerror(EACCES));
        fs::permissions(readOnly, fs::perms::owner_all);
    }
}
