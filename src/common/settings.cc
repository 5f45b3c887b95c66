/*
 * Reads and writes INI-style settings files and locates the folders the library reads and writes.
 * ReadLines splits a file into lines, and IsSection and KeyOf classify each line. ReadIniValue and
 * WriteIniValue both walk these lines, and a write puts back the whole file with CRLF endings. The
 * library folder comes from the SetLibraryFolderPath override or the loaded shared object, and the
 * layout and data folders fall back to the per-user folder when a write probe fails.
 */
#include "common/settings.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "util/atomic_file.h"
#include "util/text.h"

namespace talvex {

namespace {
std::string& FolderOverride() {
  static std::string f;
  return f;
}

// The lines of a settings file; none when it is missing. Raises when it is there but cannot be
// read or is refused (a pipe, a device, a file of unreasonable size).
std::vector<std::string> ReadLines(const std::string& path) {
  std::string text;
  try {
    text = ReadWholeFile(path);
  } catch (const Error& e) {
    if (e.Number() == kErrFileNotFound) return {};
    throw;
  }
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // A CRLF file gives the same lines as an LF one, and a final newline adds no empty last line:
    // "a\r\nb\n" gives "a" and "b".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

bool IsSection(const std::string& line, std::string* name) {
  std::string_view t = TrimBlanks(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  // Blanks inside the brackets are trimmed, so "[ X ]" names X and "[]" is a section with an empty
  // name.
  if (name) *name = std::string(TrimBlanks(t.substr(1, t.size() - 2)));
  return true;
}

bool KeyOf(const std::string& line, std::string* key, std::string* value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = std::string(TrimBlanks(line.substr(0, eq)));
  if (value) *value = line.substr(eq + 1);
  // A line whose trimmed key is empty or begins with ';' is not a key, so ";x=1" is skipped as a
  // comment.
  return !key->empty() && (*key)[0] != ';';
}

}  // namespace

std::string ReadIniValue(const std::string& section, const std::string& key,
                         const std::string& fallback, const std::string& path) {
  std::vector<std::string> lines;
  try {
    lines = ReadLines(path);
  } catch (const Error&) {
    return fallback;  // a file that is refused reads as a missing one
  }
  std::string current;
  bool in_section = false;
  for (const auto& line : lines) {
    if (IsSection(line, &current)) {
      // Each header decides afresh, so a section that appears twice is searched in both places,
      // and the first matching key wins.
      in_section = EqualsNoCase(current, section);
      continue;
    }
    std::string k, v;
    if (in_section && KeyOf(line, &k, &v) && EqualsNoCase(k, key)) {
      std::string value(TrimBlanks(v));
      // Values written quoted come back without their quotes, as the platform reads them.
      if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                                (value.front() == '\'' && value.back() == '\'')))
        value = value.substr(1, value.size() - 2);
      // The value is cut to 255 code-page bytes, then at any NUL, then trimmed again, since a cut
      // can leave blanks at the end.
      value = CutToGbkWidth(value, 255);
      size_t nul = value.find('\0');
      if (nul != std::string::npos) value.resize(nul);
      return std::string(TrimBlanks(value));
    }
  }
  return fallback;
}

void WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& path) {
  try {
    std::string v;
    size_t chars = 0;
    // Steps by Utf8CharLength, so the limit counts characters and a multibyte character is never
    // split.
    for (std::string_view s = value; !s.empty() && chars < 256; ++chars) {
      size_t n = Utf8CharLength(s);
      v.append(s.substr(0, n));
      s.remove_prefix(n);
    }
    for (auto& c : v)
      if (c == '\n' || c == '\r') c = ' ';
    auto lines = ReadLines(path);
    std::string current;
    int section_at = -1, insert_at = -1, key_at = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (IsSection(lines[i], &current)) {
        // insert_at marks the first header after the first matching section, which ends its body.
        // key_at keeps the last matching key inside that body.
        if (section_at >= 0 && insert_at < 0) insert_at = static_cast<int>(i);
        if (EqualsNoCase(current, section) && section_at < 0) section_at = static_cast<int>(i);
        continue;
      }
      std::string k;
      if (section_at >= 0 && insert_at < 0 && KeyOf(lines[i], &k, nullptr) && EqualsNoCase(k, key))
        key_at = static_cast<int>(i);
    }
    std::string entry = key + "=" + v;
    if (key_at >= 0) {
      lines[key_at] = entry;
    } else if (section_at >= 0) {
      int at = insert_at >= 0 ? insert_at : static_cast<int>(lines.size());
      while (at > section_at + 1 && TrimBlanks(lines[at - 1]).empty()) --at;
      lines.insert(lines.begin() + at, entry);
    } else {
      // A new section is set off from the text before it by one blank line.
      if (!lines.empty() && !TrimBlanks(lines.back()).empty()) lines.push_back("");
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    }
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    // A settings file that is a link (kept elsewhere by its user) stays one: its file is replaced.
    WriteFileAtomically(path, out, AtLink::kFollow);
  } catch (...) {
    // A file that cannot be read or written is not updated; nothing is reported.
  }
}

