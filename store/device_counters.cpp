// Counter upserts and the SQL of sequence values and document numbers.
#include "store/device_counters.hpp"

#include <stdexcept>
#include <string>

#include "store/query.hpp"
#include "store/rows/identity.hpp"

namespace quorvel {
namespace {

// Builds the one statement behind both incrementCounter and nextCounterValue. The row it offers
// carries 1, which stands when the device has no such counter; on a conflict of device and name
// the stored value grows by one instead, so nothing has to be read first.
Insert<rows::DeviceCounter> incrementUpsert(std::string_view deviceId, std::string_view name) {
  using rows::DeviceCounter;
  return insert(DeviceCounter{std::string(deviceId), std::string(name), 1})
      .onConflict(&DeviceCounter::deviceId, &DeviceCounter::name)
      .set(&DeviceCounter::value, col(&DeviceCounter::value).append(" + 1"));
}

}  // namespace

Stmt incrementCounter(std::string_view deviceId, std::string_view name) {
  return incrementUpsert(deviceId, name);
}

std::int64_t nextCounterValue(Database& db, std::string_view deviceId, std::string_view name) {
  auto value = db.scalar<std::int64_t>(
      incrementUpsert(deviceId, name).returning(&rows::DeviceCounter::value));
  if (!value) throw std::logic_error("counter upsert returned no row");
  return *value;
}

std::int64_t reserveCounterValues(Database& db, std::string_view deviceId, std::string_view name,
                                  std::int64_t count) {
  using rows::DeviceCounter;
  // A count of 0 on a new counter would store 0 and answer 0 - 0 + 1 = 1, a value the next
  // increment hands out again.
  if (count < 1) throw std::invalid_argument("a reservation takes at least one counter value");
  auto last = db.scalar<std::int64_t>(
      insert(DeviceCounter{std::string(deviceId), std::string(name), count})
          .onConflict(&DeviceCounter::deviceId, &DeviceCounter::name)
          .set(&DeviceCounter::value,
               col(&DeviceCounter::value).append(" + " + std::to_string(count)))
          .returning(&DeviceCounter::value));
  if (!last) throw std::logic_error("counter upsert returned no row");
  // The upsert answers the last value of the block: a counter at 6 with count 3 returns 9, and 9 -
  // 3 + 1 = 7 is the first.
  return *last - count + 1;
}

// The subquery reads the counter when its statement runs, not when this is called, and is NULL
// while the counter has no row.
Sql counterValue(std::string_view deviceId, std::string_view name) {
  return Sql("(SELECT value FROM device_counters WHERE device_id = ? AND name = ?)",
             {std::string(deviceId), std::string(name)});
}

Sql documentNumberSql(std::string_view prefix, std::string_view storeCode,
                      std::string_view deviceCode, std::string_view deviceId,
                      std::string_view counterName) {
  std::string lead;
  if (!prefix.empty()) lead.append(prefix).append("-");
  lead.append(storeCode).append("-").append(deviceCode).append("-");
  // The lead is bound before the subquery's device and name, in the order their placeholders stand
  // in the text.
  Sql out("? || printf('%06d', ", {lead});
  return out.append(counterValue(deviceId, counterName)).append(")");
}

}  // namespace quorvel
