/*
 * Reads and rewrites the layout recordset file. Every write goes through ReplaceLayoutRows, which
 * opens the whole file and copies the rows of other windows and grids. It then appends the new
 * rows for one (window, grid id) pair before saving, so a pair's rows always sit together, in the
 * order written. A grid's rows and a window's size rows share the file, told apart by the grid id:
 * a grid's name with its index, or the form's name. Readers go through OpenLayout, which checks
 * for the five columns before any row is used.
 */
#include "result/layout/layout_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/settings.h"
#include "db/recordset.h"
#include "util/atomic_file.h"
#include "util/date_time.h"
#include "util/text.h"

namespace talvex {

namespace {

std::vector<db::FieldDef> LayoutFields() {
  return {{"ModuleID", db::adVarChar, 30},
          {"GridID", db::adVarChar, 30},
          {"FieldName", db::adVarChar, 30},
          {"Width", db::adInteger, 4},
          {"Position", db::adInteger, 4}};
}

std::string GridIdOf(const forms::Grid& grid) {
  // A grid whose index is 0 or more gets it appended: name "g" with index 2 gives "g2".
  return grid.index() >= 0 ? grid.name() + std::to_string(grid.index()) : grid.name();
}

bool IsLayoutRow(const db::Recordset& rs, const std::string& window, const std::string& grid_id) {
  return EqualsNoCase(TrimBlanks(rs["ModuleID"].AsText()), window) &&
         EqualsNoCase(TrimBlanks(rs["GridID"].AsText()), grid_id);
}

// Raised for a layout file that is damaged: not a recordset file, not a layout file, or no
// regular file at all.
constexpr long kErrDamagedFile = 3001;

}  // namespace

bool IsDamagedLayout(const Error& e) {
  return e.Number() == kErrDamagedFile || e.Number() == kErrFileRefused;
}

namespace {
// The layout file, or an empty one when there is none yet. Raises when it exists but is not a
// layout file.
db::Recordset OpenLayout(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at a link itself, so a link whose target is gone still counts as a file
  // and is opened; a status that cannot be read counts as no file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
    return db::Recordset(LayoutFields());
  db::Recordset rs = db::Recordset::OpenFile(path);
  for (const auto& f : LayoutFields())
    if (!rs.HasField(f.name))
      throw Error(kErrDamagedFile, "FormInfo", "表格布局文件格式不对: " + path);
  return rs;
}

}  // namespace

std::string FormInfoPath() { return LayoutFolderPath() + "FormInfo.DAT"; }

std::string MoveDamagedLayoutAside(const std::string& path) {
  const std::string stamp = DateTime::Now().FormatStamp();
  std::string aside = path + ".damaged-" + stamp;
  std::error_code ec;
  // The suffix counts up from 2 until no entry, not even a link, has the name.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
    aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
  if (::rename(path.c_str(), aside.c_str()) != 0)
    throw Error(75, "FormInfo", "表格布局文件不能移走: " + path + ": " + std::strerror(errno));
  return aside;
}

namespace {
struct LayoutRow {
  std::string field_name;
  int64_t width, position;
};
// Replaces the rows of (window, grid id) by `rows`; the rows of other windows and grids stay as
// they were, in their order.
void ReplaceLayoutRows(const std::string& path, const std::string& window,
                       const std::string& grid_id, const std::vector<LayoutRow>& rows) {
  // The file is opened before anything is written, so a file that cannot be read or fails the
  // column check raises and stays as it was.
  db::Recordset old = OpenLayout(path);
  db::Recordset out(LayoutFields());
  for (old.MoveFirst(); !old.Eof(); old.MoveNext()) {
    if (IsLayoutRow(old, window, grid_id)) continue;
    out.AddNew();
    for (const auto& f : LayoutFields()) out.Set(f.name, old[f.name]);
    out.Update();
  }
  for (const auto& r : rows) {
    out.AddNew();
    out.Set("ModuleID", window);
    out.Set("GridID", grid_id);
    out.Set("FieldName", r.field_name);
    out.Set("Width", r.width);
    out.Set("Position", r.position);
    out.Update();
  }
  out.Save(path);
}
}  // namespace

void SaveGridLayout(const std::string& path, const std::string& window, const forms::Grid& grid) {
  std::vector<LayoutRow> rows;
  for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
    if (!grid.ColKey(c).empty())
      rows.push_back({grid.ColKey(c), static_cast<int64_t>(grid.ColWidth(c)), c});
  // The grid's own row, under its name, keeps the grid's width; ApplySavedLayout passes over it by
  // that name.
  rows.push_back({grid.name(), static_cast<int64_t>(grid.Width()), 0});
  ReplaceLayoutRows(path, window, GridIdOf(grid), rows);
}

void SaveWindowSize(const std::string& path, const std::string& window, const forms::Form& form) {
  ReplaceLayoutRows(path, window, form.name(),
                    {{"Width", static_cast<int64_t>(form.Width()), 0},
                     {"Height", static_cast<int64_t>(form.Height()), 0}});
}

std::optional<std::pair<long, long>> SavedWindowSize(const std::string& path,
                                                     const std::string& window,
                                                     const std::string& form_name) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  db::Recordset rs = OpenLayout(path);
  long width = 0, height = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    if (!IsLayoutRow(rs, window, form_name) || rs["Width"].IsNull()) continue;
    std::string key(TrimBlanks(rs["FieldName"].AsText()));
    // A later row with the same key replaces an earlier one. A width that ScreenTwips refuses
    // counts as 0 and, like a missing row, leaves no size.
    long v = forms::ScreenTwips(rs["Width"].AsDouble()).value_or(0);  // a hostile number: ignored
    if (EqualsNoCase(key, "Width")) width = v;
    if (EqualsNoCase(key, "Height")) height = v;
  }
  if (width <= 0 || height <= 0) return std::nullopt;
  return std::make_pair(width, height);
}

void ApplySavedLayout(const std::string& path, const std::string& window, forms::Grid& grid) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
  db::Recordset rs = OpenLayout(path);
  std::string grid_id = GridIdOf(grid);
  // The order comes from the rows' order in the file, not from Position: stored columns take the
  // places FixedCols, FixedCols + 1, ... in turn.
  int position = grid.FixedCols();
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    if (!IsLayoutRow(rs, window, grid_id)) continue;
    std::string key(TrimBlanks(rs["FieldName"].AsText()));
    if (EqualsNoCase(key, grid.name())) continue;
    int c = grid.ColIndex(key);
    if (c < grid.FixedCols() || c < position) continue;  // gone, or stored twice
    long width =
        rs["Width"].IsNull() ? -1 : forms::ScreenTwips(rs["Width"].AsDouble()).value_or(-1);
    // A hidden column keeps width 0, and a missing or unreadable width leaves the current one, but
    // the column is still moved.
    if (width > 0 && grid.ColWidth(c) != 0) grid.SetColWidth(c, width);
    grid.MoveColumn(c, position++);
  }
}

}  // namespace talvex
