#include "utils/filesystem/OdbcCommand.h"

#include "utils/filesystem/impl/OdbcImpl.h"
#include "utils/log/UtilsLog.h"
#include "utils/string/codec.h"

namespace {

constexpr const char *kPrepare = "OdbcCommand::prepare";
constexpr const char *kBind = "OdbcCommand::bind";
constexpr const char *kExecuteQuery = "OdbcCommand::executeQuery";
constexpr const char *kExecuteUpdate = "OdbcCommand::executeUpdate";

void logFailure(const char *operation, const char *what)
{
    UTILS_LOG(LogLevel::Error, "%s failed: %s", operation, what);
}

} // namespace

OdbcCommand::OdbcCommand() : m_statement(std::make_unique<std::shared_ptr<odbc::PreparedStatement>>()) {}

OdbcCommand::OdbcCommand(const OdbcCommand &other)
    : m_odbc(other.m_odbc)
    , m_statement(std::make_unique<std::shared_ptr<odbc::PreparedStatement>>(
          other.m_statement != nullptr ? *other.m_statement : nullptr))
{
}

OdbcCommand &OdbcCommand::operator=(const OdbcCommand &other)
{
    if (this != &other) {
        m_odbc = other.m_odbc;
        std::shared_ptr<odbc::PreparedStatement> shared =
            other.m_statement != nullptr ? *other.m_statement : nullptr;
        if (m_statement == nullptr)
            m_statement = std::make_unique<std::shared_ptr<odbc::PreparedStatement>>();
        *m_statement = std::move(shared);
    }
    return *this;
}

OdbcCommand::OdbcCommand(OdbcCommand &&other) noexcept
    : m_odbc(other.m_odbc), m_statement(std::move(other.m_statement))
{
}

OdbcCommand &OdbcCommand::operator=(OdbcCommand &&other) noexcept
{
    std::swap(m_odbc, other.m_odbc);
    std::swap(m_statement, other.m_statement);
    return *this;
}

OdbcCommand::~OdbcCommand() = default;

bool OdbcCommand::isPrepared() const
{
    return m_odbc != nullptr && m_statement != nullptr && *m_statement != nullptr;
}

SdkError OdbcCommand::prepare(OdbcImpl *odbc, const char *sql)
{
    finalize();
    if (odbc == nullptr) {
        UTILS_LOG(LogLevel::Error, "%s failed: odbc is nullptr", kPrepare);
        return SdkError::InvalidArgument;
    }
    try {
        if (odbc->connection == nullptr)
            throw odbc::Exception("no connection");
        std::shared_ptr<odbc::PreparedStatement> statement = odbc->connection->prepareStatement(sql);
        if (statement == nullptr) {
            UTILS_LOG(LogLevel::Error, "%s failed: stmt is nullptr", kPrepare);
            return SdkError::Failed;
        }
        if (m_statement == nullptr)
            m_statement = std::make_unique<std::shared_ptr<odbc::PreparedStatement>>();
        *m_statement = std::move(statement);
        m_odbc = odbc;
        return SdkError::Success;
    } catch (const std::exception &e) {
        logFailure(kPrepare, e.what());
        return SdkError::Failed;
    }
}

template<typename Set>
SdkError OdbcCommand::setParameter(int i, Set set)
{
    if (!isPrepared())
        return SdkError::NotInitialized;
    try {
        if (i <= 0)
            throw odbc::Exception("parameter index " + std::to_string(i) + " out of range");
        set(**m_statement, static_cast<std::size_t>(i));
        return SdkError::Success;
    } catch (const std::exception &e) {
        logFailure(kBind, e.what());
        return SdkError::Failed;
    }
}

SdkError OdbcCommand::bind(int i, int v)
{
    return setParameter(i, [v](odbc::PreparedStatement &s, std::size_t k) { s.setInt(k, v); });
}

SdkError OdbcCommand::bind(int i, std::int64_t v)
{
    return setParameter(i, [v](odbc::PreparedStatement &s, std::size_t k) { s.setLong(k, v); });
}

SdkError OdbcCommand::bind(int i, double v)
{
    return setParameter(i, [v](odbc::PreparedStatement &s, std::size_t k) { s.setDouble(k, v); });
}

SdkError OdbcCommand::bind(int i, const char *text, std::uint64_t len)
{
    return setParameter(i, [text, len](odbc::PreparedStatement &s, std::size_t k) {
        if (text == nullptr)
            s.setNull(k);
        else
            s.setString(k, std::string(text, static_cast<std::size_t>(len)));
    });
}

SdkError OdbcCommand::bind(int i, const char16_t *text, std::uint64_t len)
{
    std::string utf8;
    if (text != nullptr)
        utils::codec::unicode2Utf8(text, static_cast<std::size_t>(len), utf8);
    return setParameter(i, [&utf8](odbc::PreparedStatement &s, std::size_t k) { s.setString(k, std::move(utf8)); });
}

SdkError OdbcCommand::bind(int i, const void *data, std::uint64_t len)
{
    return setParameter(i, [data, len](odbc::PreparedStatement &s, std::size_t k) {
        if (data == nullptr || len == 0) {
            s.setNull(k);
            return;
        }
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        s.setBinary(k, std::vector<std::uint8_t>(bytes, bytes + len));
    });
}

SdkError OdbcCommand::bind(int i, const std::string &s)
{
    return bind(i, s.data(), static_cast<std::uint64_t>(s.size()));
}

SdkError OdbcCommand::bind(int i, const std::u16string &s)
{
    return bind(i, s.data(), static_cast<std::uint64_t>(s.size()));
}

SdkError OdbcCommand::executeQuery(const OdbcRecordSet **out)
{
    if (!isPrepared())
        return SdkError::NotInitialized;
    try {
        m_result.attach((*m_statement)->executeQuery());
    } catch (const std::exception &e) {
        logFailure(kExecuteQuery, e.what());
        return SdkError::Failed;
    }
    if (out != nullptr)
        *out = &m_result;
    return SdkError::Success;
}

SdkError OdbcCommand::executeUpdate(std::uint64_t *rows)
{
    if (!isPrepared())
        return SdkError::NotInitialized;
    try {
        const std::uint64_t count = (*m_statement)->executeUpdate();
        if (rows != nullptr)
            *rows = count;
        return SdkError::Success;
    } catch (const std::exception &e) {
        logFailure(kExecuteUpdate, e.what());
        return SdkError::Failed;
    }
}

void OdbcCommand::reset_bind()
{
    if (isPrepared())
        (*m_statement)->clearParameters();
}

void OdbcCommand::reset()
{
    m_result.release();
}

void OdbcCommand::finalize()
{
    reset_bind();
    m_result.release();
    if (m_statement != nullptr)
        m_statement->reset();
    m_odbc = nullptr;
}
