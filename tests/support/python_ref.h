#pragma once
// Runs a Python 3 script (NORIK_PYTHON, the interpreter the build found) as an
// independent reference and returns what it printed. The input text is
// handed to the script both on its standard input and as the file named by
// sys.argv[1], so a script may read it either way.

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace pyref {

namespace detail {

// A fresh file under /tmp holding `content`; its name ends in `suffix`.
inline std::string tempFile(const std::string& content, const char* suffix)
{
    std::string name = std::string("/tmp/norik_pyref_XXXXXX") + suffix;
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    const int fd = mkstemps(buf.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
    if (fd < 0)
        throw std::runtime_error("pyref: cannot create a temporary file");
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n <= 0) {
            close(fd);
            unlink(buf.data());
            throw std::runtime_error("pyref: cannot write a temporary file");
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    return buf.data();
}

// Removes the file when it goes out of scope, whatever happens in between.
struct TempFile
{
    std::string path;
    TempFile(const std::string& content, const char* suffix) : path(tempFile(content, suffix)) {}
    ~TempFile() { unlink(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

} // namespace detail

// Standard output of the script; throws std::runtime_error when Python cannot
// be started or exits with an error.
inline std::string run(const std::string& script, const std::string& input = std::string())
{
    const detail::TempFile scriptFile(script, ".py");
    const detail::TempFile inputFile(input, ".txt");
    const std::string command =
        std::string(NORIK_PYTHON) + " " + scriptFile.path + " " + inputFile.path + " < " + inputFile.path;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("pyref: cannot start " + command);
    std::string output;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        output.append(buf, n);
    if (pclose(pipe) != 0)
        throw std::runtime_error("pyref: python failed on the script:\n" + script);
    return output;
}

// The text split at newlines, without them.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace pyref
