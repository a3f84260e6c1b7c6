// The SQLite layer: messages, table cells, step results, binds and the formatter's quoting.
#include "utils/filesystem/SQLCommand.h"
#include "utils/filesystem/SQLTable.h"
#include "utils/filesystem/SQLite.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using utils::SQLCommand;
using utils::SQLite;
using utils::SQLTable;

// Turns a cell into a string, so that texts are compared and not pointers, and a null cell can be
// compared and printed like the others.
std::string cell(const char *text)
{
    return text != nullptr ? text : "(null)";
}

TEST(SQLite, ErrorMessageReadsAndClears)
{
    sdktest::TempFolder tmp;
    // An object that was never opened has no connection to ask. It reports OK as its message and
    // refuses to run SQL with NotOpen.
    SQLite fresh;
    EXPECT_EQ(fresh.errorMessage(), "OK");
    EXPECT_EQ(fresh.executeIgnoreResult("SELECT 1;"), SdkError::NotOpen);

    SQLite db(tmp.file("m.db").c_str());
    ASSERT_TRUE(db.isOpen());
    // Straight after opening, the message is empty, while after a message has been read it is OK.
    // Neither text stands for a failure.
    EXPECT_EQ(db.errorMessage(), "");
    EXPECT_EQ(db.executeIgnoreResult("SELEC 1;"), SdkError::Failed);
    EXPECT_EQ(db.errorMessage(), "near \"SELEC\": syntax error");
    // Reading a message clears it, so a caller who needs it twice has to keep the first result.
    EXPECT_EQ(db.errorMessage(), "OK");

    SQLite missing;
    // SQLite creates a missing file but not the folders above it. The failure shows in the return
    // code only, because the message stays OK.
    EXPECT_EQ(missing.open(tmp.file("no/such/folder.db").c_str()), SdkError::NotOpen);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.errorMessage(), "OK");
}

TEST(SQLite, TableCellsCountFromOne)
{
    SQLite db;
    ASSERT_EQ(db.openInMemory("cells"), SdkError::Success);
    SQLTable t;
    // Row 0 of the table holds the column names and data starts at row 1, while rows() counts the
    // data rows alone.
    ASSERT_EQ(db.execute("SELECT 1 AS a, NULL AS b;", &t), SdkError::Success);
    EXPECT_EQ(t.rows(), 1);
    EXPECT_EQ(t.cols(), 2);
    struct Case
    {
        int r, c;
        const char *text;
    };
    // A NULL value and a position outside the table both give a null pointer. Only rows() and
    // cols() can tell them apart.
    const Case cases[] = {
        {0, 1, "a"}, {0, 2, "b"}, {1, 1, "1"}, {1, 2, nullptr}, {2, 1, nullptr},
        {0, 0, nullptr}, {0, 3, nullptr}, {-1, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.c));
        EXPECT_EQ(cell(t.at(c.r, c.c)), cell(c.text));
        // columnName has to agree with row 0, also for the columns 0 and 3 that lie outside the
        // table.
        if (c.r == 0) {
            EXPECT_EQ(cell(t.columnName(c.c)), cell(c.text));
        }
    }

    // A failed query leaves the table; a later one replaces it.
    EXPECT_EQ(db.execute("SELECT * FROM nowhere;", &t), SdkError::Failed);
    // The column name of the first query is still there, so the failed one has not touched the
    // table.
    EXPECT_EQ(cell(t.at(0, 1)), "a");
    // The null argument is cast because a variadic call needs a real char pointer for %Q. It
    // becomes the SQL word NULL without quotes, and so a null cell.
    ASSERT_EQ(db.execute(&t, "SELECT %d AS x, %Q AS y, %Q AS z;", 7, "it's", static_cast<const char *>(nullptr)),
              SdkError::Success);
    EXPECT_EQ(cell(t.at(1, 1)), "7");
    EXPECT_EQ(cell(t.at(1, 2)), "it's");
    EXPECT_EQ(cell(t.at(1, 3)), "(null)");
    // Nobody read the message of the failed query, yet it is gone after the successful execute.
    EXPECT_EQ(db.errorMessage(), "OK");

    SQLTable moved(std::move(t));
    // A moved-from table behaves like an empty one, and even its header row is gone.
    EXPECT_EQ(t.rows(), 0);
    EXPECT_EQ(t.at(0, 1), nullptr);
    EXPECT_EQ(cell(moved.at(0, 1)), "x");
}

