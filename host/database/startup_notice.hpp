// Something the start-up found that the user must hear about before anything else: a database
// set aside because it would not open, or a database that failed its check. Boot answers them
// to the screens, which show them as they are.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "core/record_fields.hpp"

namespace quorvel {

struct StartupNotice {
  // "DATABASE_SET_ASIDE" or "DATABASE_DAMAGED".
  std::string kind;
  // What happened and what to do, in plain words.
  std::string message;
  // The file the message is about (the set-aside database, the damaged one).
  std::string path;

  bool operator==(const StartupNotice&) const = default;

  static constexpr std::string_view kName = "StartupNotice";
  static constexpr auto fields() {
    return std::tuple{field("kind", &StartupNotice::kind),
                      field("message", &StartupNotice::message),
                      field("path", &StartupNotice::path)};
  }
};

inline constexpr const char* kNoticeDatabaseSetAside = "DATABASE_SET_ASIDE";
inline constexpr const char* kNoticeDatabaseDamaged = "DATABASE_DAMAGED";

}  // namespace quorvel
