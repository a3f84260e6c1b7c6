#include "utils/filesystem/impl/OdbcWrapper.h"

#include <cstring>

namespace odbc {

namespace {

constexpr SQLSMALLINT kMaxNameLength = 256;
constexpr SQLSMALLINT kMaxDescriptionLength = 1024;
constexpr std::size_t kChunk = 4096;

bool ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// "[state] message" for every diagnostic record of the handle, joined by "; ".
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string text;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!ok(SQLGetDiagRec(type, handle, record, state, &native, message, sizeof message, &length)))
            break;
        if (!text.empty())
            text += "; ";
        text += "[" + std::string(reinterpret_cast<char *>(state)) + "] " + reinterpret_cast<char *>(message);
    }
    return text.empty() ? "no diagnostics" : text;
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char *what)
{
    if (!ok(rc))
        throw Exception(std::string(what) + ": " + diagnostics(type, handle));
}

} // namespace

// --- Environment ---

std::shared_ptr<Environment> Environment::create()
{
    std::shared_ptr<Environment> env(new Environment());
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env->m_env)))
        throw Exception("SQLAllocHandle(ENV) failed");
    check(SQLSetEnvAttr(env->m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
          SQL_HANDLE_ENV, env->m_env, "SQLSetEnvAttr");
    return env;
}

Environment::~Environment()
{
    if (m_env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

std::shared_ptr<Connection> Environment::createConnection()
{
    return std::make_shared<Connection>(shared_from_this());
}

std::vector<DataSourceInfo> Environment::getDataSources()
{
    std::vector<DataSourceInfo> sources;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[kMaxNameLength] = {};
        SQLCHAR description[kMaxDescriptionLength] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = SQLDataSources(m_env, direction, name, sizeof name, &nameLength, description,
                                            sizeof description, &descriptionLength);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_ENV, m_env, "SQLDataSources");
        sources.push_back({reinterpret_cast<char *>(name), reinterpret_cast<char *>(description)});
        direction = SQL_FETCH_NEXT;
    }
    return sources;
}

// --- Connection ---

Connection::Connection(std::shared_ptr<Environment> env) : m_env(std::move(env))
{
    check(SQLAllocHandle(SQL_HANDLE_DBC, m_env->handle(), &m_dbc), SQL_HANDLE_ENV, m_env->handle(),
          "SQLAllocHandle(DBC)");
}

Connection::~Connection()
{
    if (m_connected)
        SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
}

void Connection::setLoginTimeout(unsigned seconds)
{
    check(SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN{seconds}), 0),
          SQL_HANDLE_DBC, m_dbc, "SQLSetConnectAttr(LOGIN_TIMEOUT)");
}

void Connection::setConnectionTimeout(unsigned seconds)
{
    check(SQLSetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN{seconds}), 0),
          SQL_HANDLE_DBC, m_dbc, "SQLSetConnectAttr(CONNECTION_TIMEOUT)");
}

void Connection::connect(const char *dsn, const char *user, const char *password)
{
    auto text = [](const char *s) { return reinterpret_cast<SQLCHAR *>(const_cast<char *>(s != nullptr ? s : "")); };
    check(SQLConnect(m_dbc, text(dsn), SQL_NTS, text(user), SQL_NTS, text(password), SQL_NTS), SQL_HANDLE_DBC,
          m_dbc, "SQLConnect");
    m_connected = true;
}

bool Connection::connected() const
{
    return m_connected;
}

std::shared_ptr<PreparedStatement> Connection::prepareStatement(const char *sql)
{
    if (!m_connected)
        throw Exception("not connected");
    return std::make_shared<PreparedStatement>(shared_from_this(), sql);
}

// --- PreparedStatement ---

PreparedStatement::PreparedStatement(std::shared_ptr<Connection> connection, const char *sql)
    : m_connection(std::move(connection))
{
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_connection->handle(), &m_stmt), SQL_HANDLE_DBC, m_connection->handle(),
          "SQLAllocHandle(STMT)");
    const SQLRETURN rc =
        SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql != nullptr ? sql : "")), SQL_NTS);
    if (!ok(rc)) {
        const std::string what = "SQLPrepare: " + diagnostics(SQL_HANDLE_STMT, m_stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        throw Exception(what);
    }
    SQLSMALLINT count = 0;
    if (!ok(SQLNumParams(m_stmt, &count))) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        throw Exception("SQLNumParams failed");
    }
    m_params.resize(static_cast<std::size_t>(count));
}

PreparedStatement::~PreparedStatement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

PreparedStatement::Value &PreparedStatement::slot(std::size_t i)
{
    if (i == 0 || i > m_params.size())
        throw Exception("parameter index " + std::to_string(i) + " out of range 1.." + std::to_string(m_params.size()));
    return m_params[i - 1];
}

void PreparedStatement::setInt(std::size_t i, std::int32_t v)
{
    slot(i) = v;
}

void PreparedStatement::setLong(std::size_t i, std::int64_t v)
{
    slot(i) = v;
}

void PreparedStatement::setDouble(std::size_t i, double v)
{
    slot(i) = v;
}

void PreparedStatement::setString(std::size_t i, std::string v)
{
    slot(i) = std::move(v);
}

void PreparedStatement::setBinary(std::size_t i, std::vector<std::uint8_t> v)
{
    slot(i) = std::move(v);
}

void PreparedStatement::setNull(std::size_t i)
{
    slot(i) = Null{};
}

void PreparedStatement::clearParameters()
{
    for (Value &v : m_params)
        v = Unset{};
}

