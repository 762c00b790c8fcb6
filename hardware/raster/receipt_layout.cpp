/*
 * Turns receipt data into a list of positioned drawing items by moving one vertical cursor down
 * the paper. layoutReceipt walks the receipt in print order and calls a LayoutBuilder method for
 * each block; the method places its items at the cursor and advances it by the height they take.
 * Horizontal positions come from the metrics, while the shaper supplies measured widths and
 * wrapped lines. The cursor's final value becomes the image height, so a block that did not
 * advance it would be overprinted by the next one.
 */
#include "hardware/raster/receipt_layout.hpp"

#include <algorithm>
#include <cmath>

#include "hardware/raster/number_protection.hpp"
#include "hardware/symbols/code128.hpp"

namespace quorvel {
namespace {

// Light modules a scanner needs on each side of a Code 128 symbol.
constexpr int kCode128QuietModules = 10;
constexpr const char* kReprintMarker = "*** DUPLICATA / COPY ***";

// Holds references to the metrics and the shaper, so both must outlive the builder; the finished
// layout carries its own copy of the metrics. y_ is the top of whatever is placed next.
class LayoutBuilder {
 public:
  LayoutBuilder(const ReceiptMetrics& metrics, const TextShaper& shaper)
      : m_(metrics), shaper_(shaper) {
    layout_.metrics = metrics;
  }

  void paragraph(const std::string& text, int size, bool bold, bool centred) {
    const TextFont font{size, bold};
    // wrap returns at least one line, so an empty text still produces a run and takes one line
    // height.
    for (std::string& line : shaper_.wrap(prepare(text), font, m_.content)) {
      layout_.items.push_back(TextRun{std::move(line), font, centred ? m_.width / 2 : m_.startX(),
                                      centred ? TextAlign::Center : m_.startAlign(), y_});
      y_ += lineHeight(size);
    }
  }

  // The label at the start edge, wrapped beside the value; the value at the end edge of the
  // label's last line.
  void row(const std::string& label, const std::string& value, int size, bool bold,
           int indent = 0) {
    const TextFont font{size, bold};
    const std::string shownValue = prepare(value);
    const int valueWidth = shaper_.width(shownValue, font);
    // With content 564, size 24, no indent and a value 100 dots wide, the label gets 440 dots.
    // Once the value is wider than about 314 dots, the 40 % minimum takes over and the label wraps
    // at 225.
    const double room =
        std::max(0.4 * m_.content, static_cast<double>(m_.content - valueWidth - size - indent));
    const std::vector<std::string> lines =
        shaper_.wrap(prepare(label), font, static_cast<int>(std::floor(room)));
    const int labelX = m_.rtl() ? m_.startX() - indent : m_.startX() + indent;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      layout_.items.push_back(TextRun{lines[i], font, labelX, m_.startAlign(), y_});
      if (i + 1 == lines.size()) {
        layout_.items.push_back(TextRun{shownValue, font, m_.endX(), m_.endAlign(), y_});
      }
      y_ += lineHeight(size);
    }
  }

  void separator() {
    layout_.items.push_back(
        DashedRule{y_ + nearestDot(0.35 * m_.base), 2, m_.margin, m_.width - m_.margin});
    // With base 24 the rule starts 8 dots down in a block 17 dots high.
    y_ += nearestDot(0.7 * m_.base);
  }

  void space(int height) { y_ += height; }

  void barcode(const std::string& data) {
    ModulePattern pattern = encodeCode128(data);
    // The length is kept because the pattern is moved into the item before its centring no longer
    // needs it.
    const int length = static_cast<int>(pattern.size());
    const int module = barcodeModule(length, m_);
    space(m_.base);
    const int height = nearestDot(2.4 * m_.base);
    // Bars that cannot fit the paper with their quiet zones would not scan: the number is
    // still printed below.
    if (module > 0) {
      layout_.items.push_back(BarsRun{
          std::move(pattern), nearestDot((m_.width - length * module) / 2.0), y_, module, height});
      y_ += height;
    }
    paragraph(data, nearestDot(0.85 * m_.base), false, true);
  }

