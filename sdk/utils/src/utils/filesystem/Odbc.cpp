/*
 * Connects to ODBC data sources, runs queries and lists the available sources, turning standard
 * exceptions into a log line and a false, partial or unprepared result. Text is converted to ANSI
 * before it goes to the ODBC layer. Environment and connection sit in one OdbcImpl that copies of
 * an Odbc share, so connect on one copy replaces the connection for the others. connect has to
 * come before executeQuery, which fails when there is no connection.
 */
#include "utils/filesystem/Odbc.h"

#include "utils/filesystem/impl/OdbcImpl.h"
#include "utils/log/UtilsLog.h"
#include "utils/string/codec.h"

#include <cstring>

namespace {

void logFailure(const char *operation, const char *what)
{
    UTILS_LOG(LogLevel::Error, "%s failed: %s", operation, what);
}

std::string toAnsi(const char *utf8)
{
    // Null becomes an empty string, so the callers need no null check of their own.
    return utf8 != nullptr ? utils::codec::utf82ANSI(utf8, std::strlen(utf8)) : std::string();
}

// As toAnsi, but a conversion that fails writes no line: the text is a secret, and the
// codec's failure line would dump its bytes.
std::string secretToAnsi(const char *utf8)
{
    if (utf8 == nullptr)
        return {};
    std::u16string wide;
    if (utils::codec::internals::toUnicode(utf8, std::strlen(utf8), utils::CodecType::UTF8, wide) !=
        SdkError::Success)
        return {};
    std::string ansi = utils::codec::unicode2ANSI(wide.data(), wide.size());
    std::fill(wide.begin(), wide.end(), u'\0');
    return ansi;
}

} // namespace

Odbc::Odbc() : m_impl(std::make_shared<OdbcImpl>())
{
    try {
        // A failure here still leaves a constructed object; connect tests for the missing
        // environment later and reports it.
        m_impl->environment = odbc::Environment::create();
    } catch (const std::exception &e) {
        logFailure("Odbc::Odbc", e.what());
    }
}

Odbc::Odbc(const Odbc &other) = default;

Odbc &Odbc::operator=(const Odbc &other) = default;

Odbc::~Odbc() = default;

std::vector<OdbcDataSource> Odbc::getAllDataSources()
{
    std::vector<OdbcDataSource> sources;
    try {
        // Uses an environment of its own, not the one in m_impl. If an exception comes midway, the
        // sources gathered so far are returned.
        const std::shared_ptr<odbc::Environment> env = odbc::Environment::create();
        for (const odbc::DataSourceInfo &info : env->getDataSources()) {
            sources.push_back({utils::codec::ansi2Utf8(info.name.data(), info.name.size()),
                               utils::codec::ansi2Utf8(info.description.data(), info.description.size())});
        }
    } catch (const std::exception &e) {
        logFailure("Odbc::getAllDataSources", e.what());
    }
    return sources;
}

bool Odbc::connect(const char *dsn, const char *user, const char *password, unsigned short timeout)
{
    try {
        // The earlier connection is let go before anything else, so this object no longer holds it
        // even when the new attempt fails.
        m_impl->connection.reset();
        if (m_impl->environment == nullptr)
            throw odbc::Exception("no ODBC environment");
        m_impl->connection = m_impl->environment->createConnection();
        m_impl->connection->setLoginTimeout(timeout);
        m_impl->connection->setConnectionTimeout(timeout);
        std::string secret = secretToAnsi(password);
        try {
            m_impl->connection->connect(toAnsi(dsn).c_str(), toAnsi(user).c_str(), secret.c_str());
        } catch (...) {
            // Repeats the fill below for the path where connect throws; the exception then goes on
            // to the outer handler.
            std::fill(secret.begin(), secret.end(), '\0');
            throw;
        }
        std::fill(secret.begin(), secret.end(), '\0');
        return m_impl->connection->connected();
    } catch (const std::exception &e) {
        logFailure("Odbc::connect", e.what());
        return false;
    }
}

OdbcCommand Odbc::prepareCommand(const char *sql)
{
    OdbcCommand command;
    try {
        const std::string ansi = toAnsi(sql);
        command.prepare(m_impl.get(), ansi.c_str());
    } catch (const std::exception &e) {
        logFailure("Odbc::prepareCommand", e.what());
    }
    // After a failure the caller still gets a command object, and the log line is the only sign of
    // the error given here.
    return command;
}

bool Odbc::executeQuery_local(const char *sql, OdbcRecordSet &set)
{
    try {
        if (m_impl->connection == nullptr)
            throw odbc::Exception("no connection");
        std::shared_ptr<odbc::PreparedStatement> statement = m_impl->connection->prepareStatement(sql);
        // set is touched only after the query has run, so a failure before that leaves it as it
        // was.
        set.attach(statement->executeQuery());
        return true;
    } catch (const std::exception &e) {
        logFailure("Odbc::executeQuery_local", e.what());
        return false;
    }
}

bool Odbc::executeQuery(const char *sql, OdbcRecordSet &set)
{
    // The converted temporary lives until the full expression ends, so the pointer from c_str()
    // stays valid throughout the call.
    return executeQuery_local(toAnsi(sql).c_str(), set);
}

bool Odbc::executeQuery(const char16_t *sql, OdbcRecordSet &set)
{
    const std::string ansi =
        sql != nullptr ? utils::codec::unicode2ANSI(sql, std::char_traits<char16_t>::length(sql)) : std::string();
    return executeQuery_local(ansi.c_str(), set);
}
