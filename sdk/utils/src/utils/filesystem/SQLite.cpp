#include "utils/filesystem/SQLite.h"

#include "utils/filesystem/SQLTable.h"

#include <cstdarg>
#include <sqlite3.h>

namespace utils {

namespace {

constexpr const char *kOk = "OK";
constexpr int kFileFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
constexpr int kMemoryFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;

// SQLite's message, released; empty when SQLite gave none.
std::string takeMessage(char *message)
{
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    return text;
}

// The formatter's text, or null when it produced nothing; released by the caller.
struct FormattedSql
{
    explicit FormattedSql(const char *format, va_list args) : text(sqlite3_vmprintf(format, args)) {}
    ~FormattedSql() { sqlite3_free(text); }
    FormattedSql(const FormattedSql &) = delete;
    FormattedSql &operator=(const FormattedSql &) = delete;
    const char *sql() const { return text != nullptr ? text : ""; }
    char *text;
};

} // namespace

SQLite::SQLite() : m_message(kOk) {}

SQLite::SQLite(const char *path)
{
    open(path);
}

SQLite::SQLite(SQLite &&other) noexcept : m_db(other.m_db)
{
    other.m_db = nullptr;
}

SQLite &SQLite::operator=(SQLite &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = other.m_db;
        other.m_db = nullptr;
    }
    return *this;
}

SQLite::~SQLite()
{
    close();
}

static SdkError openWith(sqlite3 *&db, const char *name, int flags)
{
    sqlite3 *opened = nullptr;
    const int rc = sqlite3_open_v2(name != nullptr ? name : "", &opened, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands out a handle for the message even when the open fails.
        sqlite3_close_v2(opened);
        return SdkError::NotOpen;
    }
    db = opened;
    return SdkError::Success;
}

SdkError SQLite::open(const char *path)
{
    close();
    return openWith(m_db, path, kFileFlags);
}

SdkError SQLite::openInMemory(const char *name)
{
    close();
    return openWith(m_db, name, kMemoryFlags);
}

bool SQLite::isOpen() const
{
    return m_db != nullptr;
}

void SQLite::close()
{
    if (m_db == nullptr)
        return;
    // Deferred: a connection with unfinalized statements goes when the last of them does.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

SdkError SQLite::execute(const char *sql, SQLTable *table)
{
    if (m_db == nullptr)
        return SdkError::NotOpen;
    char **cells = nullptr;
    int rows = 0;
    int cols = 0;
    char *message = nullptr;
    if (sqlite3_get_table(m_db, sql, &cells, &rows, &cols, &message) != SQLITE_OK) {
        m_message = takeMessage(message);
        return SdkError::Failed;
    }
    m_message = kOk;
    if (table != nullptr)
        *table = SQLTable(cells, rows, cols);
    else
        sqlite3_free_table(cells);
    return SdkError::Success;
}

SdkError SQLite::executeIgnoreResult(const char *sql)
{
    if (m_db == nullptr)
        return SdkError::NotOpen;
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        m_message = takeMessage(message);
        return SdkError::Failed;
    }
    m_message = kOk;
    return SdkError::Success;
}

SdkError SQLite::executeAsync(const char *sql, RowCallback callback, void *user)
{
    if (m_db == nullptr)
        return SdkError::NotOpen;
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, callback, user, &message) != SQLITE_OK) {
        m_message = takeMessage(message);
        return SdkError::Failed;
    }
    return SdkError::Success;
}

SdkError SQLite::execute(SQLTable *table, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const FormattedSql text(format, args);
    va_end(args);
    return execute(text.sql(), table);
}

SdkError SQLite::executeIgnoreResultFormatted(const char *format, ...)
{
    if (m_db == nullptr)
        return SdkError::NotOpen;
    va_list args;
    va_start(args, format);
    const FormattedSql text(format, args);
    va_end(args);
    return executeIgnoreResult(text.sql());
}

SdkError SQLite::executeAsync(RowCallback callback, void *user, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const FormattedSql text(format, args);
    va_end(args);
    return executeAsync(text.sql(), callback, user);
}

std::string SQLite::formatSQL(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const FormattedSql text(format, args);
    va_end(args);
    return text.sql();
}

SdkError SQLite::enableWriteSync(bool on)
{
    return execute(on ? "PRAGMA synchronous = FULL;" : "PRAGMA synchronous = OFF;", nullptr);
}

SdkError SQLite::startTransaction()
{
    return execute("BEGIN;", nullptr);
}

SdkError SQLite::finishTransaction()
{
    return execute("COMMIT;", nullptr);
}

std::string SQLite::errorMessage()
{
    std::string message = std::move(m_message);
    m_message = kOk;
    return message;
}

} // namespace utils
