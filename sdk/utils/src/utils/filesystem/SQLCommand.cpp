#include "utils/filesystem/SQLCommand.h"

#include "utils/filesystem/SQLite.h"

#include <sqlite3.h>

namespace utils {

namespace {

void finalizeStatement(sqlite3_stmt *stmt)
{
    sqlite3_finalize(stmt);
}

} // namespace

SQLCommand::SQLCommand() = default;

SQLCommand::~SQLCommand() = default;

SQLCommand::SQLCommand(const SQLCommand &other) = default;

SQLCommand &SQLCommand::operator=(const SQLCommand &other) = default;

SQLCommand::SQLCommand(SQLCommand &&other) noexcept : m_db(other.m_db), m_stmt(std::move(other.m_stmt))
{
    other.m_db = nullptr;
}

SQLCommand &SQLCommand::operator=(SQLCommand &&other) noexcept
{
    if (this != &other) {
        m_db = other.m_db;
        m_stmt = std::move(other.m_stmt);
        other.m_db = nullptr;
    }
    return *this;
}

SdkError SQLCommand::prepare(SQLite *db, const char *sql, int len)
{
    finalize();
    if (db == nullptr)
        return SdkError::InvalidArgument;
    if (db->m_db == nullptr) {
        db->m_message = sqlite3_errstr(SQLITE_MISUSE);
        return SdkError::Failed;
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db->m_db, sql, len, &stmt, nullptr) != SQLITE_OK || stmt == nullptr) {
        // Text without a statement compiles to nothing; SQLite's message then says "not an error".
        db->m_message = sqlite3_errmsg(db->m_db);
        sqlite3_finalize(stmt);
        return SdkError::Failed;
    }
    m_db = db;
    m_stmt.reset(stmt, &finalizeStatement);
    return SdkError::Success;
}

SdkError SQLCommand::prepare(SQLite *db, const std::string &sql)
{
    return prepare(db, sql.data(), static_cast<int>(sql.size()));
}

bool SQLCommand::is_prepared() const
{
    return m_db != nullptr && m_stmt != nullptr;
}

SdkError SQLCommand::bindResult(int rc)
{
    if (rc == SQLITE_OK)
        return SdkError::Success;
    m_db->m_message = sqlite3_errmsg(m_db->m_db);
    return SdkError::Failed;
}

SdkError SQLCommand::bind(int i, std::nullptr_t)
{
    if (!is_prepared())
        return SdkError::NotInitialized;
    return bindResult(sqlite3_bind_null(m_stmt.get(), i));
}

SdkError SQLCommand::bind(int i, int v)
{
    return bind(i, static_cast<std::int64_t>(v));
}

SdkError SQLCommand::bind(int i, std::int64_t v)
{
    if (!is_prepared())
        return SdkError::NotInitialized;
    return bindResult(sqlite3_bind_int64(m_stmt.get(), i, v));
}

SdkError SQLCommand::bind(int i, double v)
{
    if (!is_prepared())
        return SdkError::NotInitialized;
    return bindResult(sqlite3_bind_double(m_stmt.get(), i, v));
}

SdkError SQLCommand::bind(int i, const char *text, int len)
{
    if (!is_prepared())
        return SdkError::NotInitialized;
    return bindResult(sqlite3_bind_text(m_stmt.get(), i, text, len, SQLITE_STATIC));
}

SdkError SQLCommand::bind(int i, const char16_t *text, int len)
{
    if (!is_prepared())
        return SdkError::NotInitialized;
    if (len < 0 && text != nullptr)
        len = static_cast<int>(std::char_traits<char16_t>::length(text));
    const std::uint64_t bytes = 2 * static_cast<std::uint64_t>(len < 0 ? 0 : len);
    return bindResult(sqlite3_bind_text64(m_stmt.get(), i, reinterpret_cast<const char *>(text), bytes,
                                          SQLITE_STATIC, SQLITE_UTF16LE));
}

SdkError SQLCommand::bind(int i, const void *data, std::uint64_t len)
{
    if (!is_prepared())
        return SdkError::NotInitialized;
    // SQLite refuses a blob above its length limit (SQLITE_TOOBIG) instead of taking a
    // wrapped count.
    return bindResult(sqlite3_bind_blob64(m_stmt.get(), i, data, len, SQLITE_STATIC));
}

SdkError SQLCommand::bind(int i, const std::string &s)
{
    return bind(i, s.data(), static_cast<int>(s.size()));
}

SdkError SQLCommand::bind(int i, const std::u16string &s)
{
    return bind(i, s.data(), static_cast<int>(s.size()));
}

SdkError SQLCommand::execute()
{
    if (!is_prepared())
        return SdkError::NotInitialized;
    switch (sqlite3_step(m_stmt.get())) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return SdkError::Success;
    case SQLITE_BUSY:
        return SdkError::TryAgain;
    case SQLITE_CONSTRAINT:
        m_db->m_message = sqlite3_errmsg(m_db->m_db);
        return SdkError::Duplicate;
    default:
        m_db->m_message = sqlite3_errmsg(m_db->m_db);
        return SdkError::Failed;
    }
}

int SQLCommand::remain_data_count() const
{
    return is_prepared() ? sqlite3_data_count(m_stmt.get()) : -1;
}

int SQLCommand::column_count() const
{
    return is_prepared() ? sqlite3_column_count(m_stmt.get()) : -1;
}

bool SQLCommand::get(int col, int &v) const
{
    if (!is_prepared())
        return false;
    v = sqlite3_column_int(m_stmt.get(), col);
    return true;
}

bool SQLCommand::get(int col, std::int64_t &v) const
{
    if (!is_prepared())
        return false;
    v = sqlite3_column_int64(m_stmt.get(), col);
    return true;
}

bool SQLCommand::get(int col, double &v) const
{
    if (!is_prepared())
        return false;
    v = sqlite3_column_double(m_stmt.get(), col);
    return true;
}

bool SQLCommand::get(int col, std::string &s) const
{
    if (!is_prepared())
        return false;
    const unsigned char *text = sqlite3_column_text(m_stmt.get(), col);
    const int bytes = sqlite3_column_bytes(m_stmt.get(), col);
    if (text == nullptr || bytes <= 0)
        return false;
    s.assign(reinterpret_cast<const char *>(text), static_cast<std::size_t>(bytes));
    return true;
}

bool SQLCommand::get(int col, const void **data, int &size) const
{
    if (!is_prepared() || data == nullptr)
        return false;
    const void *blob = sqlite3_column_blob(m_stmt.get(), col);
    const int bytes = sqlite3_column_bytes(m_stmt.get(), col);
    if (blob == nullptr || bytes <= 0)
        return false;
    *data = blob;
    size = bytes;
    return true;
}

void SQLCommand::reset_bind()
{
    if (is_prepared())
        sqlite3_clear_bindings(m_stmt.get());
}

void SQLCommand::reset()
{
    if (is_prepared())
        sqlite3_reset(m_stmt.get());
}

void SQLCommand::finalize()
{
    m_stmt.reset();
    m_db = nullptr;
}

} // namespace utils
