/*
 * Reads an xlsx workbook back for tests by unzipping it with minizip and picking elements out of
 * the XML with string search and regular expressions rather than an XML parser: styles from
 * xl/styles.xml, then cells, merges, columns, page setup and frozen panes from each numbered
 * worksheet, then print titles from xl/workbook.xml. A second path runs LibreOffice (soffice)
 * headless in a private profile and reads its CSV or flat ODS output; a file-level flag, set only
 * around ReadCalculatedWithLibreOffice, makes that profile recalculate formulas. FilterFirstSheet
 * copies a workbook while hiding rows and adding an auto filter to its first sheet.
 */
#include "support/xlsx_reader.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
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

// Returns an empty string when the archive has no such entry, and callers treat empty as absent;
// the sheet loop stops at the first missing sheetN.xml.
std::string ReadEntry(unzFile zip, const std::string& name) {
  if (unzLocateFile(zip, name.c_str(), 0) != UNZ_OK) return "";
  if (unzOpenCurrentFile(zip) != UNZ_OK) throw std::runtime_error("cannot open " + name);
  std::string out;
  char buf[65536];
  int n;
  while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
    out.append(buf, static_cast<size_t>(n));
  unzCloseCurrentFile(zip);
  // n is 0 at the end of the entry and negative on a read error; the entry is closed before either
  // outcome is reported.
  if (n < 0) throw std::runtime_error("cannot read " + name);
  return out;
}

std::string Unescape(std::string s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  // &amp; comes last so that "&amp;lt;" becomes "&lt;" and not "<"; moving p past the replacement
  // keeps a produced "&" from being read again.
  for (const auto& [from, to] : kEntities) {
    size_t p = 0;
    while ((p = s.find(from, p)) != std::string::npos) {
      s.replace(p, std::char_traits<char>::length(from), to);
      p += std::char_traits<char>::length(to);
    }
  }
  return s;
}

// A text as the sheet means it: characters that XML cannot hold are written "_xHHHH_".
std::string DecodeEscapes(const std::string& s) {
  static const std::regex kEscape("_x([0-9A-Fa-f]{4})_");
  std::string out;
  auto begin = std::sregex_iterator(s.begin(), s.end(), kEscape);
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    out += s.substr(last, it->position() - last);
    unsigned code = std::stoul((*it)[1].str(), nullptr, 16);
    // "A_x0009_B" gives A, a tab, B; a code of 0x80 or more cannot fit one char, so it is left as
    // written.
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      out += it->str();  // only control characters are written so here
    }
    last = it->position() + it->length();
  }
  return out + s.substr(last);
}

std::string Attr(const std::string& element, const std::string& name) {
  std::smatch m;
  // \b keeps a short name from matching the tail of a longer one, so "s" does not match inside
  // "xs="; the first match wins and an absent attribute gives "", which callers test before stoi.
  std::regex re("\\b" + name + "=\"([^\"]*)\"");
  return std::regex_search(element, m, re) ? Unescape(m[1]) : "";
}

// The elements <tag .../> or <tag ...>...</tag> inside `xml`, in order.
std::vector<std::string> Elements(const std::string& xml, const std::string& tag) {
  std::vector<std::string> out;
  size_t p = 0;
  const std::string open = "<" + tag;
  while ((p = xml.find(open, p)) != std::string::npos) {
    // The character after the name must end it, so searching "c" skips <cols and <col but takes <c
    // r="A1">.
    char next = xml[p + open.size()];
    if (next != ' ' && next != '>' && next != '/') {
      p += open.size();
      continue;
    }
    size_t gt = xml.find('>', p);
    size_t end;
    // A '/' just before the first '>' marks a self-closing element; otherwise the element runs to
    // the next closing tag of that name.
    if (xml[gt - 1] == '/') {
      end = gt + 1;
    } else {
      size_t close = xml.find("</" + tag + ">", gt);
      // tag.size() + 3 is the length of "</tag>", so end points just past it.
      end = close + tag.size() + 3;
    }
    out.push_back(xml.substr(p, end - p));
    p = end;
  }
  return out;
}

// An absent section gives "", and a chain of Section and Attr calls on "" stays "", so missing
// parts read as empty attributes.
std::string Section(const std::string& xml, const std::string& tag) {
  auto e = Elements(xml, tag);
  return e.empty() ? "" : e[0];
}

