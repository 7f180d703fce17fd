// The file object on a temporary folder: open, read, write, seek, the string
// readers and the path operations.

#include "XFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "XSystem.h"

namespace fs = std::filesystem;
using xstd::XFile;
using xstd::XString;

namespace {

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/norik_file_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    XString at(const std::string& name) const { return XString((dir / name).string()); }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
};

} // namespace

TEST_F(FileTest, WriteReadAndSeek)
{
    XFile f(at("sub/deeper/data.bin"));
    EXPECT_FALSE(f.isOpen());
    ASSERT_TRUE(f.create()); // makes the folders too
    EXPECT_EQ(f.size(), 0);

    EXPECT_EQ(f.write(XString("0123456789"), 100), 10);
    EXPECT_EQ(f.size(), 110);
    EXPECT_EQ(f.tell(), 110);
    EXPECT_EQ(f.write(XString("ab"), 0), 2);
    EXPECT_EQ(f.size(), 110); // never lowered
    EXPECT_EQ(f.tell(), 2);

    std::vector<uint8_t> bytes;
    EXPECT_EQ(f.read(bytes, 4, 0), 4);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 0, 0}));
    EXPECT_EQ(f.seekEnd(-3), 107);
    XString s;
    EXPECT_EQ(f.read(s, 50), 3); // more than remains
    EXPECT_EQ(s, "789");
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(f.read(s, 5), 0);
    EXPECT_EQ(s, "");
    EXPECT_EQ(f.seek(100), 100);
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(f.seekCur(5), 105);
    EXPECT_EQ(f.seekSet(-1), -1); // refused by the system
    std::vector<char> chars;
    EXPECT_EQ(f.read(chars, 2, 104), 2);
    EXPECT_EQ(std::string(chars.begin(), chars.end()), "45");

    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.size(), 110); // from the file system now
    EXPECT_EQ(get("sub/deeper/data.bin"), std::string("ab") + std::string(98, '\0') + "0123456789");
    EXPECT_EQ(f.write(XString("x")), 0);
    EXPECT_EQ(f.readAll(), "");
}

TEST_F(FileTest, StringReaders)
{
    put("lines.txt", std::string("ab\ncd\r\n\xff" "end"));
    XFile f(at("lines.txt"));
    f.open(O_RDONLY);
    EXPECT_EQ(f.readLine(), "ab");
    EXPECT_EQ(f.tell(), 3);
    EXPECT_EQ(f.readLine(), "cd\r");
    EXPECT_EQ(f.readUntil('\xff'), ""); // a delimiter from 0x80 up
    EXPECT_EQ(f.readUntil('#'), "end"); // never comes: the rest
    EXPECT_EQ(f.readLine(), "");
    EXPECT_EQ(f.readAll(), std::string("ab\ncd\r\n\xff" "end"));
    EXPECT_EQ(f.readString(4, 1), "b\ncd");
    EXPECT_EQ(f.readRest(), "\r\n\xff" "end");

    // long texts cross the readers' piece sizes
    std::mt19937 rng(3);
    std::string big(10000 + 2500, '\0');
    for (char& c : big)
        c = static_cast<char>('a' + rng() % 26);
    big[9000] = '\n';
    put("big.txt", big);
    XFile g(at("big.txt"));
    g.open(O_RDONLY);
    EXPECT_EQ(g.readString(10000), big.substr(0, 10000));
    EXPECT_EQ(g.readRest(), big.substr(10000));
    g.seek(0);
    EXPECT_EQ(g.readLine(), big.substr(0, 9000));
    EXPECT_EQ(g.tell(), 9001);
    EXPECT_EQ(g.readAll(), big);
}

