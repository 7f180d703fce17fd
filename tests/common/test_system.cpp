/*
 * Tests for encoding checks, text similarity, code page conversion and queries about the running
 * program and its system. Fixed tables cover the edge cases; for the rest, Python scripts run
 * through pyref compute the reference, and their output lines are paired with the inputs by
 * position, so the line count is asserted before indexing. Environment variables and the working
 * folder belong to the whole process, so the tests that change them put them back at their end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "XString.h"
#include "XSystem.h"
#include "XTextCheck.h"
#include "python_ref.h"

TEST(TextCheck, Utf8AndGbkPatterns)
{
    struct Case {
        const char* bytes;
        // Both checks look at byte patterns, so one text can pass the wrong one: 0xE4 0xB8 is a
        // cut-off UTF-8 character yet a complete GBK pair. In 0xC3 0x41 the second byte is no
        // UTF-8 continuation but a valid GBK trail byte, while 0x3F lies below the trail range.
        // The long forms led by 0xFC and 0xFE are accepted too, though standard UTF-8 has none.
        bool utf8, gbk;
    } cases[] = {
        {"", true, true},
        {"abc", true, true},
        {"\xe4\xb8\xad", true, false},
        {"\xe4\xb8", false, true},
        {"\x80", false, false},
        {"\xc3\x41", false, true},
        {"\xfe\x80\x80\x80\x80", true, false},
        {"\xfc\x80\x80\x80\x80\x80", true, false},
        {"\xd6\xd0", false, true},
        {"\xd6", false, false},
        {"\x80\x41", false, false},
        {"\xd6\x3f", false, false},
        {"\xd6\xd0" "a\xb9\xfa", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xstd::isUtf8(c.bytes), c.utf8) << xstd::escape(c.bytes);
        EXPECT_EQ(xstd::isGbk(c.bytes), c.gbk) << xstd::escape(c.bytes);
        EXPECT_EQ(xstd::XString(c.bytes).isUtf8(), c.utf8);
        EXPECT_EQ(xstd::XString(c.bytes).isGbk(), c.gbk);
    }
    // The checks stop at the first zero byte.
    EXPECT_TRUE(xstd::XString(std::string("a\0\x80", 3)).isUtf8());
}

TEST(TextCheck, PlainText)
{
    struct Case {
        std::string bytes;
        // 0xE4 separates the two forms: it is negative as a signed char and refused, but 228 as
        // uint8_t and accepted. 0x7F passes in both.
        bool signedForm, unsignedForm;
    } cases[] = {
        {"a\tb\r\n", true, true},
        {"\xe4", false, true},
        {"\x01", false, false},
        {"", true, true},
        {" ~\x7f", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xstd::isPlainText(std::vector<char>(c.bytes.begin(), c.bytes.end())), c.signedForm);
        EXPECT_EQ(xstd::isPlainText(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())), c.unsignedForm);
    }
}

TEST(TextCheck, SimilarityAgainstPython)
{
    // Similarity is 1 - edit distance / longer length. "flaw" becomes "lawn" in two edits over
    // four bytes, so 1 - 2/4 = 0.5. Two empty texts count as equal, although the formula would
    // divide by zero.
    EXPECT_DOUBLE_EQ(xstd::similarity("flaw", "lawn"), 0.5);
    EXPECT_DOUBLE_EQ(xstd::similarity("abcdefg", "xbcdefz"), 1 - 2.0 / 7);
    EXPECT_DOUBLE_EQ(xstd::similarity("abc", "abc"), 1.0);
    EXPECT_DOUBLE_EQ(xstd::similarity("abc", ""), 0.0);
    EXPECT_DOUBLE_EQ(xstd::similarity("", ""), 1.0);
    EXPECT_DOUBLE_EQ(xstd::similarity("abc", "abd"), 2.0 / 3);

    // Random pairs around the 63- and 64-byte boundary of the short-text path.
    std::mt19937 gen(4);
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string feed;
    for (int i = 0; i < 60; ++i) {
        // The generator is captured by reference so that each call moves it on; a copy would
        // produce the same letters again.
        auto make = [&](size_t n) {
            std::string s;
            for (size_t k = 0; k < n; ++k)
                s += static_cast<char>('a' + gen() % 3);
            return s;
        };
        size_t lens[] = {61, 62, 63, 64, 65, 130};
        // Every seventh pair gets a 300-byte second text, so very unequal lengths are covered as
        // well.
        std::string a = make(lens[gen() % 6]), b = make(i % 7 == 0 ? 300 : lens[gen() % 6]);
        pairs.emplace_back(a, b);
        // No text is empty or holds a space, so the script's split always finds two words.
        feed += a + " " + b + "\n";
    }
    // The reference fills the classic edit-distance table row by row and prints the distance and
    // the longer length, leaving the division to the C++ side.
    std::vector<std::string> want = pyref::lines(pyref::run(R"(
import sys
def lev(a, b):
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(cur[-1] + 1, prev[j] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    a, b = line.split()
    print(lev(a, b), max(len(a), len(b)))
)", feed));
    ASSERT_EQ(want.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        int d = 0, n = 0;
        // Without both numbers n would stay 0 and the division below would be meaningless, so a
        // failed parse ends the test.
        ASSERT_EQ(std::sscanf(want[i].c_str(), "%d %d", &d, &n), 2);
        EXPECT_DOUBLE_EQ(xstd::similarity(pairs[i].first, pairs[i].second), 1.0 - double(d) / n);
    }
}

TEST(CodePage, Cp936AgainstPython)
{
    EXPECT_EQ(xstd::wideToLocal(L""), "");
    EXPECT_EQ(xstd::wideToLocal(L"\u4e2d"), "\xd6\xd0");
    // The literal is split because a hex escape takes every hex digit that follows: "\xd0a" would
    // be read as one escape.
    EXPECT_EQ(xstd::localToWide("\xd6\xd0" "a"), L"\u4e2d" L"a");
    EXPECT_EQ(xstd::utf8ToLocal("a\xe4\xb8\xad"), "a\xd6\xd0");
    EXPECT_EQ(xstd::localToUtf8("a\xd6\xd0"), "a\xe4\xb8\xad");

    std::mt19937 gen(8);
    std::vector<std::wstring> texts;
    std::string feed;
    for (int i = 0; i < 100; ++i) {
        std::wstring w;
        std::string line;
        for (int k = gen() % 12; k > 0; --k) {
            // About a quarter are printable ASCII, 0x20 to 0x7E; the rest are ideographs from
            // 0x4E00 to 0x9FA4, which GBK can all encode, so the script's encode call does not
            // fail.
            wchar_t c = gen() % 4 == 0 ? wchar_t(0x20 + gen() % 95) : wchar_t(0x4E00 + gen() % (0x9FA5 - 0x4E00));
            w += c;
            // Code points travel as decimal numbers, which keeps the feed plain ASCII. Each is
            // followed by a comma, so the script skips the empty item at the end, and an empty
            // text becomes an empty line.
            line += std::to_string(int(c)) + ",";
        }
        texts.push_back(w);
        feed += line + "\n";
    }
    std::vector<std::string> want = pyref::lines(pyref::run(R"(
import sys
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    s = ''.join(chr(int(c)) for c in line.split(',') if c)
    print(s.encode('gbk').hex())
)", feed));
    ASSERT_EQ(want.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string local = xstd::wideToLocal(texts[i]);
        // Python's hex() writes lower-case digits, so the case is made equal before comparing.
        EXPECT_EQ(xstd::XString(local).toHex().toLowerCopy(), want[i]);
        EXPECT_EQ(xstd::localToWide(local), texts[i]);
    }
}

TEST(CodePage, BadInputRaisesAndLeavesNothingHalfDone)
{
    // Three ways to fail: a character cut short, a second byte that is no continuation, and
    // U+1F600, which is well-formed UTF-8 but has no place in code page 936.
    EXPECT_THROW(xstd::utf8ToLocal("\xe4\xb8"), std::range_error);
    EXPECT_THROW(xstd::utf8ToLocal("\xc3\x41"), std::range_error);
    EXPECT_THROW(xstd::utf8ToLocal("\xf0\x9f\x98\x80"), std::range_error);
    EXPECT_THROW(xstd::wideToLocal(L"a\U0001F600"), std::range_error);
    EXPECT_THROW(xstd::localToWide("\xd6"), std::range_error);
    // EXPECT_THROW cannot look at the message, so it is caught by hand; ADD_FAILURE reports the
    // case where nothing is thrown.
    try {
        xstd::utf8ToLocal("\xff");
        ADD_FAILURE();
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "bad conversion");
    }
}

TEST(System, ProgramUserAndEnvironment)
{
    std::string exe = xstd::modulePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe, std::filesystem::canonical("/proc/self/exe").string());
    // Holds only while the test binary is named test_common, and also shows that appDir returns no
    // trailing slash.
    EXPECT_EQ(xstd::appDir() + "/test_common", exe);

    // The user name is looked up by effective user id in the password database, so the reference
    // does not depend on variables such as USER.
    std::vector<std::string> want = pyref::lines(pyref::run(R"(
import os, pwd, socket
print(socket.gethostname())
print(pwd.getpwuid(os.geteuid()).pw_name)
)"));
    ASSERT_EQ(want.size(), 2u);
    EXPECT_EQ(xstd::computerName(), want[0]);
    EXPECT_EQ(xstd::userName(), want[1]);

    setenv("NORIK_TEST_VALUE", "\xe4\xb8\xad value", 1);
    EXPECT_EQ(xstd::getEnv("NORIK_TEST_VALUE"), "\xe4\xb8\xad value");
    unsetenv("NORIK_TEST_VALUE");
    EXPECT_EQ(xstd::getEnv("NORIK_TEST_VALUE"), "");
}

TEST(System, UserDataFolder)
{
    struct Case
    {
        // In these three fields nullptr means the variable is unset and "" means set but empty;
        // the last row expects both to be passed over. APPDATA wins, then XDG_DATA_HOME if it is
        // absolute, then .local/share under HOME.
        const char* appData;
        const char* xdgDataHome;
        const char* home;
        std::string want;
    } cases[] = {
        {"/a/roaming", "/x/data", "/h", "/a/roaming"},
        {nullptr, "/x/data", "/h", "/x/data"},
        {nullptr, "relative/data", "/h", "/h/.local/share"},
        {nullptr, nullptr, "/h", "/h/.local/share"},
        {"", "", "/home/u", "/home/u/.local/share"},
    };
    // getEnv gives "" for an unset variable, so unset and empty look the same here; the loop at
    // the end restores both as unset.
    const std::string saved[] = {xstd::getEnv("APPDATA"), xstd::getEnv("XDG_DATA_HOME"), xstd::getEnv("HOME")};
    const char* names[] = {"APPDATA", "XDG_DATA_HOME", "HOME"};
    for (const Case& c : cases) {
        const char* values[] = {c.appData, c.xdgDataHome, c.home};
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_EQ(xstd::userDataDir(), c.want);
    }
    // Without HOME the home folder comes from the password database.
    unsetenv("APPDATA");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    std::string home = pyref::lines(pyref::run("import os, pwd\nprint(pwd.getpwuid(os.geteuid()).pw_dir)\n")).at(0);
    EXPECT_EQ(xstd::userDataDir(), home + "/.local/share");
    for (int i = 0; i < 3; ++i)
        saved[i].empty() ? unsetenv(names[i]) : setenv(names[i], saved[i].c_str(), 1);
}

TEST(System, WorkingFolderAndErrno)
{
    std::string here = xstd::currentPath();
    EXPECT_EQ(here, std::filesystem::current_path().string());
    xstd::setCurrentPath("/tmp");
    // /tmp may be a symbolic link, and the working folder is reported with links resolved, so the
    // expected path is resolved too.
    EXPECT_EQ(xstd::currentPath(), std::filesystem::canonical("/tmp").string());
    EXPECT_THROW(xstd::setCurrentPath("/no/such/folder/for/norik"), std::filesystem::filesystem_error);
    // The working folder is shared by the whole process, so later tests would otherwise run from
    // /tmp.
    xstd::setCurrentPath(here);
    EXPECT_EQ(xstd::currentPath(), here);

    std::string pyMessage = pyref::lines(pyref::run("import os, errno\nprint(os.strerror(errno.ENOENT))\n")).at(0);
    // Set only after the Python run, because starting a process and reading its output can
    // overwrite errno.
    errno = ENOENT;
    EXPECT_EQ(xstd::errnoText(), xstd::format("(ErrNo: %d): %s", ENOENT, pyMessage));
}