  void qr(const std::string& data) {
    QrMatrix matrix = encodeQr(data);
    // About half the content width, in whole dots per module, 2 to 6.
    int module = std::clamp(static_cast<int>(0.5 * m_.content / matrix.size), 2, 6);
    // The minimum of 2 can be too wide for narrow paper: a 177-module code on 300 dots of content
    // would need 354, so it drops to 1 dot per module.
    if (matrix.size * module > m_.content) module = m_.content / matrix.size;
    // Returning before the space is added means a code that cannot fit leaves no gap.
    if (module < 1) return;
    space(m_.base);
    const int side = matrix.size * module;
    layout_.items.push_back(
        QrRun{std::move(matrix), nearestDot((m_.width - side) / 2.0), y_, module});
    y_ += side;
  }

  ReceiptLayout finish() && {
    layout_.height = y_;
    return std::move(layout_);
  }

 private:
  // Numbers are protected wherever they may be laid out right to left: every text of an Arabic
  // receipt, and an Arabic product name on a French one.
  std::string prepare(const std::string& text) const {
    std::string shown = printableText(text);
    return m_.rtl() || hasRightToLeftLetters(shown) ? protectNumbers(shown) : shown;
  }

  const ReceiptMetrics& m_;
  const TextShaper& shaper_;
  ReceiptLayout layout_;
  int y_ = 0;
};

bool present(const std::optional<std::string>& text) {
  return text && !text->empty();
}

}  // namespace

int barcodeModule(int patternLength, const ReceiptMetrics& metrics) {
  // At 384 dots the content is 376. A 110-module pattern first gets floor(338.4 / 110) = 3, but
  // with its quiet zones it would need 130 × 3 = 390 dots, so the 2-dot test decides: 260 dots
  // fit.
  const int wanted =
      std::max(2, std::min(3, static_cast<int>(std::floor(0.9 * metrics.content / patternLength))));
  const int fullWidth = patternLength + 2 * kCode128QuietModules;
  if (fullWidth * wanted <= metrics.width) return wanted;
  if (fullWidth * 2 <= metrics.width) return 2;
  return fullWidth <= metrics.width ? 1 : 0;
}

// The direction comes from the metrics, not from receipt.direction, so the caller has to build
// metrics and shaper for the receipt's own direction.
ReceiptLayout layoutReceipt(const RasterReceipt& receipt, const ReceiptMetrics& metrics,
                            const TextShaper& shaper) {
  const int b = metrics.base;
  LayoutBuilder out(metrics, shaper);

  out.paragraph(receipt.businessName, nearestDot(1.5 * b), true, true);
  for (const auto& line : receipt.headerLines) out.paragraph(line, b, false, true);

  out.separator();
  if (receipt.isReprint) out.paragraph(kReprintMarker, b, true, true);
  if (receipt.title) out.paragraph(*receipt.title, nearestDot(1.15 * b), true, true);
  for (const auto& pair : receipt.meta) out.row(pair.label, pair.value, b, false);

  out.separator();
  for (const auto& item : receipt.items) {
    out.paragraph(item.name, b, true, false);
    out.row(item.detail, item.total, b, false, b);
    if (item.note) out.paragraph(*item.note, nearestDot(0.9 * b), false, false);
  }

  out.separator();
  for (const auto& total : receipt.totals) {
    out.row(total.label, total.value, total.emphasis ? nearestDot(1.4 * b) : b, total.emphasis);
  }

  if (!receipt.payments.empty()) {
    out.separator();
    for (const auto& pair : receipt.payments) out.row(pair.label, pair.value, b, false);
  }

  if (!receipt.footer.empty()) {
    out.space(b);
    for (const auto& line : receipt.footer) out.paragraph(line, b, false, true);
  }

  if (present(receipt.barcodeData)) out.barcode(*receipt.barcodeData);
  if (present(receipt.qrData)) out.qr(*receipt.qrData);
  out.space(b);
  return std::move(out).finish();
}

}  // namespace quorvel
