// norik-eval: compiles a script and prints its value, its error report, or
// (with -l) its bytecode listing. A tool for tests and benchmarks.
//
//   norik-eval [-l] [-e TEXT]     without -e the script is read from stdin

#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "HugeVariant.h"
#include "XScript.h"

int main(int argc, char** argv)
{
    bool listing = false;
    bool haveText = false;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-l") == 0) {
            listing = true;
        } else if (std::strcmp(argv[i], "-e") == 0 && i + 1 < argc) {
            text = argv[++i];
            haveText = true;
        } else {
            std::cerr << "usage: norik-eval [-l] [-e TEXT]\n";
            return 2;
        }
    }
    if (!haveText)
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());

    try {
        huge::XDebugInfo debug(text);
        huge::XScript script(text);
        script.compile(&debug);
        if (listing) {
            script.decode(&debug, [](const xstd::XString& line) { std::cout << line << '\n'; });
            return 0;
        }
        huge::HugeVariant value = script.run(nullptr);
        std::cout << value.toString() << '\n';
    } catch (const xstd::XExceptionItems& report) {
        std::cout << report.toString() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cout << e.what() << '\n';
        return 1;
    }
    return 0;
}
