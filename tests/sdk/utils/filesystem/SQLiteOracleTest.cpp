// Databases written through the SQLite layer read back by the sqlite3 program, with hostile
// text that reaches SQL through %Q and through bound parameters and stays plain data.
#include "utils/filesystem/SQLCommand.h"
#include "utils/filesystem/SQLite.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(SQLiteOracle, Sqlite3ReadsWhatWasWrittenAndHostileTextStaysData)
{
    sdktest::TempFolder tmp;
    const std::string file = tmp.file("oracle.db");
    const std::string values[] = {"plain", "O'Brien", "x'); DROP TABLE t; --", "标记", "a\"b", ""};
    {
        // The block ends the life of the command and the connection before the other process opens
        // the file. The command is declared later and so is destroyed first, ahead of the
        // connection it belongs to.
        utils::SQLite db(file.c_str());
        ASSERT_EQ(db.executeIgnoreResult("CREATE TABLE t (k TEXT, v REAL, b BLOB);"), SdkError::Success);
        ASSERT_EQ(db.startTransaction(), SdkError::Success);
        utils::SQLCommand insert;
        ASSERT_EQ(insert.prepare(&db, "INSERT INTO t VALUES (?1, ?2, ?3);", -1), SdkError::Success);
        int n = 0;
        for (const std::string &v : values) {
            // Every value twice: once formatted through %Q, once bound.
            ASSERT_EQ(db.executeIgnoreResult("INSERT INTO t VALUES (%Q, %d, NULL);", v.c_str(), n), SdkError::Success)
                << v;
            // The bound text is not copied, which works because v refers to an element of values
            // that outlives the step.
            ASSERT_EQ(insert.bind(1, v), SdkError::Success);
            ASSERT_EQ(insert.bind(2, n + 0.5), SdkError::Success);
            // The same bytes go in as a blob too, so their hex form shows what was stored,
            // independent of any text decoding.
            ASSERT_EQ(insert.bind(3, static_cast<const void *>(v.data()), std::uint64_t{v.size()}), SdkError::Success);
            ASSERT_EQ(insert.execute(), SdkError::Success) << v;
            // A statement that has run must be reset before SQLite accepts new binds on it.
            insert.reset();
            ++n;
        }
        ASSERT_EQ(db.finishTransaction(), SdkError::Success);
    }

    // The script reads the database path from its input. It prints the table names first, which
    // shows that t is still there and alone, and then the rows in the order of insertion.
    const sdktest::PythonAnswer python = sdktest::runPython(
        "import sys, subprocess, json\n"
        "db = sys.stdin.read().strip()\n"
        "out = subprocess.run(['sqlite3', '-batch', '-json', db,\n"
        "    'SELECT k, v, hex(b) AS h FROM t ORDER BY rowid;'], check=True, capture_output=True).stdout\n"
        "tables = subprocess.run(['sqlite3', '-batch', db, \"SELECT name FROM sqlite_master WHERE type='table';\"],\n"
        "    check=True, capture_output=True, text=True).stdout.split()\n"
        "print(' '.join(tables))\n"
        "for row in json.loads(out):\n"
        "    print(json.dumps(row['k'], ensure_ascii=False), repr(row['v']), row['h'])\n",
        file);
    ASSERT_TRUE(python.ran) << python.error;

    std::string expected = "t\n";
    int n = 0;
    for (const std::string &v : values) {
        std::string json = "\"";
        std::string hex;
        // Only the double quote needs escaping, since no value holds a backslash or a control
        // character.
        for (const char ch : v) {
            if (ch == '"')
                json += "\\\"";
            else
                json += ch;
            char two[3];
            // Without the cast, a byte from 0x80 up could be sign-extended where char is signed
            // and print more than two digits.
            std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(ch));
            hex += two;
        }
        json += "\"";
        // The column is REAL, so the integer n comes back as n.0. The NULL blob has an empty hex
        // form, which leaves the space at the end. O'Brien has n = 1 and gives 1.0 with nothing
        // after it, then 1.5 with 4F27427269656E.
        expected += json + " " + std::to_string(n) + ".0 \n";
        expected += json + " " + std::to_string(n) + ".5 " + hex + "\n";
        ++n;
    }
    EXPECT_EQ(python.output, expected);
}
