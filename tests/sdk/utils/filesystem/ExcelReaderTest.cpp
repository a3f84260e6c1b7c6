// The spreadsheet reader on workbooks written for each test by openpyxl (.xlsx) and xlwt
// (.xls): extents of both formats, used ranges, gaps, sheet selection and the log lines.
#include "utils/filesystem/ExcelReader.h"
#include "utils/filesystem/path.h"

#include "support/AgileWorkbookWriter.h"
#include "support/CapturingLogService.h"
#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Writes the workbooks every test here reads; each value of A1:C10 is "r<row>c<col>".
const char *const kMakeWorkbooks = R"PY(
import sys, openpyxl, xlwt
folder = sys.stdin.read().strip()
wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Parts'
for r in range(1, 11):
    for c in range(1, 4):
        ws.cell(row=r, column=c, value='r%dc%d' % (r, c))
wb.create_sheet('Second')
wb.save(folder + '/grid.xlsx')
wb.save(folder + '/GRID.XLSX')
wb.save(folder + '/grid.csv')
book = xlwt.Workbook(); sheet = book.add_sheet('Parts'); book.add_sheet('Second')
for r in range(10):
    for c in range(3):
        sheet.write(r, c, 'r%dc%d' % (r + 1, c + 1))
book.save(folder + '/grid.xls')
wb = openpyxl.Workbook(); ws = wb.active
ws['C3'] = 'c3'; ws['D3'] = 'd3'; ws['C4'] = 'c4'; ws['D4'] = 4
wb.save(folder + '/corner.xlsx')
wb = openpyxl.Workbook(); ws = wb.active
ws['A1'] = 'top'; ws['A3'] = 'bottom'; ws['B1'] = 'side'
wb.save(folder + '/gap.xlsx')
)PY";

// Gives each test a folder of its own with freshly written workbooks, so a test may add files
// without touching what another one reads.
class ExcelReading : public ::testing::Test
{
protected:
    // A skip or a fatal failure in here keeps the test body from running, so the tests can take
    // the workbooks for granted.
    void SetUp() override
    {
        for (const char *module : {"openpyxl", "xlwt"}) {
            if (!sdktest::pythonHasModule(module))
                GTEST_SKIP() << module << " is not installed";
        }
        const sdktest::PythonAnswer made = sdktest::runPython(kMakeWorkbooks, tmp.path());
        ASSERT_TRUE(made.ran) << made.error;
    }

    // Tells whether an error line of the module "Utils" was captured whose message begins with the
    // given text. The message is looked for after a ") " that closes the line's prefix, and what
    // follows the given text is ignored, so callers leave out the variable tail.
    bool logged(const sdktest::LogCaptureScope &log, const std::string &start) const
    {
        return std::any_of(log.service->lines.begin(), log.service->lines.end(), [&](const sdktest::CapturedLine &l) {
            return l.level == LogLevel::Error && l.module == "Utils" && l.text.find(") " + start) != std::string::npos;
        });
    }

    sdktest::TempFolder tmp;
};

