// The library's SQLite functions and collation as a loadable extension, so that another SQLite
// client (the SQLite ODBC driver with LoadExt=) runs the translated statements too.
#include <sqlite3.h>

#include "db/sqlite/sqlite_support.h"

extern "C" {
__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char**,
                                                                  const void*) {
  talvex::db::sqlite_support::Register(db);
  return SQLITE_OK;
}
__attribute__((visibility("default"))) int sqlite3_talvexsqliteext_init(sqlite3* db, char** e,
                                                                        const void* api) {
  return sqlite3_extension_init(db, e, api);
}
}