// Letters count in base 26 with A as 1: "AB12" gives col 1*26+2 = 28 and row 12.
void ParseRef(const std::string& ref, long& row, int& col) {
  col = 0;
  size_t i = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') col = col * 26 + (ref[i++] - 'A' + 1);
  row = std::stol(ref.substr(i));
}

// Only ids 0 and 49 get names; other built-in ids come back as "builtin N" so tests can still
// compare them.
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

// Columns 1..n of one row, "" for cells the sheet lacks, so the result has n entries (none when n
// is 0 or less).
std::vector<std::string> XlsxSheet::Row(long row, int n) const {
  std::vector<std::string> out;
  for (int c = 1; c <= n; ++c) {
    auto it = cells.find({row, c});
    out.push_back(it == cells.end() ? "" : it->second.text);
  }
  return out;
}

// A missing cell, or one whose style index is past the styles read, gets a default style instead
// of throwing; an unknown sheet index still throws from at().
const XlsxStyle& XlsxBook::StyleAt(size_t sheet, long row, int col) const {
  static const XlsxStyle kNone;
  auto it = sheets.at(sheet).cells.find({row, col});
  if (it == sheets.at(sheet).cells.end() || it->second.style >= static_cast<int>(styles.size()))
    return kNone;
  return styles[it->second.style];
}

XlsxBook ReadXlsx(const std::string& path) {
  // The deleter closes the archive on every way out, the throws below included.
  std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(path.c_str()), unzClose);
  if (!zip) throw std::runtime_error("not a zip file: " + path);
  XlsxBook book;

  std::string styles = ReadEntry(zip.get(), "xl/styles.xml");
  std::map<int, std::string> formats;
  // Custom formats by id; an xf below takes one of these or, failing that, a built-in name.
  for (const auto& f : Elements(Section(styles, "numFmts"), "numFmt"))
    formats[std::stoi(Attr(f, "numFmtId"))] = Attr(f, "formatCode");
  std::vector<double> font_sizes;
  for (const auto& f : Elements(Section(styles, "fonts"), "font"))
    font_sizes.push_back(std::stod(Attr(Section(f, "sz"), "val")));
  std::vector<std::pair<std::string, std::string>> borders;
  for (const auto& b : Elements(Section(styles, "borders"), "border")) {
    // Only the left edge of each border is kept: its style and rgb colour.
    std::string left = Section(b, "left");
    borders.push_back({Attr(left, "style"), Attr(Section(left, "color"), "rgb")});
  }
  // Each xf becomes the style at the same index, which a cell's s attribute selects; ids past the
  // fonts or borders read leave the defaults.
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

  // Sheets are read as sheet1.xml, sheet2.xml and so on until the first missing or empty entry,
  // not from the list in workbook.xml.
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
      // A cell without an s attribute uses style 0.
      cell.style = s.empty() ? 0 : std::stoi(s);
      cell.type = Attr(c, "t");
      // Every <t> is appended, so rich-text runs join; a self-closing <t/> adds nothing. The
      // length drops the opening tag and the four characters of "</t>", and entities are undone
      // before the _xHHHH_ escapes.
      for (const auto& t : Elements(c, "t")) {
        size_t gt = t.find('>');
        if (t[gt - 1] != '/')
          cell.text += DecodeEscapes(Unescape(t.substr(gt + 1, t.size() - gt - 5)));
      }
      // A formula's cell ("str": a text it came to) keeps what it came to in <v>.
      if (Attr(c, "t") != "inlineStr") {
        // For any type but inline strings, <v> replaces the text; substr drops "<v>" and "</v>". A
        // shared-string cell keeps its index here, as sharedStrings.xml is never read.
        std::string v = Section(c, "v");
        if (!v.empty()) cell.text = Unescape(v.substr(3, v.size() - 7));
      }
      sheet.cells[{row, col}] = cell;
    }
    for (const auto& m : Elements(xml, "mergeCell")) sheet.merges.push_back(Attr(m, "ref"));
    for (const auto& col : Elements(Section(xml, "cols"), "col")) {
      XlsxColumn c;
      c.width = std::stod(Attr(col, "width"));
      c.hidden = Attr(col, "hidden") == "1";
      // One <col> spans min..max: min 2, max 4 give columns 2, 3 and 4 the same width and hidden
      // flag.
      for (int k = std::stoi(Attr(col, "min")); k <= std::stoi(Attr(col, "max")); ++k)
        sheet.columns[k] = c;
    }
    std::string setup = Section(xml, "pageSetup");
    sheet.orientation = Attr(setup, "orientation");
    // Each optional attribute is tested before stoi, which throws on ""; absent ones leave the
    // sheet's defaults.
    if (!Attr(setup, "paperSize").empty()) sheet.paper = std::stoi(Attr(setup, "paperSize"));
    if (!Attr(setup, "fitToWidth").empty())
      sheet.fit_to_width = std::stoi(Attr(setup, "fitToWidth"));
    if (!Attr(setup, "fitToHeight").empty())
      sheet.fit_to_height = std::stoi(Attr(setup, "fitToHeight"));
    sheet.fit_to_page = Attr(Section(Section(xml, "sheetPr"), "pageSetUpPr"), "fitToPage") == "1";
    std::string pane = Section(xml, "pane");
    // ySplit counts as frozen rows only when the pane's state is frozen.
    if (Attr(pane, "state") == "frozen" && !Attr(pane, "ySplit").empty())
      sheet.frozen_rows = std::stol(Attr(pane, "ySplit"));
    // The raw XML is kept for tests that look for things not parsed here.
    sheet.xml = std::move(xml);
    book.sheets.push_back(std::move(sheet));
  }
  // Print titles are names of the workbook, one per sheet (localSheetId from 0).
  std::string workbook = ReadEntry(zip.get(), "xl/workbook.xml");
  // Only _xlnm.Print_Titles names are used; localSheetId picks the sheet, counted from 0.
  for (const auto& name : Elements(Section(workbook, "definedNames"), "definedName")) {
    if (Attr(name, "name") != "_xlnm.Print_Titles") continue;
    size_t sheet = std::stoul(Attr(name, "localSheetId"));
    size_t gt = name.find('>');
    // The reference is the text after the first '>' without the fourteen characters of
    // "</definedName>".
    std::string ref = Unescape(name.substr(gt + 1, name.size() - gt - 1 - 14));
    // Only what follows '!' is kept, so "Sheet1!$1:$2" gives "$1:$2"; with no '!', npos + 1 wraps
    // to 0 and the whole text stays.
    if (sheet < book.sheets.size()) book.sheets[sheet].print_titles = ref.substr(ref.find('!') + 1);
  }
  // Styles and names are read before this check, but a workbook without sheet1.xml still fails
  // here.
  if (book.sheets.empty()) throw std::runtime_error("no sheets in " + path);
  return book;
}

