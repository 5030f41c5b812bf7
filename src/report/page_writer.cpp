#include "report/page_writer.h"

#include <ostream>

#include "format/number_text.h"

namespace report {

namespace {

// The page grows by this much past what is asked, so that most cells find room already made.
constexpr size_t kGrowth = 4096;

static_assert(kShortMost >= format::kShortNumberRoom);

}  // namespace

PageWriter::PageWriter(std::ostream& out, size_t block)
    : block_(block, '\0'), out_(&out), page_(block_), at_(block_.data()), end_(at_ + block_.size()) {}

PageWriter::~PageWriter() {
  if (out_) out_->write(page_.data(), at_ - page_.data());
  else page_.resize(static_cast<size_t>(at_ - page_.data()));
}

void PageWriter::Grow(size_t n) {
  if (out_) {
    // The block goes out; a text larger than a block is taken whole by a larger one.
    out_->write(page_.data(), at_ - page_.data());
    if (block_.size() < n) block_.resize(n);
    at_ = block_.data();
    end_ = at_ + block_.size();
    return;
  }
  const auto used = static_cast<size_t>(at_ - page_.data());
  page_.resize(used + n + kGrowth);
  at_ = page_.data() + used;
  end_ = page_.data() + page_.size();
}

char* IntegerAt(char* at, long value) { return format::PutIntegerText(at, value); }

void PutInteger(PageWriter& out, long value) { out.Wrote(IntegerAt(out.Room(kShortMost), value)); }

char* ShortNumberAt(char* at, double value, int decimals) { return format::PutShortFixed(at, value, decimals); }

void PutNumber(PageWriter& out, double value, int decimals) {
  if (char* const end = ShortNumberAt(out.Room(kShortMost), value, decimals)) {
    out.Wrote(end);
  } else {
    out << format::FixedText(value, decimals);
  }
}

void PutChartNumber(PageWriter& out, double value) {
  if (char* const end = format::PutShortChartText(out.Room(kShortMost), value)) {
    out.Wrote(end);
  } else {
    out << format::ChartText(value);
  }
}

}  // namespace report
