#pragma once
// The history's part of `talvena pages`: a progress page per class and sex the history holds,
// and the family pages, beside the class pages.
#include <functional>
#include <iosfwd>
#include <string>

#include "console/devices/history_module.h"
#include "model/roster.h"

namespace cli {

// No database where `talvena history` looks for it: there is no history part to write.
inline constexpr int kNoHistory = console::kNoHistoryDatabase;

// Writes DIR/progress/CLASS-SEX.html and DIR/families/ (as `history students --out` writes
// them) from the history `talvena history` uses, each headed by `title` when it is not empty.
// `written` is told of each progress page written, by its name under progress/. 0 when all were
// written, 1 after a message on `err`, kNoHistory when there is no database.
int WriteHistoryPages(const std::string& dir, const std::string& title, std::ostream& out, std::ostream& err,
                      const std::function<void(const std::string& className, model::Sex sex, const std::string& file)>& written);

}  // namespace cli
