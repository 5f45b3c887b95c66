#pragma once
// The files the library installs in a folder of its own beside itself, LIBDIR/talvex63/ (the SQLite
// extension, the workbook writer module), and the checks made before such code is loaded.
#include <string>

namespace talvex {

// The path of `file_name`: in the folder "talvex63" beside the loaded library file (as
// installed), else in "../lib" from the running program (the build tree's programs in bin/, its
// libraries and modules in lib/). The first of these that is a file; when neither is, the last,
// so that a failure to open it names a path. No path of the tree that built the library is ever
// looked at.
std::string InstalledFilePath(const std::string& file_name);

// Why the file at `path` cannot be loaded as a shared object by this process ("" when it can):
// it must be a readable ELF shared object of this machine (its class, byte order and machine
// type), with its program headers and every loadable segment inside the file. A file cut short
// would otherwise be mapped past its end, and the process killed (SIGBUS) when that is touched.
std::string SharedObjectProblem(const std::string& path);

}  // namespace talvex
