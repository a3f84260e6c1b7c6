/*
 * Checks small process-wide services: the location of the documents folder, the registration for
 * power notifications and the request that keeps the system awake. The folder tests work in a
 * scratch home, so no real folder is created or removed. The sleep test puts a recording function
 * in place of the system call and compares the flags it was given.
 */
#include "core/ProcessServices.h"
#include "platform/PowerNotifications.h"
#include "platform/StayAwake.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>
#include <vector>

namespace {

std::mutex requestMutex;
std::vector<std::uint32_t> requests;

// A system that refuses away mode, as many desktops do.
bool refuseAwayMode(std::uint32_t flags)
{
    std::lock_guard lock(requestMutex);
    requests.push_back(flags);
    // False means refused, so a request with the away flag fails and the same one without it goes
    // through.
    return !(flags & ExecutionState::AwayModeRequired);
}

} // namespace

TEST(DocumentsFolder, ReplacesTheUntitledPlaceholderOnly)
{
    struct Case { const char *location; const char *expected; };
    // Each occurrence is replaced, not just the first, and a path without the exact text comes
    // back unchanged.
    const Case cases[] = {
        {"C:/Users/a/Documents", "C:/Users/a/Documents"},
        {"/home/a/Documents", "/home/a/Documents"},
        {"C:/Users/a/<untitled>/Documents", "C:/Users/a/Kerfora/Documents"},
        {"/x/<untitled>/<untitled>", "/x/Kerfora/Kerfora"},
        {"/x/<Untitled>", "/x/<Untitled>"}, // case-sensitive
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(documentsFolderFrom(QString::fromUtf8(c.location)), QString::fromUtf8(c.expected));
    }
    // Asking for the folder creates it when it is missing, so the call needs a home of its own.
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    EXPECT_EQ(documentsFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST(DocumentsFolder, IsMadeWhenTheHomeHasNoneAndLeftAloneWhenSomethingElseHoldsItsName)
{
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Stops the test before the removals below if the location lies outside the scratch home.
    ASSERT_TRUE(expected.startsWith(home.home())) << expected.toStdString();

    // A fresh home without the folder, its parent missing as well.
    ASSERT_TRUE(QDir(home.home()).removeRecursively());
    ASSERT_FALSE(QFileInfo::exists(expected));
    EXPECT_EQ(documentsFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // Made once, then taken as it is: a file put into it stays.
    {
        QFile kept(expected + QStringLiteral("/kept.txt"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(documentsFolder(), expected);
    EXPECT_TRUE(QFileInfo::exists(expected + QStringLiteral("/kept.txt")));

    // A plain file of the folder's name is the user's: neither removed nor replaced.
    ASSERT_TRUE(QDir(expected).removeRecursively());
    {
        QFile blocker(expected);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The path comes back although no folder can be made there, so a caller cannot take the result
    // as proof that the folder exists.
    EXPECT_EQ(documentsFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isFile());
}

TEST(PowerNotifications, RegisteringTwiceMakesOneRegistration)
{
    // The count covers the whole process, so only its change is compared.
    const int before = livePowerSettingRegistrations();
    registerPowerNotifications(WId(42));
    registerPowerNotifications(WId(42));
    EXPECT_EQ(livePowerSettingRegistrations(), before + 1);
    unregisterPowerNotifications();
    // The second call has nothing left to release and must not take the count below its start.
    unregisterPowerNotifications();
    EXPECT_EQ(livePowerSettingRegistrations(), before);
}

TEST(StayAwake, RefusedAwayModeFallsBackToThePlainRequest)
{
    using namespace ExecutionState;
    setExecutionStateFunction(refuseAwayMode);
    // One call leads to two requests: the first asks for away mode and is refused, the second
    // drops that flag and is accepted.
    setSystemSleepAllowed(false);
    // Allowing sleep again sends Continuous alone, the third and last entry expected.
    setSystemSleepAllowed(true);
    setExecutionStateFunction(nullptr);

    std::lock_guard lock(requestMutex);
    const std::vector<std::uint32_t> expected = {Continuous | SystemRequired | AwayModeRequired,
                                                 Continuous | SystemRequired, Continuous};
    EXPECT_EQ(requests, expected);
}
