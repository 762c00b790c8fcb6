/*
 * Turns the facts of a sale or a return into a document of labelled text rows. Both builders
 * follow one path: labels and locale from the language, the shared receiptHeader, then meta rows,
 * items, totals, payments and the barcode. Amounts arrive already computed; the arithmetic on them
 * is limited to adding a line's discount back and summing tax per rate. Nothing is stored between
 * calls, so each document depends only on its arguments.
 */
#include "hardware/receipt/receipt_builders.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/date_format.hpp"
#include "core/money_format.hpp"

namespace quorvel {

namespace {

// "-" before an amount, appended rather than "-" + text (GCC 12 misreads that inlined insert
// as an overlapping copy).
std::string negative(const std::string& amount) {
  std::string out(1, '-');
  out += amount;
  return out;
}

// An optional that is set but empty counts as absent, so a blank field adds no empty line to the
// header.
bool present(const std::optional<std::string>& text) {
  return text && !text->empty();
}

TextDirection directionOf(ReceiptLanguage language) {
  return language == ReceiptLanguage::Ar ? TextDirection::Rtl : TextDirection::Ltr;
}

std::string labelled(std::string_view label, std::string_view value) {
  return std::string(label) + ": " + std::string(value);
}

// A quantity with its unit for measured products ("0,5 kg"), bare for pieces.
std::string quantityText(Qty quantity, std::string_view unit, const ReceiptLabels& l,
                         std::string_view locale) {
  std::string text = formatQty(quantity, locale);
  const std::string_view printed = receiptUnit(l, unit);
  if (!printed.empty()) text += " " + std::string(printed);
  return text;
}

// A tax rate in basis points as a percentage ("19 %", "2,5 %").
std::string rateText(std::int64_t rateBp, std::string_view locale) {
  // Basis points are hundredths of a percent and formatQty works in thousandths, hence the factor
  // 10: 250 becomes 2500, which reads as 2.5.
  return formatQty(rateBp * 10, locale) + " %";
}

// The tax of the receipt's lines per rate, in order of first appearance; rates without tax
// are left out.
std::vector<std::pair<std::int64_t, Money>> taxByRate(const std::vector<SaleReceiptLine>& lines) {
  std::vector<std::pair<std::int64_t, Money>> rates;
  for (const SaleReceiptLine& line : lines) {
    if (line.tax == 0) continue;
    // A linear search keeps the order of first appearance, which a sorted map would lose. Lines
    // taxed 190 at 1900, 90 at 900 and 38 at 1900 give (1900, 228), then (900, 90).
    auto it = std::find_if(rates.begin(), rates.end(),
                           [&](const auto& r) { return r.first == line.vatRateBp; });
    if (it == rates.end()) {
      rates.emplace_back(line.vatRateBp, line.tax);
    } else {
      it->second += line.tax;
    }
  }
  return rates;
}

std::string points(std::int64_t n) {
  // Zero prints as "+0"; a negative number already has its minus from to_string.
  return (n >= 0 ? "+" : "") + std::to_string(n);
}

}  // namespace

ReceiptHeader receiptHeader(const ReceiptBusiness& b, ReceiptLanguage language) {
  const ReceiptLabels& l = receiptLabels(language);
  ReceiptHeader header;
  // The customer knows the shop by its trading name; the legal name follows as a plain line
  // (set large, a long legal name would break over two lines above the trading name).
  header.businessName = b.name.empty() && present(b.legalName) ? *b.legalName : b.name;
  // Compared with the heading chosen above, not with b.name: a legal name standing in for a
  // missing trading name is not printed twice.
  if (present(b.legalName) && *b.legalName != header.businessName) {
    header.lines.push_back(*b.legalName);
  }
  if (!b.storeName.empty() && b.storeName != b.name) header.lines.push_back(b.storeName);
  if (present(b.storeAddress)) header.lines.push_back(*b.storeAddress);
  if (present(b.storePhone)) header.lines.push_back(*b.storePhone);
  if (present(b.taxId)) header.lines.push_back(labelled(l.taxId, *b.taxId));
  if (present(b.tradeRegister)) header.lines.push_back(labelled(l.tradeRegister, *b.tradeRegister));
  if (present(b.receiptHeader)) header.lines.push_back(*b.receiptHeader);
  return header;
}

ReceiptDocument saleReceiptDocument(const SaleReceiptInput& s, ReceiptLanguage language,
                                    Reprint reprint) {
  const ReceiptLabels& l = receiptLabels(language);
  const std::string_view locale = receiptLocale(language);
  const auto amount = [&](Money m) { return formatAmount(m, s.currency, locale); };
  const auto label = [](std::string_view text) { return std::string(text); };

  ReceiptDocument d;
  d.kind = ReceiptKind::Sale;
  d.direction = directionOf(language);
  d.header = receiptHeader(s.business, language);
  d.title = l.receipt;

  d.meta.push_back({std::string(kNumberLabel), s.receiptNumber});
  d.meta.push_back({label(l.date), formatShortDateTime(s.createdAt, s.business.timeZone, locale)});
  d.meta.push_back({label(l.cashier), s.cashierName});
  d.meta.push_back({label(l.till), s.business.deviceCode});
  if (s.customerName) d.meta.push_back({label(l.customer), *s.customerName});

  // Each line prints its amount before discounts and, under it, the discount once: the lines
  // then add up to the subtotal, and the subtotal less the discount to the total.
  for (const SaleReceiptLine& line : s.lines) {
    // Two pieces at 50.00 with 10.00 off have a line total of 90.00: the item shows 90.00 + 10.00
    // = 100.00, and the note takes the 10.00 off again.
    ReceiptItem item{
        line.productName,
        quantityText(line.quantity, line.unit, l, locale) + " x " + amount(line.unitPrice),
        amount(line.total + line.discount), std::nullopt};
    if (line.discount > 0) {
      const std::string source =
          present(line.promotionName) ? *line.promotionName : std::string(l.discount);
      item.note = source + " -" + amount(line.discount);
    }
    d.items.push_back(std::move(item));
  }

  if (s.discount > 0) {
    d.totals.push_back({label(l.subtotal), amount(s.subtotal), false});
    d.totals.push_back({label(l.discount), negative(amount(s.discount)), false});
  }
  // With more than one rate on the receipt the tax is given per rate, as the tax office reads it.
  const auto rates = taxByRate(s.lines);
  // With no taxed rate or just one, the receipt's own s.tax is printed. With two or more, the rows
  // are sums of the line taxes and s.tax is not used.
  const auto taxLines = [&](std::string_view taxLabel) {
    if (rates.size() > 1) {
      for (const auto& [rate, tax] : rates) {
        d.totals.push_back(
            {std::string(taxLabel) + " " + rateText(rate, locale), amount(tax), false});
      }
    } else {
      d.totals.push_back({label(taxLabel), amount(s.tax), false});
    }
  };
  // Tax added on top comes before the total it leads up to, even when it is zero. Tax already
  // inside the prices follows the total as information and is left out when zero.
  if (!s.pricesIncludeTax) taxLines(l.vatRate);
  d.totals.push_back({label(l.total), amount(s.total) + " " + s.currency, true});
  if (s.pricesIncludeTax && s.tax > 0) taxLines(l.tax);

  // A sale may have several payments, listed in the order given. Cash shows what was tendered and
  // the change, not p.amount. The switch has no default, so a method added to the enum prints no
  // row until it gets a case here.
  for (const Payment& p : s.payments) {
    switch (p.method) {
      case PaymentMethod::Cash:
        d.payments.push_back({std::string(l.cash) + " - " + label(l.tendered), amount(p.tendered)});
        d.payments.push_back({label(l.change), amount(p.change)});
        break;
      case PaymentMethod::Card:
        d.payments.push_back({label(l.card), amount(p.amount)});
        break;
      case PaymentMethod::Credit:
        d.payments.push_back({label(l.credit), amount(p.amount)});
        break;
    }
  }
  // Needs both a customer name and loyalty data. With netPoints 12 and balance 340 the value reads
  // "+12 (", the balance label, then "340)".
  if (s.customerName && s.loyalty) {
    d.payments.push_back({label(l.loyaltyPoints), points(s.loyalty->netPoints) + " (" +
                                                      label(l.loyaltyBalance) + " " +
                                                      std::to_string(s.loyalty->balance) + ")"});
  }

  d.footer.push_back(present(s.business.receiptFooter) ? *s.business.receiptFooter
                                                       : label(l.thanks));
  // The same number as in the first meta row, so the scanned code and the printed text agree.
  d.barcodeData = s.receiptNumber;
  d.isReprint = reprint == Reprint::Yes;
  return d;
}

ReceiptDocument returnReceiptDocument(const ReturnReceiptInput& r, ReceiptLanguage language,
                                      Reprint reprint) {
  const ReceiptLabels& l = receiptLabels(language);
  const std::string_view locale = receiptLocale(language);
  const auto amount = [&](Money m) { return formatAmount(m, r.currency, locale); };

  ReceiptDocument d;
  d.kind = ReceiptKind::Return;
  d.direction = directionOf(language);
  d.header = receiptHeader(r.business, language);
  d.title = l.returnReceipt;

  d.meta.push_back({std::string(kNumberLabel), r.returnNumber});
  d.meta.push_back(
      {std::string(l.date), formatShortDateTime(r.createdAt, r.business.timeZone, locale)});
  d.meta.push_back({std::string(l.originalReceipt), r.originalReceiptNumber});
  d.meta.push_back({std::string(l.reason), r.reason});

  for (const ReturnReceiptLine& line : r.lines) {
    // A returned line shows its quantity without a unit price, and its refund with a minus. The
    // total and payment rows below give the refunded sum without one.
    d.items.push_back({line.productName,
                       quantityText(line.quantity, line.unit, l, locale),
                       negative(amount(line.refund)),
                       {}});
  }
  d.totals.push_back({std::string(l.refund), amount(r.totalRefund) + " " + r.currency, true});

  // Whatever is neither cash nor card takes the credit label, so a new payment method needs its
  // own test here.
  std::string_view method = r.refundMethod == PaymentMethod::Cash   ? l.cash
                            : r.refundMethod == PaymentMethod::Card ? l.card
                                                                    : l.credit;
  d.payments.push_back({std::string(method), amount(r.totalRefund)});
  d.barcodeData = r.returnNumber;
  d.isReprint = reprint == Reprint::Yes;
  return d;
}

}  // namespace quorvel
