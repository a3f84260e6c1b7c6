#pragma once

// A thin C++ layer over the unixODBC driver manager's ANSI entry points: an environment, its
// connections, prepared statements with parameters the statement copies, and forward-only
// result sets. Handles are shared by reference count: a result keeps its statement alive, a
// statement its connection, a connection its environment. Every failure throws
// odbc::Exception carrying the driver's diagnostics; nothing else is thrown.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace odbc {

class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string &what) : std::runtime_error(what) {}
};

class Connection;
class PreparedStatement;
class ResultSet;

struct DataSourceInfo
{
    std::string name;         // in the ANSI code page
    std::string description;
};

class Environment : public std::enable_shared_from_this<Environment>
{
public:
    // An environment for ODBC version 3.
    static std::shared_ptr<Environment> create();
    ~Environment();
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    std::shared_ptr<Connection> createConnection();
    // User and system data sources, in the driver manager's order.
    std::vector<DataSourceInfo> getDataSources();
    SQLHENV handle() const { return m_env; }

private:
    Environment() = default;
    SQLHENV m_env = SQL_NULL_HENV;
};

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    explicit Connection(std::shared_ptr<Environment> env);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setLoginTimeout(unsigned seconds);
    void setConnectionTimeout(unsigned seconds);
    // The texts are in the ANSI code page.
    void connect(const char *dsn, const char *user, const char *password);
    bool connected() const;
    std::shared_ptr<PreparedStatement> prepareStatement(const char *sql);
    SQLHDBC handle() const { return m_dbc; }

private:
    std::shared_ptr<Environment> m_env;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

class PreparedStatement : public std::enable_shared_from_this<PreparedStatement>
{
public:
    PreparedStatement(std::shared_ptr<Connection> connection, const char *sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    std::size_t parameterCount() const { return m_params.size(); }
    // Indexes count from 1; each value is copied.
    void setInt(std::size_t i, std::int32_t v);
    void setLong(std::size_t i, std::int64_t v);
    void setDouble(std::size_t i, double v);
    void setString(std::size_t i, std::string v);
    void setBinary(std::size_t i, std::vector<std::uint8_t> v);
    void setNull(std::size_t i);
    void clearParameters();

    std::shared_ptr<ResultSet> executeQuery();
    // The affected rows, 0 when the driver reports none.
    std::uint64_t executeUpdate();
    SQLHSTMT handle() const { return m_stmt; }
    // Each query's result is one generation; a result of an earlier one is stale.
    std::uint64_t generation() const { return m_generation; }
    // Closes the cursor of that generation when it is still open.
    void closeCursor(std::uint64_t generation);

private:
    struct Unset
    {
    };
    struct Null
    {
    };
    using Value = std::variant<Unset, Null, std::int32_t, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

    Value &slot(std::size_t i);
    void bindAndExecute();

    std::shared_ptr<Connection> m_connection;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::vector<Value> m_params;
    std::vector<SQLLEN> m_indicators;
    bool m_cursorOpen = false;
    std::uint64_t m_generation = 0;
};

class ResultSet
{
public:
    explicit ResultSet(std::shared_ptr<PreparedStatement> statement);
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;

    bool next();
    // Columns count from 1; a NULL reads as 0, 0.0 or the empty text.
    std::int32_t getInt(std::uint16_t col);
    std::int64_t getLong(std::uint16_t col);
    double getDouble(std::uint16_t col);
    std::string getString(std::uint16_t col);
    // Copies up to capacity bytes; a NULL value throws.
    void getBinary(std::uint16_t col, void *buffer, std::size_t capacity);

private:
    SQLHSTMT current() const;

    std::shared_ptr<PreparedStatement> m_statement;
    std::uint64_t m_generation;
};

} // namespace odbc
