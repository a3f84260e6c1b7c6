// Shared entry for the program's test binaries: one QApplication (offscreen under CTest),
// so tests can use signals, queued connections, fonts and widgets, and loopback ports of the
// binary's own (support/TestPorts.h). The sanitizer settings come with every test binary from
// SanitizerOptions.cpp.
#include "support/TestPorts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkProxyFactory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every network test talks to loopback servers of its own. The system proxy lookup
    // (libproxy) may try to discover a proxy on the network first, which can take longer than a
    // test waits for its transfer; the program itself keeps the system's proxies.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    // Before any test makes a window, which binds the command port at once. Without a pair of
    // its own a test would meet the user's running program.
    if (!testsupport::useTestProgramPorts()) {
        qCritical("No free pair of loopback ports from %d to %d for the tests", testsupport::kFirstTestPort,
                  testsupport::kLastTestPort);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
