// Settings at the three scopes on a real database: which row a session reads and writes, the
// merge over defaults, and the permission each key needs.
#include "services/settings/settings_service.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "services/identity/testing/identity_fixture.hpp"
#include "store/query.hpp"
#include "store/rows/identity.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Writes settings through SettingsService under sessions that differ in store, device or role,
// then reads them back through the service and straight from the tables. SetUp stores the one
// organization that every session belongs to. The session helper builds the rest, taking
// permissions from the role, so a test varies only the ids or the role it is about.
struct SettingsTest : ::testing::Test, testing::IdentityFixture {
  SettingsService settings{db, clock};
  DeviceIdentity identity;

  void SetUp() override {
    // Only the organization gets a row here; the store and device ids are plain strings that the
    // sessions carry.
    identity = {"org-1", "store-1", "device-1"};
    rows::Organization org;
    org.id = identity.organizationId;
    org.name = "Épicerie du Centre";
    db.execute(insert(org));
  }

  // The fields are filled by position, so a change in the order of Session's members has to be
  // followed here.
  Session session(const std::string& role, const std::string& storeId,
                  const std::string& deviceId) {
    return {identity.organizationId, storeId, deviceId, "u", "U", role, resolvePermissions(role)};
  }
};

TEST_F(SettingsTest, EachScopeIsKeyedByTheSessionsOwnId) {
  const Session here = session("OWNER", identity.storeId, identity.deviceId);
  // Shares the store with the first session but not the device; the next one shares only the
  // organization.
  const Session otherTill = session("OWNER", identity.storeId, "device-2");
  const Session otherStore = session("OWNER", "store-2", "device-3");
  settings.set(here, SettingScope::Organization, "loyalty", {{"enabled", true}});
  settings.set(here, SettingScope::Store, "shelf", {{"rows", 4}});
  settings.set(here, SettingScope::Device, "drawer", {{"pulse", 50}});
  struct Case {
    const char* what;
    const Session* reader;
    SettingScope scope;
    std::string key;
    bool sees;
  };
  const std::vector<Case> cases = {
      {"organization from another store", &otherStore, SettingScope::Organization, "loyalty", true},
      {"store from another till of it", &otherTill, SettingScope::Store, "shelf", true},
      {"store from another store", &otherStore, SettingScope::Store, "shelf", false},
      {"device from another till", &otherTill, SettingScope::Device, "drawer", false},
      {"device from this till", &here, SettingScope::Device, "drawer", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a default, a missing setting reads as null, so null here means that the session does
    // not see the row.
    EXPECT_EQ(!settings.get(*c.reader, c.scope, c.key).is_null(), c.sees);
  }
  // Looked up by key alone, so the test sees the scope id as stored instead of supplying it
  // itself.
  const auto row = db.get(select<rows::Setting>().where(eq(&rows::Setting::key, "drawer")));
  EXPECT_EQ(row->scopeId, identity.deviceId);
  const auto queued =
      db.all(select<rows::SyncQueueItem>().where(eq(&rows::SyncQueueItem::entityType, "settings")));
  ASSERT_EQ(queued.size(), 3u);
  // Expects the queue in the order written, with the drawer setting last.
  EXPECT_EQ(queued.back().entityId, "DEVICE:" + identity.deviceId + ":drawer");
}

TEST_F(SettingsTest, StoredMembersOverrideTheDefaultAndNewerMembersKeepIt) {
  const Session owner = session("OWNER", identity.storeId, identity.deviceId);
  settings.set(owner, SettingScope::Device, "hardware", {{"paperWidth", 58}});
  // The second write to the same key replaces the value; the row count below shows that no second
  // row was added.
  settings.set(owner, SettingScope::Device, "hardware", {{"paperWidth", 80}});
  const json merged = settings.get(owner, SettingScope::Device, "hardware",
                                   {{"paperWidth", 58}, {"cutPaper", true}});
  // paperWidth comes from the stored 80, not the default 58, while cutPaper was never stored and
  // keeps its default. The extra parentheses stop the macro from splitting the braces at their
  // commas.
  EXPECT_EQ(merged, (json{{"paperWidth", 80}, {"cutPaper", true}}));
  EXPECT_EQ(db.all(select<rows::Setting>()).size(), 1u);
  // Puts broken text in the row directly, which the service would not write. The read must then
  // give the whole default and not fail.
  db.execute({"UPDATE settings SET value = '{not json'", {}, Method::Run});
  EXPECT_EQ(settings.get(owner, SettingScope::Device, "hardware", {{"cutPaper", false}}),
            (json{{"cutPaper", false}}));
}

TEST_F(SettingsTest, HardwareKeysNeedHardwareManageAndOthersSettingsManage) {
  struct Case {
    const char* role;
    // Holds two sets, permissions granted and then permissions revoked, on top of the role's own.
    PermissionOverrides overrides;
    std::string key;
    bool allowed;
  };
  // The last three rows separate permission from role: a cashier granted hardware.manage may write
  // keys that merely begin with "hardware" but no others, and a manager who loses it is refused.
  const std::vector<Case> cases = {
      {"MANAGER", {}, "hardware", true},
      {"MANAGER", {}, "loyalty", true},
      {"CASHIER", {}, "hardware", false},
      {"CASHIER", {}, "loyalty", false},
      {"CASHIER", {{Permission::HardwareManage}, {}}, "hardware.labels", true},
      {"CASHIER", {{Permission::HardwareManage}, {}}, "loyalty", false},
      {"MANAGER", {{}, {Permission::HardwareManage}}, "hardware", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.key);
    Session s = session(c.role, identity.storeId, identity.deviceId);
    // Replaces the role's plain permissions with those after the case's overrides.
    s.permissions = resolvePermissions(c.role, c.overrides);
    bool allowed = true;
    try {
      settings.set(s, SettingScope::Device, c.key, {{"x", 1}});
    } catch (const DomainError& e) {
      // Only a DomainError counts as a refusal, and it must be FORBIDDEN; any other exception
      // escapes and fails the test.
      EXPECT_EQ(e.errorCode(), ErrorCode::Forbidden);
      allowed = false;
    }
    EXPECT_EQ(allowed, c.allowed);
  }
}

}  // namespace
}  // namespace quorvel
