#pragma once
// The production backend: a connection through unixODBC (FreeTDS to SQL Server). Statements go to
// SQL Server exactly as the library writes them; on a SQLite data source (the SQLite ODBC driver,
// used for testing) they are translated as the embedded database translates them. OpenOdbc and
// MaskPassword are in the host API (talvex63/connection.h).
#include <string>

#include "db/connection.h"

namespace talvex::db {

// A connection string for a SQLite file through the SQLite ODBC driver, with the library's
// functions loaded into it.
std::string SqliteOdbcConnectionString(const std::string& path);

// Logins given up on at the login limit whose driver call has not returned yet (each ends in a
// thread of its own and frees its handles when the driver returns).
int LoginsGivenUp();
// Statement calls given up on (at the statement limit, or shortly after Cancel()) whose driver
// call has not returned yet.
int CallsGivenUp();
// While logins and calls given up on are this many (8 unless set), no new login (with a login
// limit) or statement call starts: they fail at once, telling that the server does not answer.
void SetGivenUpLimit(int limit);

}  // namespace talvex::db
