#include "history/export.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <ostream>
#include <string>

#include "history/names.h"
#include "history/progress.h"
#include "history/store.h"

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
  // The sex needs no length because it comes last: class 7A, key ANN and sex 1 give 2:7A3:ANN1.
  message += std::to_string(sex);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &size);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "S";
  // Eight digest bytes make sixteen hex digits, high half first, so a pseudonym has 17 characters
  // with its S.
  for (unsigned int i = 0; i < 8 && i < size; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

void ForEachExportRow(Database& db, bool anonymise, const std::function<void(const model::ExportRow&)>& row,
                      const std::function<void(const SessionDamaged&)>& damaged) {
  const ReadTransaction snapshot(db);  // the key and the rows from one state of the file
  const std::string key = anonymise ? PseudonymKey(db) : std::string();
  ProgressQuery query;
  if (anonymise) {
    query.order = [&key](const std::string& className, model::Sex sex, const std::string& matchKey) {
      return Pseudonym(key, className, SexNumber(sex), matchKey);
    };
  }
  model::ExportRow exported;
  ForEachProgressRow(
      db, query,
      [&](const ProgressRow& progress) {
        if (progress.first && anonymise)
          exported.pseudonym = Pseudonym(key, progress.className, SexNumber(progress.sex), MatchKey(progress.name));
        exported.row = &progress;
        row(exported);
      },
      damaged);
}

}  // namespace history