// Called once for each result row. The user pointer is the caller's counter, and returning 0 lets
// the query go on.
int countRows(void *user, int, char **, char **)
{
    ++*static_cast<int *>(user);
    return 0;
}

// A result other than 0 makes SQLite abort the query. The row is counted first, so the counter
// shows how far the query came.
int stopAtOnce(void *user, int, char **, char **)
{
    ++*static_cast<int *>(user);
    return 1;
}

TEST(SQLite, ExecuteAsyncCallsBackBeforeReturning)
{
    SQLite db;
    ASSERT_EQ(db.openInMemory("rows"), SdkError::Success);
    EXPECT_EQ(db.executeIgnoreResult("SELEC;"), SdkError::Failed);
    int rows = 0;
    // The recursive query yields the rows 1, 2 and 3 without needing a table.
    const char *three = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n;";
    // The counter lives on this stack and is read right after the call, which is valid only
    // because every callback has run by then.
    EXPECT_EQ(db.executeAsync(three, &countRows, &rows), SdkError::Success);
    EXPECT_EQ(rows, 3);
    // Success leaves the message of the earlier failure.
    EXPECT_EQ(db.errorMessage(), "near \"SELEC\": syntax error");
    rows = 0;
    // The query has two rows, but the callback stops it at the first. The count is therefore 1,
    // and the abort is reported as Failed with a message of its own.
    EXPECT_EQ(db.executeAsync(&stopAtOnce, &rows, "SELECT %d UNION ALL SELECT 2;", 1), SdkError::Failed);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(db.errorMessage(), "query aborted");
}

TEST(SQLite, StepResultsMapConstraintAndBusy)
{
    sdktest::TempFolder tmp;
    const std::string file = tmp.file("steps.db");
    SQLite db(file.c_str());
    ASSERT_EQ(db.executeIgnoreResult("CREATE TABLE t (k TEXT UNIQUE, v INTEGER);"), SdkError::Success);
    SQLCommand insert;
    ASSERT_EQ(insert.prepare(&db, "INSERT INTO t VALUES (?1, ?2);", -1), SdkError::Success);
    // Text is bound in place: the strings outlive every step.
    const std::string key = "key";
    const std::string second = "second";
    ASSERT_EQ(insert.bind(1, key), SdkError::Success);
    ASSERT_EQ(insert.bind(2, 5), SdkError::Success);
    EXPECT_EQ(insert.execute(), SdkError::Success);
    // reset rewinds the statement and keeps its bound values. The next execute therefore inserts
    // the same key again and meets the UNIQUE constraint.
    insert.reset();
    EXPECT_EQ(insert.execute(), SdkError::Duplicate);
    EXPECT_EQ(db.errorMessage(), "UNIQUE constraint failed: t.k");
    // The failed step has to be reset as well before the statement takes a new bind.
    insert.reset();

    SQLite other(file.c_str());
    // BEGIN IMMEDIATE takes the write lock at once, so the first connection cannot write until
    // this one commits.
    ASSERT_EQ(other.executeIgnoreResult("BEGIN IMMEDIATE; INSERT INTO t VALUES ('held', 1);"), SdkError::Success);
    ASSERT_EQ(insert.bind(1, second), SdkError::Success);
    // A held lock has its own result, separate from real failures, and leaves no message behind.
    EXPECT_EQ(insert.execute(), SdkError::TryAgain);
    EXPECT_EQ(db.errorMessage(), "OK");
    ASSERT_EQ(other.finishTransaction(), SdkError::Success);
    // The refused step changed nothing. After the reset, the values already bound are enough to
    // try again.
    insert.reset();
    EXPECT_EQ(insert.execute(), SdkError::Success);

    SQLTable t;
    ASSERT_EQ(db.execute("SELECT count(*) FROM t;", &t), SdkError::Success);
    // The three rows are key, held and second. The duplicate added none.
    EXPECT_EQ(cell(t.at(1, 1)), "3");
}

