// The services registry behind the bridge: one member per service area, named as the
// "<service>" part of the operation names ("products", "auth", ...), over one database.
#pragma once

#include <functional>
#include <mutex>

#include "core/secret_hash.hpp"
#include "hardware/drivers/print_host.hpp"
#include "host/bridge/boot.hpp"
#include "host/bridge/import_jobs.hpp"
#include "host/bridge/session_store.hpp"
#include "host/updates/update_installer.hpp"
#include "services/admin/admin_service.hpp"
#include "services/admin/store_admin_service.hpp"
#include "services/catalog/catalogue_csv.hpp"
#include "services/catalog/family_service.hpp"
#include "services/catalog/product_import_service.hpp"
#include "services/catalog/product_service.hpp"
#include "services/catalog/stock_card_service.hpp"
#include "services/catalog/stock_view_service.hpp"
#include "services/checkout/checkout_service.hpp"
#include "services/clock.hpp"
#include "services/closing/day_closing_service.hpp"
#include "services/customers/customer_service.hpp"
#include "services/demo/demo_seed.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/identity/auth_service.hpp"
#include "services/identity/setup_service.hpp"
#include "services/loyalty/loyalty_service.hpp"
#include "services/promotions/promotion_service.hpp"
#include "services/receipts/receipt_service.hpp"
#include "services/register/register_service.hpp"
#include "services/reporting/export_service.hpp"
#include "services/reporting/report_service.hpp"
#include "services/sales/sales_service.hpp"
#include "services/sync/outbox_service.hpp"
#include "services/sync/sync_engine.hpp"
#include "store/database.hpp"

namespace quorvel {

// What the services take besides the database; tests pass a fixed clock and fast hashing.
struct BridgeOptions {
  Clock clock = {};
  SecretHashing hashing = {};
  DemoSettings demo = {};
  // app/boot: backs up, migrates and reads the identity; absent where no host database runs.
  std::function<BootResult()> boot = {};
  // app/notices: what the host found that the user must be told, also after boot (the check
  // of the live database runs beside the started program); none where no host database runs.
  std::function<std::vector<StartupNotice>()> notices = {};
  // How printers are reached: CUPS and sockets in the program, a test printer in tests.
  PrintHost printHost = {};
  // The database key as the recovery key; absent where no host database runs.
  std::function<std::string()> recoveryKey = {};
  // How the cloud service is reached: the HTTPS client when none is given.
  CloudTransport cloudTransport = {};
  // Whether the program shows its own window (false in serve mode and in tests).
  bool window = false;
  // The update facility of an installed program; none where updates cannot run.
  UpdateInstaller* updates = nullptr;
};

struct BridgeServices {
  BridgeServices(StatementDriver& driver, SessionStore& sessions, BridgeOptions options = {});

  Database db;
  SessionStore& sessions;
  BridgeOptions options;
  SetupService setup;
  AuthService auth;
  ProductService products;
  StockCardService stockCard;
  StockViewService stockView;
  RegisterService registers;
  CustomerService customers;
  LoyaltyService loyalty;
  PromotionService promotions;
  CheckoutService checkout;
  SalesService sales;
  DeviceHardwareService hardware;
  ReceiptService receipts;
  DayClosingService closing;
  ProductImportService productImport;
  AdminService admin;
  StoreAdminService stores;
  OutboxService outbox;
  SyncEngine sync;
  FamilyService families;
  ReportService reports;
  ExportService exports;
  // Concurrent boots and demo loads run one after the other.
  std::mutex bootSerial;
  std::mutex demoSerial;
  // Last: its destructor waits for the imports still running, which use the services above.
  ImportJobs importJobs;
};

}  // namespace quorvel
