#pragma once

// The rows of one ODBC query result, read forward by column (from 1) and type. Copies share
// the attached result. Filled by Odbc::executeQuery and OdbcCommand::executeQuery; text
// comes in the data source's ANSI code page. Used by one thread at a time.

#include "utils_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace odbc {
class ResultSet;
}

class UTILS_EXPORT OdbcRecordSet
{
public:
    OdbcRecordSet();
    OdbcRecordSet(const OdbcRecordSet &other);
    OdbcRecordSet &operator=(const OdbcRecordSet &other);
    ~OdbcRecordSet();

    // True when a result is attached.
    bool hasQueryResult() const;
    bool nextRow() const;
    // An SQL NULL reads as 0, 0.0 or the empty text and answers true.
    bool get(int col, int &v) const;
    bool get(int col, std::int64_t &v) const;
    bool get(int col, double &v) const;
    bool get(int col, std::string &s) const;
    // *data is the caller's buffer of size bytes; a longer value is cut. A NULL fails.
    bool get(int col, void **data, int &size) const;

private:
    friend class Odbc;
    friend class OdbcCommand;

    void attach(std::shared_ptr<odbc::ResultSet> result);
    void release();

    std::shared_ptr<std::shared_ptr<odbc::ResultSet>> m_cell;
};
