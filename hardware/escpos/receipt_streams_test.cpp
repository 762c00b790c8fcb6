/*
 * Checks whole receipt jobs at two levels. Text receipts are compared with a stream rebuilt
 * through EscPosEncoder, or searched for byte sequences that must or must not occur, so these
 * tests fix layout and order rather than command codes. Image receipts and the drawer pulse are
 * compared with bytes written out by hand, which keeps the encoder from vouching for itself.
 * document() and arabicDocument() supply the receipts, and tests alter their own copy.
 */
#include "hardware/escpos/receipt_streams.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hardware/escpos/escpos_encoder.hpp"
#include "hardware/raster/document_raster.hpp"

namespace quorvel {
namespace {

// Copies the bytes one for one, without decoding, so that find() and substr() can look for command
// sequences; accented letters appear as single Windows-1252 bytes in the result.
std::string asText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Fills every section the text layout can print except the reprint marker, so a test can switch a
// part off by clearing its field or its printer setting.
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

// The padding is written as 48 minus the two text lengths, counted in characters: "N°" is 2
// although it takes 3 bytes in UTF-8, which leaves 48 - 2 - 16 = 30 spaces. Barcode and cut are
// expected without being set, so this also holds the default settings to 48 columns, table 16, a
// barcode and a cut.
TEST(TextReceiptStream, WholeStreamOn80mm) {
  ReceiptPrinterSettings p;
  p.printQr = true;
  const std::string rule(48, '-');
  EscPosEncoder e(16);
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

// Paper of 58 mm gives 32 columns, hence 16 for the double-width name: "Épicerie du" is 11
// characters and adding " Centre" would make 18, so it breaks there. Initialisation and pulse take
// 5 bytes each, which is why the first 10 are compared.
TEST(TextReceiptStream, NarrowPaperDrawerReprintAndOptions) {
  ReceiptDocument d = document();
  d.isReprint = true;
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
  // Finding 32 hyphens would also succeed inside a longer rule; the absence of 33 is what proves
  // the width.
  EXPECT_EQ(out.find(std::string(33, '-')), std::string::npos);
  EXPECT_NE(out.find("*** DUPLICATA / COPY ***"), std::string::npos);
  EXPECT_EQ(out.find("\x1d\x6b"), std::string::npos);      // no barcode
  // The QR setting is left untouched although the document carries QR data, so this relies on it
  // being off by default.
  EXPECT_EQ(out.find("\x1d\x28\x6b"), std::string::npos);  // no QR
  EXPECT_EQ(out.find("\x1d\x56"), std::string::npos);      // no cut
  // Without a footer there is no feed before it: the stream ends with centring and 4 feeds.
  EXPECT_EQ(out.substr(out.size() - 6),
            asText(EscPosEncoder().align(Align::Center).feed(4).encode()));
}

// The explicit length of 7 keeps the trailing NUL, which would otherwise end the name early. No
// pulse is requested, because a genuine one would put the same ESC p sequence in the stream. The
// line feed in the title must become a space, leaving the title on one line.
TEST(TextReceiptStream, ControlCharactersInTextsCannotReachThePrinter) {
  ReceiptDocument d = document();
  // ESC p: a drawer pulse hidden in a product name.
  d.items[0].name = std::string("Lait\x1bp\x00", 7);
  d.title = "TICKET\nDE CAISSE";
  ReceiptPrinterSettings p;
  p.printBarcode = false;
  const std::string out = asText(textReceiptStream(d, p, DrawerPulse::No));
  EXPECT_EQ(out.find("\x1bp"), std::string::npos);
  EXPECT_NE(out.find("TICKET DE CAISSE\n"), std::string::npos);
}

// Each of the 2000 items prints a name line and a detail line, 4000 line feeds in all, and the
// header, rules and totals carry the count above that. In the name, the Arabic letter and the
// emoji each become one "?" while "ő" falls back to "o".
TEST(TextReceiptStream, TwoThousandLinesAndUnprintableText) {
  ReceiptDocument d = document();
  d.items.assign(2000, ReceiptItem{"Article ش 🙂 ő", "1 x 1,00", "1,00", std::nullopt});
  ReceiptPrinterSettings p;
  const std::string out = asText(textReceiptStream(d, p, DrawerPulse::No));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n') > 4000, true);
  EXPECT_NE(out.find("Article ? ? o\n"), std::string::npos);
}

// The twelve items make the drawn receipt tall enough to need several raster bands; the test that
// uses it asserts the height.
ReceiptDocument arabicDocument() {
  ReceiptDocument d;
  d.direction = TextDirection::Rtl;
  d.header = {"بقالة الوسط", {"شارع العربي بن مهيدي"}};
  d.title = "تذكرة";
  d.meta = {{"رقم", "ALG1-POS1-000042"}};
  for (int i = 0; i < 12; ++i) {
    d.items.push_back({"حليب 1 ل", "2 x 110,00", "220,00 DA", std::nullopt});
  }
  d.totals = {{"المجموع", "2 640,00 DA", true}};
  d.payments = {{"نقدا", "3 000,00 DA"}, {"الباقي", "360,00 DA"}};
  d.footer = {"شكرا لزيارتكم"};
  d.barcodeData = "ALG1-POS1-000042";
  return d;
}

// The stream an image receipt must be, written out from the command bytes rather than through
// the encoder: reset, table, [drawer pulse], GS v 0 bands of 128 rows, 4 feeds, [cut].
Bytes imageReceiptBytes(const BitImage& image, std::uint8_t codePage, bool drawer, bool cut) {
  Bytes out{27, 64, 27, 116, codePage};
  if (drawer) out.insert(out.end(), {27, 112, 0, 25, 250});
  const auto perRow = static_cast<std::size_t>(image.bytesPerRow);
  for (int top = 0; top < image.height; top += 128) {
    const int rows = std::min(128, image.height - top);
    out.insert(out.end(),
               {29, 118, 48, 0, static_cast<std::uint8_t>(image.bytesPerRow % 256),
                static_cast<std::uint8_t>(image.bytesPerRow / 256),
                static_cast<std::uint8_t>(rows % 256), static_cast<std::uint8_t>(rows / 256)});
    // The band starting at row top begins top * perRow bytes into the data. There is no zero
    // filling here, so the image must hold all its rows in full.
    const auto from = image.data.begin() + static_cast<std::ptrdiff_t>(top * perRow);
    out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(rows * perRow));
  }
  out.insert(out.end(), {27, 100, 4});
  if (cut) out.insert(out.end(), {29, 86, 66, 3});
  return out;
}

// The smallest image, 8 dots by one row, is a single zero byte, so each frame can be read in full:
// the band header announces 1 byte per row and 1 row. The second half turns the pulse and the cut
// off and selects table 0, showing that only those parts change.
TEST(GraphicsReceiptStream, ResetDrawerImageFeedCut) {
  const BitImage image = blankImage(8, 1);
  ReceiptPrinterSettings p;
  EXPECT_EQ(graphicsReceiptStream(image, p, DrawerPulse::Yes),
            (Bytes{27, 64,  27, 116, 16, 27, 112, 0, 25, 250,  //
                   29, 118, 48, 0,   1,  0,  1,   0, 0,        //
                   27, 100, 4,  29,  86, 66, 3}));
  p.codePage = 0;
  p.cutPaper = false;
  EXPECT_EQ(graphicsReceiptStream(image, p, DrawerPulse::No),
            (Bytes{27, 64, 27, 116, 0, 29, 118, 48, 0, 1, 0, 1, 0, 0, 27, 100, 4}));
}

// A whole Arabic receipt as drawn for both papers: every row of the image reaches the printer
// in order, framed by exactly the reset, pulse, band, feed and cut commands.
TEST(GraphicsReceiptStream, ArabicReceiptImageGoesOutWhole) {
  // The two papers also take opposite options: 80 mm goes with table 16, a pulse and a cut, 58 mm
  // with table 17 and neither.
  for (int paper : {80, 58}) {
    SCOPED_TRACE(paper);
    ReceiptPrinterSettings p;
    p.paperWidth = paper;
    p.codePage = paper == 80 ? 16 : 17;
    p.cutPaper = paper == 80;
    const BitImage image = rasterizeDocument(arabicDocument(), printDots(p.paperWidth));
    // More than 256 rows means at least three bands, so the order of rows across band borders is
    // really tested; a shorter image stops the test here.
    ASSERT_GT(image.height, 2 * 128);  // several bands
    const DrawerPulse drawer = paper == 80 ? DrawerPulse::Yes : DrawerPulse::No;
    EXPECT_EQ(
        graphicsReceiptStream(image, p, drawer),
        imageReceiptBytes(image, static_cast<std::uint8_t>(p.codePage), paper == 80, p.cutPaper));
  }
}

// Table 17 rather than the default 16 shows that the setting reaches the stream. No feed or cut
// follows, so opening the drawer uses no paper.
TEST(DrawerStream, Bytes) {
  ReceiptPrinterSettings p;
  p.codePage = 17;
  EXPECT_EQ(drawerPulseStream(p), (Bytes{27, 64, 27, 116, 17, 27, 112, 0, 25, 250}));
}

}  // namespace
}  // namespace quorvel
