#pragma once

// Access to ODBC data sources through the platform's driver manager: the list of data
// sources, a connection by name, user and password, queries and prepared commands. Text goes
// to the driver in the ANSI code page. Every failure is logged and answered as false, an
// unprepared command or a result code; nothing is thrown. Copies share the connection.
// An object with its commands and record sets is used by one thread at a time.

#include "utils_export.h"
#include "utils/filesystem/OdbcCommand.h"
#include "utils/filesystem/OdbcRecordSet.h"

#include <memory>
#include <string>
#include <vector>

struct OdbcImpl;

struct OdbcDataSource
{
    std::string name;         // UTF-8
    std::string description;  // UTF-8
};

class UTILS_EXPORT Odbc
{
public:
    Odbc();
    Odbc(const Odbc &other);
    Odbc &operator=(const Odbc &other);
    ~Odbc();

    static std::vector<OdbcDataSource> getAllDataSources();
    // The password goes to the driver manager only: it is neither kept nor logged.
    bool connect(const char *dsn, const char *user, const char *password, unsigned short timeout);
    OdbcCommand prepareCommand(const char *sql);
    // sql is already in the ANSI code page.
    bool executeQuery_local(const char *sql, OdbcRecordSet &set);
    bool executeQuery(const char *sql, OdbcRecordSet &set);
    bool executeQuery(const char16_t *sql, OdbcRecordSet &set);

private:
    std::shared_ptr<OdbcImpl> m_impl;
};
