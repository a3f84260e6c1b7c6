// Rows written and read through the ODBC layer judged by unixODBC's isql and by pyodbc, on a
// data source of the test's own; hostile text travels as a bound parameter only.
#include "utils/filesystem/Odbc.h"

#include "support/OdbcScratchDsn.h"
#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <string>

// Inserts five rows through bound parameters, reads them back through OdbcRecordSet and compares
// the text with what two independent readers print for the same query. Each row becomes one line
// such as 1|plate|1.5, and the Python script prints its pyodbc rows and its isql rows in that same
// form under the headings py and isql. Without the SQLite driver or pyodbc the test is skipped.
TEST(OdbcOracle, RowsAgreeWithIsqlAndPyodbc)
{
    if (!sdktest::OdbcScratchDsn::driverPresent())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    if (!sdktest::pythonHasModule("pyodbc"))
        GTEST_SKIP() << "pyodbc is not installed";
    // dsn is declared before db and so outlives the connection.
    sdktest::OdbcScratchDsn dsn;
    Odbc db;
    ASSERT_TRUE(db.connect(sdktest::OdbcScratchDsn::kName, "", "", 5));
    OdbcCommand create = db.prepareCommand("CREATE TABLE parts (id INTEGER, name TEXT, size REAL)");
    ASSERT_EQ(create.executeUpdate(nullptr), SdkError::Success);
    OdbcCommand insert = db.prepareCommand("INSERT INTO parts VALUES (?, ?, ?)");
    const char *names[] = {"plate", "O'Brien", "x'); DROP TABLE parts; --", "a,b", "long name with spaces"};
    int id = 1;
    for (const char *name : names) {
        // One prepared statement serves all rows: each pass binds the three parameters anew,
        // counted from 1.
        ASSERT_EQ(insert.bind(1, id), SdkError::Success);
        ASSERT_EQ(insert.bind(2, std::string(name)), SdkError::Success);
        // Halves are exact in binary, so each reader prints the same short number.
        ASSERT_EQ(insert.bind(3, id + 0.5), SdkError::Success);
        ASSERT_EQ(insert.executeUpdate(nullptr), SdkError::Success) << name;
        ++id;
    }

    // Without ORDER BY the readers could return the rows in different orders.
    const char *query = "SELECT id, name, size FROM parts ORDER BY id";
    OdbcRecordSet set;
    ASSERT_TRUE(db.executeQuery(query, set));
    std::string ours;
    while (set.nextRow()) {
        std::string cells[3];
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(set.get(c + 1, cells[c]));
        ours += cells[0] + "|" + cells[1] + "|" + cells[2] + "\n";
    }

    // Lines of isql's output without a | are left out, and trailing blanks are cut, before the
    // comparison.
    const sdktest::PythonAnswer python = sdktest::runPython(
        "import sys, subprocess, pyodbc\n"
        "dsn, query = sys.stdin.read().split('\\n')[:2]\n"
        "rows = pyodbc.connect('DSN=' + dsn).cursor().execute(query).fetchall()\n"
        "print('py')\n"
        "for r in rows:\n"
        "    print('|'.join(str(v) for v in r))\n"
        "out = subprocess.run(['isql', '-b', '-d|', dsn], input=query + '\\n', capture_output=True, text=True,\n"
        "                     check=True).stdout\n"
        "print('isql')\n"
        "print(''.join(line.rstrip() + '\\n' for line in out.splitlines() if '|' in line), end='')\n",
        std::string(sdktest::OdbcScratchDsn::kName) + "\n" + query + "\n");
    ASSERT_TRUE(python.ran) << python.error;
    EXPECT_EQ(python.output, "py\n" + ours + "isql\n" + ours);
    // The hostile name is a row, and the table is still there.
    EXPECT_NE(ours.find("|x'); DROP TABLE parts; --|"), std::string::npos);
}