void PreparedStatement::closeCursor(std::uint64_t generation)
{
    if (m_cursorOpen && generation == m_generation) {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        m_cursorOpen = false;
    }
}

void PreparedStatement::bindAndExecute()
{
    closeCursor(m_generation);
    ++m_generation;
    SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
    m_indicators.assign(m_params.size(), 0);
    for (std::size_t k = 0; k < m_params.size(); ++k) {
        Value &v = m_params[k];
        const auto number = static_cast<SQLUSMALLINT>(k + 1);
        SQLLEN &indicator = m_indicators[k];
        SQLRETURN rc = SQL_SUCCESS;
        if (std::holds_alternative<Unset>(v)) {
            throw Exception("parameter " + std::to_string(k + 1) + " is not set");
        } else if (std::holds_alternative<Null>(v)) {
            indicator = SQL_NULL_DATA;
            rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                  &indicator);
        } else if (auto *i32 = std::get_if<std::int32_t>(&v)) {
            rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, i32, 0, &indicator);
        } else if (auto *i64 = std::get_if<std::int64_t>(&v)) {
            rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, i64, 0,
                                  &indicator);
        } else if (auto *real = std::get_if<double>(&v)) {
            rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, real, 0,
                                  &indicator);
        } else if (auto *text = std::get_if<std::string>(&v)) {
            indicator = static_cast<SQLLEN>(text->size());
            rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  text->empty() ? 1 : text->size(), 0, text->data(),
                                  static_cast<SQLLEN>(text->size()), &indicator);
        } else if (auto *bytes = std::get_if<std::vector<std::uint8_t>>(&v)) {
            indicator = static_cast<SQLLEN>(bytes->size());
            rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                                  bytes->empty() ? 1 : bytes->size(), 0, bytes->data(),
                                  static_cast<SQLLEN>(bytes->size()), &indicator);
        }
        check(rc, SQL_HANDLE_STMT, m_stmt, "SQLBindParameter");
    }
    const SQLRETURN rc = SQLExecute(m_stmt);
    if (rc != SQL_NO_DATA)
        check(rc, SQL_HANDLE_STMT, m_stmt, "SQLExecute");
}

std::shared_ptr<ResultSet> PreparedStatement::executeQuery()
{
    bindAndExecute();
    m_cursorOpen = true;
    return std::make_shared<ResultSet>(shared_from_this());
}

std::uint64_t PreparedStatement::executeUpdate()
{
    bindAndExecute();
    SQLLEN rows = 0;
    if (!ok(SQLRowCount(m_stmt, &rows)) || rows < 0)
        rows = 0;
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    return static_cast<std::uint64_t>(rows);
}

// --- ResultSet ---

ResultSet::ResultSet(std::shared_ptr<PreparedStatement> statement)
    : m_statement(std::move(statement)), m_generation(m_statement->generation())
{
}

ResultSet::~ResultSet()
{
    m_statement->closeCursor(m_generation);
}

SQLHSTMT ResultSet::current() const
{
    if (m_generation != m_statement->generation())
        throw Exception("the result was replaced by a later execution of its statement");
    return m_statement->handle();
}

bool ResultSet::next()
{
    const SQLHSTMT stmt = current();
    const SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA)
        return false;
    check(rc, SQL_HANDLE_STMT, stmt, "SQLFetch");
    return true;
}

namespace {

template<typename T>
T getFixed(SQLHSTMT stmt, std::uint16_t col, SQLSMALLINT type)
{
    T value{};
    SQLLEN indicator = 0;
    check(SQLGetData(stmt, col, type, &value, sizeof value, &indicator), SQL_HANDLE_STMT, stmt, "SQLGetData");
    return indicator == SQL_NULL_DATA ? T{} : value;
}

} // namespace

std::int32_t ResultSet::getInt(std::uint16_t col)
{
    return getFixed<SQLINTEGER>(current(), col, SQL_C_SLONG);
}

std::int64_t ResultSet::getLong(std::uint16_t col)
{
    return getFixed<SQLBIGINT>(current(), col, SQL_C_SBIGINT);
}

double ResultSet::getDouble(std::uint16_t col)
{
    return getFixed<SQLDOUBLE>(current(), col, SQL_C_DOUBLE);
}

std::string ResultSet::getString(std::uint16_t col)
{
    const SQLHSTMT stmt = current();
    std::string text;
    std::vector<char> chunk(kChunk + 1);
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, col, SQL_C_CHAR, chunk.data(), static_cast<SQLLEN>(chunk.size()),
                                        &indicator);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_STMT, stmt, "SQLGetData");
        if (indicator == SQL_NULL_DATA)
            return {};
        // A truncated part fills the buffer but its terminator; the last part says its length.
        const bool truncated = rc == SQL_SUCCESS_WITH_INFO &&
                               (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(chunk.size()));
        text.append(chunk.data(), truncated ? chunk.size() - 1 : static_cast<std::size_t>(indicator));
        if (!truncated)
            break;
    }
    return text;
}

void ResultSet::getBinary(std::uint16_t col, void *buffer, std::size_t capacity)
{
    const SQLHSTMT stmt = current();
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(stmt, col, SQL_C_BINARY, buffer, static_cast<SQLLEN>(capacity), &indicator);
    if (rc == SQL_NO_DATA)
        return;
    check(rc, SQL_HANDLE_STMT, stmt, "SQLGetData");
    if (indicator == SQL_NULL_DATA)
        throw Exception("SQLGetData: the binary value is NULL");
}

} // namespace odbc