// Searches each PATH directory for an executable soffice, as execlp will; empty entries are
// skipped.
bool HaveLibreOffice() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/soffice").c_str(), X_OK) == 0) return true;
  return false;
}

namespace {
// Set by ReadCalculatedWithLibreOffice for its conversion: the profile has LibreOffice calculate
// the formulas of every OOXML workbook it loads.
bool recalculate_on_load = false;
}  // namespace

// Converts `path` into `outdir` with headless soffice in a child process, waits for it and returns
// the path soffice writes, which is the input's file name with the new extension.
std::string ConvertWithLibreOffice(const std::string& path, const std::string& format,
                                   const std::string& extension, const std::string& outdir,
                                   const std::string& infilter) {
  namespace fs = std::filesystem;
  // The profile folder depends only on the process id, so conversions in one program reuse the
  // same place, and it is removed after each run.
  fs::path work = fs::temp_directory_path() / ("lo-profile-" + std::to_string(::getpid()));
  // The registry file is written only while the flag is set; otherwise the profile starts empty
  // and LibreOffice keeps its defaults.
  if (recalculate_on_load) {
    fs::create_directories(work / "user");
    std::ofstream(work / "user" / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
           "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
           "</oor:items>\n";
  }
  // A profile of its own, so that parallel tests and a running office do not meet.
  std::string profile = "-env:UserInstallation=file://" + work.string();
  pid_t child = ::fork();
  // In the child, execlp returns only on failure, and _exit then ends it without running the test
  // program's exit handlers or destructors.
  if (child == 0) {
    std::string in = "--infilter=" + infilter;
    // --infilter is passed only when a filter is named.
    if (infilter.empty())
      ::execlp("soffice", "soffice", profile.c_str(), "--headless", "--convert-to", format.c_str(),
               "--outdir", outdir.c_str(), path.c_str(), static_cast<char*>(nullptr));
    else
      ::execlp("soffice", "soffice", profile.c_str(), "--headless", in.c_str(), "--convert-to",
               format.c_str(), "--outdir", outdir.c_str(), path.c_str(),
               static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // Success needs a normal exit with status 0; a failed fork (child -1) counts as failure too.
  bool ran = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
  // The profile goes before the check, so it is removed whether or not the conversion worked.
  fs::remove_all(work);
  if (!ran) throw std::runtime_error("soffice failed on " + path);
  // soffice names its output after the input: book.xlsx with ".csv" becomes outdir/book.csv.
  fs::path out = fs::path(outdir) / fs::path(path).filename().replace_extension(extension);
  if (!fs::exists(out)) throw std::runtime_error("soffice wrote no " + out.string());
  return out.string();
}

std::vector<std::vector<std::string>> ReadWithLibreOffice(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path outdir = fs::temp_directory_path() / ("lo-read-" + std::to_string(::getpid()));
  fs::create_directories(outdir);
  std::string csv = ConvertWithLibreOffice(path, "csv:Text - txt - csv (StarCalc):44,34,76", ".csv",
                                           outdir.string());
  std::ifstream in(csv, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The output folder is removed once its text is read, so nothing is left between calls.
  fs::remove_all(outdir);
  // RFC 4180 fields: quoted when they hold a comma, a quote or a line break.
  std::vector<std::vector<std::string>> lines(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote is one literal quote, and commas and line breaks belong to
      // the field.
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
      // CR LF counts as one line break, and a lone CR ends a line as well.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.back().push_back(std::move(field)), field.clear();
      lines.emplace_back();
    } else {
      field += c;
    }
  }
  // A last line without a newline still gets its field, and the empty row a final newline opened
  // is dropped: "a,b\n" gives one row {a, b}, and empty text gives no rows.
  if (!field.empty() || !lines.back().empty()) lines.back().push_back(std::move(field));
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

namespace {

// The value of a length in inches ("0.889in", "2.26cm").
double Inches(const std::string& length) {
  // "" gives 0, and a number with no known unit is taken as inches; stod stops at the unit, so
  // "2.54cm" gives 1.
  if (length.empty()) return 0;
  double v = std::stod(length);
  if (length.find("cm") != std::string::npos) return v / 2.54;
  if (length.find("mm") != std::string::npos) return v / 25.4;
  if (length.find("pt") != std::string::npos) return v / 72;
  return v;
}

// The automatic style named `name` of the family's element `tag` ("style:style",
// "style:page-layout"); empty when there is none.
std::string StyleNamed(const std::string& xml, const std::string& tag, const std::string& name) {
  // Only the opening tag is searched for style:name, so a nested element's name never matches.
  for (const auto& e : Elements(xml, tag))
    if (Attr(e.substr(0, e.find('>')), "style:name") == name) return e;
  return "";
}

}  // namespace

// Converts to flat ODS and reads the first table: page orientation and scale, column widths and
// visibility, the span of header rows and the typed cells.
LoSheet ReadLayoutWithLibreOffice(const std::string& path, const std::string& infilter) {
  namespace fs = std::filesystem;
  fs::path outdir = fs::temp_directory_path() / ("lo-layout-" + std::to_string(::getpid()));
  fs::create_directories(outdir);
  std::string fods = ConvertWithLibreOffice(path, "fods", ".fods", outdir.string(), infilter);
  std::ifstream in(fods, std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  fs::remove_all(outdir);

  LoSheet sheet;
  std::string styles = Section(xml, "office:automatic-styles");
  std::string table = Section(xml, "table:table");
  if (table.empty()) throw std::runtime_error("no sheet in " + path);
  std::string head = table.substr(0, table.find('>'));
  // The page: table style -> master page -> page layout.
  std::string table_style = StyleNamed(styles, "style:style", Attr(head, "table:style-name"));
  std::string master_name =
      Attr(table_style.substr(0, table_style.find('>')), "style:master-page-name");
  std::string master;
  // Master pages live in office:master-styles, not with the automatic styles; the last one with
  // the name is kept.
  for (const auto& m : Elements(Section(xml, "office:master-styles"), "style:master-page"))
    if (Attr(m.substr(0, m.find('>')), "style:name") == master_name) master = m;
  std::string layout =
      StyleNamed(styles, "style:page-layout",
                 Attr(master.substr(0, master.find('>')), "style:page-layout-name"));
  std::string page = Section(layout, "style:page-layout-properties");
  sheet.orientation = Attr(page, "style:print-orientation");
  if (!Attr(page, "style:scale-to-X").empty())
    sheet.scale_to_x = std::stoi(Attr(page, "style:scale-to-X"));
  // Columns, the first 64 of them.
  for (const auto& col : Elements(table, "table:table-column")) {
    std::string style = StyleNamed(styles, "style:style", Attr(col, "table:style-name"));
    double width =
        Inches(Attr(Section(style, "style:table-column-properties"), "style:column-width"));
    std::string repeated = Attr(col, "table:number-columns-repeated");
    long n = repeated.empty() ? 1 : std::stol(repeated);
    // A column repeated n times gives n entries, capped at 64 in all whatever the repeat counts.
    for (long k = 0; k < n && sheet.column_widths.size() < 64; ++k) {
      sheet.column_widths.push_back(width);
      sheet.column_hidden.push_back(Attr(col, "table:visibility") == "collapse");
    }
  }
  // Rows in order, the header rows among them.
  long row = 0;
  size_t p = 0;
  const std::string kRow = "<table:table-row", kHeader = "<table:table-header-rows>",
                    kHeaderEnd = "</table:table-header-rows>";
  bool in_header = false;
  // Rows and the header-row markers are taken in document order by choosing the nearest of the
  // three; a marker only switches in_header.
  while (true) {
    size_t r = table.find(kRow, p), h = table.find(kHeader, p), he = table.find(kHeaderEnd, p);
    size_t next = std::min({r, h, he});
    if (next == std::string::npos) break;
    if (next == h) {
      in_header = true;
      p = h + kHeader.size();
      continue;
    }
    if (next == he) {
      in_header = false;
      p = he + kHeaderEnd.size();
      continue;
    }
    size_t end = table.find("</table:table-row>", r);
    std::string element = table.substr(r, end - r);
    std::string open = element.substr(0, element.find('>'));
    std::string repeated = Attr(open, "table:number-rows-repeated");
    long first = row + 1;
    // Rows count repeats: a row repeated 3 times after row 2 covers rows 3 to 5, and its cells are
    // stored at row 3.
    row += repeated.empty() ? 1 : std::stol(repeated);
    if (in_header) {
      // header_first is set only while still 0, so it keeps the first header row.
      if (!sheet.header_first) sheet.header_first = first;
      sheet.header_last = row;
    }
    int col = 0;
    size_t q = 0;
    // Starting at q + 1 skips the row's own opening tag; only cells and covered cells move the
    // column on, each by its repeat count.
    while ((q = element.find("<table:", q + 1)) != std::string::npos) {
      bool cell = element.compare(q, 17, "<table:table-cell") == 0;
      bool covered = element.compare(q, 25, "<table:covered-table-cell") == 0;
      if (!cell && !covered) continue;
      size_t gt = element.find('>', q);
      std::string copen = element.substr(q, gt - q);
      std::string crep = Attr(copen, "table:number-columns-repeated");
      int n = crep.empty() ? 1 : std::stoi(crep);
      std::string type = Attr(copen, "office:value-type");
      // Only cells with a value type are stored; empty and covered cells only advance col, so
      // later cells keep their true columns.
      if (cell && !type.empty()) {
        LoCell c;
        c.type = type;
        c.value = Attr(copen, "office:value");
        size_t close = element.find("</table:table-cell>", gt);
        for (const auto& t : Elements(element.substr(gt + 1, close - gt - 1), "text:p")) {
          size_t tg = t.find('>');
          // Ten is the '>' plus the nine characters of "</text:p>"; paragraphs are joined with
          // nothing between them.
          if (t[tg - 1] != '/') c.text += Unescape(t.substr(tg + 1, t.size() - tg - 10));
        }
        sheet.cells[{first, col + 1}] = c;
      }
      col += n;
    }
    p = end;
  }
  return sheet;
}

std::vector<std::vector<std::string>> ReadCalculatedWithLibreOffice(const std::string& path) {
  // ConvertWithLibreOffice reads the flag; it is cleared on both the normal and the throwing path,
  // so a failed read leaves later conversions unaffected.
  recalculate_on_load = true;
  try {
    auto lines = ReadWithLibreOffice(path);
    recalculate_on_load = false;
    return lines;
  } catch (...) {
    recalculate_on_load = false;
    throw;
  }
}

// Copies every entry of `in` to `out`, changing only sheet1.xml and workbook.xml: the `hidden`
// rows gain hidden="1", an autoFilter over `ref` keeping `keep` in column `column` (counted from 0
// in the range) follows sheetData, and a _xlnm._FilterDatabase name is added.
void FilterFirstSheet(const std::string& in, const std::string& out, const std::string& ref,
                      int column, const std::string& keep, const std::vector<long>& hidden) {
  std::unique_ptr<void, int (*)(unzFile)> src(unzOpen64(in.c_str()), unzClose);
  if (!src) throw std::runtime_error("not a workbook: " + in);
  zipFile dst = zipOpen64(out.c_str(), APPEND_STATUS_CREATE);
  if (!dst) throw std::runtime_error("cannot write " + out);
  for (int more = unzGoToFirstFile(src.get()); more == UNZ_OK; more = unzGoToNextFile(src.get())) {
    char name[512];
    unz_file_info64 info;
    unzGetCurrentFileInfo64(src.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0);
    std::string entry = name;
    std::string text = ReadEntry(src.get(), entry);
    if (entry == "xl/worksheets/sheet1.xml") {
      for (long row : hidden) {
        // The tag includes the closing quote, so row 1 does not match row 10.
        std::string tag = "<row r=\"" + std::to_string(row) + "\"";
        size_t at = text.find(tag);
        if (at == std::string::npos) throw std::runtime_error("no row " + std::to_string(row));
        text.insert(at + tag.size(), " hidden=\"1\"");
      }
      std::string filter = "<autoFilter ref=\"" + ref + "\"><filterColumn colId=\"" +
                           std::to_string(column) + "\"><filters><filter val=\"" + keep +
                           "\"/></filters></filterColumn></autoFilter>";
      size_t end = text.find("</sheetData>");
      if (end == std::string::npos) throw std::runtime_error("no sheet data in " + in);
      // The autoFilter is inserted right after </sheetData>.
      text.insert(end + std::string("</sheetData>").size(), filter);
    } else if (entry == "xl/workbook.xml") {
      // A spreadsheet knows a filtered range by this name.
      static const std::regex kCell("([A-Z]+)([0-9]+)");
      // $$ is a literal $ in the replacement, so "A1:C10" becomes "$A$1:$C$10".
      std::string absolute = std::regex_replace(ref, kCell, "$$$1$$$2");
      std::string name_xml =
          "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">Sheet1!" +
          absolute + "</definedName>";
      // Joins an existing definedNames block, or adds one right after </sheets> when there is
      // none.
      size_t names = text.find("<definedNames>");
      if (names != std::string::npos)
        text.insert(names + std::string("<definedNames>").size(), name_xml);
      else
        text.insert(text.find("</sheets>") + std::string("</sheets>").size(),
                    "<definedNames>" + name_xml + "</definedNames>");
    }
    // Every entry is rewritten deflated, unchanged ones included; the last argument asks for zip64
    // headers.
    zip_fileinfo zi{};
    if (zipOpenNewFileInZip64(dst, entry.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1) != ZIP_OK ||
        zipWriteInFileInZip(dst, text.data(), static_cast<unsigned>(text.size())) != ZIP_OK ||
        zipCloseFileInZip(dst) != ZIP_OK) {
      zipClose(dst, nullptr);
      throw std::runtime_error("cannot write " + out);
    }
  }
  // Closing writes the archive's central directory, so a failure there throws too.
  if (zipClose(dst, nullptr) != ZIP_OK) throw std::runtime_error("cannot write " + out);
}

}  // namespace talvex::testing
