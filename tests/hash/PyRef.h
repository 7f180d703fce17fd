#pragma once
// Runs a short Python 3 script (the reference interpreter the build found)
// over an input text and returns what it prints, line by line. The tests use
// Python's standard library as the independent reference for digests and
// encodings.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace pyref {

inline std::string tempFile(const std::string& content, const char* suffix)
{
    std::string name = std::string("/tmp/norik_hash_XXXXXX") + suffix;
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    int fd = mkstemps(buf.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
    if (fd < 0)
        throw std::runtime_error("cannot create a temporary file");
    close(fd);
    std::ofstream(buf.data(), std::ios::binary) << content;
    return buf.data();
}

// The script reads the input from the file named by sys.argv[1].
inline std::vector<std::string> run(const std::string& script, const std::string& input)
{
    const std::string scriptFile = tempFile(script, ".py");
    const std::string inputFile = tempFile(input, ".txt");
    const std::string command = std::string(NORIK_PYTHON) + " " + scriptFile + " " + inputFile;
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    int status = -1;
    if (pipe) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            output.append(buf, n);
        status = pclose(pipe);
    }
    std::remove(scriptFile.c_str());
    std::remove(inputFile.c_str());
    if (status != 0)
        throw std::runtime_error("python reference failed: " + command);
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string hex(const unsigned char* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

inline std::string hex(const std::string& s)
{
    return hex(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

} // namespace pyref