// Pins down that the two formats count their extents differently: for the same ten rows and three
// columns, .xlsx answers 11 and 4, one more than the last used row and column, while .xls answers
// 10 and 3. The counts per row and per column agree.
TEST_F(ExcelReading, ExtentsOfBothFormats)
{
    struct Case
    {
        const char *file;
        std::uint64_t maxRows, maxCols, colRows0, rowCols0, colRows3;
    };
    // The second entry holds the same workbook under an upper-case name, so the extension has to
    // be matched without regard to case. Column 3 is the first one past the data, hence the 0 at
    // the end of each entry.
    const Case cases[] = {
        {"grid.xlsx", 11, 4, 10, 3, 0},
        {"GRID.XLSX", 11, 4, 10, 3, 0},
        {"grid.xls", 10, 3, 10, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // A new capture for each file, so that the line checked at the end cannot come from the
        // file before.
        sdktest::LogCaptureScope log;
        utils::ExcelReader reader;
        ASSERT_EQ(reader.open(utils::path(tmp.file(c.file)), ""), SdkError::Success);
        EXPECT_TRUE(reader.hasActiveWorksheet());
        EXPECT_EQ(reader.worksheets(), (Texts{"Parts", "Second"}));
        EXPECT_EQ(reader.maxRows(), c.maxRows);
        EXPECT_EQ(reader.maxCols(), c.maxCols);
        EXPECT_EQ(reader.colRowCount(0), c.colRows0);
        EXPECT_EQ(reader.rowColCount(0), c.rowCols0);
        EXPECT_EQ(reader.colRowCount(3), c.colRows3);
        // The column comes first and both indexes start at 0, so (2, 9) is the cell in the tenth
        // row and third column.
        EXPECT_EQ(reader.cellContent(2, 9), "r10c3");
        EXPECT_EQ(reader.rowContent(9), (Texts{"r10c1", "r10c2", "r10c3"}));
        EXPECT_EQ(reader.colContent(1).size(), 10u);
        // An index past the data is answered with an empty text; only the log line tells it from a
        // cell that is really empty.
        EXPECT_EQ(reader.cellContent(3, 0), "");
        EXPECT_TRUE(logged(log, "ExcelReader::cellContent failed: index out of range."));
    }
}

// Shows that reading positions start at the top left cell of the used range, while maxRows and
// maxCols count from A1. In corner.xlsx the data is C3:D4, so column 0 is C and row 1 is the
// sheet's row 4, yet both extents are 5, the last used index 4 plus one.
TEST_F(ExcelReading, XlsxPositionsCountFromTheUsedRange)
{
    sdktest::LogCaptureScope log;
    utils::ExcelReader corner;
    ASSERT_EQ(corner.open(utils::path(tmp.file("corner.xlsx")), ""), SdkError::Success);
    EXPECT_EQ(corner.colContent(0), (Texts{"c3", "c4"}));
    EXPECT_EQ(corner.rowContent(1), (Texts{"c4", "4"}));
    EXPECT_EQ(corner.maxCols(), 5u);
    EXPECT_EQ(corner.maxRows(), 5u);
    EXPECT_EQ(corner.cellContent(1, 0), "d3");

    utils::ExcelReader gap;
    ASSERT_EQ(gap.open(utils::path(tmp.file("gap.xlsx")), ""), SdkError::Success);
    // A2 was never written and is left out, so an index into this list is not a row number. The
    // count below spans the gap and stays 3.
    EXPECT_EQ(gap.colContent(0), (Texts{"top", "bottom"}));
    EXPECT_EQ(gap.colRowCount(0), 3u);
    EXPECT_EQ(gap.rowContent(1), Texts{});
    // The used range is A1:B3, so column 2 lies outside it.
    EXPECT_EQ(gap.colContent(2), Texts{});
    // A2 is inside the used range but has no cell, which is logged with a message of its own, not
    // as an index out of range.
    EXPECT_EQ(gap.cellContent(0, 1), "");
    EXPECT_TRUE(logged(log, "ExcelReader::cellContent failed: no cell"));
}

TEST_F(ExcelReading, SheetSelectionAndRefusals)
{
    sdktest::LogCaptureScope log;
    utils::ExcelReader xls;
    ASSERT_EQ(xls.open(utils::path(tmp.file("grid.xls")), ""), SdkError::Success);
    // The formats refuse a missing sheet with different codes, OutOfRange here and NotOpen for
    // .xlsx below. Either way the sheet that was active stays active, as the cell read after each
    // refusal shows.
    EXPECT_EQ(xls.setActiveWorksheet(5), SdkError::OutOfRange);
    EXPECT_EQ(xls.cellContent(0, 0), "r1c1");
    EXPECT_EQ(xls.rowContent(10), Texts{});
    EXPECT_TRUE(logged(log, "ExcelReader::rowContent failed: : index out of range."));
    EXPECT_EQ(xls.colContent(3), Texts{});
    EXPECT_TRUE(logged(log, "ExcelReader::colContent failed: index out of range."));
    ASSERT_EQ(xls.setActiveWorksheet(1), SdkError::Success);
    // An empty .xls sheet has no rows at all, unlike the empty .xlsx sheet further down.
    EXPECT_EQ(xls.maxRows(), 0u);

    utils::ExcelReader xlsx;
    ASSERT_EQ(xlsx.open(utils::path(tmp.file("grid.xlsx")), ""), SdkError::Success);
    EXPECT_EQ(xlsx.setActiveWorksheet(5), SdkError::NotOpen);
    EXPECT_TRUE(logged(log, "ExcelReader::setActiveWorksheet failed: "));
    EXPECT_EQ(xlsx.cellContent(0, 0), "r1c1");
    ASSERT_EQ(xlsx.setActiveWorksheet(1), SdkError::Success);
    // An empty sheet's used range is A1 alone.
    EXPECT_EQ(xlsx.maxRows(), 2u);
    EXPECT_EQ(xlsx.maxCols(), 2u);
    EXPECT_EQ(xlsx.colRowCount(0), 1u);

    // Copies share the open workbook.
    utils::ExcelReader copy = xlsx;
    // Closing one reader closes the workbook for its copies too, so a copy does not keep it open.
    xlsx.close();
    EXPECT_FALSE(copy.isOpen());

    struct Refusal
    {
        const char *file;
        SdkError result;
    };
    // The code depends on the extension as well as on the damage: a missing .xls is NotFound, a
    // missing .xlsx is NotOpen. grid.csv holds a real .xlsx package, so it is the name and not the
    // content that gets it refused.
    const Refusal refusals[] = {
        {"grid.csv", SdkError::NotSupported},
        {"missing.xls", SdkError::NotFound},
        {"missing.xlsx", SdkError::NotOpen},
        {"text.xlsx", SdkError::NotOpen},
        {"text.xls", SdkError::NotOpen},
        {"empty.xls", SdkError::OpenFailed},
    };
    tmp.write("text.xlsx", "not a zip");
    tmp.write("text.xls", "not a compound file at all, just some text to fill sectors");
    tmp.write("empty.xls", "");
    utils::ExcelReader reader;
    // Holds a good workbook before the loop, so each refused open can be seen to leave it in
    // place.
    ASSERT_EQ(reader.open(utils::path(tmp.file("grid.xls")), ""), SdkError::Success);
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(reader.open(utils::path(tmp.file(r.file)), ""), r.result);
        // The workbook held before stays.
        EXPECT_EQ(reader.cellContent(0, 0), "r1c1");
    }
    EXPECT_TRUE(logged(log, "ExcelReader::open failed: "));
}

