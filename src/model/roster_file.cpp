#include "model/roster_file.h"

#include <array>
#include <cstring>
#include <optional>

#include "format/number_text.h"
#include "format/scanning.h"

namespace model {

// Items must be taken in file order. Measurements the sex does not use keep whatever the entry
// held before.
void ReadRosterRecord(RecordItems& items, Sex sex, StudentEntry& entry) {
  entry.name = items.Text();
  for (const Field& field : ConstantsFor(sex).fields) entry.*field.member = items.Number();
}

bool ReadPlainRosterRecord(std::string_view bytes, size_t& pos, Sex sex, StudentEntry& entry) {
  const std::span<const Field> fields = ConstantsFor(sex).fields;
  const char* const end = bytes.data() + bytes.size();
  const char* p = bytes.data() + pos;
  if (p == end || *p != '"') return false;
  const char* const name = ++p;
  const auto* close = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
  // The general reader ends a name at byte 26 too, and takes blanks before the comma.
  if (close == nullptr || close + 1 == end || close[1] != ',' ||
      std::memchr(name, format::scanning::kEndOfFileByte, static_cast<size_t>(close - name)) != nullptr)
    return false;
  p = close + 2;
  // Every value is read before any is stored, so that a refused record leaves the entry alone.
  std::array<float, 8> values{};
  if (fields.size() > values.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    p = format::ReadPlainDecimal(p, end, values[i]);
    if (p == nullptr) return false;
    const bool last = i + 1 == fields.size();
    if (last ? (end - p < 2 || p[0] != '\r' || p[1] != '\n') : (p == end || *p != ',')) return false;
    p += last ? 2 : 1;
  }
  entry.name.assign(name, static_cast<size_t>(close - name));
  for (size_t i = 0; i < fields.size(); ++i) entry.*fields[i].member = values[i];
  pos = static_cast<size_t>(p - bytes.data());
  return true;
}

// The change is one-way: a name written from O"NEIL reads back as O'NEIL.
std::string RecordName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '"') c = '\'';
  return out;
}

std::vector<format::Value> RosterRecordItems(Sex sex, const StudentEntry& entry) {
  std::vector<format::Value> items{format::Value(RecordName(entry.name))};
  for (const Field& field : ConstantsFor(sex).fields) items.emplace_back(entry.*field.member);
  return items;
}

void WriteRosterRecord(format::Output& out, Sex sex, const StudentEntry& entry) {
  const std::vector<format::Value> items = RosterRecordItems(sex, entry);
  format::WriteRecord(out, items);
}

}  // namespace model
