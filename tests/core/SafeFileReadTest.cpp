// Reading files a project or an import names: a regular file is read whole; a device, a FIFO,
// a socket, a folder and a file over the bound are refused at once, with a reason, and nothing
// is read from them.
#include "core/SafeFileRead.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// 1048576 bytes, passed as the bound to both read functions. The rows at this size and one byte
// above it test both sides of the limit.
constexpr qint64 kBound = 1 << 20;
// Milliseconds one readRegularFile call may take, refusals included.
constexpr qint64 kAnswerMs = 2000;

// One name to read and the answer expected for it. make runs when the loop reaches the row,
// creates what the row needs in the shared temporary folder and returns its path, so file names
// must differ between rows. reasonPart is compared for refused rows only.
struct Row
{
    const char *name;
    std::function<QString(const QTemporaryDir &)> make; // the path to read
    FileReadRefusal refusal;
    const char *reasonPart;
};

TEST(SafeFileRead, OnlyARegularFileWithinTheBoundIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The socket row stores its descriptor here, so the socket stays open during the checks and is
    // closed after the loop; -1 means none was made.
    int socketFd = -1;
    const QList<Row> rows{
        {"regular file",
         [](const QTemporaryDir &d) {
             const QString path = d.filePath(QStringLiteral("picture.png"));
             QFile f(path);
             // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has
             // to return a path.
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             // The bytes reach the disk when f is destroyed on return, before the path is read.
             f.write("PNG bytes");
             return path;
         },
         FileReadRefusal::None, ""},
        {"empty regular file",
         [](const QTemporaryDir &d) {
             const QString path = d.filePath(QStringLiteral("empty.png"));
             QFile f(path);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             return path;
         },
         FileReadRefusal::None, ""},
        {"exactly the bound",
         [](const QTemporaryDir &d) {
             const QString path = d.filePath(QStringLiteral("bound.bin"));
             QFile f(path);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             // resize sets the length without writing data. A file of exactly 1048576 bytes is
             // accepted, so the bound is inclusive.
             EXPECT_TRUE(f.resize(kBound));
             return path;
         },
         FileReadRefusal::None, ""},
        {"/dev/zero", [](const QTemporaryDir &) { return QStringLiteral("/dev/zero"); }, FileReadRefusal::NotRegular,
         "device"},
        {"FIFO without a writer",
         [](const QTemporaryDir &d) {
             const QString path = d.filePath(QStringLiteral("pipe.png"));
             // An ordinary blocking open of a FIFO for reading waits until a writer comes, so this
             // row would hang if the function opened it that way.
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return path;
         },
         FileReadRefusal::NotRegular, "pipe"},
        {"folder", [](const QTemporaryDir &d) { return d.path(); }, FileReadRefusal::NotRegular, "folder"},
        {"socket",
         [&socketFd](const QTemporaryDir &d) {
             // A short name, because sun_path holds only about a hundred bytes and the temporary
             // folder's path has to fit in it too.
             const QString path = d.filePath(QStringLiteral("s"));
             socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray native = QFile::encodeName(path);
             // Copies the path without its terminator; the zero-initialised address supplies it.
             std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
             EXPECT_EQ(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
             return path;
         },
         FileReadRefusal::NotRegular, "socket"},
        {"sparse file of 3 GB",
         [](const QTemporaryDir &d) {
             const QString path = d.filePath(QStringLiteral("huge.bmp"));
             QFile f(path);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             // The cast comes before the shift because 3 << 30 = 3221225472 does not fit a 32-bit
             // int. Nothing is written, so on a file system with sparse files it takes hardly any
             // space.
             EXPECT_TRUE(f.resize(qint64(3) << 30));
             return path;
         },
         FileReadRefusal::TooLarge, "larger than"},
        {"one byte over the bound",
         [](const QTemporaryDir &d) {
             const QString path = d.filePath(QStringLiteral("over.bin"));
             QFile f(path);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             // 1048577 bytes, the smallest size that is refused.
             EXPECT_TRUE(f.resize(kBound + 1));
             return path;
         },
         FileReadRefusal::TooLarge, "larger than"},
        {"missing", [](const QTemporaryDir &d) { return d.filePath(QStringLiteral("gone.png")); },
         FileReadRefusal::Missing, "No such file"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = row.make(dir);
        // Filled beforehand, so the checks below show that a refused read empties the buffer and a
        // successful one replaces its content.
        QByteArray data("left over");
        QElapsedTimer clock;
        clock.start();
        const FileReadResult result = readRegularFile(path, kBound, data);
        EXPECT_LT(clock.elapsed(), kAnswerMs);
        EXPECT_EQ(result.refusal, row.refusal) << result.reason.toStdString();
        EXPECT_EQ(result.ok(), row.refusal == FileReadRefusal::None);
        if (row.refusal == FileReadRefusal::None) {
            EXPECT_TRUE(result.reason.isEmpty());
            // Compared with the size on disk: 9 bytes for the picture, 0 for the empty file and
            // 1048576 for the one at the bound.
            EXPECT_EQ(data.size(), QFileInfo(path).size());
        } else {
            EXPECT_TRUE(data.isEmpty());
            EXPECT_TRUE(result.reason.contains(QLatin1String(row.reasonPart))) << result.reason.toStdString();
        }
        // The opened form refuses the same names, and hands back a file only for the others.
        FileReadResult opened;
        const std::unique_ptr<QFile> file = openRegularFile(path, kBound, opened);
        EXPECT_EQ(opened.refusal, row.refusal);
        EXPECT_EQ(file != nullptr, row.refusal == FileReadRefusal::None);
    }
    if (socketFd >= 0)
        ::close(socketFd);
}

} // namespace

// A resource built into the program is read from memory like any file within the bound, and
// over the bound it is refused the same way.
TEST(SafeFileRead, AResourceIsReadFromMemory)
{
    // This picture belongs to Qt's own widget style, so whether it is there depends on how Qt was
    // built and linked.
    const QString resource = QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-apply-16.png");
    if (!QFile::exists(resource))
        GTEST_SKIP() << "no Qt resource to read in this build";
    QByteArray data;
    EXPECT_TRUE(readRegularFile(resource, kBound, data).ok());
    EXPECT_GT(data.size(), 0);
    // A PNG signature alone takes 8 bytes, so a whole picture is over this bound. data still holds
    // the picture from the read before, which makes the empty check below meaningful.
    EXPECT_EQ(readRegularFile(resource, 8, data).refusal, FileReadRefusal::TooLarge);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(readRegularFile(QStringLiteral(":/no/such/resource"), kBound, data).refusal, FileReadRefusal::Missing);
}
