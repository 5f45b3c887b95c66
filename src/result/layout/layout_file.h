#pragma once
// The layout file FormInfo.DAT: the column widths and order of a result grid, and the size of its
// window, kept per window. A recordset file of rows (ModuleID, GridID, FieldName, Width,
// Position), replaced atomically when written. The routines raise talvex::Error when the file
// cannot be read or written; a file that is damaged (not a layout file, or not a regular file)
// raises an error that IsDamagedLayout recognises, and is then moved aside by its reader.
#include <optional>
#include <string>
#include <utility>

#include "forms/form.h"
#include "util/error.h"

namespace talvex {

// The layout file: LayoutFolderPath() + "FormInfo.DAT" (beside the library when its folder can be
// written, else in the per-user data folder).
std::string FormInfoPath();
// Moves a damaged layout file aside to "<file>.damaged-<YYYYMMDD-HHMMSS>" (a number added when
// that name is taken) and returns the new name, so that a fresh file is started. Raises
// talvex::Error when it cannot be moved.
std::string MoveDamagedLayoutAside(const std::string& path);
// Replaces the rows of (window, grid) in the layout file by one row per keyed column in displayed
// order and the grid's own row; the file is replaced atomically. Raises talvex::Error when the
// file cannot be read or written (an unreadable file is not overwritten).
void SaveGridLayout(const std::string& path, const std::string& window, const forms::Grid& grid);
// Applies the stored widths and order of (window, grid): stored columns that still exist come
// first, in stored order; columns stored no more are passed over and new columns follow in
// their own order. A stored width is given only to a shown column (width 0 stays the rules'
// business). No file: nothing happens. Raises talvex::Error when the file cannot be read.
void ApplySavedLayout(const std::string& path, const std::string& window, forms::Grid& grid);
// The size of a window kept beside the grid layout: the rows of (window, the form's name) with
// FieldName "Width" and "Height" and the outer size in twips as their Width (a grid layout
// reader passes over them: no grid has that name). Raises talvex::Error as SaveGridLayout does.
void SaveWindowSize(const std::string& path, const std::string& window, const forms::Form& form);
// The size kept by SaveWindowSize (width, height), nullopt when none is kept.
std::optional<std::pair<long, long>> SavedWindowSize(const std::string& path,
                                                     const std::string& window,
                                                     const std::string& form_name);
// The failure of a layout file that is damaged (not a layout file, or not a regular file): the
// file is to be moved aside (MoveDamagedLayoutAside) and a fresh one started.
bool IsDamagedLayout(const Error& error);

}  // namespace talvex
