// Shared entry for the program's test binaries: one QApplication (offscreen under CTest),
// so tests can use signals, queued connections, fonts and widgets. The sanitizer settings
// come with every test binary from SanitizerOptions.cpp.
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
