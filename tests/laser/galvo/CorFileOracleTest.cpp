// COR files written by Python's struct and numpy straight from the two layouts, read back by
// CorFile; numpy also works out the sign-magnitude tables the board should receive, so the
// conversion is judged by an independent implementation over whole random files.

#include "laser/galvo/CorFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Writes the fixtures into argv[1]. Each random file "<name>.cor" comes with "<name>.x" and
// "<name>.y": the expected board tables as little-endian uint16.
const char kWriter[] = R"PY(
import struct, sys, os
import numpy as np
out = sys.argv[1]
N = 4225
SIG1 = "LMC1COR_1.0".encode("utf-16-le")
SIG2 = b"JCZ_COR_2_1"

def v2(units, xs=None, ys=None, total=None):
    b = bytearray(SIG2 + b"\x00" * 17 + struct.pack("<d", units))
    xs = np.zeros(N, np.int32) if xs is None else xs
    ys = np.zeros(N, np.int32) if ys is None else ys
    pts = np.empty(2 * N, "<i4"); pts[0::2] = xs; pts[1::2] = ys
    b += pts.tobytes()
    if total is not None:
        b = b[:total] + b"\x00" * max(0, total - len(b))
    return bytes(b)

def v1(corr, markers, xs=None, ys=None, total=68128, units=0.0, field=0.0):
    b = bytearray(SIG1 + b"\x00" * 18)
    b += struct.pack("<6d", *corr)
    b += b"\x00" * 272
    b += struct.pack("<ii", *markers) + struct.pack("<dd", units, field)
    b += b"\x00" * 144
    xs = np.zeros(N) if xs is None else xs
    ys = np.zeros(N) if ys is None else ys
    pts = np.empty(2 * N, "<f8"); pts[0::2] = xs; pts[1::2] = ys
    b += pts.tobytes()
    assert len(b) == 68128
    b = b[:total] + b"\x00" * max(0, total - len(b))
    return bytes(b)

def board(values):
    a = np.asarray(values, np.float64)
    v = (np.sign(a) * np.floor(np.abs(a) + 0.5)).astype(np.int64)  # halves away from zero
    mag = np.minimum(np.abs(v), 0x7FFF)
    return np.where(v < 0, 0x8000 | mag, mag).astype("<u2")

def put(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)

put("v2_small.cor", v2(4.99))
put("v2_110mm.cor", v2(595.78))
put("v2_oversize.cor", v2(595.78, total=131073))
put("v1_nomarkers.cor", v1([1.01, 1.02, 0.97, 0.98, 1.03, 0.96], (0, 0), units=123.5, field=110.0))
put("v1_short.cor", v1([1] * 6, (1, 0), total=68127, units=595.78, field=110.0))
put("v1_long.cor", v1([1] * 6, (0, 7), total=68129, units=595.78, field=110.0))
put("junk.cor", b"NOT_A_COR_FILE" + b"\x00" * 100)

rows = [-1, 0, 5, -32767, 40000, -40000, 32767, -2147483648]
xs = np.zeros(N, np.int32); xs[:len(rows)] = rows
ys = np.zeros(N, np.int32); ys[:len(rows)] = rows[::-1]
put("v2_rows.cor", v2(600.0, xs, ys))
rows1 = [3.9, -3.9, 40000.0, -40000.0, 1e12, -0.5, 2.5, 0.4]
fx = np.zeros(N); fx[:len(rows1)] = rows1
put("v1_rows.cor", v1([1] * 6, (1, 1), fx, -fx, units=595.78, field=110.0))

rng = np.random.default_rng(275)
rx = rng.integers(-50000, 50000, N, dtype=np.int32)
ry = rng.integers(-50000, 50000, N, dtype=np.int32)
put("v2_random.cor", v2(800.0, rx, ry))
put("v2_random.x", board(rx).tobytes()); put("v2_random.y", board(ry).tobytes())
gx = rng.uniform(-40000.0, 40000.0, N)
gy = rng.uniform(-40000.0, 40000.0, N)
put("v1_random.cor", v1([1] * 6, (0, 1), gx, gy, units=595.78, field=110.0))
put("v1_random.x", board(gx).tobytes()); put("v1_random.y", board(gy).tobytes())
)PY";

// gtest builds a new fixture object for each test, so each test has its own directory with a newly
// written set of files. That is why a test may truncate, replace or remove a file without
// disturbing the others.
class CorFileOracle : public ::testing::Test
{
protected:
    // Runs the Python writer once before the test body. A failed ASSERT in SetUp makes gtest skip
    // the body, so a test does not go on to compare against files that were not written.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QProcess python;
        // The script goes as one argument with no shell between, so its quotes and newlines need
        // no escaping. With -c, Python puts the next argument in sys.argv[1], which is where the
        // script looks for its output directory. The Latin-1 conversion means the script text has
        // to stay ASCII.
        python.start(QStringLiteral(KF_PYTHON3),
                     {QStringLiteral("-c"), QLatin1String(kWriter), dir.path()});
        // Returns false when Python could not be started as well as when 60 seconds run out.
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Removes the directory and its files when the fixture is destroyed at the end of the test.
    QTemporaryDir dir;
};

