#include "history/export.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <ostream>
#include <string>

#include "history/names.h"
#include "history/progress.h"
#include "history/progress_report.h"
#include "history/store.h"
#include "report/csv_report.h"

namespace history {

std::string PseudonymKey(Database& db) {
  Statement s(db, "SELECT value FROM meta WHERE key = 'pseudonym key'");
  if (!s.Step()) throw HistoryError("is damaged (no pseudonym key)");
  return s.Text(0);
}

std::string Pseudonym(const std::string& key, const std::string& className, int sex, const std::string& matchKey) {
  // The parts with their lengths, so that no two different students give the same message.
  std::string message;
  for (const std::string* part : {&className, &matchKey}) message += std::to_string(part->size()) + ":" + *part;
  message += std::to_string(sex);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &size);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "S";
  for (unsigned int i = 0; i < 8 && i < size; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

void WriteExport(Database& db, const ExportOptions& options, std::ostream& out,
                 const std::function<void(const SessionDamaged&)>& damaged) {
  const ReadTransaction snapshot(db);  // the key and the rows from one state of the file
  const std::string key = options.anonymise ? PseudonymKey(db) : std::string();
  std::string school;
  if (!options.school.empty()) report::AppendCsvText(school, options.school, report::TextOrigin::host);
  std::string text = "school,student,class,sex,date,site,value,unit,composition,method,in_range\n";
  ProgressQuery query;
  // Rows by name would give the names' order away: anonymised, a class and sex's students go
  // by pseudonym.
  if (options.anonymise) {
    query.order = [&key](const std::string& className, model::Sex sex, const std::string& matchKey) {
      return Pseudonym(key, className, SexNumber(sex), matchKey);
    };
  }
  std::string who;
  ForEachProgressRow(
      db, query,
      [&](const ProgressRow& row) {
        if (row.first) {
          who.clear();
          if (options.anonymise) who = Pseudonym(key, row.className, SexNumber(row.sex), MatchKey(row.name));
          else report::AppendCsvText(who, row.name, report::TextOrigin::roster);
        }
        std::string tail = ",";
        tail += CompositionText(row);
        tail += row.inRange ? ",table,yes\n" : ",table,no\n";
        std::string head = school + "," + who + ",";
        report::AppendCsvText(head, row.className, report::TextOrigin::host);
        head += ',';
        head += model::ConstantsFor(row.sex).word;
        head += ',';
        head += row.date;  // a day of the calendar: only digits and dashes
        for (const model::Field& field : model::ConstantsFor(row.sex).fields) {
          text += head;
          text += ',';
          text += field.name;
          text += ',';
          AppendRecordNumber(text, row.entry.*field.member);
          text += ',';
          text += model::UnitSymbol(field.unit);
          text += tail;
        }
        if (text.size() > (1 << 20)) {
          out << text;
          text.clear();
        }
      },
      damaged);
  out << text;
}

}  // namespace history
