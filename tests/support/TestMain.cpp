// Shared entry for the program's test binaries: one QApplication (offscreen under CTest),
// so tests can use signals, queued connections, fonts and widgets. The sanitizer settings
// come with every test binary from SanitizerOptions.cpp.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
