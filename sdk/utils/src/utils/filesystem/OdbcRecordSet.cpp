#include "utils/filesystem/OdbcRecordSet.h"

#include "utils/filesystem/impl/OdbcWrapper.h"
#include "utils/log/UtilsLog.h"

namespace {

constexpr const char *kGet = "OdbcRecordSet::get";

// Runs read on the attached result; false without one or after logging what it threw.
template<typename Read>
bool readColumn(const std::shared_ptr<odbc::ResultSet> &result, Read read)
{
    if (result == nullptr)
        return false;
    try {
        read(*result);
        return true;
    } catch (const std::exception &e) {
        UTILS_LOG(LogLevel::Error, "%s failed: %s", kGet, e.what());
        return false;
    }
}

} // namespace

OdbcRecordSet::OdbcRecordSet() : m_cell(std::make_shared<std::shared_ptr<odbc::ResultSet>>()) {}

OdbcRecordSet::OdbcRecordSet(const OdbcRecordSet &other) = default;

OdbcRecordSet &OdbcRecordSet::operator=(const OdbcRecordSet &other) = default;

OdbcRecordSet::~OdbcRecordSet() = default;

bool OdbcRecordSet::hasQueryResult() const
{
    return *m_cell != nullptr;
}

bool OdbcRecordSet::nextRow() const
{
    if (*m_cell == nullptr)
        return false;
    try {
        return (*m_cell)->next();
    } catch (const std::exception &) {
        return false;
    }
}

bool OdbcRecordSet::get(int col, int &v) const
{
    return readColumn(*m_cell, [&](odbc::ResultSet &r) { v = r.getInt(static_cast<std::uint16_t>(col)); });
}

bool OdbcRecordSet::get(int col, std::int64_t &v) const
{
    return readColumn(*m_cell, [&](odbc::ResultSet &r) { v = r.getLong(static_cast<std::uint16_t>(col)); });
}

bool OdbcRecordSet::get(int col, double &v) const
{
    return readColumn(*m_cell, [&](odbc::ResultSet &r) { v = r.getDouble(static_cast<std::uint16_t>(col)); });
}

bool OdbcRecordSet::get(int col, std::string &s) const
{
    return readColumn(*m_cell, [&](odbc::ResultSet &r) { s = r.getString(static_cast<std::uint16_t>(col)); });
}

bool OdbcRecordSet::get(int col, void **data, int &size) const
{
    if (data == nullptr || *data == nullptr || size < 0)
        return false;
    return readColumn(*m_cell, [&](odbc::ResultSet &r) {
        r.getBinary(static_cast<std::uint16_t>(col), *data, static_cast<std::size_t>(size));
    });
}

void OdbcRecordSet::attach(std::shared_ptr<odbc::ResultSet> result)
{
    *m_cell = std::move(result);
}

void OdbcRecordSet::release()
{
    m_cell->reset();
}
