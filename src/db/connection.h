#pragma once
// A database connection as the library uses the host's: statements with and without rows,
// fully fetched client-side recordsets, transactions. Every failure raises talvex::Error with
// the server's message as its description; a failed statement leaves the connection usable.
#include <memory>
#include <string>
#include <string_view>

#include "db/recordset.h"

namespace talvex::db {

class Connection {
 public:
  virtual ~Connection() = default;
  // Runs a statement (or a batch separated by ";"); returns the number of rows it changed.
  virtual long Execute(std::string_view sql) = 0;
  // Runs a statement and fetches all rows of its (last) result into a client-side recordset
  // whose Source is the statement text.
  virtual Recordset Open(std::string_view sql) = 0;
  virtual void BeginTrans() = 0;
  virtual void CommitTrans() = 0;
  virtual void RollbackTrans() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // A short description for people (a file name, a data source); never holds a password.
  virtual std::string Describe() const = 0;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// The embedded database: a SQLite file that runs the library's T-SQL through a translation.
// Creates the file when it does not exist. Raises talvex::Error when it cannot be opened.
ConnectionPtr OpenSqlite(const std::string& path);

}  // namespace talvex::db
