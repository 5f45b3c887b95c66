/*
 * Runs fuzz inputs against three parts of the library: T-SQL statements on a scale-1 sample
 * database made once per process, filter, sort and find criteria on a four-row recordset built
 * anew for each input, and recordset and INI files written from the input bytes. The file harness
 * and the sample database share one scratch folder per process. Every harness catches only
 * talvex::Error and returns 0, so any other failure surfaces to the caller.
 */
#include "fuzz/targets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "sample_db.h"
#include "util/error.h"

namespace talvex::fuzz {

namespace {

// Copies the bytes as they are, zero bytes included, so the text is always exactly size characters
// long.
std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// One folder per process for the files the harnesses write, removed when the process ends
// (after the sample copy that lives in it, which is made later and so closed first).
struct ScratchFolder {
  std::string path =
      (std::filesystem::temp_directory_path() / ("talvex-fuzz-" + std::to_string(::getpid())))
          .string();
  ScratchFolder() { std::filesystem::create_directories(path); }
  // The error_code overload reports a failed removal through ec instead of throwing, so this
  // destructor at process exit never raises.
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& Scratch() {
  // Made on the first call only, so the folder exists only in a process whose harness writes
  // something.
  static const ScratchFolder dir;
  return dir.path;
}

db::Connection& SampleCopy() {
  static db::ConnectionPtr conn = [] {
    std::string path = Scratch() + "/sample.db";
    sample::Options o;
    o.scale = 1;
    // A fixed day keeps every generated date, and so every replayed case, the same from run to
    // run.
    o.today = "2026-12-01";
    sample::CreateSampleDatabase(path, o);
    return db::OpenSqlite(path);
  }();
  return *conn;
}

}  // namespace

int RunTsql(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // long texts only slow the search down
  db::Connection& conn = SampleCopy();
  std::string sql = Text(data, size);
  try {
    // An input that cannot start a transaction is skipped rather than run outside one.
    conn.BeginTrans();
  } catch (const Error&) {
    return 0;
  }
  try {
    conn.Open(sql);
  } catch (const Error&) {
  }
  // Rolled back whether or not the statement failed, so no input's changes reach the next input on
  // the shared copy.
  try {
    conn.RollbackTrans();
  } catch (const Error&) {
  }
  return 0;
}

int RunCriteria(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Four columns of different types; the rows below give a quote, a lower-case code and an empty
  // code for the criteria to meet.
  db::Recordset rs({{"Po_No", db::adVarChar, 20},
                    {"Qty", db::adNumeric, 19},
                    {"CreateDate", db::adDBTimeStamp, 16},
                    {"ISSelected", db::adBoolean, 2}});
  const char* po[] = {"PO-1", "po-2", "A'B", ""};
  for (int i = 0; i < 4; ++i) {
    rs.AddNew();
    rs.Set("Po_No", db::Value(std::string(po[i])));
    rs.Set("Qty", db::Value(1.5 * i));
    rs.Set("CreateDate", db::Value(std::string("2024-0") + std::to_string(i + 1) + "-15"));
    rs.Set("ISSelected", i % 2 == 0);
    rs.Update();
  }
  std::string text = Text(data + 1, size - 1);
  try {
    // The first byte picks the operation and, for Find, its two flags: a first byte of 5 gives 5 %
    // 3 = 2, so Find with 5 % 2 = 1 and 5 % 4 = 1 < 2, true.
    switch (data[0] % 3) {
      case 0:
        rs.SetFilter(text);
        break;
      case 1:
        rs.SetSort(text);
        break;
      default:
        rs.MoveFirst(), rs.Find(text, data[0] % 2, data[0] % 4 < 2);
        break;
    }
    // Reads every row the operation left, so a filter or sort that damaged the recordset is
    // touched again.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) (void)rs.Get(0).AsText();
  } catch (const Error&) {
  }
  return 0;
}

int RunFiles(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string path = Scratch() + "/case";
  {
    // The stream closes at the end of this block, so the bytes are on disk before either reader
    // opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  try {
    if (data[0] % 2 == 0) {
      db::Recordset rs = db::Recordset::OpenFile(path);
      for (int i = 0; i < rs.FieldCount(); ++i) (void)rs.Field(i).name;
      // MoveFirst is only called when the file gave rows.
      if (rs.RecordCount() > 0)
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
          for (int i = 0; i < rs.FieldCount(); ++i) (void)rs.Get(i).AsText();
      rs.Save(path + ".out");
    } else {
      (void)ReadIniValue("ColumnWidth", "Width1", "d", path);
      WriteIniValue("ColumnWidth", "Width2", "1200", path);
      (void)ReadIniValue("ColumnWidth", "Width2", "d", path);
    }
  } catch (const Error&) {
  }
  return 0;
}

}  // namespace talvex::fuzz
