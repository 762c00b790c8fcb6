// Permission: what a role may do, one enum whose dotted wire names ("pos.sell") are declared
// once here; the session, the stored grants and the screens' Permission type all use them.
#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

// In the fixed order of the permission list.
enum class Permission {
  PosSell,
  PosSellOnCredit,
  CustomerView,
  PosDiscount,
  PosPriceOverride,
  SaleViewOwn,
  SaleViewAll,
  SaleReprint,
  ReturnCreate,
  ReturnOverride,
  RegisterOpen,
  RegisterClose,
  RegisterCashMovement,
  ProductView,
  ProductManage,
  InventoryView,
  InventoryAdjust,
  InventoryCount,
  CustomerManage,
  SupplierManage,
  PurchaseManage,
  TransferManage,
  CustomerPayment,
  ReportView,
  ReportFinancial,  // granted with the roles; no operation checks it
  UserManage,
  StoreManage,
  SettingsManage,
  HardwareManage,
  AuditView,  // granted with the roles; no operation checks it
  SyncManage,
  DataExport,
  SubscriptionManage,
};

template <>
struct EnumNames<Permission> {
  static constexpr std::string_view kName = "Permission";
  // The screens also get the whole list, as the constant PERMISSIONS.
  static constexpr std::string_view kListName = "PERMISSIONS";
  static constexpr std::array<std::pair<Permission, std::string_view>, 33> kValues = {{
      {Permission::PosSell, "pos.sell"},
      {Permission::PosSellOnCredit, "pos.sell_on_credit"},
      {Permission::CustomerView, "customer.view"},
      {Permission::PosDiscount, "pos.discount"},
      {Permission::PosPriceOverride, "pos.price_override"},
      {Permission::SaleViewOwn, "sale.view_own"},
      {Permission::SaleViewAll, "sale.view_all"},
      {Permission::SaleReprint, "sale.reprint"},
      {Permission::ReturnCreate, "return.create"},
      {Permission::ReturnOverride, "return.override"},
      {Permission::RegisterOpen, "register.open"},
      {Permission::RegisterClose, "register.close"},
      {Permission::RegisterCashMovement, "register.cash_movement"},
      {Permission::ProductView, "product.view"},
      {Permission::ProductManage, "product.manage"},
      {Permission::InventoryView, "inventory.view"},
      {Permission::InventoryAdjust, "inventory.adjust"},
      {Permission::InventoryCount, "inventory.count"},
      {Permission::CustomerManage, "customer.manage"},
      {Permission::SupplierManage, "supplier.manage"},
      {Permission::PurchaseManage, "purchase.manage"},
      {Permission::TransferManage, "transfer.manage"},
      {Permission::CustomerPayment, "customer.payment"},
      {Permission::ReportView, "report.view"},
      {Permission::ReportFinancial, "report.financial"},
      {Permission::UserManage, "user.manage"},
      {Permission::StoreManage, "store.manage"},
      {Permission::SettingsManage, "settings.manage"},
      {Permission::HardwareManage, "hardware.manage"},
      {Permission::AuditView, "audit.view"},
      {Permission::SyncManage, "sync.manage"},
      {Permission::DataExport, "data.export"},
      {Permission::SubscriptionManage, "subscription.manage"},
  }};
};

// Every permission, in its fixed order.
inline constexpr auto PERMISSIONS = enumValues<Permission>();

// The table names the enumerators in declaration order, so the list order is the enum's.
static_assert([] {
  for (std::size_t i = 0; i < PERMISSIONS.size(); ++i) {
    if (static_cast<std::size_t>(PERMISSIONS[i]) != i) return false;
  }
  return true;
}());

// A resolved set of permissions (a signed-in session's), ordered as the list.
using PermissionSet = std::set<Permission>;

}  // namespace quorvel
