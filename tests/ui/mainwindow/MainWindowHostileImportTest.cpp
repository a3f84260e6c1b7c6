// Files that ask the import for far more than they hold, each imported by the window in a
// child process of its own under an address-space limit: every one ends in time with a message
// or a bounded drawing, none is killed. The child is this binary again, on one test.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"
#include "fileio/AITranslator.h"
#include "support/BoundedChild.h"
#include "support/HostileImportFiles.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <memory>

namespace {

constexpr char kFileVariable[] = "KF_HOSTILE_IMPORT_FILE";
constexpr char kReportVariable[] = "KF_HOSTILE_IMPORT_REPORT";
constexpr char kChildTest[] = "MainWindowHostileImport.ChildImportsOneFile";
// The child's address space: a file that reached for gigabytes would die of it.
constexpr rlim_t kAddressSpaceLimit = rlim_t(2) << 30;
// Long enough for a sanitizer build to start the window and import.
constexpr int kChildRunMs = 120000;

// The sanitizers reserve terabytes of shadow memory up front; the limit would stop the child
// before it starts, so a sanitizer build runs the table without it and says so.
constexpr bool kSanitized = testsupport::kSanitizedBuild;
// Each import ends within 5 s in a release build. A sanitizer build runs the same code several
// times slower, so it gets three times as long: the unbounded imports took minutes.
constexpr qint64 kImportWithinMs = kSanitized ? 15000 : 5000;

} // namespace

// Not a test of its own: the body the table runs in each child.
TEST(MainWindowHostileImport, ChildImportsOneFile)
{
    const QString path = qEnvironmentVariable(kFileVariable);
    const QString reportPath = qEnvironmentVariable(kReportVariable);
    if (path.isEmpty() || reportPath.isEmpty())
        GTEST_SKIP() << "run by HostileFilesEndBoundedInAChild";
    ASSERT_TRUE(testsupport::limitAddressSpace(kAddressSpaceLimit));
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed {boxes};
    MainWindow window;
    ASSERT_NE(appGlobals.prefs, nullptr);
    appGlobals.prefs->GroupImportedShapes = false;

    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<Shape> shape(window.importShapeFile(path, QPointF(0, 0), false));
    const qint64 elapsed = clock.elapsed();

    QByteArray report = "ms=" + QByteArray::number(elapsed) + "\n";
    report += "shapes=" + QByteArray::number(!shape ? 0 : 1 + (shape->kind() == ShapeKind::Group
                                                                ? static_cast<GroupShape *>(shape.get())->countShapes()
                                                                : 0))
              + "\n";
    // What the import took at its peak, for the table's output: address space and resident.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmPeak:") || line.startsWith("VmHWM:"))
                report += line.left(line.indexOf(':')) + "=" + line.mid(line.indexOf(':') + 1).simplified() + "\n";
    for (const auto &s : boxes.shown)
        report += "message=" + (s.title + QStringLiteral(": ") + s.text).toUtf8().replace('\n', ' ') + "\n";
    QFile out(reportPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(report);
}

// Each file is written here and imported in a child; a row names the message it must end
// with, or the most shapes it may bring (and then no message but the one it names, if any).
TEST(MainWindowHostileImport, HostileFilesEndBoundedInAChild)
{
    if (!qEnvironmentVariableIsEmpty(kFileVariable))
        GTEST_SKIP() << "the child runs one file only";
    if (kSanitized)
        std::cout << "sanitizer build: the children run without the address-space limit" << std::endl;
    struct Row
    {
        const char *name;
        const char *fileName;
        std::function<QByteArray()> bytes;
        int minShapes;     // 0: nothing may be imported
        int maxShapes;
        const char *message; // a part of the one message shown; null: none
    };
    const Row rows[] = {
        {"forms that draw the next twice, 30 deep", "doubling.pdf", [] { return testsupport::formDoublingPdf(30); },
         1, 1000000, "The file asks for more than the import can hold"},
        {"three form streams of 0.9 GiB, none drawn", "streams3.pdf",
         [] { return testsupport::largeStreamsPdf(3, 920, false); }, 1, 3, nullptr},
        {"eight image streams of 0.5 GiB, none drawn", "streams8.pdf",
         [] { return testsupport::largeStreamsPdf(8, 512, true); }, 1, 3, nullptr},
        {"32000 x 32000 grey image of 4 bytes", "image.pdf",
         [] { return testsupport::greyImagePdf(32000, 32000, "abcd"); }, 0, 3, nullptr},
        {"spline of 100,000 control points", "spline.dxf", [] { return testsupport::dxfSpline(100000); }, 1, 3,
         nullptr},
        {"100,000 nested groups", "nested.ai", [] { return testsupport::nestedGroupsAi(100000); }, 1,
         AITranslator::kMaxGroupNesting + 3, nullptr},
        {"200 kB of random bytes", "random.rd", [] { return testsupport::randomBytes(200 * 1024, 0x5244); }, 0, 0,
         "not a Ruida job file, or not scrambled"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.fileName));
        const QString reportPath = path + QStringLiteral(".report");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.bytes());
        }
        const testsupport::ChildRun run = testsupport::runTestInChild(
            kChildTest, {{QString::fromLatin1(kFileVariable), path}, {QString::fromLatin1(kReportVariable), reportPath}},
            reportPath, kChildRunMs);
        ASSERT_TRUE(run.finished) << "the child did not end";
        ASSERT_TRUE(run.clean) << run.output.toStdString();
        ASSERT_FALSE(run.report.isEmpty()) << run.output.toStdString();
        const QByteArray &report = run.report;
        std::cout << row.name << ": " << report.simplified().toStdString() << std::endl;
        EXPECT_LT(testsupport::reportValue(report, "ms").toLongLong(), kImportWithinMs);
        const int shapes = testsupport::reportValue(report, "shapes").toInt();
        EXPECT_GE(shapes, row.minShapes);
        EXPECT_LE(shapes, row.maxShapes);
        const QString message = testsupport::reportValue(report, "message");
        if (row.message) {
            EXPECT_TRUE(message.contains(QLatin1String(row.message))) << message.toStdString();
        } else if (row.minShapes > 0) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        }
        if (shapes == 0) {
            EXPECT_FALSE(message.isEmpty()) << "nothing imported without a word";
        }
    }
}
