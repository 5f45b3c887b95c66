#include "forms/open_document.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace talvex::forms {

namespace {

// The executable file `name` in a folder of the PATH; empty when there is none.
std::string FindOnPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::stringstream dirs(env ? env : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    std::string file = dir + "/" + name;
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0)
      return file;
  }
  return "";
}

// Runs `program` with `args` detached from this process (its own session, reaped by the
// system) and watches it for `wait_ms`: true when it ends well or is still running then.
bool LaunchAndWatch(const std::string& program, const std::vector<std::string>& args, int wait_ms) {
  // Everything the children need is made before fork: after it, a process with threads may
  // only make async-signal-safe calls.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int status_pipe[2];
  if (::pipe2(status_pipe, O_CLOEXEC) != 0) return false;
  pid_t middle = ::fork();
  if (middle < 0) {
    ::close(status_pipe[0]);
    ::close(status_pipe[1]);
    return false;
  }
  if (middle == 0) {
    // The middle process leaves at once, so that the watcher below belongs to no one here.
    ::setsid();
    pid_t watcher = ::fork();
    if (watcher != 0) ::_exit(watcher < 0 ? 1 : 0);
    pid_t child = ::fork();
    if (child == 0) {
      int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    unsigned char code = 255;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
      code = static_cast<unsigned char>(WEXITSTATUS(status));
    ssize_t written = ::write(status_pipe[1], &code, 1);
    ::_exit(written == 1 ? 0 : 1);
  }
  ::close(status_pipe[1]);
  int ignored;
  ::waitpid(middle, &ignored, 0);
  pollfd p{status_pipe[0], POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, wait_ms);
  } while (ready < 0 && errno == EINTR);
  bool taken;
  if (ready == 0) {
    taken = true;  // still running: it shows the file
  } else {
    unsigned char code = 255;
    taken = ::read(status_pipe[0], &code, 1) == 1 && code == 0;
  }
  ::close(status_pipe[0]);
  return taken;
}

struct Program {
  const char* name;
  std::vector<std::string> args;
};

// The first of `programs` found on the PATH that takes its arguments (see LaunchAndWatch); none
// without a display.
std::string OpenWithFirst(const std::vector<Program>& programs, int wait_ms) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return "";
  for (const Program& p : programs) {
    std::string file = FindOnPath(p.name);
    if (!file.empty() && LaunchAndWatch(file, p.args, wait_ms)) return p.name;
  }
  return "";
}

}  // namespace

std::string OpenWithDesktopProgram(const std::string& path, int wait_ms) {
  return OpenWithFirst({{"xdg-open", {path}},
                        {"localc", {path}},
                        {"libreoffice", {"--calc", path}},
                        {"soffice", {"--calc", path}},
                        {"gnumeric", {path}},
                        {"et", {path}}},
                       wait_ms);
}

std::string OpenFolderWithDesktopProgram(const std::string& folder, int wait_ms) {
  return OpenWithFirst({{"xdg-open", {folder}},
                        {"gio", {"open", folder}},
                        {"nautilus", {folder}},
                        {"dolphin", {folder}},
                        {"thunar", {folder}},
                        {"pcmanfm", {folder}},
                        {"caja", {folder}},
                        {"nemo", {folder}}},
                       wait_ms);
}

}  // namespace talvex::forms
