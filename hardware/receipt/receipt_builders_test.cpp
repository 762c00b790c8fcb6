/*
 * Builds sale and return receipts from in-memory inputs and compares blocks of the resulting
 * document string by string, which pins labels, number formats, line order and what is left out.
 * The sale tests start from one cash sale and change only the fields their case needs; the return
 * test fills its own input around the same business. The builders are called directly with a
 * language and a reprint flag, so no printer or stored sale is involved.
 */
#include "hardware/receipt/receipt_builders.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// 2025-12-15 11:33 UTC, 12:33 in Algiers.
constexpr Instant kAt = 1765798380000;

// storePhone is set but empty and must print no line, just like an absent one: the expected header
// goes from the address straight to the tax id. timeZone keeps its default, on which the 12:33 in
// the date checks depends.
ReceiptBusiness business() {
  ReceiptBusiness b;
  b.name = "Épicerie du Centre";
  b.legalName = "SARL Épicerie du Centre";
  b.taxId = "000216001234567";
  b.tradeRegister = "16/00-1234567B21";
  b.storeName = "Centre";
  b.storeAddress = "12 rue Didouche Mourad, Alger";
  b.storePhone = "";
  b.deviceCode = "POS1";
  return b;
}

SaleReceiptInput cashSale() {
  SaleReceiptInput s;
  s.business = business();
  s.receiptNumber = "ALG1-POS1-000042";
  s.createdAt = kAt;
  s.subtotal = 4099;
  s.total = 4099;
  s.tax = 655;
  s.cashierName = "Samira";
  // Quantities are in thousandths and money in hundredths: 2000 x 1200 / 1000 = 2400, and 1500 x
  // 1133 / 1000 = 1699.5, held as 1699. The line totals add up to the sale's 4099 and the line
  // taxes, 383 + 272, to its 655.
  s.lines = {{"Lait 1L", 2000, 1200, 0, 2400, std::nullopt, "PCS", 1900, 383},
             {"Pommes", 1500, 1133, 0, 1699, std::nullopt, "KG", 1900, 272}};
  s.payments = {{PaymentMethod::Cash, 4099, 5000, 901}};
  return s;
}

TEST(SaleReceipt, CashSaleInFrench) {
  ReceiptDocument d = saleReceiptDocument(cashSale(), ReceiptLanguage::Fr, Reprint::No);
  EXPECT_EQ(d.kind, ReceiptKind::Sale);
  EXPECT_EQ(d.direction, TextDirection::Ltr);
  // The trading name heads the receipt; the legal name is a line of its own under it.
  EXPECT_EQ(d.header.businessName, "Épicerie du Centre");
  EXPECT_EQ(d.header.lines,
            (std::vector<std::string>{"SARL Épicerie du Centre", "Centre",
                                      "12 rue Didouche Mourad, Alger", "NIF: 000216001234567",
                                      "RC: 16/00-1234567B21"}));
  EXPECT_EQ(d.title, "TICKET DE CAISSE");
  EXPECT_EQ(d.meta, (std::vector<ReceiptPair>{{"N°", "ALG1-POS1-000042"},
                                              {"Date", "15/12/2025 12:33"},
                                              {"Caissier", "Samira"},
                                              {"Caisse", "POS1"}}));
  EXPECT_EQ(d.items,
            (std::vector<ReceiptItem>{{"Lait 1L", "2 x 12,00", "24,00", std::nullopt},
                                      {"Pommes", "1,5 kg x 11,33", "16,99", std::nullopt}}));
  // No discount: no subtotal or discount line; tax included and above 0: after the total.
  EXPECT_EQ(d.totals,
            (std::vector<ReceiptTotal>{{"TOTAL", "40,99 DZD", true}, {"dont TVA", "6,55", false}}));
  // One cash payment gives two entries: the 5000 handed over and the 5000 - 4099 = 901 given back.
  EXPECT_EQ(d.payments, (std::vector<ReceiptPair>{{"Espèces - Reçu", "50,00"}, {"Rendu", "9,01"}}));
  // The thanks line appears because the fixture leaves receiptFooter unset; a footer text replaces
  // it, as the next test shows.
  EXPECT_EQ(d.footer, std::vector<std::string>{"Merci de votre visite !"});
  EXPECT_EQ(d.barcodeData, "ALG1-POS1-000042");
  EXPECT_FALSE(d.isReprint);
}

