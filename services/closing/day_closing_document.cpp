/*
 * Lays out a finished daily closing as a printable slip and computes no figures of its own. The
 * language picks one wording table for the slip's own labels and one from the receipts for tender
 * names, plus a locale for numbers and dates. The figures then fill the document's sections in
 * turn: counts in the meta block, VAT rates and cashiers as items, money totals, then tenders,
 * refunds and drawers as payment lines. Amounts arrive with refunds and discounts as positive
 * numbers, and the minus sign is added here as text.
 */
#include "services/closing/day_closing_document.hpp"

#include <string>
#include <string_view>

#include "core/date_format.hpp"
#include "core/money_format.hpp"
#include "hardware/receipt/receipt_builders.hpp"

namespace quorvel {
namespace {

// The slip's own wording; tender names come from the receipts' labels.
struct ClosingLabels {
  // The three tables below fill these fields by position, and all of them have the same type, so
  // two swapped entries still compile. A field added here needs its text at the same place in each
  // table. The views point at string literals; text built at run time would have to outlive them.
  std::string_view title;
  std::string_view day;
  std::string_view printedAt;
  std::string_view till;
  std::string_view sales;
  std::string_view returns;
  std::string_view net;
  std::string_view discounts;
  std::string_view vat;
  std::string_view base;
  std::string_view refundOf;
  std::string_view expectedCash;
  std::string_view countedCash;
  std::string_view difference;
  std::string_view stillOpen;
  std::string_view nothing;
};

constexpr ClosingLabels kFrench{"CLÔTURE DE LA JOURNÉE",
                                "Journée",
                                "Imprimé le",
                                "Caisse",
                                "Ventes",
                                "Retours",
                                "NET ENCAISSÉ",
                                "Remises accordées",
                                "TVA",
                                "Base HT",
                                "Remboursé",
                                "Espèces attendues",
                                "Espèces comptées",
                                "Écart",
                                "ouverte",
                                "Aucune vente ce jour."};
constexpr ClosingLabels kEnglish{
    "END OF DAY REPORT", "Day",           "Printed",         "Till",       "Sales",
    "Returns",           "NET TAKINGS",   "Discounts given", "VAT",        "Net of VAT",
    "Refunded",          "Expected cash", "Counted cash",    "Difference", "open",
    "No sales this day."};
constexpr ClosingLabels kArabic{"إقفال اليوم",   "اليوم",
                                "طُبع في",        "الصندوق",
                                "المبيعات",      "المرتجعات",
                                "الصافي المحصل", "التخفيضات الممنوحة",
                                "ر.ق.م",         "المبلغ دون الرسم",
                                "مسترد",         "النقد المتوقع",
                                "النقد المعدود", "الفرق",
                                "مفتوح",         "لا مبيعات في هذا اليوم."};

// French is both the Fr case and the fallback for a value outside the enum, so a reference to a
// table is returned on every path.
const ClosingLabels& closingLabels(ReceiptLanguage language) {
  switch (language) {
    case ReceiptLanguage::En:
      return kEnglish;
    case ReceiptLanguage::Ar:
      return kArabic;
    case ReceiptLanguage::Fr:
      break;
  }
  return kFrench;
}

std::string text(std::string_view s) {
  return std::string(s);
}

// Takes an already formatted amount without a sign; a negative one would come out with two.
std::string negative(const std::string& amount) {
  std::string out(1, '-');
  out += amount;
  return out;
}

// "2027-01-31" as the three receipt locales write a short date: "31/01/2027".
std::string shortDay(std::string_view day) {
  // Cuts by fixed positions, so the day must be in the YYYY-MM-DD form; a text shorter than eight
  // characters makes substr throw.
  std::string out(day.substr(8, 2));
  out += '/';
  out += day.substr(5, 2);
  out += '/';
  out += day.substr(0, 4);
  return out;
}

}  // namespace

ReceiptDocument dayClosingDocument(const DayClosing& c, const ReceiptBusiness& business,
                                   ReceiptLanguage language, Instant printedAt) {
  const ClosingLabels& l = closingLabels(language);
  const ReceiptLabels& r = receiptLabels(language);
  const std::string_view locale = receiptLocale(language);
  // Formats without the currency code, which is appended only on the net line.
  const auto amount = [&](Money m) { return formatAmount(m, c.currency, locale); };
  const auto method = [&](PaymentMethod m) {
    switch (m) {
      case PaymentMethod::Card:
        return text(r.card);
      case PaymentMethod::Credit:
        return text(r.credit);
      case PaymentMethod::Cash:
        break;
    }
    return text(r.cash);
  };
  // 1900 basis points: "19 %"; 950: "9,5 %" (a rate in hundredths of a percent as thousandths
  // of a hundred).
  const auto rate = [&](std::int64_t bp) { return formatQty(bp * 10, locale) + " %"; };

  ReceiptDocument d;
  d.kind = ReceiptKind::Report;
  d.direction = language == ReceiptLanguage::Ar ? TextDirection::Rtl : TextDirection::Ltr;
  d.header = receiptHeader(business, language);
  d.title = text(l.title);
  d.meta = {{text(l.day), shortDay(c.day)},
            {text(l.printedAt), formatShortDateTime(printedAt, business.timeZone, locale)},
            {text(l.till), business.deviceCode},
            {text(l.sales), std::to_string(c.sales)},
            {text(l.returns), std::to_string(c.returns)}};

  // VAT goes in as items: the right-hand amount is the tax, and the base stands in the detail
  // text. Both are already net of refunds, so a day that refunds more than it sells at a rate
  // shows negative figures.
  for (const ClosingVatRate& v : c.vatRates) {
    d.items.push_back({text(l.vat) + " " + rate(v.vatRateBp), text(l.base) + " " + amount(v.base),
                       amount(v.tax), std::nullopt});
  }
  for (const ClosingCashier& p : c.cashiers) {
    // The detail holds counts and the amount holds takings before refunds. Someone with 12 sales
    // and 1 return gets both counts, and the refunded money goes in the note below.
    std::string detail = text(l.sales) + " " + std::to_string(p.sales);
    if (p.returns > 0) detail += " · " + text(l.returns) + " " + std::to_string(p.returns);
    std::optional<std::string> note;
    if (p.refunds > 0) note = text(l.refundOf) + " " + negative(amount(p.refunds));
    d.items.push_back({p.name, detail, amount(p.takings), note});
  }

  d.totals.push_back({text(l.sales), amount(c.takings), false});
  if (c.discounts > 0)
    d.totals.push_back({text(l.discounts), negative(amount(c.discounts)), false});
  if (c.refunds > 0) d.totals.push_back({text(l.returns), negative(amount(c.refunds)), false});
  // The only total with its flag set. It equals the sales line less the returns line; discounts
  // are shown for information and are not subtracted again.
  d.totals.push_back({text(l.net), amount(c.net) + " " + c.currency, true});
  d.totals.push_back({text(l.vat), amount(c.tax), false});

  for (const ClosingTender& t : c.tenders)
    d.payments.push_back({method(t.method), amount(t.amount)});
  for (const ClosingTender& t : c.refundMethods) {
    d.payments.push_back({text(l.refundOf) + " " + method(t.method), negative(amount(t.amount))});
  }
  for (const ClosingDrawer& drawer : c.drawers) {
    const std::string till = text(l.till) + " " + drawer.deviceCode;
    // A missing count is what marks a drawer as still open. It gets a single line with the cash
    // expected so far, since there is no count to compare it with.
    if (!drawer.counted) {
      d.payments.push_back(
          {till + " (" + text(l.stillOpen) + ") " + text(l.expectedCash), amount(drawer.expected)});
      continue;
    }
    d.payments.push_back({till + " " + text(l.expectedCash), amount(drawer.expected)});
    d.payments.push_back({till + " " + text(l.countedCash), amount(*drawer.counted)});
    d.payments.push_back({till + " " + text(l.difference), amount(drawer.difference.value_or(0))});
  }
  // Needs both counts to be zero, so a day with returns only does not get this line. Drawer lines
  // may still be printed above it.
  if (c.sales == 0 && c.returns == 0) d.footer.push_back(text(l.nothing));
  return d;
}

}  // namespace quorvel
