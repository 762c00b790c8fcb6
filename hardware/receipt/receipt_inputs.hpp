// The plain facts a receipt document is built from, read from the stored sale or return and
// from the store context of the session that prints (header, till code, time zone).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/money.hpp"
#include "core/payment_settlement.hpp"
#include "core/time_zone.hpp"

namespace quorvel {

// The printing session's organization, store and device.
struct ReceiptBusiness {
  std::string name;
  std::optional<std::string> legalName;
  std::optional<std::string> taxId;
  std::optional<std::string> tradeRegister;
  std::string storeName;
  std::optional<std::string> storeAddress;
  std::optional<std::string> storePhone;
  std::optional<std::string> receiptHeader;
  std::optional<std::string> receiptFooter;
  std::string deviceCode;
  std::string timeZone{DEFAULT_TIME_ZONE};
};

struct SaleReceiptLine {
  std::string productName;
  Qty quantity = 0;
  Money unitPrice = 0;
  Money discount = 0;
  Money total = 0;
  std::optional<std::string> promotionName;
  std::string unit = "PCS";    // the product's unit at the time of sale
  std::int64_t vatRateBp = 0;  // the rate the line was taxed at
  Money tax = 0;               // the line's tax
};

// Points the sale earned minus those it redeemed, and the customer's balance when printing.
struct SaleReceiptLoyalty {
  std::int64_t netPoints = 0;
  std::int64_t balance = 0;
};

struct SaleReceiptInput {
  ReceiptBusiness business;
  std::string receiptNumber;
  Instant createdAt = 0;
  std::string currency = "DZD";
  bool pricesIncludeTax = true;
  Money subtotal = 0;
  Money discount = 0;
  Money tax = 0;
  Money total = 0;
  std::string cashierName;                    // empty when the user record is missing
  std::optional<std::string> customerName;    // the sale's customer
  std::vector<SaleReceiptLine> lines;         // in line order
  std::vector<Payment> payments;              // in stored order
  std::optional<SaleReceiptLoyalty> loyalty;  // only for a customer with loyalty entries
};

struct ReturnReceiptLine {
  std::string productName;
  Qty quantity = 0;
  Money refund = 0;
  std::string unit = "PCS";
};

struct ReturnReceiptInput {
  ReceiptBusiness business;
  std::string returnNumber;
  Instant createdAt = 0;
  std::string originalReceiptNumber;
  std::string reason;
  std::string currency = "DZD";  // the sale's
  std::vector<ReturnReceiptLine> lines;
  Money totalRefund = 0;
  PaymentMethod refundMethod = PaymentMethod::Cash;
};

}  // namespace quorvel
