#pragma once

// A data source of the test's own for the ODBC tests: the SQLite ODBC driver and an empty
// database file in a temporary folder, found through ODBCSYSINI and ODBCINI pointing there
// (HOME too, so no user's ~/.odbc.ini is read). Made before the first ODBC call of the test
// process; the variables stay set for child processes such as isql and Python.

#include "support/TempFolder.h"

#include <cstdlib>
#include <unistd.h>
#include <string>

namespace sdktest {

class OdbcScratchDsn
{
public:
    static constexpr const char *kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    static constexpr const char *kName = "kerfora_scratch";

    OdbcScratchDsn()
    {
        m_database = m_folder.file("scratch.db");
        m_folder.write("odbcinst.ini", std::string("[KfSQLite3]\nDescription=SQLite3 for tests\nDriver=") + kDriver + "\n");
        m_folder.write("odbc.ini", std::string("[") + kName + "]\nDescription=Kerfora scratch data\nDriver=KfSQLite3\nDatabase=" +
                                       m_database + "\nTimeout=0\n");
        ::setenv("ODBCSYSINI", m_folder.path().c_str(), 1);
        ::setenv("ODBCINI", m_folder.file("odbc.ini").c_str(), 1);
        ::setenv("HOME", m_folder.path().c_str(), 1);
    }

    static bool driverPresent() { return ::access(kDriver, R_OK) == 0; }
    const std::string &database() const { return m_database; }

private:
    TempFolder m_folder;
    std::string m_database;
};

} // namespace sdktest