TEST(SaleReceipt, DiscountsTaxExclusiveCustomerLoyaltyAndReprint) {
  SaleReceiptInput s = cashSale();
  // An empty legal name and a store name equal to the trading name must both drop out, which makes
  // the address the first header line below.
  s.business.legalName = "";
  s.business.storeName = s.business.name;  // a store named like the organization
  s.business.receiptFooter = "À bientôt";
  s.pricesIncludeTax = false;
  s.tax = 0;
  // The sale's own figures are consistent, 5000 - 901 = 4099, but the lines do not add up to 5000,
  // so the expected 50.00 can only come from the subtotal field.
  s.subtotal = 5000;
  s.discount = 901;
  s.lines[0].discount = 300;
  // A line total is net of its discount: 2100 + 300 gives back the 24.00 expected for the item,
  // and 1098 + 601 the 16.99 of the second one.
  s.lines[0].total = 2100;
  s.lines[0].promotionName = "Promo lait";
  s.lines[1].discount = 601;
  s.lines[1].total = 1098;
  s.customerName = "Karim";
  s.loyalty = SaleReceiptLoyalty{-60, 1240};
  s.payments = {{PaymentMethod::Card, 3000, 3000, 0}, {PaymentMethod::Credit, 1099, 1099, 0}};

  ReceiptDocument d = saleReceiptDocument(s, ReceiptLanguage::En, Reprint::Yes);
  EXPECT_EQ(d.header.businessName, "Épicerie du Centre");
  EXPECT_EQ(d.header.lines.front(), "12 rue Didouche Mourad, Alger");
  EXPECT_EQ(d.meta.back(), (ReceiptPair{"Customer", "Karim"}));
  EXPECT_EQ(d.meta[1].value, "15/12/2025, 12:33");
  // The line shows what it costs before its discount, and the discount once, under it.
  EXPECT_EQ(d.items[0], (ReceiptItem{"Lait 1L", "2 x 12.00", "24.00", "Promo lait -3.00"}));
  // Without a promotion name the note falls back to the general discount label.
  EXPECT_EQ(d.items[1], (ReceiptItem{"Pommes", "1.5 kg x 11.33", "16.99", "Discount -6.01"}));
  // Tax-exclusive prices always show the VAT line before the total, even at 0.
  EXPECT_EQ(d.totals, (std::vector<ReceiptTotal>{{"Subtotal", "50.00", false},
                                                 {"Discount", "-9.01", false},
                                                 {"VAT", "0.00", false},
                                                 {"TOTAL", "40.99 DZD", true}}));
  // Card and credit give one entry each, with no tendered or change part. The loyalty entry
  // follows the payments, with net points first and the balance in brackets.
  EXPECT_EQ(d.payments, (std::vector<ReceiptPair>{{"Card", "30.00"},
                                                  {"On account", "10.99"},
                                                  {"Loyalty points", "-60 (balance 1240)"}}));
  EXPECT_EQ(d.footer, std::vector<std::string>{"À bientôt"});
  EXPECT_TRUE(d.isReprint);
}

TEST(SaleReceipt, LoyaltyOnlyWithCustomerAndArabicIsRightToLeft) {
  SaleReceiptInput s = cashSale();
  s.loyalty = SaleReceiptLoyalty{40, 40};  // no customer: no loyalty line
  ReceiptDocument d = saleReceiptDocument(s, ReceiptLanguage::Ar, Reprint::No);
  // The two entries are the cash tendered and the change; a loyalty line would make three.
  EXPECT_EQ(d.payments.size(), 2u);
  EXPECT_EQ(d.direction, TextDirection::Rtl);
  EXPECT_EQ(d.title, "وصل البيع");
  // The loyalty data is still set from above, so the customer name alone makes the line appear.
  // Positive net points carry an explicit plus sign.
  s.customerName = "Karim";
  d = saleReceiptDocument(s, ReceiptLanguage::Fr, Reprint::No);
  EXPECT_EQ(d.payments.back(), (ReceiptPair{"Points fidélité", "+40 (solde 40)"}));
}

