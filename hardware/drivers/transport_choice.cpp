/*
 * Turns printer settings into a transport through the factories the host supplies. Callers must
 * tell two outcomes apart: nullptr means the settings name no target, while a target the host has
 * no factory for gives an object whose sends throw.
 */
#include "hardware/drivers/transport_choice.hpp"

#include <stdexcept>

#include "hardware/drivers/hardware_profile.hpp"

namespace quorvel {

namespace {

constexpr const char* kNeedsDesktop = "Direct printer access requires the desktop application";

// Stands in for a transport the host does not offer: every send fails with the host's text.
class AbsentTransport : public Transport {
 public:
  AbsentTransport(std::string description, bool probeable)
      : description_(std::move(description)), probeable_(probeable) {}
  std::string description() const override { return description_; }
  void send(const Bytes&) override { throw std::runtime_error(kNeedsDesktop); }
  bool canProbe() const override { return probeable_; }
  // Failure comes back as a result here, whereas send() throws.
  ProbeResult probe() override { return {false, std::nullopt, "Requires the desktop application"}; }

 private:
  std::string description_;
  bool probeable_;
};

}  // namespace

std::unique_ptr<Transport> chooseTransport(PrinterReach reach,
                                           const std::optional<std::string>& address,
                                           std::int64_t port, const std::string& queueName,
                                           const PrintHost& host) {
  if (reach == PrinterReach::Network) {
    // Tested before the host's factory, so a missing address gives nullptr on every host.
    if (!address || address->empty()) return nullptr;
    const std::int64_t to = port ? port : DEFAULT_PRINTER_PORT;
    if (!host.tcpTransport) {
      // Described as address:port with the default port already filled in; probing is allowed and
      // reports the failure. The queue's counterpart below refuses probing.
      return std::make_unique<AbsentTransport>(*address + ":" + std::to_string(to), true);
    }
    return host.tcpTransport(*address, to);
  }
  if (queueName.empty()) return nullptr;
  if (!host.spoolerTransport) return std::make_unique<AbsentTransport>(queueName, false);
  return host.spoolerTransport(queueName);
}

}  // namespace quorvel
