/*
 * Checks how a variable text turns format strings into serial numbers, merged CSV fields, dates
 * and cut settings, and how its record loads CSV files, counts and goes through XML. The record is
 * the global variableText, which the formatters also read, so tests that touch it reset it before
 * and after. CSV reading is compared with Python's csv module and ISO weeks with GNU date, so
 * those tools must be present. Data flows from a file through splitRecords and parseCsvLine into
 * rows, where formatMergeFields picks its fields.
 */
#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/text/VariableText.h"
#include "document/text/VariableTextFormat.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Each test starts from the record of a new project.
class VariableTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        variableText.reset();
        ASSERT_TRUE(dir.isValid());
    }
    // Tests outside this class read the same global record, so nothing may be left in it.
    void TearDown() override { variableText.reset(); }

    // Creates a file in the test's own folder and returns its path. The QFile closes when the
    // function returns, so the content is on disk before a loader opens it.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // GoogleTest makes a new fixture object for each test, so each test gets an empty folder,
    // which is deleted with the object.
    QTemporaryDir dir;
};

// Writes the record as XML text and reads nothing back. The enclosing element is written here
// because writeXml adds only the children.
QString roundTripXml(const VariableText &record)
{
    QString text;
    QXmlStreamWriter w(&text);
    w.writeStartElement("VariableText");
    record.writeXml(w);
    w.writeEndElement();
    return text;
}

} // namespace

