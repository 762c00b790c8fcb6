// Runs one printing step and turns its outcome into a print result: the elapsed time on
// success, or the failure's text with its code. Nothing escapes as an exception.
#pragma once

#include <functional>
#include <string>

#include "hardware/drivers/print_result.hpp"

namespace quorvel {

PrintResult runPrintingStep(const std::string& printerName, const std::function<void()>& step);

}  // namespace quorvel
