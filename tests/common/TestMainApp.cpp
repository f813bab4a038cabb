// Test entry for the executables that test windows: the program's own application object (its
// error boundary and focus validation), Qt's offscreen platform (or the one VEK_QPA_PLATFORM names,
// for a run on a virtual display), then GoogleTest.
#include "FocusValidator.h"
#include "VekApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const QByteArray platform = qgetenv("VEK_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    VekApplication app(argc, argv);
    FocusValidator::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
