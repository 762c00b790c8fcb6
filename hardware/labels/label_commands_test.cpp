/*
 * Compares the ZPL, TSPL and EPL text made from small jobs with literal commands, in full for the
 * test label and by fragments elsewhere. The same settings object is often switched from one
 * language to the next, so a test's later checks depend on its earlier changes. Other tests cover
 * copies, escaping, refusals, text cleaning and the geometry beneath all three renderers.
 */
#include "hardware/labels/label_commands.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/labels/label_geometry.hpp"
#include "hardware/labels/label_text.hpp"

namespace quorvel {
namespace {

// The other settings keep their defaults: 50 × 30 mm at 8 dots per mm, EAN-13, name and price
// shown, SKU hidden. The expected positions in these tests rest on them.
LabelPrinterSettings printer(LabelLanguage language) {
  LabelPrinterSettings s;
  s.language = language;
  s.connection = LabelConnection::WindowsRaw;
  return s;
}

// At 8 dots per mm the label is 400 × 240 dots. The barcode starts at 16 + 32 = 48 and the price
// at 48 + 96 + 32 = 176.
TEST(LabelCommands, ZplTestLabel) {
  EXPECT_EQ(renderZpl({testLabelJob()}, printer(LabelLanguage::Zpl)),
            "^XA\n^CI28\n^PW400\n^LL240\n"
            "^FO16,16^A0N,24,24^FDTEST LABEL^FS\n"
            "^FO16,48^BY2^BEN,96,Y,N^FD200000000001^FS\n"  // 12 digits: the printer adds the 13th
            "^FO16,176^A0N,32,32^FD100,00 DA^FS\n"
            "^PQ1\n^XZ");
}

// The 10 mm barcode is 80 dots high, which moves the bottom line to 48 + 80 + 32 = 160. The SKU
// starts at half the 320-dot width, also 160.
TEST(LabelCommands, TsplXprinterPresetWithSku) {
  LabelPrinterSettings s = printer(LabelLanguage::Tspl);
  s.widthMm = 40;
  s.barcodeHeightMm = 10;
  s.showSku = true;
  EXPECT_EQ(renderTspl({testLabelJob()}, s),
            "SIZE 40 mm, 30 mm\r\nGAP 2 mm, 0 mm\r\nCODEPAGE 1252\r\nDIRECTION 1\r\nCLS\r\n"
            "TEXT 16,16,\"3\",0,1,1,\"TEST LABEL\"\r\n"
            "BARCODE 16,48,\"EAN13\",80,1,0,2,2,\"200000000001\"\r\n"
            "TEXT 16,160,\"4\",0,1,1,\"100,00 DA\"\r\n"
            "TEXT 160,160,\"2\",0,1,1,\"TST-00-00001\"\r\n"
            "PRINT 1,1\r\n");
  EXPECT_EQ(renderLabels({testLabelJob()}, s).encoding, LabelTextEncoding::Cp1252);
}

// In "Q240,16" the second number is the 2 mm gap in dots.
TEST(LabelCommands, EplTestLabel) {
  EXPECT_EQ(renderEpl({testLabelJob()}, printer(LabelLanguage::Epl)),
            "\nN\nq400\nQ240,16\n"
            "A16,16,0,3,1,1,N,\"TEST LABEL\"\n"
            "B16,48,0,E30,2,2,96,B,\"200000000001\"\n"
            "A16,176,0,4,1,1,N,\"100,00 DA\"\n"
            "P1");
}

TEST(LabelCommands, TsplPicksTheFontThatFits) {
  // 40 mm at 8 dots/mm with 2 mm margins: 288 usable dots, 24 characters in font 2, 18 in font 3.
  LabelPrinterSettings s = printer(LabelLanguage::Tspl);
  s.widthMm = 40;
  // Returns the name's whole TEXT command without its line end. It finds the command by its
  // position, 16,16, so the margin must stay at 2 mm.
  const auto textLine = [&](const std::string& name) {
    const std::string out = renderTspl({{.name = name, .barcode = "2000000000015"}}, s);
    const std::size_t at = out.find("TEXT 16,16,");
    return out.substr(at, out.find("\r\n", at) - at);
  };
  EXPECT_EQ(textLine(std::string(18, 'N')),
            "TEXT 16,16,\"3\",0,1,1,\"" + std::string(18, 'N') + "\"");
  EXPECT_EQ(textLine("Huile de table 5L Elio"),  // 22 characters: font 2
            "TEXT 16,16,\"2\",0,1,1,\"Huile de table 5L Elio\"");
  // Neither font holds 30 characters, so the name is cut to the 24 that font 2 can show.
  EXPECT_EQ(textLine(std::string(30, 'N')),
            "TEXT 16,16,\"2\",0,1,1,\"" + std::string(24, 'N') + "\"");
  // Long Code 128 data on a narrow label gets 1-dot bars.
  s.barcodeType = LabelSymbology::Code128;
  // In Code 128 set B, n characters take 11n + 35 modules. These 12 take 167, or 334 dots with
  // 2-dot bars, more than the 288 usable; the 9 characters below take 134, or 268 dots, and keep
  // 2-dot bars.
  EXPECT_NE(renderTspl({{.name = "x", .barcode = "LAI-01-00042"}}, s).find(",\"128\",96,1,0,1,1,"),
            std::string::npos);
  EXPECT_NE(renderTspl({{.name = "x", .barcode = "LAI-01-42"}}, s).find(",\"128\",96,1,0,2,2,"),
            std::string::npos);
}

TEST(LabelCommands, CopiesAndSeveralJobs) {
  // Zero copies must print one. The first code carries its check digit and the second does not, so
  // both forms of EAN-8 input are covered.
  const std::vector<LabelJob> jobs = {{.name = "A", .barcode = "96385074", .copies = 0},
                                      {.name = "B", .barcode = "9638507", .copies = 3}};
  LabelPrinterSettings s = printer(LabelLanguage::Zpl);
  s.barcodeType = LabelSymbology::Ean8;
  const std::string zpl = renderZpl(jobs, s);
  // The searched text spans the end of one job and the start of the next, so it checks their order
  // and the separator as well as the copy count.
  EXPECT_NE(zpl.find("^B8N,96,Y,N^FD9638507^FS\n^PQ1\n^XZ\n^XA"), std::string::npos);
  EXPECT_NE(zpl.find("^PQ3\n^XZ"), std::string::npos);
  s.language = LabelLanguage::Epl;
  EXPECT_NE(renderLabels(jobs, s).text.find("P1\n\nN\n"), std::string::npos);
  s.language = LabelLanguage::Tspl;
  EXPECT_NE(renderLabels(jobs, s).text.find("PRINT 1,1\r\nSIZE"), std::string::npos);

  const DomainError tooMany = testing::domainError(
      [&] { renderLabels({{.name = "A", .barcode = "96385074", .copies = 1000}}, s); });
  EXPECT_EQ(tooMany.message(), "At most 999 copies of a label");
}

// Product texts cannot add commands of their own; codes keep their exact data.
TEST(LabelCommands, TextsAndCodesCannotInjectCommands) {
  // Each field carries characters that mean something to a printer: line ends, quotes, carets,
  // tildes and backslashes. The barcode needs Code 128, since EAN takes digits only.
  const LabelJob job{.name = "Lait\r\nPRINT 999,999\r\n^XZ~JR \"x\" \\",
                     .barcode = "A\"B^C~D_E\\F",
                     .price = "1 000,00 DA\n^XA"};
  LabelPrinterSettings s = printer(LabelLanguage::Zpl);
  s.barcodeType = LabelSymbology::Code128;
  const std::string zpl = renderZpl({job}, s);
  // Each unwanted character becomes one space, so CR LF leaves two and CR LF with a caret leaves
  // three.
  EXPECT_NE(zpl.find("^FDLait  PRINT 999,999   XZ JR  x   ^FS"), std::string::npos);
  // ^FH turns on underscore escapes with two hex digits: 5E for the caret, 7E for the tilde. The
  // underscore must be escaped too (5F), or the printer would read it as the start of an escape.
  EXPECT_NE(zpl.find("^FH^FDA\"B_5EC_7ED_5FE\\F^FS"), std::string::npos);
  // One job gives one label, so a second label start could only come from the price text.
  EXPECT_EQ(zpl.find("\n^XA", 1), std::string::npos);

  s.language = LabelLanguage::Tspl;
  const std::string tspl = renderTspl({job}, s);
  // TSPL writes a quote inside a string as \["], while the backslash in this code stays as it is.
  EXPECT_NE(tspl.find(",\"A\\[\"]B^C~D_E\\F\"\r\n"), std::string::npos);
  EXPECT_EQ(tspl.find("PRINT 999"), tspl.find("PRINT 999,999   "));  // only inside the text

  s.language = LabelLanguage::Epl;
  EXPECT_NE(renderEpl({job}, s).find(",B,\"A\\\"B^C~D_E\\\\F\"\n"), std::string::npos);
}

TEST(LabelCommands, RefusesWhatCannotPrint) {
  LabelPrinterSettings s = printer(LabelLanguage::Zpl);
  const std::vector<LabelJob> job = {testLabelJob()};
  struct Case {
    std::function<void(LabelPrinterSettings&)> change;
    std::string message;
  };
  // Each change breaks one rule of the geometry. A 15 mm margin is refused because twice 15 equals
  // the 30 mm height and leaves nothing between the margins.
  const std::vector<Case> cases = {
      {[](auto& p) { p.widthMm = 0; }, "Label width must be more than 0 and at most 108 mm"},
      {[](auto& p) { p.widthMm = 200; }, "Label width must be more than 0 and at most 108 mm"},
      {[](auto& p) { p.heightMm = -5; }, "Label height must be more than 0 and at most 500 mm"},
      {[](auto& p) { p.heightMm = std::nan(""); },
       "Label height must be more than 0 and at most 500 mm"},
      {[](auto& p) { p.marginMm = 15; }, "Label margins leave no room on the label"},
      {[](auto& p) { p.dotsPerMm = 0; }, "Label printer resolution must be 1 to 24 dots per mm"},
      {[](auto& p) { p.barcodeHeightMm = 0; },
       "Barcode height must be more than 0 and at most the label height"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case starts from a fresh copy, so one bad value cannot hide the next. All three
    // languages must give the same message.
    LabelPrinterSettings bad = s;
    c.change(bad);
    for (LabelLanguage language : {LabelLanguage::Zpl, LabelLanguage::Tspl, LabelLanguage::Epl}) {
      bad.language = language;
      EXPECT_EQ(testing::domainError([&] { renderLabels(job, bad); }).message(), c.message);
    }
  }
  // Codes the symbology cannot carry: the encoder's own message.
  EXPECT_EQ(
      testing::domainError([&] { renderLabels({{.name = "x", .barcode = "12AB"}}, s); }).message(),
      "EAN-13 needs 12 or 13 digits");
  s.barcodeType = LabelSymbology::Code128;
  EXPECT_EQ(
      testing::domainError([&] { renderLabels({{.name = "x", .barcode = "Café"}}, s); }).message(),
      "Code 128 (set B) supports ASCII 32-127 only");
  // The driver language is a caller's mistake rather than bad label data, hence a different
  // exception type.
  s.language = LabelLanguage::Driver;
  EXPECT_THROW(renderLabels(job, s), std::invalid_argument);
}

TEST(LabelText, CleaningAndCutting) {
  EXPECT_EQ(cleanLabelText("Prix: 5^00 \"promo\""), "Prix: 5 00  promo ");
  EXPECT_EQ(cleanLabelText(std::string(50, 'x')), std::string(40, 'x'));
  // Each of these letters takes two bytes, so a cut by bytes would end inside a character.
  EXPECT_EQ(cleanLabelText("éèàçù", 3), "éèà");  // characters, not bytes
  EXPECT_EQ(cleanLabelText("حليب", 2), "حل");
  EXPECT_EQ(labelBarcodeData("2000000000015", LabelSymbology::Ean13), "200000000001");
  EXPECT_EQ(labelBarcodeData("96385074", LabelSymbology::Ean8), "9638507");
  EXPECT_EQ(labelBarcodeData("LAI-01-00042", LabelSymbology::Code128), "LAI-01-00042");
}

// With the name hidden the barcode starts at the margin, 1.5 × 12 = 18 dots. The default 12 mm
// barcode becomes 144 dots and the 4 mm below it 48.
TEST(LabelGeometry, FromSettings) {
  LabelPrinterSettings s;
  s.showName = false;
  s.dotsPerMm = 12;
  s.marginMm = 1.5;
  const LabelGeometry g = labelGeometry(s);
  EXPECT_EQ(g.margin, 18);
  EXPECT_EQ(g.barcodeY, 18);
  EXPECT_EQ(g.barcodeHeight, 144);
  EXPECT_EQ(g.bottomY, 18 + 144 + 48);
  EXPECT_EQ(g.width, 600);
  EXPECT_EQ(g.height, 360);
}

}  // namespace
}  // namespace quorvel
