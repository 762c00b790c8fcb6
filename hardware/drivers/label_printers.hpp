// The label printer drivers: RawLabelPrinter (ZPL, TSPL or EPL commands sent over the same
// transports as receipts) and DriverLabelPrinter (the label sheet as a PDF job through the
// queue's own driver); and the choice of driver from the label printer settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hardware/drivers/print_host.hpp"
#include "hardware/drivers/print_result.hpp"
#include "hardware/labels/label_job.hpp"
#include "hardware/labels/label_printer_settings.hpp"

namespace quorvel {

// Printing is split in two so that a batch can be checked whole before any of it is sent:
// render() makes the printer's document and raises the labels' DomainErrors (label size, a
// code the symbology cannot carry, too many copies); send() never raises.
class LabelPrinter {
 public:
  virtual ~LabelPrinter() = default;
  virtual std::string name() const = 0;
  virtual std::string render(const std::vector<LabelJob>& jobs) const = 0;
  virtual PrintResult send(const std::string& document) = 0;
};

class RawLabelPrinter : public LabelPrinter {
 public:
  RawLabelPrinter(LabelPrinterSettings settings, std::unique_ptr<Transport> transport);
  // The queue's name, else the transport's description ("192.168.1.60:9100").
  std::string name() const override;
  // The commands in the printer's language, encoded as it reads them: UTF-8 for ZPL,
  // Windows-1252 for TSPL and EPL.
  std::string render(const std::vector<LabelJob>& jobs) const override;
  PrintResult send(const std::string& document) override;

 private:
  LabelPrinterSettings settings_;
  std::unique_ptr<Transport> transport_;
};

class DriverLabelPrinter : public LabelPrinter {
 public:
  DriverLabelPrinter(LabelPrinterSettings settings, const PrintHost& host);
  std::string name() const override { return settings_.name; }
  // The label sheet as PDF.
  std::string render(const std::vector<LabelJob>& jobs) const override;
  // A PDF job on the queue; UNSUPPORTED "Printing is not available" when the host prints no
  // documents.
  PrintResult send(const std::string& document) override;

 private:
  LabelPrinterSettings settings_;
  const PrintHost& host_;
};

// DRIVER: a DriverLabelPrinter, which needs the queue's name. Otherwise a RawLabelPrinter over
// TCP (NETWORK with a host) or a raw spooler job on the queue. Either way a printer that cannot
// be reached raises std::runtime_error "Label printer is not fully configured".
std::unique_ptr<LabelPrinter> chooseLabelPrinter(const LabelPrinterSettings& settings,
                                                 const PrintHost& host);

// The test label in the symbology a product with its code would get on this printer (EAN-13
// unless the printer prefers Code 128), so every printer can print it.
LabelPrinterSettings testLabelSettings(LabelPrinterSettings settings);

}  // namespace quorvel
