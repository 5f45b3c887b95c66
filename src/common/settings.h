#pragma once
// Settings files (the INI format), the library folder, and the error report with its source chain.
#include <string>

#include "forms/ui.h"
#include "util/error.h"

namespace talvex {

// The value under [section] key, trimmed, at most 255 code-page bytes; the default when the
// file, section or key is missing, or the file is no regular file. Never raises.
std::string ReadIniValue(const std::string& section, const std::string& key,
                         const std::string& fallback, const std::string& path);
// Writes the value (cut to 256 characters), creating the file and section when missing and keeping
// the rest of the file as it was; the file is replaced atomically, keeping its permission bits (a
// file that is a link stays one: the file it points to is replaced). A file that cannot be read
// whole (a pipe, a device) is left alone. Failures are ignored.
void WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& path);

// The folder of the loaded library file, ending with the path separator.
std::string LibraryFolderPath();
// The folder of the files the library writes (rule files, the preview layout): "data" in the
// library folder when that can be written, else the per-user data folder ($XDG_DATA_HOME/talvex63,
// else ~/.local/share/talvex63). Created when missing; no separator at the end.
std::string DataFolderPath();
// The per-user data folder ($XDG_DATA_HOME/talvex63, else ~/.local/share/talvex63), created when
// missing; no separator at the end.
std::string UserDataFolderPath();
// The folder of the preview's layout file: the library folder when it can be written, else the
// per-user data folder; ending with the path separator.
std::string LayoutFolderPath();
// Points the library folder elsewhere (tests, hosts that keep data apart); empty text resets.
void SetLibraryFolderPath(const std::string& folder);

// Raises the error again with " --> " + procedure + "[" + line + "]" added to its source.
[[noreturn]] void RaiseWithSource(const Error& error, const std::string& procedure, int line);

// Shows the detailed report of `error` (error icon, the title) and returns true; false when there
// is no error.
bool ShowErrorReport(forms::Ui& ui, const Error* error, const std::string& text,
                     const std::string& title);

}  // namespace talvex
