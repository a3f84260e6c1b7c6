// The job log file: its header is written when the file is made, entries are appended, and
// an entry that cannot be written is lost without touching anything.
#include "ui/mainwindow/JobLog.h"
#include "support/HostileFiles.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <unistd.h>

TEST(JobLog, HeaderOnlyWhenTheFileIsCreatedAndNothingWhenItCannotBeOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("KerforaJobs.csv"));
    const auto content = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    ASSERT_TRUE(JobLog::append(path, QStringLiteral("a,b,c,")));
    ASSERT_TRUE(JobLog::append(path, QStringLiteral("d,e,f,G")));
    EXPECT_EQ(content(), QByteArray("Timestamp,Device,Project,Sent File,Result\na,b,c,\nd,e,f,G\n"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(JobLog::append(path, QStringLiteral("h,i,j,")));
    EXPECT_EQ(content(), QByteArray("Timestamp,Device,Project,Sent File,Result\nh,i,j,\n"));

    // A missing folder: the entry is lost and nothing is made.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/KerforaJobs.csv"));
    EXPECT_FALSE(JobLog::append(nowhere, QStringLiteral("k,l,m,")));
    EXPECT_FALSE(QFile::exists(nowhere));
    // Asked for, the Documents folder is made: in a home of the test's own.
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    EXPECT_TRUE(JobLog::filePath().endsWith(QStringLiteral("/KerforaJobs.csv")));
}

// A pipe in the log's place, read or not, gets nothing and does not hold the caller.
TEST(JobLog, APipeInItsPlaceIsRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("KerforaJobs.csv"));
    ASSERT_TRUE(testsupport::makePipe(path));
    const QByteArray native = QFile::encodeName(path);
    for (const bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "with a reader" : "without a reader");
        const int reader = withReader ? ::open(native.constData(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_EQ(reader >= 0, withReader);
        auto appended = std::async(std::launch::async, [&] { return JobLog::append(path, QStringLiteral("a,b,c,")); });
        if (appended.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let the blocked open go before failing.
            const int unblock = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
            appended.wait();
            ::close(unblock);
            FAIL() << "the append waited on the pipe";
        }
        EXPECT_FALSE(appended.get());
        if (withReader) {
            char buffer[64];
            EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing was written into the pipe";
            ::close(reader);
        }
    }
}

TEST(JobLog, AFileFromBeforeTheResultColumnKeepsItsHeaderAndLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("KerforaJobs.csv"));
    const QByteArray older = "Timestamp,Device,Project,Sent File\n2024-05-01T14:03:22,Old,/p.kfpj2,\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(older), older.size());
    }
    const JobLog::Entry entry{QDateTime(QDate(2024, 6, 2), QTime(9, 5, 7, 999)), QStringLiteral("New"),
                              QStringLiteral("/q.kfpj2"), QString(), QStringLiteral("Stream stopped")};
    ASSERT_TRUE(JobLog::append(path, JobLog::entryLine(entry)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), older + "2024-06-02T09:05:07,New,/q.kfpj2,,Stream stopped\n");
}