// Covers the password in both directions: an encrypted workbook needs the right one, and a plain
// workbook is refused when one is given.
TEST_F(ExcelReading, APasswordOpensAnAgileEncryptedWorkbook)
{
    if (!sdktest::pythonHasModule("msoffcrypto"))
        GTEST_SKIP() << "msoffcrypto-tool is not installed";
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, the
    // two digits 5 would be read as part of it. The bytes beyond ASCII check that such a password
    // reaches the key the same way on both sides.
    const std::string password = "p\xc3\xa4" "55 \xe6\xa0\x87";
    // The writer gets three lines: the plain workbook, the encrypted one to create, and the
    // password.
    const sdktest::PythonAnswer made = sdktest::runPython(
        sdktest::kAgileWorkbookWriter, tmp.file("grid.xlsx") + "\n" + tmp.file("locked.xlsx") + "\n" + password + "\n");
    ASSERT_TRUE(made.ran) << made.error;
    ASSERT_EQ(made.output, "ok\n");
    struct Case
    {
        const char *file;
        std::string password;
        SdkError result;
        const char *logStart;
    };
    const Case cases[] = {
        {"locked.xlsx", "", SdkError::NotOpen, "ExcelReader::open failed: not an .xlsx package"},
        {"locked.xlsx", "wrong", SdkError::NotOpen, "ExcelReader::open failed: wrong password"},
        {"grid.xlsx", password, SdkError::NotOpen, "ExcelReader::open failed: not an encrypted package"},
        {"locked.xlsx", password, SdkError::Success, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.password);
        sdktest::LogCaptureScope log;
        utils::ExcelReader reader;
        EXPECT_EQ(reader.open(utils::path(tmp.file(c.file)), c.password), c.result);
        // A null text marks the case that must open; for the others nothing is open, so the reads
        // below are passed over.
        if (c.logStart != nullptr) {
            EXPECT_TRUE(logged(log, c.logStart));
            continue;
        }
        EXPECT_EQ(reader.worksheets(), (Texts{"Parts", "Second"}));
        EXPECT_EQ(reader.cellContent(2, 9), "r10c3");
        // Changing to the other sheet and back makes the reader select sheets after the open,
        // without being given the password again.
        ASSERT_EQ(reader.setActiveWorksheet(1), SdkError::Success);
        ASSERT_EQ(reader.setActiveWorksheet(0), SdkError::Success);
        EXPECT_EQ(reader.rowContent(0), (Texts{"r1c1", "r1c2", "r1c3"}));
    }
}

// A reader that was never opened and one that was closed must answer alike: empty values and no
// exception.
TEST_F(ExcelReading, ClosedReadersAnswerEmpty)
{
    utils::ExcelReader never;
    utils::ExcelReader closed;
    ASSERT_EQ(closed.open(utils::path(tmp.file("grid.xls")), ""), SdkError::Success);
    closed.close();
    for (utils::ExcelReader *r : {&never, &closed}) {
        EXPECT_FALSE(r->isOpen());
        EXPECT_FALSE(r->hasActiveWorksheet());
        EXPECT_EQ(r->worksheets(), Texts{});
        // Sheet 0 existed before the close, yet the answer is NotOpen, not a range error.
        EXPECT_EQ(r->setActiveWorksheet(0), SdkError::NotOpen);
        EXPECT_EQ(r->maxRows(), 0u);
        EXPECT_EQ(r->maxCols(), 0u);
        EXPECT_EQ(r->colRowCount(0), 0u);
        EXPECT_EQ(r->rowColCount(0), 0u);
        EXPECT_EQ(r->colContent(0), Texts{});
        EXPECT_EQ(r->rowContent(0), Texts{});
        EXPECT_EQ(r->cellContent(0, 0), "");
    }
}

} // namespace
