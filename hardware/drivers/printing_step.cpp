/*
 * Wraps a printing action so that its duration or its exception becomes a PrintResult.
 */
#include "hardware/drivers/printing_step.hpp"

#include <chrono>
#include <exception>

namespace quorvel {

PrintResult runPrintingStep(const std::string& printerName, const std::function<void()>& step) {
  // A steady clock keeps the duration right even if the system time is changed during printing.
  const auto start = std::chrono::steady_clock::now();
  std::string message;
  try {
    step();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return PrintResult::success(
        printerName, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    // This text matches no phrase in classifyPrintError, so it yields Failed.
    message = "unknown printing failure";
  }
  return PrintResult::failure(printerName, classifyPrintError(message), message);
}

}  // namespace quorvel
