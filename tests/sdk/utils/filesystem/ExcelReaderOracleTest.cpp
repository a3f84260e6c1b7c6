// Every cell text the spreadsheet reader gives, judged against what openpyxl (.xlsx) and
// xlrd (.xls) read from the same workbooks, formatted by the reader's rules: built-in number
// formats for .xlsx (General, and any other format, as "%.15g"), "%.15g" for .xls numbers.
#include "utils/filesystem/ExcelReader.h"
#include "utils/filesystem/path.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the folder from standard input, writes both workbooks there and reads them back to print
// the expected texts: a heading per format, then one line per row with cells joined by "|". A
// number format is turned into its built-in id first. 1234567.4 as '#,##0' is id 3 and gives
// "1,234,567"; 14:05:07 as 'h:mm AM/PM' is id 18 and gives "2:05 PM". A format outside the table
// gets -1 and falls through to "%.15g", so the 1999 date is printed as its serial number,
// 36525.375.
const char *const kOracle = R"PY(
import sys, datetime, openpyxl, xlwt, xlrd
from openpyxl.styles.numbers import BUILTIN_FORMATS
from openpyxl.utils.datetime import to_excel
folder = sys.stdin.read().strip()
months = ['Jan','Feb','Mar','Apr','May','Jun','Jul','Aug','Sep','Oct','Nov','Dec']
ids = {v: k for k, v in BUILTIN_FORMATS.items()}

def grouped(s):
    sign = '-' if s.startswith('-') else ''
    s = s.lstrip('-')
    whole, _, frac = s.partition('.')
    out = '{:,}'.format(int(whole))
    return sign + out + ('.' + frac if frac else '')

def twelve(t, sec):
    h = t.hour % 12 or 12
    ampm = 'AM' if t.hour < 12 else 'PM'
    return ('%d:%02d:%02d %s' % (h, t.minute, t.second, ampm)) if sec else ('%d:%02d %s' % (h, t.minute, ampm))

def number_text(v, fid):
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        if fid not in range(14, 23):
            return '%.15g' % to_excel(v)
        t = v
        if fid == 14: return '%02d-%02d-%02d' % (t.month, t.day, t.year % 100)
        if fid == 15: return '%d-%s-%02d' % (t.day, months[t.month - 1], t.year % 100)
        if fid == 16: return '%d-%s' % (t.day, months[t.month - 1])
        if fid == 17: return '%s-%02d' % (months[t.month - 1], t.year % 100)
        if fid == 18: return twelve(t, False)
        if fid == 19: return twelve(t, True)
        if fid == 20: return '%d:%02d' % (t.hour, t.minute)
        if fid == 21: return '%d:%02d:%02d' % (t.hour, t.minute, t.second)
        return '%d/%d/%02d %d:%02d' % (t.month, t.day, t.year % 100, t.hour, t.minute)
    v = float(v)
    if fid == 1: return '%.0f' % v
    if fid == 2: return '%.2f' % v
    if fid == 3: return grouped('%.0f' % v)
    if fid == 4: return grouped('%.2f' % v)
    if fid == 9: return '%.0f%%' % (v * 100)
    if fid == 10: return '%.2f%%' % (v * 100)
    if fid == 11: return '%.2E' % v
    return '%.15g' % v

# The workbook: every built-in format the reader renders, one it does not, texts, booleans.
wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Mixed'
when = datetime.datetime(2026, 3, 9, 14, 5, 7)
rows = [(3.14159, 'General'), (2.5, '0'), (1234.567, '0.00'), (1234567.4, '#,##0'), (-9876.555, '#,##0.00'),
        (0.256, '0%'), (0.12345, '0.00%'), (12345.678, '0.00E+00'), (12345678901234, 'General'),
        (1 / 3, '0.000'), (-0.0001, 'General'), (1e-20, 'General')]
for fmt in ['mm-dd-yy', 'd-mmm-yy', 'd-mmm', 'mmm-yy', 'h:mm AM/PM', 'h:mm:ss AM/PM', 'h:mm', 'h:mm:ss', 'm/d/yy h:mm']:
    rows.append((when, fmt))