std::string LibraryFolderPath() {
  std::string folder = FolderOverride();
  if (folder.empty()) {
    Dl_info info{};
    // The address of this function locates the shared object that holds it; if that fails, the
    // working directory is used.
    if (dladdr(reinterpret_cast<void*>(&LibraryFolderPath), &info) && info.dli_fname)
      folder = std::filesystem::absolute(info.dli_fname).parent_path().string();
    else
      folder = std::filesystem::current_path().string();
  }
  folder = std::string(TrimBlanks(folder));
  char sep = static_cast<char>(std::filesystem::path::preferred_separator);
  if (folder.empty() || folder.back() != sep) folder += sep;
  return folder;
}

void SetLibraryFolderPath(const std::string& folder) { FolderOverride() = folder; }

namespace {
bool WritableFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) return false;
  // Permission bits do not tell (root, read-only mounts): try to write.
  std::filesystem::path probe = dir / (".write-test-" + std::to_string(::getpid()));
  FILE* f = std::fopen(probe.c_str(), "w");
  if (!f) return false;
  std::fclose(f);
  std::filesystem::remove(probe, ec);
  return true;
}
}  // namespace

std::string UserDataFolderPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path user = xdg && *xdg
                                   ? std::filesystem::path(xdg)
                                   : std::filesystem::path(home ? home : ".") / ".local/share";
  user /= "talvex63";
  std::error_code ec;
  std::filesystem::create_directories(user, ec);
  return user.string();
}

std::string LayoutFolderPath() {
  std::string library = LibraryFolderPath();
  std::error_code ec;
  if (std::filesystem::is_directory(library, ec) && WritableFolder(library)) return library;
  // LibraryFolderPath already ends with a separator and the user folder does not, so one is added
  // to match.
  return UserDataFolderPath() + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string DataFolderPath() {
  std::filesystem::path beside = std::filesystem::path(LibraryFolderPath()) / "data";
  if (WritableFolder(beside)) return beside.string();
  return UserDataFolderPath();
}

void RaiseWithSource(const Error& error, const std::string& procedure, int line) {
  // The new Error carries the number, description and line over unchanged; only the source grows.
  Error e(error.Number(), error.Source() + " --> " + procedure + "[" + std::to_string(line) + "]",
          error.Description(), error.Line());
  throw e;
}

bool ShowErrorReport(forms::Ui& ui, const Error* error, const std::string& text,
                     const std::string& title) {
  // A number of 0 counts as no error, the same as a null pointer.
  if (!error || error->Number() == 0) return false;
  // The report puts the text first, then the source, line, number and description, each on its own
  // line.
  std::string msg = text + "\r\n\r\n" + "错误源:" + error->Source() + "\r\n" +
                    "错误行号:" + std::to_string(error->Line()) + "\r\n" +
                    "错误编号:" + std::to_string(error->Number()) + "\r\n" +
                    "错误描述:" + error->Description();
  ui.MsgBox(msg, forms::MsgButtons::Ok, forms::MsgIcon::Critical, title);
  return true;
}

}  // namespace talvex
