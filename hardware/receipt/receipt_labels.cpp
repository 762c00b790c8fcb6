/*
 * Holds one constant table of wording per receipt language and picks from it by language. A caller
 * takes a table from receiptLabels, passes it to receiptUnit for the unit after a quantity, and
 * asks receiptLocale separately for the locale that formats numbers and dates. The tables are
 * compile-time constants viewing string literals, so the references and views handed out stay
 * valid for the whole run.
 */
#include "hardware/receipt/receipt_labels.hpp"

#include <stdexcept>

namespace quorvel {

namespace {

// Designated initializers must follow the member order of ReceiptLabels. A member left out
// compiles as an empty view and would print as a blank label, so a new label has to be added to
// all three tables.
constexpr ReceiptLabels kFrench{
    .receipt = "TICKET DE CAISSE",
    .returnReceipt = "TICKET DE RETOUR",
    .date = "Date",
    .cashier = "Caissier",
    .till = "Caisse",
    .subtotal = "Sous-total",
    .discount = "Remise",
    .tax = "dont TVA",
    .total = "TOTAL",
    .cash = "Espèces",
    .card = "Carte",
    .credit = "À crédit",
    .customer = "Client",
    .loyaltyPoints = "Points fidélité",
    .loyaltyBalance = "solde",
    .tendered = "Reçu",
    .change = "Rendu",
    .refund = "Remboursement",
    .originalReceipt = "Ticket d’origine",
    .reason = "Motif",
    .taxId = "NIF",
    .tradeRegister = "RC",
    .thanks = "Merci de votre visite !",
    .vatRate = "TVA",
    .kilogram = "kg",
    .litre = "L",
    .metre = "m",
};

constexpr ReceiptLabels kEnglish{
    .receipt = "SALES RECEIPT",
    .returnReceipt = "RETURN RECEIPT",
    .date = "Date",
    .cashier = "Cashier",
    .till = "Till",
    .subtotal = "Subtotal",
    .discount = "Discount",
    .tax = "incl. VAT",
    .total = "TOTAL",
    .cash = "Cash",
    .card = "Card",
    .credit = "On account",
    .customer = "Customer",
    .loyaltyPoints = "Loyalty points",
    .loyaltyBalance = "balance",
    .tendered = "Tendered",
    .change = "Change",
    .refund = "Refund",
    .originalReceipt = "Original receipt",
    .reason = "Reason",
    .taxId = "Tax ID",
    .tradeRegister = "Trade reg.",
    .thanks = "Thank you for your visit!",
    .vatRate = "VAT",
    .kilogram = "kg",
    .litre = "L",
    .metre = "m",
};

// The text is stored in reading order; right-to-left layout is carried by the document's
// direction, not by these strings.
constexpr ReceiptLabels kArabic{
    .receipt = "وصل البيع",
    .returnReceipt = "وصل الإرجاع",
    .date = "التاريخ",
    .cashier = "أمين الصندوق",
    .till = "الصندوق",
    .subtotal = "المجموع الفرعي",
    .discount = "تخفيض",
    .tax = "منها الرسم على القيمة المضافة",
    .total = "المجموع",
    .cash = "نقدًا",
    .card = "بطاقة",
    .credit = "بالدين",
    .customer = "الزبون",
    .loyaltyPoints = "نقاط الوفاء",
    .loyaltyBalance = "الرصيد",
    .tendered = "المبلغ المستلم",
    .change = "الباقي",
    .refund = "المبلغ المسترد",
    .originalReceipt = "الوصل الأصلي",
    .reason = "السبب",
    .taxId = "رقم التعريف الجبائي",
    .tradeRegister = "السجل التجاري",
    .thanks = "شكرًا لزيارتكم!",
    .vatRate = "ر.ق.م",
    .kilogram = "كغ",
    .litre = "ل",
    .metre = "م",
};

}  // namespace

// The switch has no default, which lets compilers warn when a new language is not handled. The
// throw catches values cast from outside the enum.
const ReceiptLabels& receiptLabels(ReceiptLanguage language) {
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

// The match is exact and case-sensitive: "KG" gives the kilogram label, while "kg" or "PCS" gives
// an empty view.
std::string_view receiptUnit(const ReceiptLabels& labels, std::string_view unit) {
  if (unit == "KG") return labels.kilogram;
  if (unit == "L") return labels.litre;
  if (unit == "M") return labels.metre;
  return {};
}

// The region matters as well as the language: en-GB puts the day first, as in 15/12/2025.
std::string_view receiptLocale(ReceiptLanguage language) {
  switch (language) {
    case ReceiptLanguage::Fr:
      return "fr-DZ";
    case ReceiptLanguage::En:
      return "en-GB";
    case ReceiptLanguage::Ar:
      return "ar-DZ";
  }
  throw std::invalid_argument("unknown receipt language");
}

}  // namespace quorvel
