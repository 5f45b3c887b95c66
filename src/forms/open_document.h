#pragma once
// Opening a file with the desktop's program, for the window services of a real desktop.
#include <string>

namespace talvex::forms {

// Opens `path` with the desktop's program: `xdg-open`, else the first spreadsheet program found
// on the PATH (localc, libreoffice --calc, soffice --calc, gnumeric, et). A program that ends
// with a failure within `wait_ms` has not taken the file and the next one is tried; one that ends
// well or is still running then has. Returns the name of the program that took the file, empty
// when none did, or when there is no display to show it on (neither DISPLAY nor
// WAYLAND_DISPLAY is set). The programs run detached: their output goes nowhere and they outlive
// the caller.
std::string OpenWithDesktopProgram(const std::string& path, int wait_ms = 1500);
// Opens the folder `folder` with the desktop's program: `xdg-open`, else `gio open`, else the
// first file manager found on the PATH (nautilus, dolphin, thunar, pcmanfm, caja, nemo), tried as
// OpenWithDesktopProgram tries its programs. Returns the name of the program that took it.
std::string OpenFolderWithDesktopProgram(const std::string& folder, int wait_ms = 1500);

}  // namespace talvex::forms
