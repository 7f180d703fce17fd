// norik: arbitrary-precision calculation organised as a spreadsheet.
#include <cstdio>

int main(int, char**)
{
    std::puts("norik: the calculation libraries are built; the main window is not part of this build yet.");
    return 0;
}