TEST_F(FileTest, OpeningRules)
{
    put("a.txt", "first");
    put("b.txt", "second!");
    XFile f(at("a.txt"));
    f.open(O_RDONLY);
    EXPECT_EQ(f.size(), 5);
    const int fd = f.descriptor();
    f.open(O_RDWR); // already open: nothing changes
    EXPECT_EQ(f.descriptor(), fd);
    f.open(at("b.txt"), O_RDONLY); // a name: the old file is closed first
    EXPECT_EQ(f.size(), 7);
    EXPECT_EQ(f.readAll(), "second!");
    EXPECT_EQ(f.fileName(), "b.txt");

    XFile missing(at("nowhere/x.txt"));
    try {
        missing.open(O_RDONLY);
        FAIL() << "opened a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("(ErrNo: " + std::to_string(ENOENT) + "): ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(fs::exists(dir / "nowhere")); // reading creates no folder
    EXPECT_THROW(missing.size(), fs::filesystem_error);

    XFile moved(std::move(f));
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(f.isOpen());
}

// openRegular reads only what is a regular file (through links), deciding
// on the opened descriptor: a FIFO with no writer, a device and a folder are
// refused at once, without waiting or reading without end. A refusal of the
// system carries its errno as the error's code.
TEST_F(FileTest, OnlyRegularFilesAreOpenedForReading)
{
    put("doc.norik", "payload");
    fs::create_symlink(dir / "doc.norik", dir / "link.norik");
    ASSERT_EQ(mkfifo((dir / "fifo.norik").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.norik");
    const struct
    {
        std::string name;
        const char* error; // "" when it opens
    } cases[] = {
        {at("doc.norik"), ""},
        {at("link.norik"), ""},
        {at("fifo.norik"), "not a regular file"},
        {at("folder.norik"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        XFile f(c.name);
        std::string error;
        try {
            f.openRegular();
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(f.isOpen(), error.empty()) << c.name;
        if (f.isOpen()) {
            EXPECT_EQ(f.readAll(), "payload");
        }
    }
    XFile missing(at("missing.norik"));
    try {
        missing.openRegular();
        FAIL() << "opened a missing file";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(std::string(e.what()), "(ErrNo: " + std::to_string(ENOENT) + "): " + std::strerror(ENOENT));
    }
}

TEST_F(FileTest, PathOperations)
{
    put("doc.norik", "payload");
    XFile f(at("doc.norik"));
    EXPECT_TRUE(f.exists());
    EXPECT_EQ(f.status().type(), fs::file_type::regular);
    EXPECT_EQ(f.extension(), ".norik");
    EXPECT_EQ(f.parentPath(), dir.string());
    EXPECT_EQ(f.rootPath(), "/");
    EXPECT_EQ(f.absolutePath(), (dir / "doc.norik").string());

    EXPECT_FALSE(f.moveTo((dir / "new/dir/moved.norik").string())); // missing folders are made
    EXPECT_EQ(f.pathText(), (dir / "new/dir/moved.norik").string());
    EXPECT_EQ(get("new/dir/moved.norik"), "payload");
    EXPECT_FALSE(fs::exists(dir / "doc.norik"));

    put("other.txt", "keep");
    EXPECT_TRUE(f.copyTo((dir / "other.txt").string())); // an existing file is an error
    EXPECT_EQ(get("other.txt"), "keep");
    EXPECT_FALSE(f.copyTo((dir / "copy/c.norik").string()));
    EXPECT_EQ(get("copy/c.norik"), "payload");
    EXPECT_EQ(f.pathText(), (dir / "new/dir/moved.norik").string());

    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(48);
    EXPECT_FALSE(f.setLastWriteTime(when));
    EXPECT_EQ(f.lastWriteTime(), when);
    EXPECT_FALSE(f.setPermissions(fs::perms::owner_read));
    EXPECT_EQ(f.status().permissions(), fs::perms::owner_read);

    f.open(O_RDONLY);
    EXPECT_FALSE(f.remove());
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.exists());
    EXPECT_EQ(f.status().type(), fs::file_type::not_found);
    EXPECT_FALSE(f.remove()); // a missing file is no error
}

// The whole-file replacement: the pieces in order, a new file with the
// umask's permissions, a replaced one keeping its own, a link written where
// it leads or (refused) left alone with its target, and no temporary file
// left beside the name either way.
TEST_F(FileTest, ReplaceWhole)
{
    const mode_t mask = umask(022);
    const fs::path plain = dir / "plain.norik", kept = dir / "kept.norik", link = dir / "link.norik";
    EXPECT_EQ(XFile::replaceWhole(plain.string(), {"ab", "", "cd"}, true), "");
    EXPECT_EQ(get("plain.norik"), "abcd");
    EXPECT_EQ(fs::status(plain).permissions(), fs::perms(0644));

    put("kept.norik", "old");
    fs::permissions(kept, fs::perms(0600));
    EXPECT_EQ(XFile::replaceWhole(kept.string(), {"new"}, true), "");
    EXPECT_EQ(get("kept.norik"), "new");
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0600));

    put("target.norik", "target");
    fs::create_symlink("target.norik", link); // relative: read from the link's folder
    EXPECT_EQ(XFile::replaceWhole(link.string(), {"refused"}, true), "the file is a symbolic link");
    EXPECT_EQ(get("target.norik"), "target");
    EXPECT_EQ(XFile::replaceWhole(link.string(), {"through"}, false), "");
    EXPECT_EQ(get("target.norik"), "through");
    EXPECT_TRUE(fs::is_symlink(link));

    // A folder in the way: the system's own words, the folder as it was.
    fs::create_directory(dir / "folder.norik");
    EXPECT_EQ(XFile::replaceWhole((dir / "folder.norik").string(), {"x"}, true), std::strerror(EISDIR));
    EXPECT_EQ(XFile::replaceWhole((dir / "missing" / "x.norik").string(), {"x"}, true), std::strerror(ENOENT));
    umask(mask);

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.norik", "kept.norik", "link.norik", "plain.norik", "target.norik"}));
}

// Under a file size limit, with the signal such a write raises at its
// default action (which ends the process), a replacement past the limit
// fails in the system's words, as on a full disk, and leaves the old file
// and no temporary one; once the limit is lifted the same write succeeds.
// Run in a child process: the limit and the signal are process-wide, and a
// fault ends the child, not the tests.
TEST_F(FileTest, AWritePastTheFileSizeLimitFailsAsOnAFullDisk)
{
    constexpr rlim_t kLimit = 4096; // as `ulimit -f 4`
    const struct
    {
        const char* what;
        size_t bytes;
        bool fits;
    } cases[] = {
        {"within the limit", 100, true},
        {"exactly the limit", kLimit, true},
        {"one byte past it", kLimit + 1, false},
        {"far past it", 10 * kLimit, false},
    };
    const std::string name = (dir / "doc.norik").string();
    put("doc.norik", "old");
    const std::string tooLarge = std::strerror(EFBIG);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each failed check sets its bit; the parent names them.
        int failed = 0;
        std::signal(SIGXFSZ, SIG_DFL);
        xstd::ignoreFileSizeSignal();
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit open = limit;
        limit.rlim_cur = kLimit;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(100);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string before = get("doc.norik");
            const std::string why = XFile::replaceWhole(name, {std::string(cases[i].bytes, 'x')}, true);
            const bool ok = cases[i].fits ? why.empty() && get("doc.norik").size() == cases[i].bytes
                                          : why == tooLarge && get("doc.norik") == before;
            size_t files = 0;
            for (const auto& e : fs::directory_iterator(dir)) {
                (void)e;
                ++files;
            }
            if (!ok || files != 1)
                failed |= 1 << i;
        }
        setrlimit(RLIMIT_FSIZE, &open);
        if (!XFile::replaceWhole(name, {std::string(10 * kLimit, 'y')}, true).empty() ||
            get("doc.norik") != std::string(10 * kLimit, 'y'))
            failed |= 1 << std::size(cases);
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the write ended the process with signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    const int failed = WEXITSTATUS(status);
    ASSERT_NE(failed, 100) << "the limit could not be set";
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(failed & (1 << i)) << cases[i].what;
    EXPECT_FALSE(failed & (1 << std::size(cases))) << "the write after the limit was lifted";
}

// The cache writes replace files on a thread of their own while the window
// creates files on its: a replacement never changes the umask that the
// other thread's new files get, and its own new files get it too.
TEST_F(FileTest, ReplaceWholeFromAnotherThread)
{
    const mode_t mask = umask(027);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // w0 is written at least once, however late the thread starts.
        for (int i = 0; i == 0 || !stop; ++i)
            EXPECT_EQ(XFile::replaceWhole((dir / ("w" + std::to_string(i % 4))).string(), {"x"}, true), "");
    });
    for (int i = 0; i < 300; ++i) {
        const fs::path p = dir / ("main" + std::to_string(i));
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        close(fd);
        EXPECT_EQ(fs::status(p).permissions(), fs::perms(0640)) << i;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(fs::status(dir / "w0").permissions(), fs::perms(0640));
    umask(mask);
}
