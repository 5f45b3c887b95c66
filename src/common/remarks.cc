/*
 * Reads the remark titles of material classes from DictFieldDesc, joined through m_Material_No,
 * and finds the description that titles the most of its ten fields.
 */
#include "common/remarks.h"

#include "common/conditions.h"
#include "util/text.h"

namespace talvex {

db::Recordset GetRemarkTitles(db::Connection& conn, const std::string& class_no) {
  // The class number is quote-doubled here, but the class list of GetRemarkFieldCount goes in as
  // given and must already be quoted.
  return conn.Open("Select A.* From DictFieldDesc A,m_Material_No B Where B.Material_No='" +
                   DoubleQuotes(class_no) + "' And B.RemarkCode=A.DescField");
}

std::string RemarkTitle(const db::Recordset& d, int n) {
  // Checked first so that a recordset with no current row gives empty titles.
  if (d.Eof() || d.Bof()) return "";
  return std::string(TrimBlanks(d.Get("F" + std::to_string(n)).AsText()));
}

int16_t GetRemarkFieldCount(db::Connection& conn, const std::string& class_list,
                            std::string& code) {
  db::Recordset rs = conn.Open(
      class_list.empty()
          ? "SELECT * FROM DictFieldDesc"
          : "SELECT Z1.* FROM DictFieldDesc Z1,m_Material_No Z2 Where Z2.Material_No In(" +
                class_list + ") And Z2.RemarkCode=Z1.DescField");
  int16_t best = 0;
  code.clear();
  if (rs.RecordCount() == 0) return 0;
  bool first = true;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    int16_t n = 0;
    for (int k = 1; k <= 10; ++k)
      if (!RemarkTitle(rs, k).empty()) ++n;
    // The comparison is strictly greater, so ties keep the earlier description. The first row sets
    // `code` even when it has no titles.
    if (first || n > best) {
      if (first || n > best) code = std::string(TrimBlanks(rs["DescField"].AsText()));
      best = n;
      first = false;
    }
  }
  return best;
}

}  // namespace talvex
