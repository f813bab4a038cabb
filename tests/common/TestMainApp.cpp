// Test entry for the executables that test windows: the program's own application object (its
// error boundary and focus validation), Qt's offscreen platform, then GoogleTest.
#include "FocusValidator.h"
#include "VekApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    FocusValidator::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
