// The widget tests run inside the program's own application object, so
// that its event-loop guard is the one under test.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "XApplication.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XApplication app(argc, argv);
    // A window built outside a fixture must not touch the user's own page
    // cache: $APPDATA is the run's own folder.
    QTemporaryDir appData;
    qputenv("APPDATA", appData.path().toUtf8());
    return RUN_ALL_TESTS();
}