TEST(SaleReceipt, TaxIsSplitByRateOnlyWhenTheReceiptHoldsSeveral) {
  SaleReceiptInput s = cashSale();
  // Rates are in basis points, so 900 prints as 9 %. The line taxes 383 + 140 make the sale's 523,
  // and each rate shows its own share.
  s.lines[1].vatRateBp = 900;
  s.lines[1].tax = 140;
  s.tax = 523;
  ReceiptDocument d = saleReceiptDocument(s, ReceiptLanguage::Fr, Reprint::No);
  EXPECT_EQ(d.totals, (std::vector<ReceiptTotal>{{"TOTAL", "40,99 DZD", true},
                                                 {"dont TVA 19 %", "3,83", false},
                                                 {"dont TVA 9 %", "1,40", false}}));
  // With tax-exclusive prices the split lines move ahead of the total and take the plain VAT
  // label. There is no discount, hence no subtotal, so they start at index 0.
  s.pricesIncludeTax = false;
  d = saleReceiptDocument(s, ReceiptLanguage::En, Reprint::No);
  EXPECT_EQ(d.totals.front(), (ReceiptTotal{"VAT 19 %", "3.83", false}));
  EXPECT_EQ(d.totals[1], (ReceiptTotal{"VAT 9 %", "1.40", false}));
}

TEST(SaleReceipt, MeasuredUnitsInTheReceiptLanguage) {
  SaleReceiptInput s = cashSale();
  s.lines[0].unit = "L";
  const ReceiptDocument ar = saleReceiptDocument(s, ReceiptLanguage::Ar, Reprint::No);
  // Only the unit and the multiplication sign are searched for, so the test does not depend on how
  // the Arabic locale writes the numbers.
  EXPECT_NE(ar.items[0].detail.find(" ل x "), std::string::npos) << ar.items[0].detail;
  EXPECT_NE(ar.items[1].detail.find(" كغ x "), std::string::npos) << ar.items[1].detail;
  s.lines[0].unit = "BOX";  // unknown: the bare quantity
  EXPECT_EQ(saleReceiptDocument(s, ReceiptLanguage::Fr, Reprint::No).items[0].detail, "2 x 12,00");
}

TEST(ReturnReceipt, Document) {
  ReturnReceiptInput r;
  r.business = business();
  r.returnNumber = "R-ALG1-POS1-000003";
  r.createdAt = kAt;
  r.originalReceiptNumber = "ALG1-POS1-000042";
  r.reason = "Produit abîmé";
  r.lines = {{"Lait 1L", 1000, 1200}, {"Pommes", 500, 567, "KG"}};
  // The line refunds add up to 1767, not 1200, so the expected total shows that totalRefund is
  // printed as given and not summed from the lines.
  r.totalRefund = 1200;
  r.refundMethod = PaymentMethod::Credit;
  ReceiptDocument d = returnReceiptDocument(r, ReceiptLanguage::Fr, Reprint::No);
  EXPECT_EQ(d.kind, ReceiptKind::Return);
  EXPECT_EQ(d.title, "TICKET DE RETOUR");
  EXPECT_EQ(d.meta, (std::vector<ReceiptPair>{{"N°", "R-ALG1-POS1-000003"},
                                              {"Date", "15/12/2025 12:33"},
                                              {"Ticket d’origine", "ALG1-POS1-000042"},
                                              {"Motif", "Produit abîmé"}}));
  // Refunds are held as positive amounts and get their minus sign on the item lines only; the
  // refund total below stays positive. The detail has the quantity without a unit price.
  EXPECT_EQ(d.items, (std::vector<ReceiptItem>{{"Lait 1L", "1", "-12,00", std::nullopt},
                                               {"Pommes", "0,5 kg", "-5,67", std::nullopt}}));
  EXPECT_EQ(d.totals, (std::vector<ReceiptTotal>{{"Remboursement", "12,00 DZD", true}}));
  EXPECT_EQ(d.payments, (std::vector<ReceiptPair>{{"À crédit", "12,00"}}));
  // The same business has no footer text here either, yet a return does not fall back to the
  // thanks line.
  EXPECT_TRUE(d.footer.empty());
  EXPECT_EQ(d.barcodeData, "R-ALG1-POS1-000003");
}

}  // namespace
}  // namespace quorvel
