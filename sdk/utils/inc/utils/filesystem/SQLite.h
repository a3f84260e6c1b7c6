#pragma once

// One SQLite connection (a file or a private in-memory database) with one-shot execution,
// SQL formatting, a write-sync switch, a transaction pair and the last failure's message.
// Used by one thread at a time. Outside text reaches SQL only through formatSQL's %q, %Q and
// %w conversions or as a bound parameter of an SQLCommand.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <string>

struct sqlite3;

namespace utils {

class SQLTable;
class SQLCommand;

class UTILS_EXPORT SQLite
{
public:
    // Values of one row, then the column names; non-zero stops the query.
    using RowCallback = int (*)(void *user, int cols, char **values, char **names);

    SQLite();
    explicit SQLite(const char *path);
    SQLite(SQLite &&other) noexcept;
    SQLite &operator=(SQLite &&other) noexcept;
    SQLite(const SQLite &) = delete;
    SQLite &operator=(const SQLite &) = delete;
    ~SQLite();

    SdkError open(const char *path);
    SdkError openInMemory(const char *name);
    bool isOpen() const;
    void close();

    SdkError execute(const char *sql, SQLTable *table);
    SdkError executeIgnoreResult(const char *sql);
    // Calls back once per row on the calling thread before it returns.
    SdkError executeAsync(const char *sql, RowCallback callback, void *user);

    // The formatting forms run format through SQLite's printf (%q, %Q, %w quote).
    SdkError execute(SQLTable *table, const char *format, ...);
    // Needs at least one argument; without any the plain form runs the text as it is.
    template<typename First, typename... Rest>
    SdkError executeIgnoreResult(const char *format, First first, Rest... rest)
    {
        return executeIgnoreResultFormatted(format, first, rest...);
    }
    SdkError executeAsync(RowCallback callback, void *user, const char *format, ...);
    static std::string formatSQL(const char *format, ...);

    SdkError enableWriteSync(bool on);
    SdkError startTransaction();
    SdkError finishTransaction();

    // Reading the message sets it back to "OK".
    std::string errorMessage();

private:
    friend class SQLCommand;

    SdkError executeIgnoreResultFormatted(const char *format, ...);

    sqlite3 *m_db = nullptr;
    std::string m_message;
};

} // namespace utils
