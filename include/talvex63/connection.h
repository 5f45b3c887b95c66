#pragma once
// The database connection a host hands to clsMain::Connect, and the two ways to open one: the
// embedded database (a SQLite file that runs the library's T-SQL through a translation) and ODBC
// (unixODBC with FreeTDS to the factory's SQL Server). To a host the connection is a handle:
// it opens one, hands it over and lets it go; the library runs every statement on it.
// Part of the installed host API: includes nothing but the standard library.
#include <memory>
#include <string>

namespace talvex::db {

// The library's connection type; its members are the library's own.
class Connection;
// Shared between the host and the library: the connection closes when the last holder lets go.
using ConnectionPtr = std::shared_ptr<Connection>;

// Raised (as talvex::Error's number) when a running statement was cancelled.
inline constexpr long kErrCancelled = -2147217842;
// Raised when a statement ran past the query time limit, or a login past the login time limit.
inline constexpr long kErrQueryTimeout = -2147217871;

// Time limits of a connection, in seconds; 0 means no limit. The defaults are those of the
// host's ADO connections (ConnectionTimeout 15, CommandTimeout 30).
struct Limits {
  int login_timeout_seconds = 15;  // ODBC only: connecting and logging in
  int query_timeout_seconds = 30;  // each statement
};

// The embedded database. Creates the file when it does not exist. Raises talvex::Error when it
// cannot be opened.
ConnectionPtr OpenSqlite(const std::string& path, const Limits& limits = {});

// Connects with a connection string ("Driver=FreeTDS;Server=...;UID=...;PWD=...") or a DSN
// ("DSN=Factory;UID=...;PWD=..."). Raises talvex::Error with the driver's message; the message
// never holds the password. A server that does not answer within limits.login_timeout_seconds
// raises kErrQueryTimeout.
ConnectionPtr OpenOdbc(const std::string& connection_string, const Limits& limits = {});

// The connection string with every password value replaced by "***" (a braced value is masked
// whole, escaped closing braces "}}" included): for showing or logging a connection string.
std::string MaskPassword(const std::string& connection_string);

}  // namespace talvex::db