TEST(SQLCommand, UnpreparedCommandsAnswerNotInitialized)
{
    SQLCommand c;
    std::string s = "kept";
    int v = 0;
    const void *data = nullptr;
    int size = 0;
    EXPECT_FALSE(c.is_prepared());
    EXPECT_EQ(c.bind(1, 5), SdkError::NotInitialized);
    EXPECT_EQ(c.bind(1, nullptr), SdkError::NotInitialized);
    EXPECT_EQ(c.execute(), SdkError::NotInitialized);
    // Without a statement the counts are -1, which keeps this state apart from a prepared
    // statement that has no row, where remain_data_count() is 0.
    EXPECT_EQ(c.remain_data_count(), -1);
    EXPECT_EQ(c.column_count(), -1);
    EXPECT_FALSE(c.get(0, v));
    EXPECT_FALSE(c.get(0, s));
    EXPECT_FALSE(c.get(0, &data, size));
    // A failed get leaves its output alone, so a default set by the caller survives.
    EXPECT_EQ(s, "kept");
    // The clean-up calls are allowed without a statement and have nothing to do.
    c.reset();
    c.reset_bind();
    c.finalize();

    // A missing connection is refused as an argument. A connection object that is not open gets as
    // far as an error text from SQLite, which is stored in that object.
    EXPECT_EQ(c.prepare(nullptr, "SELECT 1;", -1), SdkError::InvalidArgument);
    SQLite closed;
    EXPECT_EQ(c.prepare(&closed, "SELECT 1;", -1), SdkError::Failed);
    EXPECT_EQ(closed.errorMessage(), "bad parameter or other API misuse");
    SQLite db;
    ASSERT_EQ(db.openInMemory("p"), SdkError::Success);
    EXPECT_EQ(c.prepare(&db, "SELECT FROM;", -1), SdkError::Failed);
    // A failed prepare leaves the command unprepared, so it answers like a new one.
    EXPECT_FALSE(c.is_prepared());
    EXPECT_EQ(db.errorMessage(), "near \"FROM\": syntax error");
}

