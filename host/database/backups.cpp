// Backup naming, export, retention and the daily check.
#include "host/database/backups.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "host/database/db_error.hpp"
#include "host/util/durable_file.hpp"
#include "host/util/utf8.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

// The leading "<seconds>" of a backup name: optional '+', digits only, within 64 bits.
bool leadingSeconds(const std::string& name, std::int64_t& out) {
  // "1700000000-daily.sqlite" gives 1700000000. Without a hyphen the whole name is taken, and the
  // digit check then rejects "daily.sqlite".
  std::string head = name.substr(0, name.find('-'));
  if (!head.empty() && head[0] == '+') head.erase(0, 1);
  if (head.empty() ||
      !std::all_of(head.begin(), head.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // The characters are known to be digits here, so what can still fail is a number too large for
  // 64 bits.
  auto [ptr, ec] = std::from_chars(head.data(), head.data() + head.size(), out);
  return ec == std::errc() && ptr == head.data() + head.size();
}

std::string damagedDatabaseMessage(const std::string& check) {
  return "The shop's database is damaged (check: " + check +
         "). Some records may be missing or unreadable. Stop selling on this till, copy the "
         "\"backups\" folder to a USB stick, and have your technician restore the latest good "
         "backup with your recovery key. Do not delete any file.";
}

}  // namespace

std::string sanitizeLabel(const std::string& label) {
  std::string out;
  for (char c : label) {
    if (out.size() == 60) break;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_') {
      out.push_back(c);
    }
  }
  // "locked" or "x-before-encryption" would name the backup like the evidence retention keeps
  // for ever (and could even take the name of a database set aside in the same second).
  if (!isOrdinaryBackup("0-" + out + ".sqlite")) out.push_back('_');
  return out;
}

fs::path makeBackup(HostDatabase& db, const std::string& label, std::int64_t nowSeconds) {
  if (nowSeconds < 0) throw DbError("the system clock is set before 1970");
  fs::path dir = db.dataDir() / kBackupsDir;
  std::string name = std::to_string(nowSeconds) + "-" + sanitizeLabel(label) + ".sqlite";
  fs::path target = dir / name;
  fs::path partial = dir / (kPartialBackupPrefix + name);
  std::error_code ec;
  fs::remove(partial, ec);
  try {
    // The encrypted pages as they are; an export re-encrypts every page and holds the lock
    // throughout, so it serves only when the file cannot be pinned.
    if (!db.copyFileTo(partial)) db.exportTo(partial);
    db.verifyCopy(partial);
    // On the disk before it takes a backup's name, and the name on the disk before we answer:
    // a power cut leaves a partial file (removed at the next start) or the whole backup.
    try {
      syncFile(partial);
      renameDurably(partial, target);
    } catch (const std::system_error& e) {
      throw DbError(e.code().message());
    }
  } catch (...) {
    fs::remove(partial, ec);
    throw;
  }
  applyRetention(dir);
  return target;
}

bool isOrdinaryBackup(const std::string& name) {
  return !name.starts_with(kPartialBackupPrefix) && !name.ends_with("-locked.sqlite") &&
         !name.ends_with("-locked.sqlite-wal") && !name.ends_with("-locked.key") &&
         !name.ends_with("-before-encryption.sqlite");
}

void removePartialBackups(const fs::path& backupsDir) {
  std::error_code ec;
  // Paths are collected first, because deleting while iterating leaves it unspecified what the
  // iterator still sees.
  std::vector<fs::path> partial;
  for (fs::directory_iterator it(backupsDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(kPartialBackupPrefix)) {
      partial.push_back(it->path());
    }
  }
  for (const auto& path : partial) fs::remove(path, ec);
}

void applyRetention(const fs::path& backupsDir, std::uintmax_t budgetBytes) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(backupsDir, ec), end; !ec && it != end; it.increment(ec)) {
    // Evidence of a problem (set-aside and pre-encryption files) is never deleted by rotation.
    if (isOrdinaryBackup(it->path().filename().string())) entries.push_back(it->path());
  }
  // A listing cut short may lack the newest files, and ranking the rest would delete the wrong
  // ones.
  if (ec) return;
  // Newest first: keep while both the count and the weight allow.
  std::sort(entries.begin(), entries.end(), std::greater<>());
  std::uintmax_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::error_code sizeError;
    // A directory weighs nothing here but still takes a place in the count.
    const std::uintmax_t size =
        fs::is_regular_file(entries[i], sizeError) ? fs::file_size(entries[i], sizeError) : 0;
    // Deleted entries stay in the sum, so once the budget is passed every older one goes too,
    // beyond those always kept. With six files of 100 and a budget of 450, the fourth reaches 400
    // and stays; the fifth and sixth reach 500 and 600 and go.
    kept += sizeError ? 0 : size;
    const bool keep = i < kBackupsAlwaysKept || (i < kBackupRetention && kept <= budgetBytes);
    if (!keep) fs::remove_all(entries[i], ec);
  }
}

void checkLiveDatabase(HostDatabase& db) {
  std::string check = db.quickCheck();
  if (check == "ok") return;
  db.addNotice({kNoticeDatabaseDamaged, damagedDatabaseMessage(check),
                (db.dataDir() / kDatabaseFile).string()});
  throw DbError("the database failed its check: " + check);
}

bool dailyBackup(HostDatabase& db, std::int64_t nowSeconds) {
  if (nowSeconds < 0) throw DbError("the system clock is set before 1970");
  std::int64_t today = nowSeconds / 86400;
  std::error_code ec;
  fs::directory_iterator it(db.dataDir() / kBackupsDir, ec);
  if (ec) throw DbError(ec.message());
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) throw DbError(ec.message());
    std::string name = it->path().filename().string();
    if (!isValidUtf8(name) || name.find("daily") == std::string::npos) continue;
    if (!isOrdinaryBackup(name)) continue;
    std::int64_t seconds = 0;
    if (leadingSeconds(name, seconds) && seconds / 86400 == today) return false;
  }
  makeBackup(db, "daily", nowSeconds);
  return true;
}

}  // namespace quorvel
