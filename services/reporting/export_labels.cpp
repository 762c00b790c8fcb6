/*
 * Holds the wording of the exported workbooks in one table and looks it up by key and language,
 * and also maps each language to the locale its dates are written in. Both functions return views
 * of string literals, so a caller may keep the result without copying it. A key or language that
 * cannot be resolved ends in an exception and not in an empty text.
 */
#include "services/reporting/export_labels.hpp"

#include <stdexcept>
#include <string>

namespace quorvel {
namespace {

// The four members share one type, so the compiler does not notice texts given in the wrong order,
// and a row with too few texts compiles with the last ones empty.
struct Label {
  std::string_view key, en, fr, ar;
};

// A row reads key, English, French, Arabic, which is not the order of the ExportLanguage
// enumerators. Keys must be unique, since the lookup stops at the first match. Two keys may share
// a text: "credit" and "creditCol" are both "Credit" in English but differ in Arabic, so neither
// can replace the other.
constexpr Label kLabels[] = {
    {"products", "Products", "Produits", "المنتجات"},
    {"sku", "SKU", "Référence", "المرجع"},
    {"barcode", "Barcode", "Code-barres", "الرمز الشريطي"},
    {"name", "Name", "Désignation", "التسمية"},
    {"category", "Category", "Catégorie", "الفئة"},
    {"purchasePrice", "Purchase price", "Prix achat", "سعر الشراء"},
    {"sellingPrice", "Selling price", "Prix vente", "سعر البيع"},
    {"vat", "VAT %", "TVA %", "الرسم على القيمة المضافة %"},
    {"stock", "Stock", "Stock", "المخزون"},
    {"unit", "Unit", "Unité", "الوحدة"},
    {"minStock", "Minimum stock", "Stock minimum", "الحد الأدنى للمخزون"},
    {"active", "Active", "Actif", "نشط"},
    {"stockValue", "Stock value", "Valeur stock", "قيمة المخزون"},
    {"sales", "Sales", "Ventes", "المبيعات"},
    {"lines", "Lines", "Lignes", "الأسطر"},
    {"receipt", "Receipt", "Ticket", "الوصل"},
    {"date", "Date", "Date", "التاريخ"},
    {"store", "Store", "Magasin", "المتجر"},
    {"cashier", "Cashier", "Caissier", "أمين الصندوق"},
    {"customer", "Customer", "Client", "الزبون"},
    {"subtotal", "Subtotal", "Sous-total", "المجموع الفرعي"},
    {"discount", "Discount", "Remise", "التخفيض"},
    {"tax", "VAT", "TVA", "الرسم على القيمة المضافة"},
    {"total", "Total", "Total TTC", "المجموع"},
    {"cash", "Cash", "Espèces", "نقدا"},
    {"card", "Card", "Carte", "بطاقة"},
    {"credit", "Credit", "Crédit", "بالدين"},
    {"quantity", "Quantity", "Quantité", "الكمية"},
    {"unitPrice", "Unit price", "Prix unitaire", "سعر الوحدة"},
    {"unitCost", "Unit cost", "Coût unitaire", "تكلفة الوحدة"},
    {"grossProfit", "Gross profit", "Marge brute", "الربح الإجمالي"},
    {"summary", "Summary", "Synthèse", "الملخص"},
    {"indicator", "Indicator", "Indicateur", "المؤشر"},
    {"period", "Period", "Période", "الفترة"},
    {"comparison", "Comparison", "Comparaison", "المقارنة"},
    {"change", "Change", "Évolution", "التغير"},
    {"revenue", "Revenue incl. tax (net of returns)", "CA TTC (net des retours)",
     "رقم الأعمال بالرسوم (صافي المرتجعات)"},
    {"netRevenue", "Revenue excl. tax", "CA HT", "رقم الأعمال دون رسوم"},
    {"transactions", "Transactions", "Tickets", "المعاملات"},
    {"avgBasket", "Average basket", "Panier moyen", "متوسط السلة"},
    {"units", "Units sold", "Articles vendus", "الوحدات المباعة"},
    {"refunds", "Refunds", "Remboursements", "المبالغ المستردة"},
    {"cogs", "Cost of goods sold", "Coût des ventes", "تكلفة البضاعة المباعة"},
    {"margin", "Margin", "Taux de marge", "نسبة الهامش"},
    {"trend", "Trend", "Tendance", "الاتجاه"},
    {"categories", "Categories", "Catégories", "الفئات"},
    {"share", "Share", "Part", "الحصة"},
    {"prevRevenue", "Comparison revenue", "CA comparaison", "رقم أعمال المقارنة"},
    {"daysOfCover", "Days of cover", "Jours de stock", "أيام التغطية"},
    {"lastSale", "Last sale", "Dernière vente", "آخر بيع"},
    {"deadStock", "Dead stock", "Stock dormant", "المخزون الراكد"},
    {"runOut", "Run-out risk", "Rupture proche", "خطر النفاد"},
    {"dailyUnits", "Units / day", "Ventes / jour", "الوحدات / اليوم"},
    {"register", "Register", "Caisse", "الصندوق"},
    {"closedBy", "Closed by", "Fermée par", "أغلقه"},
    {"expected", "Expected", "Attendu", "المتوقع"},
    {"difference", "Difference", "Écart", "الفرق"},
    {"sessions", "Sessions", "Sessions", "الجلسات"},
    {"shortfall", "Shortfall", "Manquants", "العجز"},
    {"over", "Over", "Excédents", "الفائض"},
    {"receivables", "Customer receivables", "Créances clients", "ديون الزبائن"},
    {"phone", "Phone", "Téléphone", "الهاتف"},
    {"balance", "Balance due", "Solde dû", "الرصيد المستحق"},
    {"lastPayment", "Last payment", "Dernier versement", "آخر دفعة"},
    {"daysSince", "Days without payment", "Jours sans versement", "أيام بلا دفع"},
    {"statement", "Statement", "Relevé", "كشف الحساب"},
    {"document", "Document", "Document", "المستند"},
    {"debit", "Debit", "Débit", "مدين"},
    {"creditCol", "Credit", "Crédit", "دائن"},
    {"running", "Balance", "Solde", "الرصيد"},
    {"sale", "Sale", "Vente", "بيع"},
    {"payment", "Payment", "Versement", "دفعة"},
    {"purchase", "Purchase", "Achat", "شراء"},
    {"returnToAccount", "Return (credit note)", "Retour (avoir)", "مرتجع (إشعار دائن)"},
    {"supplierReturn", "Return to supplier", "Retour fournisseur", "مرتجع إلى المورد"},
    {"generated", "Generated on", "Édité le", "صدر في"},
    {"profitNote",
     "Gross profit = revenue excl. tax − weighted average purchase cost of goods sold (before "
     "overheads).",
     "Marge brute = CA HT − coût d’achat moyen pondéré des articles vendus (hors frais "
     "généraux).",
     "الربح الإجمالي = رقم الأعمال دون رسوم − متوسط التكلفة المرجح لشراء البضاعة المباعة (قبل "
     "المصاريف العامة)."},
};

}  // namespace

// Walks the table from the top and compares the key exactly, case included: "sku" is found and
// "SKU" is not. For "stockValue" in French it returns "Valeur stock".
std::string_view exportLabel(ExportLanguage language, std::string_view label) {
  for (const Label& l : kLabels) {
    if (l.key != label) continue;
    // There is no default branch. A value outside the three enumerators returns nothing here, so
    // the loop runs on and the call ends in the exception below.
    switch (language) {
      case ExportLanguage::Fr:
        return l.fr;
      case ExportLanguage::En:
        return l.en;
      case ExportLanguage::Ar:
        return l.ar;
    }
  }
  // The key is copied into a std::string because a string_view cannot be appended to a literal
  // with +; the message then names the key that was not found.
  throw std::invalid_argument("no export label " + std::string(label));
}

// The region is part of the result, so English dates follow British habits and French and Arabic
// ones those of Algeria.
std::string_view exportLocale(ExportLanguage language) {
  switch (language) {
    case ExportLanguage::Fr:
      return "fr-DZ";
    case ExportLanguage::En:
      return "en-GB";
    case ExportLanguage::Ar:
      return "ar-DZ";
  }
  // Reached when a number outside the enumerators was cast to ExportLanguage. Without the throw,
  // control would run off the end of a function that must return a value. A new language needs a
  // case here as well as a text column and a case in exportLabel.
  throw std::invalid_argument("unknown export language");
}

}  // namespace quorvel
