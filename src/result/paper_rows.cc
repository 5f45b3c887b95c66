/*
 * Maps a print job's row number to a header, caption, data or totals row, keeping only the job row
 * of each caption. The constructor turns the captioned data rows into job rows. Find locates a row
 * by binary search over them, and Cells asks the caption or data callback for the texts only then.
 */
#include "result/paper_rows.h"

#include <algorithm>

namespace talvex {

using RowKind = forms::PrintJob::RowKind;

PaperRows::PaperRows(long data_rows, const std::vector<long>& captioned, bool header, bool totals,
                     std::function<std::vector<std::string>(long k)> caption,
                     std::function<std::vector<std::string>(long i)> data,
                     std::vector<std::string> totals_cells)
    : data_rows_(data_rows),
      header_(header),
      totals_(totals),
      caption_(std::move(caption)),
      data_(std::move(data)),
      totals_cells_(std::move(totals_cells)) {
  caption_at_.reserve(captioned.size());
  // The caption of the k-th captioned row i stands after the header, the i data rows before it
  // and the k captions before it.
  for (size_t k = 0; k < captioned.size(); ++k)
    caption_at_.push_back((header ? 1 : 0) + static_cast<uint64_t>(captioned[k]) + k);
}

size_t PaperRows::Count() const {
  return (header_ ? 1 : 0) + static_cast<size_t>(data_rows_) + caption_at_.size() +
         (totals_ ? 1 : 0);
}

PaperRows::Place PaperRows::Find(size_t row) const {
  if (header_ && row == 0) return {RowKind::Caption, -1};
  if (totals_ && row + 1 == Count()) return {RowKind::Totals, 0};
  // The captions at or before this row.
  const auto after = std::upper_bound(caption_at_.begin(), caption_at_.end(), row);
  // For job row 6 above: two captions stand at or before it, neither at 6, so it is data row 6 - 1
  // - 2 = 3.
  const long before = static_cast<long>(after - caption_at_.begin());
  if (before > 0 && caption_at_[before - 1] == row) return {RowKind::Caption, before - 1};
  return {RowKind::Data, static_cast<long>(row) - (header_ ? 1 : 0) - before};
}

RowKind PaperRows::Kind(size_t row) const {
  // With no captions, the kind follows from the row number alone, without a search.
  if (caption_at_.empty()) {
    if (header_ && row == 0) return RowKind::Caption;
    return totals_ && row + 1 == Count() ? RowKind::Totals : RowKind::Data;
  }
  return Find(row).kind;
}

std::vector<std::string> PaperRows::Cells(size_t row) const {
  const Place place = Find(row);
  switch (place.kind) {
    case RowKind::Caption:
      return caption_(place.index);
    case RowKind::Totals:
      return totals_cells_;
    case RowKind::Data:
      break;
  }
  return data_(place.index);
}

}  // namespace talvex
