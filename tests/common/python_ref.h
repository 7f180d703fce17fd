#pragma once
// Runs a Python 3 script (NORIK_PYTHON) as an independent reference and
// returns what it prints. Input for the script can be handed over as text
// that the script reads from the file named by sys.argv[1].

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pyref {

inline std::string tempPath(const char* stem)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, "/tmp/norik_%s_%d_XXXXXX", stem, static_cast<int>(getpid()));
    int fd = mkstemp(buf);
    if (fd >= 0)
        close(fd);
    return buf;
}

inline std::string run(const std::string& script, const std::string& input = std::string())
{
    std::string scriptPath = tempPath("py");
    std::string inputPath = tempPath("in");
    std::ofstream(scriptPath, std::ios::binary) << script;
    std::ofstream(inputPath, std::ios::binary) << input;
    std::string cmd = std::string(NORIK_PYTHON) + " " + scriptPath + " " + inputPath;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        int rc = pclose(p);
        EXPECT_EQ(rc, 0) << "python reference failed";
    } else {
        ADD_FAILURE() << "cannot start python";
    }
    std::remove(scriptPath.c_str());
    std::remove(inputPath.c_str());
    return out;
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> r;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        r.push_back(line);
    return r;
}

} // namespace pyref
