// ReceiptDocument: a receipt described once, independently of the printer, as labelled lines
// already formatted in the receipt's language; ESC/POS text, raster and HTML are drawn from it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/enum_names.hpp"
#include "core/record_fields.hpp"
#include "hardware/raster/text_direction.hpp"

namespace quorvel {

// Report: a slip of figures (the day's closing), not a customer's document; RegisterClosing:
// the X/Z slip of one register session.
enum class ReceiptKind { Sale, Return, Test, Report, RegisterClosing };

template <>
struct EnumNames<ReceiptKind> {
  static constexpr std::string_view kName = "ReceiptKind";
  static constexpr std::array<std::pair<ReceiptKind, std::string_view>, 5> kValues = {{
      {ReceiptKind::Sale, "SALE"},
      {ReceiptKind::Return, "RETURN"},
      {ReceiptKind::Test, "TEST"},
      {ReceiptKind::Report, "REPORT"},
      {ReceiptKind::RegisterClosing, "REGISTER_CLOSING"},
  }};
};

struct ReceiptHeader {
  static constexpr std::string_view kName = "ReceiptHeader";
  std::string businessName;
  std::vector<std::string> lines;

  bool operator==(const ReceiptHeader&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("businessName", &ReceiptHeader::businessName),
                      field("lines", &ReceiptHeader::lines)};
  }
};

// A labelled fact (meta and payment lines).
struct ReceiptPair {
  static constexpr std::string_view kName = "ReceiptPair";
  std::string label;
  std::string value;

  bool operator==(const ReceiptPair&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("label", &ReceiptPair::label), field("value", &ReceiptPair::value)};
  }
};

// A line of the totals block; emphasis marks the grand total, printed larger.
struct ReceiptTotal {
  static constexpr std::string_view kName = "ReceiptTotal";
  std::string label;
  std::string value;
  bool emphasis = false;

  bool operator==(const ReceiptTotal&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("label", &ReceiptTotal::label), field("value", &ReceiptTotal::value),
                      field("emphasis", &ReceiptTotal::emphasis)};
  }
};

struct ReceiptItem {
  static constexpr std::string_view kName = "ReceiptItem";
  std::string name;
  std::string detail;
  std::string total;
  std::optional<std::string> note;

  bool operator==(const ReceiptItem&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("name", &ReceiptItem::name), field("detail", &ReceiptItem::detail),
                      field("total", &ReceiptItem::total), field("note", &ReceiptItem::note)};
  }
};

// Empty title, barcodeData or qrData means there is none to print.
struct ReceiptDocument {
  static constexpr std::string_view kName = "ReceiptDocument";
  ReceiptKind kind = ReceiptKind::Sale;
  TextDirection direction = TextDirection::Ltr;
  ReceiptHeader header;
  std::string title;
  std::vector<ReceiptPair> meta;
  std::vector<ReceiptItem> items;
  std::vector<ReceiptTotal> totals;
  std::vector<ReceiptPair> payments;
  std::vector<std::string> footer;
  std::string barcodeData;
  std::string qrData;
  bool isReprint = false;

  bool operator==(const ReceiptDocument&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("kind", &ReceiptDocument::kind),
                      field("direction", &ReceiptDocument::direction),
                      field("header", &ReceiptDocument::header),
                      field("title", &ReceiptDocument::title),
                      field("meta", &ReceiptDocument::meta),
                      field("items", &ReceiptDocument::items),
                      field("totals", &ReceiptDocument::totals),
                      field("payments", &ReceiptDocument::payments),
                      field("footer", &ReceiptDocument::footer),
                      field("barcodeData", &ReceiptDocument::barcodeData),
                      field("qrData", &ReceiptDocument::qrData),
                      field("isReprint", &ReceiptDocument::isReprint)};
  }
};

// Calls f(text) for every text of the document that prints as text: business name, header
// lines, title, labels and values of meta, totals and payments, item names, details, totals
// and notes, footer lines.
template <typename F>
void forEachReceiptText(const ReceiptDocument& d, F&& f) {
  f(d.header.businessName);
  for (const auto& l : d.header.lines) f(l);
  f(d.title);
  for (const auto& p : d.meta) f(p.label), f(p.value);
  for (const auto& t : d.totals) f(t.label), f(t.value);
  for (const auto& p : d.payments) f(p.label), f(p.value);
  for (const auto& i : d.items) {
    f(i.name), f(i.detail), f(i.total);
    if (i.note) f(*i.note);
  }
  for (const auto& l : d.footer) f(l);
}

}  // namespace quorvel
