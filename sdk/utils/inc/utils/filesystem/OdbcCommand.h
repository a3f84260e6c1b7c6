#pragma once

// One prepared ODBC statement with parameters (from 1) the statement copies, and the record
// set of its last query. Obtained from Odbc::prepareCommand; copies share the statement, each
// with its own record set. Must not outlive the Odbc object it came from.

#include "utils_export.h"
#include "utils/filesystem/OdbcRecordSet.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <memory>
#include <string>

namespace odbc {
class PreparedStatement;
}

struct OdbcImpl;

class UTILS_EXPORT OdbcCommand
{
public:
    OdbcCommand(const OdbcCommand &other);
    OdbcCommand &operator=(const OdbcCommand &other);
    OdbcCommand(OdbcCommand &&other) noexcept;
    OdbcCommand &operator=(OdbcCommand &&other) noexcept;
    ~OdbcCommand();

    SdkError bind(int i, int v);
    SdkError bind(int i, std::int64_t v);
    SdkError bind(int i, double v);
    // Bytes as they are; a null text binds NULL.
    SdkError bind(int i, const char *text, std::uint64_t len);
    // Converted to UTF-8.
    SdkError bind(int i, const char16_t *text, std::uint64_t len);
    // Zero bytes bind NULL.
    SdkError bind(int i, const void *data, std::uint64_t len);
    SdkError bind(int i, const std::string &s);
    SdkError bind(int i, const std::u16string &s);

    SdkError executeQuery(const OdbcRecordSet **out);
    SdkError executeUpdate(std::uint64_t *rows);
    void reset_bind();
    void reset();
    void finalize();

private:
    friend class Odbc;

    OdbcCommand();
    SdkError prepare(OdbcImpl *odbc, const char *sql);
    bool isPrepared() const;
    template<typename Set>
    SdkError setParameter(int i, Set set);

    OdbcImpl *m_odbc = nullptr;
    // Null in a moved-from command.
    std::unique_ptr<std::shared_ptr<odbc::PreparedStatement>> m_statement;
    OdbcRecordSet m_result;
};
