#pragma once
// A database connection as the library uses the host's: statements with and without rows,
// fully fetched client-side recordsets, transactions. Every failure raises talvex::Error with
// the server's message as its description; a failed statement leaves the connection usable.
// A statement that is cancelled or runs past the query time limit raises talvex::Error with
// kErrCancelled or kErrQueryTimeout and a Chinese description; the connection stays usable.
// ConnectionPtr, Limits, the error numbers and OpenSqlite are in the host API
// (talvex63/connection.h).
#include <string>
#include <string_view>

#include "db/recordset.h"
#include "talvex63/connection.h"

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
  // Stops the statement that runs on this connection now (Execute or Open in another thread);
  // that call raises kErrCancelled. Does nothing when no statement runs. Thread-safe; the only
  // member that may be called while another thread is inside the connection.
  virtual void Cancel() = 0;
};

// A transaction for the life of a scope: begun at construction, rolled back at destruction unless
// committed. A failing rollback is not reported (the statement's own error is the one that counts).
class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection) {
    connection_.BeginTrans();
  }
  ~Transaction() {
    if (open_) try {
        connection_.RollbackTrans();
      } catch (...) {
      }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    open_ = false;
    connection_.CommitTrans();
  }

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace talvex::db