TEST(SQLCommand, BindsAndReadsEveryType)
{
    SQLite db;
    ASSERT_EQ(db.openInMemory("types"), SdkError::Success);
    SQLCommand c;
    // Parameters count from 1 but result columns from 0, so ?1 is read back as column 0. The
    // typeof column is number 7 and shifts ?8 to column 8.
    ASSERT_EQ(c.prepare(&db, std::string("SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, typeof(?7), ?8")), SdkError::Success);
    const std::u16string wide = u"标记 ok";
    const unsigned char blob[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(c.bind(1, std::int64_t{1} << 40), SdkError::Success);
    ASSERT_EQ(c.bind(2, 2.5), SdkError::Success);
    // The length of 8 covers the zero byte in the middle: four letters, the zero and three more.
    // Measured up to the terminator, the text would end after four.
    ASSERT_EQ(c.bind(3, "text\0cut", 8), SdkError::Success);
    // Bound as UTF-16 and read back below as UTF-8, so SQLite converts between the two.
    ASSERT_EQ(c.bind(4, wide), SdkError::Success);
    ASSERT_EQ(c.bind(5, blob, sizeof blob), SdkError::Success);
    ASSERT_EQ(c.bind(6, std::string()), SdkError::Success);
    // A blob of length 0 is still a blob and not NULL, as the typeof column shows further down.
    ASSERT_EQ(c.bind(7, blob, 0), SdkError::Success);
    ASSERT_EQ(c.bind(8, nullptr), SdkError::Success);
    // The statement has eight parameters, so a ninth is refused. The nine result columns do not
    // matter for binding.
    EXPECT_EQ(c.bind(9, 1), SdkError::Failed);
    EXPECT_EQ(db.errorMessage(), "column index out of range");
    EXPECT_EQ(c.column_count(), 9);
    // The column count is known once the statement is prepared, but no data is available until a
    // step has produced a row.
    EXPECT_EQ(c.remain_data_count(), 0);

    ASSERT_EQ(c.execute(), SdkError::Success);
    EXPECT_EQ(c.remain_data_count(), 9);
    std::int64_t big = 0;
    double real = 0;
    std::string s;
    ASSERT_TRUE(c.get(0, big));
    EXPECT_EQ(big, std::int64_t{1} << 40);
    ASSERT_TRUE(c.get(1, real));
    EXPECT_EQ(real, 2.5);
    ASSERT_TRUE(c.get(2, s));
    EXPECT_EQ(s, std::string("text\0cut", 8));
    ASSERT_TRUE(c.get(3, s));
    EXPECT_EQ(s, "标记 ok");
    const void *data = nullptr;
    int size = 0;
    ASSERT_TRUE(c.get(4, &data, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(std::memcmp(data, blob, sizeof blob), 0);
    s = "kept";
    // An empty text reads like a missing value: get returns false and keeps the old content. The
    // empty blob behaves the same way, so get alone cannot tell empty from NULL.
    EXPECT_FALSE(c.get(5, s));
    EXPECT_EQ(s, "kept");
    EXPECT_FALSE(c.get(6, &data, size));
    ASSERT_TRUE(c.get(7, s));
    EXPECT_EQ(s, "blob");
    EXPECT_FALSE(c.get(8, s));

    // Running past the last row is a Success too. A loop over rows has to end when
    // remain_data_count() falls to 0, not on the result code.
    ASSERT_EQ(c.execute(), SdkError::Success);
    EXPECT_EQ(c.remain_data_count(), 0);
    c.reset();
    // reset alone would keep the values. With the binds cleared as well, every parameter is NULL,
    // so column 0 has nothing to read.
    c.reset_bind();
    ASSERT_EQ(c.execute(), SdkError::Success);
    EXPECT_FALSE(c.get(0, s));
}

TEST(SQLCommand, RefusesABlobAboveTheLengthLimit)
{
    SQLite db;
    ASSERT_EQ(db.openInMemory("big"), SdkError::Success);
    SQLCommand c;
    ASSERT_EQ(c.prepare(&db, "SELECT length(?1);", -1), SdkError::Success);
    // SQLite checks the length before it looks at a byte, so a small buffer stands in.
    const unsigned char byte = 0;
    const void *bytes = &byte;
    // Both lengths lose their meaning in 32 bits. 2^31 would turn negative in a signed int, and
    // 2^32 + 1 would shrink to 1 and pass as a valid one-byte blob. The length must therefore
    // reach SQLite in full width.
    for (const std::uint64_t len : {std::uint64_t{1} << 31, (std::uint64_t{1} << 32) + 1}) {
        SCOPED_TRACE(len);
        EXPECT_EQ(c.bind(1, bytes, len), SdkError::Failed);
        EXPECT_EQ(db.errorMessage(), "string or blob too big");
    }
}

TEST(SQLCommand, CopiesShareTheStatementUntilTheLastLetsGo)
{
    SQLite db;
    ASSERT_EQ(db.openInMemory("copies"), SdkError::Success);
    SQLCommand copy;
    {
        SQLCommand first;
        ASSERT_EQ(first.prepare(&db, "SELECT ?1;", -1), SdkError::Success);
        // The value is bound before the copy is made, so it shows that the copy uses the same
        // statement and not a fresh one.
        ASSERT_EQ(first.bind(1, 42), SdkError::Success);
        copy = first;
        // finalize gives up only this object's share, and the statement lives on in the copy.
        first.finalize();
        EXPECT_FALSE(first.is_prepared());
        EXPECT_TRUE(copy.is_prepared());
        // Moving from a command without a statement gives another one without a statement.
        SQLCommand moved(std::move(first));
        EXPECT_FALSE(moved.is_prepared());
    }
    ASSERT_EQ(copy.execute(), SdkError::Success);
    int v = 0;
    ASSERT_TRUE(copy.get(0, v));
    EXPECT_EQ(v, 42);
    // The connection closes once the last statement of it is finalized.
    db.close();
    // The object counts as closed at once, although a statement of the old connection is still
    // alive. Finalizing that statement afterwards has to remain possible.
    EXPECT_FALSE(db.isOpen());
    copy.finalize();
}

TEST(SQLite, PrivateInMemoryDatabasesAreSeparate)
{
    SQLite one;
    SQLite two;
    ASSERT_EQ(one.openInMemory("same"), SdkError::Success);
    // Both use the same name, yet each call opens a database of its own.
    ASSERT_EQ(two.openInMemory("same"), SdkError::Success);
    ASSERT_EQ(one.executeIgnoreResult("CREATE TABLE only_here (x);"), SdkError::Success);
    EXPECT_EQ(two.executeIgnoreResult("SELECT * FROM only_here;"), SdkError::Failed);
    EXPECT_EQ(two.errorMessage(), "no such table: only_here");

    // The move hands over the connection itself, so the in-memory table goes with it and the
    // source is closed.
    SQLite moved(std::move(one));
    EXPECT_FALSE(one.isOpen());
    EXPECT_EQ(moved.executeIgnoreResult("SELECT * FROM only_here;"), SdkError::Success);
    // The target gives up its own database, which lacked the table, and takes over the other one.
    two = std::move(moved);
    EXPECT_EQ(two.executeIgnoreResult("SELECT * FROM only_here;"), SdkError::Success);
}

TEST(SQLite, FormatQuotesOutsideText)
{
    struct Case
    {
        const char *format;
        const char *value;
        const char *text;
    };
    // %Q adds the surrounding quotes itself and writes a null pointer as a bare NULL. %q only
    // doubles single quotes and needs the quotes in the format. %w doubles double quotes, as
    // needed inside a quoted identifier.
    const Case cases[] = {
        {"INSERT INTO t VALUES (%Q);", "O'Brien", "INSERT INTO t VALUES ('O''Brien');"},
        {"INSERT INTO t VALUES (%Q);", nullptr, "INSERT INTO t VALUES (NULL);"},
        {"SELECT '%q';", "a'b", "SELECT 'a''b';"},
        {"SELECT \"%w\";", "a\"b", "SELECT \"a\"\"b\";"},
        {"%s", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(SQLite::formatSQL(c.format, c.value), c.text);
    }
}

TEST(SQLite, PragmaAndTransactionCalls)
{
    SQLite db;
    ASSERT_EQ(db.openInMemory("tx"), SdkError::Success);
    SQLTable t;
    // SQLite reports the synchronous setting as a number: 0 is OFF and 2 is FULL.
    ASSERT_EQ(db.enableWriteSync(false), SdkError::Success);
    ASSERT_EQ(db.execute("PRAGMA synchronous;", &t), SdkError::Success);
    EXPECT_EQ(cell(t.at(1, 1)), "0");
    ASSERT_EQ(db.enableWriteSync(true), SdkError::Success);
    ASSERT_EQ(db.execute("PRAGMA synchronous;", &t), SdkError::Success);
    EXPECT_EQ(cell(t.at(1, 1)), "2");
    ASSERT_EQ(db.startTransaction(), SdkError::Success);
    // SQLite does not nest BEGIN. The refused call leaves the first transaction open, so the
    // statements and the commit below still belong to it.
    EXPECT_EQ(db.startTransaction(), SdkError::Failed);
    EXPECT_EQ(db.errorMessage(), "cannot start a transaction within a transaction");
    // One call runs both statements, and the argument is formatted into the text before either
    // starts.
    ASSERT_EQ(db.executeIgnoreResult("CREATE TABLE t (x); INSERT INTO t VALUES (%d);", 3), SdkError::Success);
    ASSERT_EQ(db.finishTransaction(), SdkError::Success);
    // The first commit has ended the transaction, so there is nothing left to finish.
    EXPECT_EQ(db.finishTransaction(), SdkError::Failed);
    EXPECT_EQ(db.errorMessage(), "cannot commit - no transaction is active");
}

} // namespace
