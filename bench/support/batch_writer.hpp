// Writing generated benchmark rows: ids that sort like time-ordered ones and stay the same for
// a seed, and a writer that sends statements in large batches instead of one by one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "store/database.hpp"

namespace quorvel::bench {

// "0000000a-0000-7000-8000-cu0000002a" for kind "cu" and n 42 << 32 | 42.
inline std::string makeId(const char* kind, std::uint64_t n) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%08llx-0000-7000-8000-%s%08llx",
                static_cast<unsigned long long>(n >> 32), kind,
                static_cast<unsigned long long>(n & 0xffffffffULL));
  return buffer;
}

class BatchWriter {
 public:
  BatchWriter(Database& db, std::int64_t size) : db_(db), size_(static_cast<std::size_t>(size)) {}
  BatchWriter(const BatchWriter&) = delete;
  BatchWriter& operator=(const BatchWriter&) = delete;

  void add(Stmt stmt) {
    pending_.push_back(std::move(stmt));
    if (pending_.size() >= size_) flush();
  }
  void flush() {
    if (pending_.empty()) return;
    db_.executeBatch(pending_);
    pending_.clear();
  }

 private:
  Database& db_;
  std::size_t size_;
  std::vector<Stmt> pending_;
};

}  // namespace quorvel::bench
