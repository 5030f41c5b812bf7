#include "console/files.h"

#include "console/console.h"
#include "format/directory_listing.h"
#include "format/print.h"
#include "format/record.h"

namespace console {

// The open output file, with device errors going to the error handler.
class Files::FileOutput : public format::Output {
 public:
  explicit FileOutput(Files& f) : f_(f) {}
  int Column() const override { return f_.output_ ? f_.output_->Column() : 1; }
  int Width() const override { return 0; }
  void Write(std::string_view bytes) override {
    // No step is taken here, unlike in the reading calls. The open file is looked up inside the
    // Device call, so a missing one raises through the same error handling as a failed write.
    f_.c_.Device([&] { Open().Write(bytes); });
  }
  void LineEnd() override {
    f_.c_.Device([&] { Open().LineEnd(); });
  }

 private:
  OutputFile& Open() {
    if (!f_.output_) Raise(err::kBadFileNumber);
    return *f_.output_;
  }
  Files& f_;
};

Files::Files(Console& c, Disk& disk) : c_(c), disk_(disk), fileOut_(std::make_unique<FileOutput>(*this)) {}

// Defined here because FileOutput is incomplete in the header, and the unique_ptr needs the whole
// type to delete it.
Files::~Files() = default;

void Files::Abandon() { CloseChannel(); }

// A file left open by an abandoned activity is let go here, so channel 1 is free again.
void Files::CloseChannel() {
  // Destroyed without its Close, so an unfinished save is given up.
  output_.reset();
  input_.reset();
}

std::optional<std::time_t> Files::InputModified() const {
  if (!input_) return std::nullopt;
  return input_->Modified();
}

InputFile& Files::OpenInput() {
  // Also raised while the channel is open for output, as input_ is then empty.
  if (!input_) Raise(err::kBadFileNumber);
  return *input_;
}

void Files::OpenForInput(std::string_view name) {
  c_.Step();
  CloseChannel();
  c_.Device([&] { input_ = disk_.OpenForInput(name); });
}

void Files::OpenHelpForInput(std::string_view name) {
  c_.Step();
  CloseChannel();
  c_.Device([&] { input_ = disk_.OpenHelpFile(name); });
}

void Files::OpenForOutput(std::string_view name) {
  c_.Step();
  CloseChannel();
  c_.Device([&] { output_ = disk_.OpenForOutput(name); });
}

void Files::Close() {
  c_.Step();
  // The channel is let go only after this returns, so the file is still there for another try.
  // With nothing open, Close raises nothing.
  if (output_) c_.Device([&] { output_->Close(); });
  CloseChannel();
}

bool Files::AtEnd() {
  c_.Step();
  return c_.Device([&] { return OpenInput().AtEnd(); });
}

format::Output& Files::output() { return *fileOut_; }

std::string Files::ReadTextItem() {
  c_.Step();
  return c_.Device([&] { return format::ReadTextItem(OpenInput()); });
}

float Files::ReadNumberItem() {
  c_.Step();
  return c_.Device([&] { return format::ReadNumberItem(OpenInput()); });
}

std::string Files::ReadFileLine() {
  c_.Step();
  return c_.Device([&] { return format::ReadWholeLine(OpenInput()); });
}

void Files::ListFiles(std::string_view pattern) {
  c_.Step();
  const format::DirectoryListing listing = c_.Device([&] { return disk_.List(pattern); });
  // Shown as one step, straight onto the screen: a hot key waits until the listing is whole.
  format::ListFiles(c_.screen_, listing);
}

void Files::DeleteFiles(std::string_view pattern) {
  c_.Step();
  c_.Device([&] { disk_.DeleteFiles(pattern); });
}

void Files::RenameFile(std::string_view from, std::string_view to) {
  c_.Step();
  c_.Device([&] { disk_.RenameFile(from, to); });
}

void Files::SelectDrive(int number) {
  c_.Step();
  disk_.SelectDrive(number);
}

int Files::ChangeDirectory(std::string_view path) {
  c_.Step();
  return c_.Device([&] { return disk_.ChangeDirectory(path); });
}

}  // namespace console
