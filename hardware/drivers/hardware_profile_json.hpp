// The hardware profile as the JSON object stored in the device setting "hardware", and back.
// Reading is lenient, as for any stored setting: a member that is absent, null where a value
// is needed, or of the wrong type keeps its default, so a profile saved by an older version
// still loads and gains the newer members' defaults.
#pragma once

#include <nlohmann/json.hpp>

#include "hardware/drivers/hardware_profile.hpp"

namespace quorvel {

nlohmann::json hardwareProfileJson(const HardwareProfile& profile);
nlohmann::json receiptPrinterJson(const ReceiptPrinterSettings& settings);

// The stored object over the default profile; anything but an object gives the default.
HardwareProfile hardwareProfileFromJson(const nlohmann::json& value);
ReceiptPrinterSettings receiptPrinterFromJson(const nlohmann::json& value);

}  // namespace quorvel
