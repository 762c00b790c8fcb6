// Text rules the screens apply while the user types, on the bridge: "text/parseMoney" reads an
// amount field and "text/parseQuantity" a quantity field on the host's own rules,
// "text/normalizeSearch" gives search texts that match without regard to accents, case or spacing.
// Pure functions, open before sign-in.
#include "core/money_parse.hpp"
#include "host/bridge/operation.hpp"
#include "store/text_normalization.hpp"

namespace quorvel {
namespace {

struct ParseMoneyArgs {
  std::string text;
  std::string currency;
  static constexpr std::string_view kName = "ParseMoneyArgs";
  static constexpr auto fields() {
    return std::tuple{field("text", &ParseMoneyArgs::text),
                      field("currency", &ParseMoneyArgs::currency)};
  }
};

// The amount in minor units, or null when the text is not an amount.
struct ParsedMoney {
  std::optional<Money> amount;
  static constexpr std::string_view kName = "ParsedMoney";
  static constexpr auto fields() { return std::tuple{field("amount", &ParsedMoney::amount)}; }
};

struct ParseQuantityArgs {
  std::string text;
  static constexpr std::string_view kName = "ParseQuantityArgs";
  static constexpr auto fields() { return std::tuple{field("text", &ParseQuantityArgs::text)}; }
};

// The quantity in thousandths of a unit, or null when the text is not a quantity.
struct ParsedQuantity {
  std::optional<Qty> quantity;
  static constexpr std::string_view kName = "ParsedQuantity";
  static constexpr auto fields() {
    return std::tuple{field("quantity", &ParsedQuantity::quantity)};
  }
};

struct NormalizeSearchArgs {
  std::vector<std::string> texts;
  static constexpr std::string_view kName = "NormalizeSearchArgs";
  static constexpr auto fields() {
    return std::tuple{searchText(field("texts", &NormalizeSearchArgs::texts))};
  }
};

using S = BridgeServices;

}  // namespace

OperationTable textOperations() {
  return {
      withoutSession<ParseMoneyArgs>(
          "text/parseMoney",
          [](S&, const ParseMoneyArgs& a) { return ParsedMoney{parseMoney(a.text, a.currency)}; }),
      withoutSession<ParseQuantityArgs>(
          "text/parseQuantity",
          [](S&, const ParseQuantityArgs& a) { return ParsedQuantity{parseQuantity(a.text)}; }),
      withoutSession<NormalizeSearchArgs>("text/normalizeSearch",
                                          [](S&, const NormalizeSearchArgs& a) {
                                            std::vector<std::string> out;
                                            out.reserve(a.texts.size());
                                            for (const std::string& text : a.texts) {
                                              out.push_back(normalizeSearch(text));
                                            }
                                            return out;
                                          }),
  };
}

}  // namespace quorvel
