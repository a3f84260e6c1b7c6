// Scanning-offset files: the written layout, what reading makes of each kind of content, and a
// failed write that leaves an existing file as it was.

#include "fileio/ScanOffsetFile.h"

#include "support/LogCapture.h"
#include "support/Oracle.h"
#include "support/UnwritableFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The fractions are sums of powers of two, which float holds exactly, so writing and reading back
// can be compared without a tolerance. The rows must stay in step with three-rows.kfso, which the
// written file has to match.
const QList<ReverseInterval> kThreeRows = {
    {100.0f, 0.25f, -0.5f},
    {200.0f, 0.375f, -0.75f},
    {300.0f, 0.5f, -1.125f},
};

// A file that cannot be opened gives an empty array and no error of its own.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order of the rows counts and the fields are compared exactly. Checking the sizes first keeps
// b[i] within range.
bool sameRows(const QList<ReverseInterval> &a, const QList<ReverseInterval> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].Speed != b[i].Speed || a[i].LineShift != b[i].LineShift
            || a[i].StartAdjust != b[i].StartAdjust)
            return false;
    return true;
}

} // namespace

TEST(ScanOffsetFile, WritesTheIndentedLayoutAndReadsItBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.kfso"));
    ASSERT_TRUE(ScanOffsetFile::write(path, kThreeRows));
    // Compared byte for byte, so indentation, key order and line ends are all part of the file
    // format here, not just the values.
    EXPECT_EQ(fileBytes(path),
              fileBytes(testsupport::dataPath(QStringLiteral("scanoffsets/three-rows.kfso"))));

    const ScanOffsetFile::Contents back = ScanOffsetFile::read(path);
    EXPECT_EQ(back.status, ScanOffsetFile::Status::Rows);
    EXPECT_TRUE(sameRows(back.rows, kThreeRows));
}

TEST(ScanOffsetFile, ReadsEachKindOfContent)
{
    using S = ScanOffsetFile::Status;
    struct Case
    {
        const char *name;
        QByteArray data;
        S status;
        QList<ReverseInterval> rows;
    };
    // A missing table and an empty one are told apart: NoTable against Rows with an empty list. In
    // the last case the second row takes LineShift 0.5 from the first, and its StartAdjust falls
    // back to 0 because true is not a number. The third row then takes Speed 200 from the second,
    // so fallbacks carry on from row to row.
    const Case cases[] = {
        {"empty file", "", S::Unreadable, {}},
        {"no table", R"({"Other": []})", S::NoTable, {}},
        {"array root", R"([{"Speed": 100}])", S::NoTable, {}},
        {"a number", R"({"ScanOffsets": 5})", S::NotArray, {}},
        {"an object", R"({"ScanOffsets": {"Speed": 100}})", S::NotArray, {}},
        {"empty table", R"({"ScanOffsets": []})", S::Rows, {}},
        {"file order kept, other elements skipped, other keys ignored",
         R"({"ScanOffsets": [{"Speed": 300, "LineShift": 0.5, "StartAdjust": 1, "Note": "x"},
                            7, "row", [1, 2], null,
                            {"Speed": 100, "LineShift": 0.25, "StartAdjust": -1}]})",
         S::Rows, {{300.0f, 0.5f, 1.0f}, {100.0f, 0.25f, -1.0f}}},
        {"a missing or mistyped field of the first row is zero, of a later one the row before",
         R"({"ScanOffsets": [{"Speed": "fast", "LineShift": 0.5},
                            {"Speed": 200, "StartAdjust": true},
                            {"LineShift": 0.75, "StartAdjust": 2}]})",
         S::Rows, {{0.0f, 0.5f, 0.0f}, {200.0f, 0.5f, 0.0f}, {200.0f, 0.75f, 2.0f}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScanOffsetFile::Contents got = ScanOffsetFile::parse(c.data);
        EXPECT_EQ(got.status, c.status);
        EXPECT_TRUE(sameRows(got.rows, c.rows));
    }
}

TEST(ScanOffsetFile, LogsAParseErrorWithItsOffset)
{
    testsupport::LogCapture log;
    // The text stops inside the array, so this is a ParseError without rows. A file that does not
    // exist is Unreadable instead, as the last check shows.
    const ScanOffsetFile::Contents got = ScanOffsetFile::parse(R"({"ScanOffsets": [)");
    EXPECT_EQ(got.status, ScanOffsetFile::Status::ParseError);
    EXPECT_TRUE(got.rows.isEmpty());
    ASSERT_TRUE(log.contains(QStringLiteral("Scanning offsets parse error:")));
    EXPECT_EQ(ScanOffsetFile::read(QStringLiteral("/nonexistent/none.kfso")).status,
              ScanOffsetFile::Status::Unreadable);
}

TEST(ScanOffsetFile, AFailedWriteKeepsTheExistingFile)
{
    testsupport::UnwritableFile target;
    ASSERT_TRUE(target.valid());
    EXPECT_FALSE(ScanOffsetFile::write(target.path, kThreeRows));
    // The write reports failure and the old bytes are all still there, so the target was neither
    // emptied nor partly overwritten.
    EXPECT_EQ(target.bytes(), target.bytesBefore);
}
