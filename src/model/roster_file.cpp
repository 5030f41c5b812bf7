#include "model/roster_file.h"

namespace model {

void ReadRosterRecord(RecordItems& items, Sex sex, StudentEntry& entry) {
  entry.name = items.Text();
  for (const Field& field : ConstantsFor(sex).fields) entry.*field.member = items.Number();
}

std::string RecordName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '"') c = '\'';
  return out;
}

std::vector<console::Value> RosterRecordItems(Sex sex, const StudentEntry& entry) {
  std::vector<console::Value> items{console::Value(RecordName(entry.name))};
  for (const Field& field : ConstantsFor(sex).fields) items.emplace_back(entry.*field.member);
  return items;
}

void WriteRosterRecord(console::Output& out, Sex sex, const StudentEntry& entry) {
  const std::vector<console::Value> items = RosterRecordItems(sex, entry);
  console::WriteRecord(out, items);
}

}  // namespace model
