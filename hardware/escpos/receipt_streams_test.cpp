/*
 * Checks the text receipt and drawer streams by comparing a full receipt with a hand-written
 * command sequence, then probing variations for bytes that must or must not appear. A shared
 * document fills all the sections the stream prints, and each test alters its own copy. Expected
 * streams mostly come from EscPosEncoder, so these tests cover order and layout rather than
 * command bytes.
 */
#include "hardware/escpos/receipt_streams.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hardware/escpos/escpos_encoder.hpp"

namespace quorvel {
namespace {

// Gives access to find() and substr(); bytes, including zeros, are copied unchanged.
std::string asText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

ReceiptDocument document() {
  ReceiptDocument d;
  d.header = {"Épicerie du Centre", {"12 rue Didouche Mourad"}};
  d.title = "TICKET DE CAISSE";
  d.meta = {{"N°", "ALG1-POS1-000042"}};
  d.items = {{"Lait 1L", "2 x 12,00", "24,00", "Promo -3,00"}};
  d.totals = {{"TOTAL", "24,00 DZD", true}};
  d.payments = {{"Carte", "24,00"}};
  d.footer = {"Merci de votre visite !"};
  d.barcodeData = "ALG1-POS1-000042";
  d.qrData = "https://example.dz/r/42";
  return d;
}

TEST(TextReceiptStream, WholeStreamOn80mm) {
  ReceiptPrinterSettings p;
  // The QR code has to be switched on; barcode, cut and 80 mm width are taken from the defaults.
  p.printQr = true;
  const std::string rule(48, '-');
  EscPosEncoder e(16);
  // Padding is written as width less both texts, counted in characters: "N°" is 2 although it
  // takes 3 bytes in UTF-8, which leaves 30 spaces before the 16-character number.
  e.initialize()
      .align(Align::Center)
      .bold(true)
      .size(2, 2)
      .line("Épicerie du Centre")
      .size(1, 1)
      .bold(false)
      .line("12 rue Didouche Mourad")
      .align(Align::Left)
      .line(rule)
      .align(Align::Center)
      .bold(true)
      .line("TICKET DE CAISSE")
      .bold(false)
      .align(Align::Left)
      .line("N°" + std::string(48 - 2 - 16, ' ') + "ALG1-POS1-000042")
      .line(rule)
      .line("Lait 1L")
      .line("  2 x 12,00" + std::string(48 - 11 - 5, ' ') + "24,00")
      .line("  Promo -3,00")
      .line(rule)
      .bold(true)
      .size(1, 2)
      .line("TOTAL" + std::string(48 - 5 - 9, ' ') + "24,00 DZD")
      .size(1, 1)
      .bold(false)
      .line(rule)
      .line("Carte" + std::string(48 - 5 - 5, ' ') + "24,00")
      .align(Align::Center)
      .feed(1)
      .line("Merci de votre visite !")
      .feed(1)
      .barcode128("ALG1-POS1-000042", 50)
      .feed(1)
      .qr("https://example.dz/r/42", 6)
      .feed(4)
      .cut();
  EXPECT_EQ(textReceiptStream(document(), p, DrawerPulse::No), e.encode());
}

TEST(TextReceiptStream, NarrowPaperDrawerReprintAndOptions) {
  ReceiptDocument d = document();
  d.isReprint = true;
  // Removes the footer and its feed, so that the end of the stream can be checked exactly.
  d.footer.clear();
  ReceiptPrinterSettings p;
  p.paperWidth = 58;
  p.cutPaper = false;
  p.printBarcode = false;
  const std::string out = asText(textReceiptStream(d, p, DrawerPulse::Yes));
  // The pulse comes right after initialisation, before anything prints.
  EXPECT_EQ(out.substr(0, 10), asText(EscPosEncoder().initialize().openDrawer().encode()));
  // The business name wraps at 16 columns; separators are 32 hyphens.
  EXPECT_NE(out.find("\xC9picerie du\nCentre\n"), std::string::npos);
  EXPECT_NE(out.find(std::string(32, '-') + "\n"), std::string::npos);
  // A run of 33 would mean that a rule was still drawn for the wider paper.
  EXPECT_EQ(out.find(std::string(33, '-')), std::string::npos);
  EXPECT_NE(out.find("*** DUPLICATA / COPY ***"), std::string::npos);
  // Searches for the two-byte command prefix, which would be there whatever the barcode holds.
  EXPECT_EQ(out.find("\x1d\x6b"), std::string::npos);      // no barcode
  EXPECT_EQ(out.find("\x1d\x28\x6b"), std::string::npos);  // no QR
  EXPECT_EQ(out.find("\x1d\x56"), std::string::npos);      // no cut
  // Without a footer there is no feed before it: the stream ends with centring and 4 feeds.
  EXPECT_EQ(out.substr(out.size() - 6),
            asText(EscPosEncoder().align(Align::Center).feed(4).encode()));
}

TEST(TextReceiptStream, ControlCharactersInTextsCannotReachThePrinter) {
  ReceiptDocument d = document();
  // ESC p: a drawer pulse hidden in a product name.
  d.items[0].name = std::string("Lait\x1bp\x00", 7);
  // The title is not wrapped, so its line feed must turn into a space and leave the title on one
  // line.
  d.title = "TICKET\nDE CAISSE";
  ReceiptPrinterSettings p;
  p.printBarcode = false;
  const std::string out = asText(textReceiptStream(d, p, DrawerPulse::No));
  // No pulse was requested, so a match could only come from the product name.
  EXPECT_EQ(out.find("\x1bp"), std::string::npos);
  EXPECT_NE(out.find("TICKET DE CAISSE\n"), std::string::npos);
}

TEST(TextReceiptStream, TwoThousandLinesAndUnprintableText) {
  ReceiptDocument d = document();
  // Each item yields a name line and a detail line, so 2000 items give 4000 line feeds and the
  // other sections push the count above that.
  d.items.assign(2000, ReceiptItem{"Article ش 🙂 ő", "1 x 1,00", "1,00", std::nullopt});
  ReceiptPrinterSettings p;
  const std::string out = asText(textReceiptStream(d, p, DrawerPulse::No));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n') > 4000, true);
  EXPECT_NE(out.find("Article ? ? o\n"), std::string::npos);
}

TEST(DrawerStream, Bytes) {
  ReceiptPrinterSettings p;
  // Not the default table, which shows that the setting reaches the initialise command.
  p.codePage = 17;
  EXPECT_EQ(drawerPulseStream(p), (Bytes{27, 64, 27, 116, 17, 27, 112, 0, 25, 250}));
}

}  // namespace
}  // namespace quorvel
