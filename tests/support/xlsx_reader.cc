#include "support/xlsx_reader.h"

#include <minizip/unzip.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace talvex::testing {

namespace {

std::string ReadEntry(unzFile zip, const std::string& name) {
  if (unzLocateFile(zip, name.c_str(), 0) != UNZ_OK) return "";
  if (unzOpenCurrentFile(zip) != UNZ_OK) throw std::runtime_error("cannot open " + name);
  std::string out;
  char buf[65536];
  int n;
  while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
    out.append(buf, static_cast<size_t>(n));
  unzCloseCurrentFile(zip);
  if (n < 0) throw std::runtime_error("cannot read " + name);
  return out;
}

std::string Unescape(std::string s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities) {
    size_t p = 0;
    while ((p = s.find(from, p)) != std::string::npos) {
      s.replace(p, std::char_traits<char>::length(from), to);
      p += std::char_traits<char>::length(to);
    }
  }
  return s;
}

std::string Attr(const std::string& element, const std::string& name) {
  std::smatch m;
  std::regex re("\\b" + name + "=\"([^\"]*)\"");
  return std::regex_search(element, m, re) ? Unescape(m[1]) : "";
}

// The elements <tag .../> or <tag ...>...</tag> inside `xml`, in order.
std::vector<std::string> Elements(const std::string& xml, const std::string& tag) {
  std::vector<std::string> out;
  size_t p = 0;
  const std::string open = "<" + tag;
  while ((p = xml.find(open, p)) != std::string::npos) {
    char next = xml[p + open.size()];
    if (next != ' ' && next != '>' && next != '/') {
      p += open.size();
      continue;
    }
    size_t gt = xml.find('>', p);
    size_t end;
    if (xml[gt - 1] == '/') {
      end = gt + 1;
    } else {
      size_t close = xml.find("</" + tag + ">", gt);
      end = close + tag.size() + 3;
    }
    out.push_back(xml.substr(p, end - p));
    p = end;
  }
  return out;
}

std::string Section(const std::string& xml, const std::string& tag) {
  auto e = Elements(xml, tag);
  return e.empty() ? "" : e[0];
}

void ParseRef(const std::string& ref, long& row, int& col) {
  col = 0;
  size_t i = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') col = col * 26 + (ref[i++] - 'A' + 1);
  row = std::stol(ref.substr(i));
}

std::string BuiltinFormat(int id) {
  switch (id) {
    case 0:
      return "General";
    case 49:
      return "@";
    default:
      return "builtin " + std::to_string(id);
  }
}

}  // namespace

std::vector<std::string> XlsxSheet::Row(long row, int n) const {
  std::vector<std::string> out;
  for (int c = 1; c <= n; ++c) {
    auto it = cells.find({row, c});
    out.push_back(it == cells.end() ? "" : it->second.text);
  }
  return out;
}

const XlsxStyle& XlsxBook::StyleAt(size_t sheet, long row, int col) const {
  static const XlsxStyle kNone;
  auto it = sheets.at(sheet).cells.find({row, col});
  if (it == sheets.at(sheet).cells.end() || it->second.style >= static_cast<int>(styles.size()))
    return kNone;
  return styles[it->second.style];
}

XlsxBook ReadXlsx(const std::string& path) {
  std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(path.c_str()), unzClose);
  if (!zip) throw std::runtime_error("not a zip file: " + path);
  XlsxBook book;

  std::string styles = ReadEntry(zip.get(), "xl/styles.xml");
  std::map<int, std::string> formats;
  for (const auto& f : Elements(Section(styles, "numFmts"), "numFmt"))
    formats[std::stoi(Attr(f, "numFmtId"))] = Attr(f, "formatCode");
  std::vector<double> font_sizes;
  for (const auto& f : Elements(Section(styles, "fonts"), "font"))
    font_sizes.push_back(std::stod(Attr(Section(f, "sz"), "val")));
  std::vector<std::pair<std::string, std::string>> borders;
  for (const auto& b : Elements(Section(styles, "borders"), "border")) {
    std::string left = Section(b, "left");
    borders.push_back({Attr(left, "style"), Attr(Section(left, "color"), "rgb")});
  }
  for (const auto& xf : Elements(Section(styles, "cellXfs"), "xf")) {
    XlsxStyle s;
    int fmt = std::stoi(Attr(xf, "numFmtId"));
    s.num_format = formats.count(fmt) ? formats[fmt] : BuiltinFormat(fmt);
    size_t font = std::stoul(Attr(xf, "fontId"));
    s.font_size = font < font_sizes.size() ? font_sizes[font] : 0;
    size_t border = std::stoul(Attr(xf, "borderId"));
    if (border < borders.size()) std::tie(s.border, s.border_colour) = borders[border];
    std::string align = Section(xf, "alignment");
    s.h_align = Attr(align, "horizontal");
    s.v_align = Attr(align, "vertical");
    book.styles.push_back(s);
  }

  for (int n = 1;; ++n) {
    std::string xml = ReadEntry(zip.get(), "xl/worksheets/sheet" + std::to_string(n) + ".xml");
    if (xml.empty()) break;
    XlsxSheet sheet;
    for (const auto& c : Elements(xml, "c")) {
      long row;
      int col;
      ParseRef(Attr(c, "r"), row, col);
      XlsxCell cell;
      std::string s = Attr(c, "s");
      cell.style = s.empty() ? 0 : std::stoi(s);
      for (const auto& t : Elements(c, "t")) {
        size_t gt = t.find('>');
        if (t[gt - 1] != '/') cell.text += Unescape(t.substr(gt + 1, t.size() - gt - 5));
      }
      if (Attr(c, "t") != "inlineStr" && Attr(c, "t") != "str") {
        std::string v = Section(c, "v");
        if (!v.empty()) cell.text = Unescape(v.substr(3, v.size() - 7));
      }
      sheet.cells[{row, col}] = cell;
    }
    for (const auto& m : Elements(xml, "mergeCell")) sheet.merges.push_back(Attr(m, "ref"));
    book.sheets.push_back(std::move(sheet));
  }
  if (book.sheets.empty()) throw std::runtime_error("no sheets in " + path);
  return book;
}

bool HaveLibreOffice() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/soffice").c_str(), X_OK) == 0) return true;
  return false;
}

std::vector<std::vector<std::string>> ReadWithLibreOffice(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path work = fs::temp_directory_path() / ("lo-read-" + std::to_string(::getpid()));
  fs::create_directories(work);
  // A profile of its own, so that parallel tests and a running office do not meet.
  std::string profile = "-env:UserInstallation=file://" + (work / "profile").string();
  std::string outdir = (work / "out").string();
  pid_t child = ::fork();
  if (child == 0) {
    ::execlp("soffice", "soffice", profile.c_str(), "--headless", "--convert-to",
             "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", outdir.c_str(), path.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    throw std::runtime_error("soffice failed on " + path);
  fs::path csv = fs::path(outdir) / fs::path(path).filename().replace_extension(".csv");
  std::ifstream in(csv, std::ios::binary);
  if (!in) throw std::runtime_error("soffice wrote no " + csv.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(work);
  // RFC 4180 fields: quoted when they hold a comma, a quote or a line break.
  std::vector<std::vector<std::string>> lines(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
        field += '"', ++i;
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      lines.back().push_back(std::move(field)), field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.back().push_back(std::move(field)), field.clear();
      lines.emplace_back();
    } else {
      field += c;
    }
  }
  if (!field.empty() || !lines.back().empty()) lines.back().push_back(std::move(field));
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace talvex::testing
