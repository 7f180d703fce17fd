// The widget tests run inside the program's own application object, so
// that its event-loop guard is the one under test.
#include <gtest/gtest.h>

#include "XApplication.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
