#pragma once

// The shared record behind Odbc objects: the environment and the current connection.

#include "utils/filesystem/impl/OdbcWrapper.h"

#include <memory>

struct OdbcImpl
{
    std::shared_ptr<odbc::Environment> environment;
    std::shared_ptr<odbc::Connection> connection;
};