rows.append((datetime.datetime(1999, 12, 31, 9, 0, 0), 'yyyy-mm-dd h:mm:ss'))
for r, (value, fmt) in enumerate(rows, start=1):
    c = ws.cell(row=r, column=1, value=value); c.number_format = fmt
    ws.cell(row=r, column=2, value=['plain', 'Ümlaut 标记', "it's", True, False, ' spaced '][r % 6])
wb.save(folder + '/mixed.xlsx')

book = xlwt.Workbook(); sheet = book.add_sheet('Mixed')
# A boolean: FreeXL reads it as the integer it is stored as, like xlrd's value.
xvalues = [3.14159, 2, -7, 1234567.25, 1e-20, 12345678901234.0, 'text', 'Ümlaut 标记', '', 0.1 + 0.2, True]
for r, v in enumerate(xvalues):
    sheet.write(r, 0, v)
    sheet.write(r, 1, 'row %d' % r)
book.save(folder + '/mixed.xls')

print('xlsx')
rb = openpyxl.load_workbook(folder + '/mixed.xlsx')
for row in rb.active.iter_rows():
    out = []
    for c in row:
        v = c.value
        if isinstance(v, bool): out.append('TRUE' if v else 'FALSE')
        elif isinstance(v, str): out.append(v)
        else: out.append(number_text(v, ids.get(c.number_format, -1)))
    print('|'.join(out))
print('xls')
sh = xlrd.open_workbook(folder + '/mixed.xls').sheet_by_index(0)
for r in range(sh.nrows):
    out = []
    for c in range(sh.ncols):
        cell = sh.cell(r, c)
        out.append('%.15g' % cell.value if cell.ctype == xlrd.XL_CELL_NUMBER else str(cell.value))
    print('|'.join(out))
)PY";

// Rebuilds the layout the script prints, so that the two texts can be compared as they are. The
// row count is taken from column 0, which the script fills in every row of both workbooks.
std::string readAll(const std::string &file)
{
    utils::ExcelReader reader;
    // A failed open yields a text the script never prints, so the comparison fails and shows which
    // of the two files was refused.
    if (reader.open(utils::path(file), "") != SdkError::Success)
        return "(not opened)\n";
    std::string text;
    for (std::uint64_t r = 0; r < reader.colRowCount(0); ++r) {
        // A row's texts come without placeholders for absent cells, so a cell the reader misses
        // shortens the line and shows as a difference.
        const std::vector<std::string> row = reader.rowContent(r);
        // The separator goes before every cell but the first, as Python's join places it. An empty
        // first cell still leaves its mark: the ninth .xls row must read "|row 8".
        for (std::size_t c = 0; c < row.size(); ++c)
            text += (c == 0 ? "" : "|") + row[c];
        text += "\n";
    }
    return text;
}

} // namespace

// Compares the whole output as one string, so a failure shows the differing rows of either format
// side by side.
TEST(ExcelReaderOracle, CellTextsAgreeWithOpenpyxlAndXlrd)
{
    // openpyxl writes and reads the .xlsx file, xlwt writes the .xls file and xlrd reads it.
    // Without any one of them there is no expected text, so the test is skipped rather than
    // failed.
    for (const char *module : {"openpyxl", "xlwt", "xlrd"}) {
        if (!sdktest::pythonHasModule(module))
            GTEST_SKIP() << module << " is not installed";
    }
    // Has to outlive the script and both calls of readAll, since the workbooks lie in this folder.
    sdktest::TempFolder tmp;
    const sdktest::PythonAnswer python = sdktest::runPython(kOracle, tmp.path());
    // Stops here if the script failed, because the workbooks may then be absent or half written.
    ASSERT_TRUE(python.ran) << python.error;
    // The two literals match the script's heading lines; print ends each line with a newline, and
    // so does readAll.
    EXPECT_EQ("xlsx\n" + readAll(tmp.file("mixed.xlsx")) + "xls\n" + readAll(tmp.file("mixed.xls")), python.output);
}
