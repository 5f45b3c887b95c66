#pragma once
// The files the library installs in a folder of its own beside itself, LIBDIR/talvex63/ (the SQLite
// extension, the workbook writer module), and where the build tree keeps them.
#include <string>

namespace talvex {

// The path of `file_name`: in the folder "talvex63" beside the loaded library file (as
// installed), else `build_tree_path` (the file of the build tree that made this library, when
// given), else in "../lib" from the running program. The first of these that is a file; when none
// is, the last, so that a failure to open it names a path.
std::string InstalledFilePath(const std::string& file_name, const std::string& build_tree_path);

}  // namespace talvex
