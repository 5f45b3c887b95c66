#pragma once
// The production backend: a connection through unixODBC (FreeTDS to SQL Server). Statements go to
// SQL Server exactly as the library writes them; on a SQLite data source (the SQLite ODBC driver,
// used for testing) they are translated as the embedded database translates them.
#include <string>

#include "db/connection.h"

namespace talvex::db {

// Connects with a connection string ("Driver=FreeTDS;Server=...;UID=...;PWD=...") or a DSN
// ("DSN=Factory;UID=...;PWD=..."). Raises talvex::Error with the driver's message; the message
// and Describe() never hold the password. A server that does not answer within
// limits.login_timeout_seconds raises kErrQueryTimeout.
ConnectionPtr OpenOdbc(const std::string& connection_string, const Limits& limits = {});

// The connection string with every password value replaced by "***" (a braced value is masked
// whole, escaped closing braces "}}" included).
std::string MaskPassword(const std::string& connection_string);

// A connection string for a SQLite file through the SQLite ODBC driver, with the library's
// functions loaded into it.
std::string SqliteOdbcConnectionString(const std::string& path);

}  // namespace talvex::db
