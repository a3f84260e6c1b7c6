// Shared entry for the program's test binaries: one QApplication (offscreen under CTest),
// so tests can use signals, queued connections, fonts and widgets, and loopback ports of the
// binary's own (support/TestPorts.h). The sanitizer settings come with every test binary from
// SanitizerOptions.cpp.
#include "support/TestPorts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of the process's own, before anything reads the standard folders: the settings
    // folder, the documents folder and the caches of test programs running side by side never
    // meet each other's, nor the user's. Only the user's own home is replaced: a test's child run
    // of this binary keeps the home its test gave it (support/ScratchHome.h).
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kerfora-test-home-XXXXXX"));
    const passwd *user = ::getpwuid(::getuid());
    const QByteArray givenHome = qgetenv("HOME");
    if (givenHome.isEmpty() || (user && givenHome == QByteArray(user->pw_dir))) {
        if (!home.isValid()) {
            qCritical("No temporary home for the tests: %s", qPrintable(home.errorString()));
            return 1;
        }
        const QByteArray homePath = QFile::encodeName(home.path());
        qputenv("HOME", homePath);
        qputenv("XDG_CONFIG_HOME", homePath + "/.config");
        qputenv("XDG_DATA_HOME", homePath + "/.local/share");
        qputenv("XDG_CACHE_HOME", homePath + "/.cache");
    } else {
        home.remove();
    }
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
