// The host side of the application boot: the "pre-migrate-" backup when migrations are
// pending, the migrations, then the phase the shell enters ("needs-setup" or "ready") with
// the device identity. Running it again is harmless: nothing is pending any more.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <string_view>
#include <tuple>

#include "core/enum_names.hpp"
#include "core/record_fields.hpp"
#include "host/database/host_database.hpp"
#include "services/identity/identity_records.hpp"

namespace quorvel {

// The phase the shell enters after the boot.
enum class BootPhase { NeedsSetup, Ready, Error };

template <>
struct EnumNames<BootPhase> {
  static constexpr std::string_view kName = "BootPhase";
  static constexpr std::array<std::pair<BootPhase, std::string_view>, 3> kValues = {{
      {BootPhase::NeedsSetup, "needs-setup"},
      {BootPhase::Ready, "ready"},
      {BootPhase::Error, "error"},
  }};
};

struct BootResult {
  BootPhase phase = BootPhase::NeedsSetup;
  std::optional<DeviceIdentity> identity;
  std::optional<std::string> message;  // the failure's text in phase "error"
  // What start-up found that the user must be told (a set-aside or damaged database).
  std::vector<StartupNotice> notices;

  static constexpr std::string_view kName = "BootResult";
  static constexpr auto fields() {
    return std::tuple{field("phase", &BootResult::phase), field("identity", &BootResult::identity),
                      field("message", &BootResult::message),
                      field("notices", &BootResult::notices)};
  }
};

// Backs up (labelled "pre-migrate-" + the first pending tag) and migrates when migrations
// are pending, then reads the identity. Any failure, a failed backup first of all (which
// stops before any migration runs), answers phase "error" with the failure's text.
// nowSeconds names the backup file.
BootResult bootApplication(HostDatabase& db, const std::function<std::int64_t()>& nowSeconds);

}  // namespace quorvel
