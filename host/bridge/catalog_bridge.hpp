// The bridge operations of the catalogue and the stock ledger ("products/...", "stockCard/card",
// "stockView/..."): JSON in and out, every one acting for the x-session token's session.
#pragma once

#include "host/bridge/session_store.hpp"
#include "host/channel/rpc_router.hpp"
#include "services/catalog/product_service.hpp"
#include "services/catalog/stock_card_service.hpp"
#include "services/catalog/stock_view_service.hpp"
#include "store/database.hpp"

namespace quorvel {

class CatalogBridge {
 public:
  CatalogBridge(StatementDriver& driver, SessionStore& sessions, Clock clock = {});

  // Registers products/findByCode, search, get, create, update, setActive,
  // nextInternalBarcode, listCategories, createCategory, deviceNumber, validate, assertUnique,
  // recordMovement, movements and verifyStock; stockCard/card; stockView/overview and summary.
  void registerOn(RpcRouter& rpc);

 private:
  Database db_;
  SessionStore& sessions_;
  ProductService products_;
  StockCardService cards_;
  StockViewService stockView_;
};

}  // namespace quorvel
