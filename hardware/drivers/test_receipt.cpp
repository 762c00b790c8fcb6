/*
 * Builds a sample receipt from fixed literals; only the header's printer name and the date vary
 * with the arguments.
 */
#include "hardware/drivers/test_receipt.hpp"

#include "core/date_format.hpp"

namespace quorvel {

ReceiptDocument testReceiptDocument(const std::string& printerName, Instant now,
                                    std::string_view zone) {
  ReceiptDocument d;
  d.kind = ReceiptKind::Test;
  d.direction = TextDirection::Ltr;
  d.header = {"TEST", {printerName}};
  d.title = "TEST D’IMPRESSION / PRINT TEST";
  d.meta = {{"Date", formatShortDateTime(now, zone, "fr-DZ")}};
  // The amounts are literals and must agree by hand: 100,00 for each of the two items gives the
  // 200,00 total.
  d.items = {{"Accents: é è à ç ù ê ô €", "1 x 100,00", "100,00", std::nullopt},
             {"0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ", "2 x 50,00", "100,00", std::nullopt}};
  d.totals = {{"TOTAL", "200,00 DZD", true}};
  d.footer = {"OK"};
  d.barcodeData = "TEST-0001";
  d.isReprint = false;
  return d;
}

}  // namespace quorvel