// Reads a table of little-endian 16-bit words. A file that cannot be opened gives an empty list,
// which the caller has to tell from a real table by its size.
QList<int16_t> expectedTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<int16_t> out;
    // The low byte comes first: bytes 01 80 give 0x8001, held as the int16_t -32767. The uint8_t
    // casts keep a byte of 0x80 or more from being sign-extended into the other half. An odd last
    // byte would be dropped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8));
    return out;
}

TEST_F(CorFileOracle, HeadersOfBothVersions)
{
    struct Case
    {
        const char *name;
        // What isValid should answer. It is separate from version, since a file can have a known
        // signature and still be refused.
        bool valid;
        int version;
        // What hasTable should answer from the header alone. The oversize, short and long files
        // expect true here and false for tables.
        bool table;
        bool tables; // getTables succeeds
        double field;
        double units;
    };
    // v2_small is recognised as version 2 but refused for its 4.99 units per mm, so field and
    // units stay at -1. Version 2 derives the field from the units, while version 1 stores it:
    // v1_nomarkers holds 110 beside 123.5 units, where the division would give about 530.7. One
    // nonzero marker of the two is enough for a version 1 table. Its file must be exactly 68128
    // bytes, so one byte less or more makes getTables fail.
    const Case cases[] = {
        {"v2_small.cor", false, 2, false, false, -1.0, -1.0},
        {"v2_110mm.cor", true, 2, true, true, 65536.0 / 595.78, 595.78},
        {"v2_oversize.cor", true, 2, true, false, 65536.0 / 595.78, 595.78},
        {"v1_nomarkers.cor", true, 1, false, false, 110.0, 123.5},
        {"v1_short.cor", true, 1, true, false, 110.0, 595.78},
        {"v1_long.cor", true, 1, true, false, 110.0, 595.78},
        {"junk.cor", false, -1, false, false, -1.0, -1.0},
        {"missing.cor", false, -1, false, false, -1.0, -1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name);
        // Keeps the bytes from before CorFile touches the path. The array is empty for
        // missing.cor, which skips the comparison at the end of the loop.
        const QByteArray before = QFile::exists(path) ? [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }() : QByteArray();
        CorFile cor;
        cor.setPath(path);
        // isValid comes before the field checks because it can itself read the header.
        EXPECT_EQ(cor.isValid(), c.valid);
        EXPECT_EQ(cor.version, c.version);
        EXPECT_EQ(cor.hasTable(), c.table);
        EXPECT_DOUBLE_EQ(cor.fieldSize, c.field);
        EXPECT_DOUBLE_EQ(cor.unitsPerMm, c.units);
        // One-element lists show what getTables does to its outputs: on failure the size must
        // still be 1, and on success the lists must be replaced, since appending would give
        // kTableSize + 1.
        QList<int16_t> x{42}, y{43};
        // A table that cannot be read stays unread every time it is asked for.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(cor.getTables(x, y), c.tables);
            EXPECT_EQ(x.size(), c.tables ? CorFile::kTableSize : 1);
            EXPECT_EQ(y.size(), c.tables ? CorFile::kTableSize : 1);
        }
        if (!before.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before) << "reading changed the file";
        }
    }
    // 65536 / 595.78 is about 110.0003, so the version 2 file describes nearly the same field as
    // the 110.0 stored in the version 1 files.
    EXPECT_NEAR(65536.0 / 595.78, 110.0, 0.01);

    CorFile v1;
    v1.setPath(file("v1_nomarkers.cor"));
    ASSERT_TRUE(v1.isValid());
    // The six values differ from each other, so two coefficients read in the wrong order would
    // show.
    EXPECT_DOUBLE_EQ(v1.galvo1Bulge, 1.01);
    EXPECT_DOUBLE_EQ(v1.galvo2Bulge, 1.02);
    EXPECT_DOUBLE_EQ(v1.galvo1Skew, 0.97);
    EXPECT_DOUBLE_EQ(v1.galvo2Skew, 0.98);
    EXPECT_DOUBLE_EQ(v1.galvo1Trapezoid, 1.03);
    EXPECT_DOUBLE_EQ(v1.galvo2Trapezoid, 0.96);
}

