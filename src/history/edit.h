#pragma once
// Corrections to the history: sessions or a student taken out, a class or a student renamed.
// Each runs in one transaction of its own and changes all it says or, refused or failing,
// nothing; a dry run does the same work and rolls it back.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/database.h"
#include "history/store.h"
#include "model/roster.h"

namespace history {

// A session an edit touches, as it was before.
struct Edited {
  Session session;
  std::optional<size_t> students;  // its students before; empty when the session cannot be read
  bool deleted = false;            // taken out whole (asked for, or left with no student)
};

struct EditResult {
  std::string refused;  // why nothing was changed ("no session of PE4 male"); empty when done
  std::vector<Edited> sessions;  // by sex (male first) and date
};

struct RemoveQuery {
  std::string className;
  std::optional<model::Sex> sex;       // both when empty
  std::optional<std::string> date;     // every date when empty
  std::optional<std::string> student;  // code page 437: only this student's entries, matched by name key
};

// The sessions chosen, or the student's entries in them (a session left with no student goes).
// Taking out whole sessions never reads them, so a damaged one goes as well; a student is not
// taken out while a session to look in cannot be read. Numbers of students no session holds any
// more are dropped, never to be given again.
EditResult Remove(Database& db, const RemoveQuery& query, bool dryRun);

// Every session of `from` (of one sex, or both) becomes `to`'s, the students' numbers with them;
// refused when `to` holds a session of such a sex already: a rename, not a merge.
EditResult RenameClass(Database& db, const std::string& from, const std::string& to, std::optional<model::Sex> sex,
                       bool dryRun);

// The student of `from`'s name key (code page 437) is called `to` in every session of the class
// (of one sex, or both), keeping the number; refused when `to`'s name key is another student's.
// Where a session holds `from`'s key twice (σ and Σ spellings from before they were one key), only
// the entry spelled as `from` is renamed, in those sessions, and `to` gets a number of its own.
EditResult RenameStudent(Database& db, const std::string& className, std::optional<model::Sex> sex,
                         const std::string& from, const std::string& to, bool dryRun);

// Why `name` (code page 437) is no name a roster file can hold: "" when it is one.
std::string NameProblem(std::string_view name);

}  // namespace history
