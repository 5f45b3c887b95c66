#pragma once
// The rows of a print made when a page asks for them: a run of data rows with a caption row
// before some of them (a new class, a new group), an optional caption row first and an
// optional totals row last. Holds the places of the caption rows only (eight bytes each),
// never a row's texts; a job's row is found from its number by a binary search.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/print_job.h"

namespace talvex {

class PaperRows : public forms::PrintJob::RowSource {
 public:
  // `data_rows` data rows; a caption row before the data rows `captioned` (ascending, each
  // once); `header`: a caption row before all; `totals`: a totals row after all.
  // `caption(k)` gives the cells of the k-th captioned row's caption (k < 0: the header),
  // `data(i)` those of data row i, `totals_cells` those of the totals row.
  PaperRows(long data_rows, const std::vector<long>& captioned, bool header, bool totals,
            std::function<std::vector<std::string>(long k)> caption,
            std::function<std::vector<std::string>(long i)> data,
            std::vector<std::string> totals_cells);
  size_t Count() const override;
  forms::PrintJob::RowKind Kind(size_t row) const override;
  std::vector<std::string> Cells(size_t row) const override;

 private:
  struct Place {
    forms::PrintJob::RowKind kind;
    long index;  // the data row, or the caption's number (-1: the header)
  };
  Place Find(size_t row) const;
  long data_rows_;
  std::vector<uint64_t> caption_at_;  // the job's row of each caption (after the header)
  bool header_, totals_;
  std::function<std::vector<std::string>(long)> caption_, data_;
  std::vector<std::string> totals_cells_;
};

}  // namespace talvex