// A file cut short after its header was read gives no tables, and says why.
TEST_F(CorFileOracle, TablesCutAfterAGoodHeaderAreRefusedWithTheReason)
{
    const QString path = file("v2_110mm.cor");
    CorFile cor;
    cor.setPath(path);
    ASSERT_TRUE(cor.isValid());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A version 2 header is 11 + 17 + 8 = 36 bytes and each point is two 4-byte integers, so this
    // keeps 10 of the 4225 points. The header was accepted before the cut, so only getTables can
    // notice it.
    ASSERT_TRUE(f.resize(36 + 10 * 8));
    f.close();
    QList<int16_t> x{42}, y{43};
    EXPECT_FALSE(cor.getTables(x, y));
    // A refused read must leave the caller's list as it was, not half filled.
    EXPECT_EQ(x, QList<int16_t>{42});
    EXPECT_EQ(cor.error, QStringLiteral("its tables are cut short"));
}

TEST_F(CorFileOracle, ValuesBecomeSignMagnitudeAndSaturate)
{
    struct Case
    {
        const char *name;
        QList<uint16_t> x;
        QList<uint16_t> y;
    };
    // Bit 15 is the sign and the low 15 bits the magnitude: -1 is 0x8001, and 40000 saturates to
    // 0x7FFF, -40000 to 0xFFFF. The version 2 rows include -2147483648, whose magnitude does not
    // fit an int32. Version 1 values round with halves away from zero: 2.5 gives 3 and -0.5 gives
    // 0x8001, while -0.4 gives plain 0x0000, not a negative zero.
    const Case cases[] = {
        {"v2_rows.cor",
         {0x8001, 0x0000, 0x0005, 0xFFFF, 0x7FFF, 0xFFFF, 0x7FFF, 0xFFFF},
         {0xFFFF, 0x7FFF, 0xFFFF, 0x7FFF, 0xFFFF, 0x0005, 0x0000, 0x8001}},
        {"v1_rows.cor",
         {0x0004, 0x8004, 0x7FFF, 0xFFFF, 0x7FFF, 0x8001, 0x0003, 0x0000},
         {0x8004, 0x0004, 0xFFFF, 0x7FFF, 0xFFFF, 0x0001, 0x8003, 0x0000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CorFile cor;
        cor.setPath(file(c.name));
        ASSERT_TRUE(cor.isValid());
        ASSERT_TRUE(cor.hasTable());
        QList<int16_t> x, y;
        ASSERT_TRUE(cor.getTables(x, y));
        for (qsizetype i = 0; i < c.x.size(); ++i) {
            // Without the cast 0x8001 would compare as -32767 against 32769 and fail.
            EXPECT_EQ(uint16_t(x.at(i)), c.x.at(i)) << "x " << i;
            EXPECT_EQ(uint16_t(y.at(i)), c.y.at(i)) << "y " << i;
        }
        // The writer fills only the first eight points, so the last one must still read as zero.
        EXPECT_EQ(x.at(CorFile::kTableSize - 1), 0);
    }
}

// The values reach past 32767 on both sides, up to 50000 in version 2 and 40000 in version 1, so
// saturation is tested along with ordinary values.
TEST_F(CorFileOracle, RandomTablesMatchNumpy)
{
    for (const char *name : {"v2_random", "v1_random"}) {
        SCOPED_TRACE(name);
        const QString base = file(name);
        CorFile cor;
        cor.setPath(base + QStringLiteral(".cor"));
        ASSERT_TRUE(cor.isValid());
        QList<int16_t> x, y;
        ASSERT_TRUE(cor.getTables(x, y));
        const QList<int16_t> wantX = expectedTable(base + QStringLiteral(".x"));
        const QList<int16_t> wantY = expectedTable(base + QStringLiteral(".y"));
        // Stops here if the expected file could not be read, since expectedTable then returns an
        // empty list.
        ASSERT_EQ(wantX.size(), CorFile::kTableSize);
        EXPECT_EQ(x, wantX);
        EXPECT_EQ(y, wantY);
    }
}

TEST_F(CorFileOracle, UnknownSignatureIsReadAgainAndSetPathRereads)
{
    CorFile empty;
    EXPECT_FALSE(empty.isValid());

    // Junk first, then the same path holds a real file: the next isValid reads it.
    const QString path = file("changing.cor");
    // QFile::copy does not overwrite an existing file, so each later swap removes the old one
    // first.
    ASSERT_TRUE(QFile::copy(file("junk.cor"), path));
    CorFile cor;
    cor.setPath(path);
    EXPECT_FALSE(cor.isValid());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(file("v2_110mm.cor"), path));
    EXPECT_TRUE(cor.isValid());

    // A recognised header is not read again until setPath, even for the same path.
    ASSERT_TRUE(QFile::remove(path));
    // v2_small would be refused if it were read, so the true that follows can only come from the
    // header already held.
    ASSERT_TRUE(QFile::copy(file("v2_small.cor"), path));
    EXPECT_TRUE(cor.isValid());
    cor.setPath(path);
    EXPECT_FALSE(cor.isValid());
}

} // namespace
