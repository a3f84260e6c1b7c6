#pragma once

// One prepared statement on an SQLite connection: typed binds, single steps and typed column
// reads. Copies share the statement, which the last holder finalizes. A command must not
// outlive its SQLite object; its failures write that object's message.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct sqlite3_stmt;

namespace utils {

class SQLite;

class UTILS_EXPORT SQLCommand
{
public:
    SQLCommand();
    ~SQLCommand();
    SQLCommand(const SQLCommand &other);
    SQLCommand &operator=(const SQLCommand &other);
    SQLCommand(SQLCommand &&other) noexcept;
    SQLCommand &operator=(SQLCommand &&other) noexcept;

    // A negative len reads up to the terminating zero.
    SdkError prepare(SQLite *db, const char *sql, int len);
    SdkError prepare(SQLite *db, const std::string &sql);
    bool is_prepared() const;

    // Parameters count from 1. Text and blobs are bound in place: the caller's bytes must stay
    // as they are until the statement is stepped for the last time, rebound or finalized.
    SdkError bind(int i, std::nullptr_t);
    SdkError bind(int i, int v);
    SdkError bind(int i, std::int64_t v);
    SdkError bind(int i, double v);
    SdkError bind(int i, const char *text, int len);
    // len counts UTF-16 units; negative: up to the terminator.
    SdkError bind(int i, const char16_t *text, int len);
    SdkError bind(int i, const void *data, std::uint64_t len);
    SdkError bind(int i, const std::string &s);
    SdkError bind(int i, const std::u16string &s);

    // One step: 0 for a row or the end, 0x280002 busy, 0x240001 a constraint, 1 otherwise.
    SdkError execute();
    int remain_data_count() const;
    int column_count() const;
    // Columns count from 0.
    bool get(int col, int &v) const;
    bool get(int col, std::int64_t &v) const;
    bool get(int col, double &v) const;
    bool get(int col, std::string &s) const;
    bool get(int col, const void **data, int &size) const;

    void reset_bind();
    void reset();
    void finalize();

private:
    SdkError bindResult(int rc);

    SQLite *m_db = nullptr;
    std::shared_ptr<sqlite3_stmt> m_stmt;
};

} // namespace utils
