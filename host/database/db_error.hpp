// DbError: a database or key-file failure answered as one error text (the engine's message,
// a file system message or one of the host's fixed texts). Never carries a code.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace quorvel