// A run of d, or of h or H for hexadecimal, is replaced by the number; the rest of the format is
// literal text.
TEST(VariableTextFormat, SerialNumbers)
{
    struct Case {
        const char *format;
        int value;
        const char *expected;
    };
    // The run's length limits the digits, so "ddd" turns 12345 into 345. A 0 directly before the
    // run asks for zero padding to that length, and just one 0 belongs to it: "00d" is a literal 0
    // followed by "0d", giving "05", and "100d" gives "105". A 0 after the run is literal. Two
    // separate runs give the error text, and a format without a run is returned as it stands.
    // Quotes protect letters, a pair of them gives one quote, and an open quote reaches to the
    // end.
    const Case cases[] = {
        {"", 5, ""},
        {"0ddddd", 42, "00042"},
        {"ddd", 12345, "345"},
        {"ddd", 7, "7"},
        {"0ddd", 7, "007"},
        {"00d", 5, "05"},
        {"d0", 5, "50"},
        {"SN-0HHHH", 255, "SN-00FF"},
        {"0hhh", 255, "0ff"},
        {"100d", 5, "105"},
        {"'d'd", 7, "d7"},
        {"''", 1, "'"},
        {"dd-dd", 1, "bad serial format"},
        {"x0", 3, "x0"},
        {"'unterminated", 3, "unterminated"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatSerialNumber(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
    }
}

TEST(VariableTextFormat, MergeFields)
{
    // This test has no fixture, so it clears the shared record itself, here and at the end.
    variableText.reset();
    variableText.rows = {{"Ann", "Lee", ""}, {"Bo"}};
    struct Case {
        const char *format;
        int row;
        bool ignoreEmpty;
        const char *expected;
    };
    // A percent sign and a number pick a column of the given row, counted from 0. A column or row
    // that does not exist gives empty text, while a number too large for an int gives "---". A
    // percent sign without a number is dropped and a doubled one gives a single sign. With
    // ignoreEmpty a line that ends up empty disappears together with its line break.
    const Case cases[] = {
        {"", 0, false, ""},
        {"%0 %1", 0, false, "Ann Lee"},
        {"%%5", 0, false, "%5"},
        {"%x", 0, false, "x"},
        {"5%", 0, false, "5"},
        {"%99999999999", 0, false, "---"},
        {"[%7]", 0, false, "[]"},
        {"[%0]", 5, false, "[]"},
        {"Name\n%2\nEnd", 0, true, "Name\nEnd"},
        {"Name\n%2\nEnd", 0, false, "Name\n\nEnd"},
        {"%2\nEnd", 0, true, "End"},
        {"%0", 1, false, "Bo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatMergeFields(QString::fromUtf8(c.format), c.row, c.ignoreEmpty),
                  QString::fromUtf8(c.expected));
    }
    variableText.reset();
}

TEST(VariableTextFormat, DateTimeAndIsoWeeks)
{
    const QDateTime feb14(QDate(2024, 2, 14), QTime(9, 5, 3));
    EXPECT_EQ(formatDateTime("'Week' w", feb14), "Week 7");
    EXPECT_EQ(formatDateTime("W", feb14), "2024/7");
    // 1 January 2021 was a Friday and belongs to the last ISO week of 2020, so the year printed
    // must be the ISO year, not the calendar year.
    EXPECT_EQ(formatDateTime("W", QDateTime(QDate(2021, 1, 1), QTime(0, 0))), "2020/53");
    EXPECT_EQ(formatDateTime("yyyy-MM-dd hh:mm:ss", feb14), "2024-02-14 09:05:03");
    EXPECT_EQ(formatDateTime("dddd MMMM", feb14), "Wednesday February");
    EXPECT_EQ(formatDateTime("", feb14), "");
}

TEST(VariableTextFormat, IsoWeeksAgreeWithGnuDateOracle)
{
    // GNU date pads the week to two digits; our text does not, so compare the numbers.
    // Every day around each turn of the year (where ISO and calendar years part) plus a
    // spread through the years.
    QList<QDate> dates;
    // Nine days around each of 13 New Years, from 28 December to 5 January.
    for (int year = 2015; year <= 2027; ++year) {
        for (int day = -4; day <= 4; ++day)
            dates << QDate(year, 1, 1).addDays(day);
    }
    // Since 37 is two more than a multiple of 7, each step moves the weekday on by two, and all
    // seven weekdays come up.
    for (int i = 0; i < 40; ++i)
        dates << QDate(2015, 12, 20).addDays(37 * i);
    for (const QDate &d : dates) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        // %G is the year the ISO week belongs to and %V the week number.
        const testsupport::ToolResult r =
            testsupport::runTool("date", {"-d", d.toString(Qt::ISODate), "+%G %V"});
        ASSERT_EQ(r.exitCode, 0);
        const QStringList gnu = QString::fromLatin1(r.out).trimmed().split(' ');
        ASSERT_EQ(gnu.size(), 2);
        const QStringList ours = formatDateTime("W", QDateTime(d, QTime(12, 0))).split('/');
        ASSERT_EQ(ours.size(), 2);
        // Comparing integers makes "07" and "7" equal.
        EXPECT_EQ(ours[0].toInt(), gnu[0].toInt());
        EXPECT_EQ(ours[1].toInt(), gnu[1].toInt());
    }
}

TEST(VariableTextFormat, CutSettingValues)
{
    // The expected texts use a decimal point, which the default locale of the machine might not.
    QLocale::setDefault(QLocale::c());
    CutSetting own;
    own.name = "Own";
    own.mainSubLayer().frequency = 20000;
    own.mainSubLayer().maxPower = 55.5f;
    own.mainSubLayer().numPasses = 3;
    CutSetting layer0;
    layer0.name = "Zero";
    CutSetting tool1;
    tool1.name = "Tool1";

    // The global lists are about to hold pointers to local objects. They must be put back before
    // this function ends, or later users would follow dangling pointers; the loop uses EXPECT,
    // which does not return early.
    const QList<CutSetting *> savedCut = appGlobals.cutLayers;
    const QList<CutSetting *> savedTool = appGlobals.toolLayers;
    appGlobals.cutLayers = {&layer0};
    appGlobals.toolLayers = {nullptr, &tool1};

    struct Case {
        const char *format;
        const char *expected;
    };
    // Letters stand for values, and C or CI with a number switches to another setting for the
    // letters after it. C takes the number as an index into the cut layers and CI into the tool
    // layers, so "CI1c" names the second tool. Quoted letters are copied as text.
    const Case cases[] = {
        {"", ""},
        {"c", "Own"},
        {"K", "20.0 kHz"},
        {"k", "20.0"},
        {"P n", "55.5% 3"},
        {"C99c", "Zero"},   // out of range: entry 0
        {"CIc", "Own"},     // no digits: nothing, selection stays
        {"CI1c", "Tool1"},
        {"CI0c", "Own"},    // a null entry selects the passed setting
        {"'c'c", "cOwn"},
        {"x''y", "x'y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatCutSettingValues(QString::fromUtf8(c.format), &own), QString::fromUtf8(c.expected));
    }
    appGlobals.cutLayers = savedCut;
    appGlobals.toolLayers = savedTool;
    QLocale::setDefault(QLocale::system());
}

TEST(VariableTextCsv, SplitAndParseEdgeCases)
{
    // Blank lines after a record vanish, but a line break at the very start yields one empty
    // record. A line break inside quotes belongs to the field and does not split the record.
    EXPECT_EQ(VariableText::splitRecords("a,b\r\n\r\n\r\nc,d\r\n"), QStringList({"a,b", "c,d"}));
    EXPECT_EQ(VariableText::splitRecords(""), QStringList());
    EXPECT_EQ(VariableText::splitRecords("\nx"), QStringList({"", "x"}));
    EXPECT_EQ(VariableText::splitRecords("\"a\nb\",c\nd"), QStringList({"\"a\nb\",c", "d"}));

    struct Case {
        const char *record;
        QStringList fields;
    };
    // Quotes are dropped wherever they open or close a section, so text after a closing quote
    // joins the field: "ab"cd reads as abcd. An unclosed quote takes in the commas after it. A
    // trailing comma adds an empty field, yet an empty record has no fields at all.
    const Case cases[] = {
        {"a,b", {"a", "b"}},
        {"a,b,", {"a", "b", ""}},
        {"a,\"b,c\"", {"a", "b,c"}},
        {"x,\"\"", {"x", "\""}},
        {"\"he said \"\"hi\"\"\",z", {"he said \"hi\"", "z"}},
        {"\"ab\"cd,e", {"abcd", "e"}},
        {"\"open,x", {"open,x"}},
        {"ab\"", {"ab"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        // The list starts with an old entry to show that parsing replaces its content instead of
        // adding to it.
        QStringList fields{"stale"};
        parseCsvLine(QString::fromUtf8(c.record), fields);
        EXPECT_EQ(fields, c.fields);
    }
}

// Our records and fields of a CSV text must equal what Python's csv module reads.
static void expectSameRecordsAsPythonCsv(const QByteArray &text)
{
    const QByteArray script = "import csv, io, json, sys\n"
                              "data = sys.stdin.buffer.read().decode('utf-8')\n"
                              "rows = list(csv.reader(io.StringIO(data, newline='')))\n"
                              "print(json.dumps(rows))\n";
    const testsupport::ToolResult r = testsupport::runPython(script, text);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(r.out).array();

    QString normalized = QString::fromUtf8(text);
    // Line breaks inside the quoted fields of both callers are bare \n already, so this changes
    // record ends only.
    normalized.replace("\r\n", "\n");
    const QStringList records = VariableText::splitRecords(normalized);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(records.size(), expected.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        QStringList fields;
        parseCsvLine(records[i], fields);
        QStringList pyFields;
        for (const QJsonValue &v : expected[i].toArray())
            pyFields.append(v.toString());
        EXPECT_EQ(fields, pyFields);
    }
}

TEST(VariableTextCsv, AgreesWithPythonCsvOnRfc4180Input)
{
    // Well-formed RFC 4180 files, where our reader and Python's csv module must agree.
    // (A field that is exactly "" differs: we read it as one quote character.)
    const QByteArray text = "name,city,note\r\n"
                            "Ann,\"Oslo, NO\",\"said \"\"hi\"\"\"\r\n"
                            "Bo,Rome,\"two\nlines\"\r\n"
                            "z,\"q\",y\r\n";
    expectSameRecordsAsPythonCsv(text);
}

TEST(VariableTextCsv, AgreesWithPythonCsvOnGeneratedRfc4180Files)
{
    // Random fields with commas, quotes and line breaks, quoted the RFC 4180 way. No record is a
    // single empty field (a blank line, which gives no record).
    QRandomGenerator rng(4180);
    const QString alphabet = QStringLiteral("ab ,\"\nxy");
    for (int file = 0; file < 20; ++file) {
        SCOPED_TRACE(file);
        QByteArray text;
        const int records = 1 + int(rng.bounded(8));
        // Two to five fields, as the upper bound is exclusive. With at least two fields each
        // record contains a comma and cannot become a blank line.
        const int fields = 2 + int(rng.bounded(4));
        for (int r = 0; r < records; ++r) {
            for (int f = 0; f < fields; ++f) {
                QString field;
                const int len = int(rng.bounded(6));
                for (int i = 0; i < len; ++i)
                    field += alphabet.at(int(rng.bounded(alphabet.size())));
                // Where a quoted field's text begins with a quote, the doubled quote is read
                // before the section opens (so "" never opens one); RFC 4180 differs there.
                if (field.startsWith(u'"'))
                    field.prepend(u'a');
                // Quotes are added only where a comma, quote or line break needs them, so plain
                // fields are tested as well. Quotes inside are doubled: a"b is written as "a""b".
                const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n');
                if (quote)
                    field = QLatin1Char('"') + QString(field).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
                if (f)
                    text += ',';
                text += field.toUtf8();
            }
            text += "\r\n";
        }
        expectSameRecordsAsPythonCsv(text);
    }
}

TEST_F(VariableTextTest, LoadCsvResultsAndRange)
{
    EXPECT_EQ(variableText.loadCsv(true), VariableText::LoadOk); // no file: nothing happens

    const QString ten = writeFile("ten.csv", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    variableText.fileName = ten;
    // Beyond the ten rows to be loaded. Loading brings end down from 999 to the last row, 9, and
    // sends current back to 0.
    variableText.current = 12;
    ASSERT_EQ(variableText.loadCsv(false), VariableText::LoadOk);
    EXPECT_EQ(variableText.rows.size(), 10);
    EXPECT_EQ(variableText.end, 9);
    EXPECT_EQ(variableText.current, 0);

    // Values that fit the file survive a reload, so a range chosen within the rows is kept.
    variableText.end = 5;
    variableText.current = 3;
    ASSERT_EQ(variableText.loadCsv(false), VariableText::LoadOk);
    EXPECT_EQ(variableText.end, 5);
    EXPECT_EQ(variableText.current, 3);

    // The second record has one field where the first has two. The load is refused and the ten
    // rows from before stay in place.
    const QString bad = writeFile("bad.csv", "a,b\nc\n");
    EXPECT_EQ(variableText.setFileAndLoad(bad), VariableText::LoadInconsistentRecord);
    EXPECT_EQ(variableText.recordCount, 1);
    EXPECT_EQ(variableText.rows.size(), 10); // rows unchanged

    // The blank first line becomes a row without fields and does not count as inconsistent. It is
    // part of rows but not of recordCount, hence 3 and 2.
    const QString leading = writeFile("lead.csv", "\na,b\nc,d\n");
    ASSERT_EQ(variableText.setFileAndLoad(leading), VariableText::LoadOk);
    EXPECT_EQ(variableText.rows.size(), 3);
    EXPECT_TRUE(variableText.rows[0].isEmpty());
    EXPECT_EQ(variableText.recordCount, 2);
    EXPECT_EQ(variableText.field(2, 1), "d");
    // A missing column or a negative row gives empty text instead of an out-of-range access.
    EXPECT_EQ(variableText.field(2, 5), "");
    EXPECT_EQ(variableText.field(-1, 0), "");

    // A failed load leaves the rows of the last good file.
    EXPECT_EQ(variableText.setFileAndLoad(dir.filePath("missing/none.csv")), VariableText::LoadFileNotFound);
    EXPECT_EQ(variableText.rows.size(), 3);
}

// Stepping past end returns to start: after 20 comes 25, which is beyond 20, so the counter shows
// 5 again.
TEST_F(VariableTextTest, CounterStepsAndWraps)
{
    std::vector<int> seen;
    variableText.start = 5;
    variableText.end = 20;
    variableText.increment = 5;
    variableText.current = 5;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(variableText.current);
        variableText.advance();
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 10, 15, 20, 5}));

    variableText.current = 10;
    variableText.stepBack();
    EXPECT_EQ(variableText.current, 5);
    // 5 - 5 = 0 lies below start, so the counter goes to the last value that counting up from
    // start reaches, which is 20.
    variableText.stepBack(); // below Start: top of the forward cycle
    EXPECT_EQ(variableText.current, 20);

    variableText.start = 0;
    variableText.end = 999;
    variableText.increment = 1;
    variableText.current = 999;
    variableText.advance();
    EXPECT_EQ(variableText.current, 0);
}

// A stored step of 0 or -3 counts as 1: up to 1, back to 0, then round to end, 3. The stored
// number itself stays unchanged and is written to XML as it is.
TEST_F(VariableTextTest, IncrementBelowOneStepsAsOneAndIsKept)
{
    for (int stored : {0, -3}) {
        SCOPED_TRACE(stored);
        variableText.reset();
        variableText.increment = stored;
        variableText.end = 3;
        variableText.advance();
        EXPECT_EQ(variableText.current, 1);
        variableText.stepBack();
        variableText.stepBack(); // wraps without dividing by the stored value
        EXPECT_EQ(variableText.current, 3);
        EXPECT_EQ(variableText.increment, stored);
        EXPECT_TRUE(roundTripXml(variableText).contains(QStringLiteral("<Increment Value=\"%1\"/>").arg(stored)));
    }
}

TEST_F(VariableTextTest, XmlWriteAndRead)
{
    // Shows the values after a reset. A record without a file writes no Filename element.
    EXPECT_EQ(roundTripXml(variableText),
              "<VariableText><Start Value=\"0\"/><End Value=\"999\"/><Current Value=\"0\"/>"
              "<Increment Value=\"1\"/><AutoAdvance Value=\"0\"/></VariableText>");

    const QString three = writeFile("three.csv", "a\nb\nc\n");
    // The range does not fit the three rows of the file, so after loading it becomes 0 to 2 with
    // current at 0. The unknown element in the middle must be skipped without losing AutoAdvance
    // after it, and the absent Increment keeps its value of 1.
    QString xml = QStringLiteral("<VariableText><Start Value=\"5\"/><End Value=\"50\"/>"
                                 "<Current Value=\"7\"/><Other/><AutoAdvance Value=\"1\"/>"
                                 "<Filename Value=\"%1\"/></VariableText>")
                      .arg(three);
    QXmlStreamReader reader(xml);
    // readXml expects the reader to stand on the VariableText element already.
    reader.readNextStartElement();
    EXPECT_TRUE(variableText.readXml(reader));
    EXPECT_EQ(variableText.start, 0);
    EXPECT_EQ(variableText.end, 2);
    EXPECT_EQ(variableText.current, 0);
    EXPECT_EQ(variableText.increment, 1);
    EXPECT_TRUE(variableText.autoAdvance);
    EXPECT_TRUE(roundTripXml(variableText).contains("<Filename Value=\"" + three + "\"/>"));

    variableText.reset();
    xml = QStringLiteral("<VariableText><Start Value=\"5\"/><End Value=\"x\"/>"
                         "<Filename Value=\"%1\"/></VariableText>")
              .arg(dir.filePath("gone/missing.csv"));
    QXmlStreamReader missing(xml);
    missing.readNextStartElement();
    // A missing file makes the result false, but values already read stay. With no rows to fit,
    // start keeps its 5.
    EXPECT_FALSE(variableText.readXml(missing));
    EXPECT_EQ(variableText.start, 5);
    EXPECT_EQ(variableText.end, 999); // "x" is no integer: unchanged
}

TEST(VariableTextCsv, RandomInputNeverCrashes)
{
    // A short fuzz run: records and fields of random quote/comma/newline soup.
    QRandomGenerator rng(77);
    const QString alphabet = QStringLiteral("\",\n\rab ");
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Lengths run from 0 to 39, so empty text is covered too.
        const int len = int(rng.bounded(40));
        for (int i = 0; i < len; ++i)
            text += alphabet.at(int(rng.bounded(alphabet.size())));
        QStringList fields;
        for (const QString &record : VariableText::splitRecords(text)) {
            parseCsvLine(record, fields);
            // Each field after the first needs a comma of its own, so a record of n characters can
            // have at most n + 1 fields.
            EXPECT_LE(fields.size(), record.size() + 1);
        }
    }
}

// The given path does not exist, so the loader tries the same file name in the project folder and
// stores the path it found there.
TEST_F(VariableTextTest, MissingFileIsLookedForInTheProjectFolder)
{
    // Without a saved project the working directory is the project folder.
    writeFile("moved.csv", "1,2\n");
    // The working directory belongs to the whole process and the fixture deletes this folder
    // afterwards, so the old one is restored before the results are checked.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const int result = variableText.setFileAndLoad("/no/such/folder/moved.csv");
    QDir::setCurrent(saved);
    EXPECT_EQ(result, VariableText::LoadOk);
    EXPECT_EQ(variableText.fileName, QDir(dir.path()).filePath("moved.csv"));
    EXPECT_EQ(variableText.field(0, 1), "2");
}
