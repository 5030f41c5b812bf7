#pragma once
// What a command asked for by class or student that the database does not hold: such a call
// is refused as a whole rather than answered with nothing.
#include <string>
#include <string_view>
#include <vector>

#include "history/database.h"
#include "history/progress.h"

namespace history {

// Every class held, in order.
std::vector<std::string> HeldClasses(Database& db);

// Empty when every class of `query` is held and, when it asks for a student, one of those
// classes (or any, when it names none) holds the student. Else why, to follow the database's
// name in a message: "no class PE9 is held (the classes held: PE4, PE5)" or "no student
// SMITH JOHN is held in PE4 (the classes held: PE4, PE5)"; `student` is the name as typed.
std::string NotHeld(Database& db, const ProgressQuery& query, std::string_view student);

}  // namespace history
