#pragma once
// Runs a Python 3 script (the interpreter the build found) and returns what it
// printed, so that tests can compare against the standard library's results.

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace pycheck {

inline std::string run(const std::string& script)
{
    char path[] = "/tmp/norik_pycheck_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("pycheck: no temporary file");
    close(fd);
    {
        std::ofstream out(path);
        out << script;
    }
    std::string cmd = std::string(NORIK_PYTHON) + " " + path;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        unlink(path);
        throw std::runtime_error("pycheck: cannot start python");
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    int rc = pclose(p);
    unlink(path);
    if (rc != 0)
        throw std::runtime_error("pycheck: python failed:\n" + script);
    return text;
}

} // namespace pycheck
