// The sanitizer settings every test program and the program itself start with: the leak check
// at exit copes with a dynamically allocated thread-local block that starts 16 bytes into a
// page (it crashed there, "Tracer caught signal 11", now and then at the end of the camera
// preview test), sees what such blocks reference, and still finds a block nothing references.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

struct ExitCase
{
    const char *mode;
    bool leakReported;
};

class SanitizerExit : public ::testing::TestWithParam<ExitCase>
{
};

TEST_P(SanitizerExit, LeakCheckAtExitOnADynamicThreadLocalBlockAtTheStartOfAPage)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak check runs in the sanitizer build only";
#endif
    const ExitCase c = GetParam();
    QProcess child;
    child.start(QStringLiteral(KF_DYNAMIC_TLS_EXIT),
                {QString::fromLatin1(c.mode), QStringLiteral(KF_DYNAMIC_TLS_MODULE)});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    // Without this the run shows nothing: the block must sit where the run-time misreads it.
    ASSERT_TRUE(out.contains(QStringLiteral("thread-local block at page offset 16"))) << out.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("LeakSanitizer has encountered a fatal error"))) << err.toStdString();
    if (c.leakReported) {
        // A leak report aborts the child (abort_on_error); it names the one block dropped.
        EXPECT_TRUE(err.contains(QStringLiteral("Direct leak of 300 byte(s) in 1 object(s)"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("Direct leak of 100 byte(s)"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("Direct leak of 200 byte(s)"))) << err.toStdString();
    } else {
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("detected memory leaks"))) << err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(HeldAndLost, SanitizerExit,
                         ::testing::Values(ExitCase{"held", false}, ExitCase{"lost", true}),
                         [](const ::testing::TestParamInfo<ExitCase> &info) {
                             return std::string(info.param.mode);
                         });

} // namespace
