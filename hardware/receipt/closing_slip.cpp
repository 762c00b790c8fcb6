/*
 * Builds the document of an X or Z slip from figures the caller has already worked out: it chooses
 * labels and formats amounts, and adds up nothing itself. The language picks one of three constant
 * label tables, the locale and the text direction. closingSlipDocument then fills the header, meta
 * rows, totals and payments, and the order of the pushes is the order of the rows in the document.
 * Optional input fields decide the title and which rows appear.
 */
#include "hardware/receipt/closing_slip.hpp"

#include <stdexcept>
#include <string_view>

#include "core/date_format.hpp"
#include "core/money_format.hpp"
#include "hardware/receipt/receipt_builders.hpp"

namespace quorvel {
namespace {

// Holds views of string literals, which live as long as the program. The tables below name their
// fields and must keep this declaration order; a label left out of a table would be an empty view
// and its row would carry no label.
struct ClosingLabels {
  std::string_view titleX;
  std::string_view titleZ;
  std::string_view till;
  std::string_view openedAt;
  std::string_view closedAt;
  std::string_view openedBy;
  std::string_view closedBy;
  std::string_view sales;
  std::string_view salesTotal;
  std::string_view cash;
  std::string_view card;
  std::string_view credit;
  std::string_view returns;
  std::string_view opening;
  std::string_view cashSales;
  std::string_view cashIn;
  std::string_view cashOut;
  std::string_view refunds;
  std::string_view expected;
  std::string_view counted;
  std::string_view difference;
};

constexpr ClosingLabels kFrench{
    .titleX = "ÉTAT DE CAISSE (X)",
    .titleZ = "CLÔTURE DE CAISSE (Z)",
    .till = "Caisse",
    .openedAt = "Ouverte le",
    .closedAt = "Clôturée le",
    .openedBy = "Ouverte par",
    .closedBy = "Clôturée par",
    .sales = "Ventes",
    .salesTotal = "Total des ventes",
    .cash = "Espèces",
    .card = "Carte",
    .credit = "À crédit",
    .returns = "Retours",
    .opening = "Fond de caisse",
    .cashSales = "Ventes en espèces",
    .cashIn = "Entrées d’espèces",
    .cashOut = "Sorties d’espèces",
    .refunds = "Remboursements",
    .expected = "Espèces attendues",
    .counted = "Espèces comptées",
    .difference = "Écart",
};

constexpr ClosingLabels kEnglish{
    .titleX = "REGISTER READING (X)",
    .titleZ = "REGISTER CLOSING (Z)",
    .till = "Till",
    .openedAt = "Opened",
    .closedAt = "Closed",
    .openedBy = "Opened by",
    .closedBy = "Closed by",
    .sales = "Sales",
    .salesTotal = "Sales total",
    .cash = "Cash",
    .card = "Card",
    .credit = "On account",
    .returns = "Returns",
    .opening = "Opening float",
    .cashSales = "Cash sales",
    .cashIn = "Cash in",
    .cashOut = "Cash out",
    .refunds = "Refunds",
    .expected = "Expected cash",
    .counted = "Counted cash",
    .difference = "Difference",
};

constexpr ClosingLabels kArabic{
    .titleX = "حالة الصندوق (X)",
    .titleZ = "إقفال الصندوق (Z)",
    .till = "الصندوق",
    .openedAt = "فُتح في",
    .closedAt = "أُقفل في",
    .openedBy = "فتحه",
    .closedBy = "أقفله",
    .sales = "المبيعات",
    .salesTotal = "مجموع المبيعات",
    .cash = "نقدًا",
    .card = "بطاقة",
    .credit = "بالدين",
    .returns = "المرتجعات",
    .opening = "رصيد الافتتاح",
    .cashSales = "مبيعات نقدية",
    .cashIn = "إدخال نقود",
    .cashOut = "إخراج نقود",
    .refunds = "المبالغ المستردة",
    .expected = "النقد المتوقع",
    .counted = "النقد المعدود",
    .difference = "الفرق",
};

// Returns a reference to a constant, so the caller may keep it. The throw is reached only by a
// value that matches no case, such as a language added to the enum but not here.
const ClosingLabels& closingLabels(ReceiptLanguage language) {
  switch (language) {
    case ReceiptLanguage::Fr:
      return kFrench;
    case ReceiptLanguage::En:
      return kEnglish;
    case ReceiptLanguage::Ar:
      return kArabic;
  }
  throw std::invalid_argument("unknown receipt language");
}

std::string minus(const std::string& amount) {
  std::string out(1, '-');
  out += amount;
  return out;
}

}  // namespace

ReceiptDocument closingSlipDocument(const ClosingSlipInput& s, ReceiptLanguage language) {
  const ClosingLabels& l = closingLabels(language);
  const std::string_view locale = receiptLocale(language);
  // The money rows all go through this, so they share one currency and one locale. It captures by
  // reference and must not outlive the call.
  const auto amount = [&](Money m) { return formatAmount(m, s.currency, locale); };
  const auto when = [&](Instant at) {
    return formatShortDateTime(at, s.business.timeZone, locale);
  };
  const auto text = [](std::string_view t) { return std::string(t); };
  // Money that left: with a minus sign, unless there was none.
  const auto out = [&](Money m) { return m > 0 ? minus(amount(m)) : amount(0); };

  ReceiptDocument d;
  d.kind = ReceiptKind::RegisterClosing;
  d.direction = language == ReceiptLanguage::Ar ? TextDirection::Rtl : TextDirection::Ltr;
  d.header = receiptHeader(s.business, language);
  // The closing time alone tells Z from X; closedBy, counted and difference have no say in the
  // title.
  d.title = text(s.closedAt ? l.titleZ : l.titleX);

  d.meta.push_back({text(l.till), s.deviceCode});
  d.meta.push_back({text(l.openedAt), when(s.openedAt)});
  d.meta.push_back({text(l.openedBy), s.openedBy});
  // Tested apart from closedBy, so a closing without a named person still shows its time.
  if (s.closedAt) d.meta.push_back({text(l.closedAt), when(*s.closedAt)});
  if (s.closedBy) d.meta.push_back({text(l.closedBy), *s.closedBy});

  // The day's takings, by tender; returns are shown beside them, not netted.
  d.totals.push_back({text(l.sales), std::to_string(s.salesCount), false});
  // The one amount printed with its currency code, and the one emphasised row.
  d.totals.push_back({text(l.salesTotal), amount(s.salesTotal) + " " + s.currency, true});
  d.totals.push_back({text(l.cash), amount(s.cashTaken), false});
  d.totals.push_back({text(l.card), amount(s.cardTotal), false});
  d.totals.push_back({text(l.credit), amount(s.creditTotal), false});
  d.totals.push_back(
      {text(l.returns) + " (" + std::to_string(s.returnsCount) + ")", out(s.returnsTotal), false});

  // The drawer, in the order it is counted.
  d.payments.push_back({text(l.opening), amount(s.opening)});
  // Comes from its own input field, not from cashTaken above; the two are neither compared nor
  // derived here.
  d.payments.push_back({text(l.cashSales), amount(s.cashSales)});
  d.payments.push_back({text(l.cashIn), amount(s.cashIn)});
  d.payments.push_back({text(l.cashOut), out(s.cashOut)});
  d.payments.push_back({text(l.refunds), out(s.refunds)});
  // Printed as given, not summed from the rows above it.
  d.payments.push_back({text(l.expected), amount(s.expected)});
  if (s.counted) d.payments.push_back({text(l.counted), amount(*s.counted)});
  if (s.difference) {
    const Money diff = *s.difference;
    // A positive difference gets a plus in front; zero and negative values go out just as amount
    // gives them.
    d.payments.push_back({text(l.difference), (diff > 0 ? "+" : "") + amount(diff)});
  }
  return d;
}

}  // namespace quorvel
