// Mutated workbooks: 1000 .xlsx packages whose parts were damaged (XML bytes flipped, cut,
// duplicated, then zipped again, or the package bytes themselves), each opened and read on
// every sheet. Under the sanitizers any report fails the test; an exception escaping the
// reader ends it. Damaged .xls files are not walked here: Debian's FreeXL 1.0.6 overruns a
// stack buffer in its own text conversion on some of them, which no caller can prevent.
#include "utils/filesystem/ExcelReader.h"
#include "utils/filesystem/path.h"

#include "support/CapturingLogService.h"
#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const char *const kMutate = R"PY(
import sys, io, random, zipfile, openpyxl
folder = sys.stdin.read().strip()
rnd = random.Random(2132)
wb = openpyxl.Workbook(); ws = wb.active
for r in range(1, 8):
    for c in range(1, 5):
        ws.cell(row=r, column=c, value=[r * c, 'text %d' % r, r / 7, True][c - 1])
ws['B2'].number_format = '0.00'; ws['C3'].number_format = 'mm-dd-yy'
wb.create_sheet('Other')['C5'] = 'x'
seed = io.BytesIO(); wb.save(seed); seed = seed.getvalue()
parts = {}
with zipfile.ZipFile(io.BytesIO(seed)) as z:
    for n in z.namelist():
        parts[n] = z.read(n)
def damage(data):
    data = bytearray(data)
    for _ in range(rnd.randint(1, 8)):
        k = rnd.randrange(4)
        if not data: break
        i = rnd.randrange(len(data))
        if k == 0: data[i] = rnd.randrange(256)
        elif k == 1: del data[i:i + rnd.randint(1, 40)]
        elif k == 2: data[i:i] = data[i:i + rnd.randint(1, 40)]
        else: data[i:i] = rnd.choice([b'<c r="ZZZZ9999999">', b'<v>1e999</v>', b' t="s"', b'<v>99999</v>', b'r="0"', b' s="77"'])
    return bytes(data)
for i in range(1000):
    out = io.BytesIO()
    if i % 5 == 4:
        open(folder + '/m%03d.xlsx' % i, 'wb').write(damage(seed))
        continue
    victim = rnd.choice([n for n in parts if n.endswith('.xml') or n.endswith('.rels')])
    with zipfile.ZipFile(out, 'w') as z:
        for n, data in parts.items():
            z.writestr(n, damage(data) if n == victim or rnd.random() < 0.1 else data)
    open(folder + '/m%03d.xlsx' % i, 'wb').write(out.getvalue())
)PY";

// Bounded so that a damaged extent does not make the walk itself the test.
constexpr std::uint64_t kReadLimit = 64;

void readEverything(utils::ExcelReader &reader)
{
    const std::size_t sheets = reader.worksheets().size();
    for (std::size_t s = 0; s < sheets + 1; ++s) {
        reader.setActiveWorksheet(s);
        const std::uint64_t rows = std::min(reader.maxRows(), kReadLimit);
        const std::uint64_t cols = std::min(reader.maxCols(), kReadLimit);
        reader.colRowCount(0);
        reader.rowColCount(0);
        for (std::uint64_t r = 0; r <= rows; ++r)
            reader.rowContent(r);
        for (std::uint64_t c = 0; c <= cols; ++c)
            reader.colContent(c);
        for (std::uint64_t r = 0; r < std::min(rows, std::uint64_t{8}); ++r) {
            for (std::uint64_t c = 0; c < std::min(cols, std::uint64_t{8}); ++c)
                reader.cellContent(c, r);
        }
    }
}

} // namespace

TEST(ExcelReaderFuzz, MutatedWorkbooksNeitherCrashNorThrow)
{
    for (const char *module : {"openpyxl"}) {
        if (!sdktest::pythonHasModule(module))
            GTEST_SKIP() << module << " is not installed";
    }
    sdktest::TempFolder tmp;
    const sdktest::PythonAnswer python = sdktest::runPython(kMutate, tmp.path());
    ASSERT_TRUE(python.ran) << python.error;
    // The refusals go to a log of the test's own, not to the console.
    sdktest::LogCaptureScope log;
    int opened = 0;
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "m%03d.xlsx", i);
        utils::ExcelReader reader;
        if (reader.open(utils::path(tmp.file(name)), "") == SdkError::Success)
            ++opened;
        readEverything(reader);
        log.service->lines.clear();
    }
    // Some damage leaves a readable workbook, so the reads themselves were exercised.
    EXPECT_GT(opened, 50);
}
