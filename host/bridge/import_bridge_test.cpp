// The product import through the bridge: files as base64 in the argument, the commit running
// beside the requests with its progress, and the catalogue CSV.
#include <openssl/evp.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "host/bridge/operation.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "sheets/xlsx_writer.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Sends product files to the import operations as base64 text and checks the rows, errors and CSV
// that come back. base64 encodes the file, call runs an operation with the owner's token unless
// another is given, and errorOf turns a refusal into text to compare. The commit test feeds the
// valid rows of a preview into a job and polls that job until it reports finished.
std::string base64(const std::string& bytes) {
  // Three bytes become four characters, with a last partial group padded: 8 bytes give 4 * ((8 +
  // 2) / 3) = 12. The extra 1 is room for the zero byte EVP_EncodeBlock writes after the text.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  // The returned length leaves out that zero byte, so this cuts it off.
  out.resize(static_cast<std::size_t>(n));
  return out;
}

struct ImportBridgeTest : ::testing::Test, testing::CatalogFixture {
  // The clock stands at 0, so no session goes idle however long a test polls.
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*seeded.temp.db, sessions, {.clock = clock}};
  RpcRouter rpc;
  // Opened straight in the store, without a sign-in; sessions must therefore be declared above.
  std::string ownerToken = sessions.open(owner);
  std::string cashierToken = sessions.open(cashier);

  ImportBridgeTest() { registerOperations(rpc, services); }

  json call(const std::string& name, const json& args, std::optional<std::string> token = {}) {
    const auto* handler = rpc.find(name);
    // errorOf does not catch this, so a mistyped name fails the test instead of passing for a
    // refusal.
    if (!handler) throw std::logic_error("no operation " + name);
    RpcContext ctx;
    // No token means the owner's, so a call without any session cannot be made through this
    // helper.
    ctx.sessionToken = token ? token : ownerToken;
    return (*handler)(args, ctx);
  }
  // Domain errors read as code, space and message; argument errors have no code and give their
  // message alone.
  std::string errorOf(const std::string& name, const json& args,
                      std::optional<std::string> token = {}) {
    try {
      call(name, args, std::move(token));
    } catch (const DomainError& e) {
      return e.code() + " " + e.message();
    } catch (const BridgeArgumentError& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(ImportBridgeTest, PreviewsFilesSentAsBase64) {
  // A CSV saved by a spreadsheet program on Windows: Windows-1252.
  json preview =
      call("productImport/preview",
           {{"data", base64("Nom;Prix vente\nCaf\xE9 cr\xE8me;40,00")}, {"currency", "DZD"}});
  ASSERT_EQ(preview.at("valid").size(), 1u);
  // In the file, é and è are the single bytes E9 and E8, which are not valid UTF-8 there; the name
  // must come back as UTF-8.
  EXPECT_EQ(preview.at("valid")[0].at("name"), "Café crème");
  // Written as 40,00 with a decimal comma and answered in hundredths: 4000.
  EXPECT_EQ(preview.at("valid")[0].at("sellingPrice"), 4000);
  EXPECT_EQ(preview.at("valid")[0].at("sku"), nullptr);
  // The file has no SKU column, yet nothing is listed as missing: that column is optional.
  EXPECT_EQ(preview.at("missingColumns"), json::array());

  SheetToWrite sheet{
      .name = "P", .columns = {{"Nom"}, {"Prix"}}, .rows = {{std::string("Eau"), 40.0}}};
  preview = call("productImport/previewXlsx",
                 {{"data", base64(writeXlsx({sheet}))}, {"currency", "DZD"}});
  ASSERT_EQ(preview.at("valid").size(), 1u);
  EXPECT_EQ(preview.at("valid")[0].at("line"), 2);

  // This is proper base64, but of CSV text, so it fails once read as a workbook. The next one
  // fails earlier, while the arguments are read.
  EXPECT_EQ(
      errorOf("productImport/previewXlsx", {{"data", base64("Nom;Prix")}, {"currency", "DZD"}}),
      "VALIDATION Not an Excel .xlsx file");
  EXPECT_EQ(errorOf("productImport/previewXlsx", {{"data", "not base64!"}, {"currency", "DZD"}}),
            "invalid args for `productImport/previewXlsx`: `data` must be base64 text");
  EXPECT_EQ(errorOf("productImport/preview", {{"data", base64("Nom;Prix")}, {"currency", "DZD"}},
                    cashierToken),
            "FORBIDDEN Missing permission: product.manage");
}

TEST_F(ImportBridgeTest, CommitsBesideTheRequestsAndTellsHowFarItGot) {
  std::string csv = "Nom;Prix;Stock";
  for (int i = 0; i < 300; ++i) csv += "\nProduit " + std::to_string(i) + ";10;2";
  const json valid =
      call("productImport/preview", {{"data", base64(csv)}, {"currency", "DZD"}}).at("valid");
  ASSERT_EQ(valid.size(), 300u);

  // Refused by the commit call itself, so the cashier never gets a job to poll.
  EXPECT_EQ(errorOf("productImport/commit", {{"rows", valid}}, cashierToken),
            "FORBIDDEN Missing permission: product.manage");
  const json started = call("productImport/commit", {{"rows", valid}});
  EXPECT_EQ(started.at("total"), 300);
  EXPECT_EQ(started.at("finished"), false);
  const std::string job = started.at("jobId");
  // Nobody else sees the job.
  Session colleague = owner;
  // A copy of the owner with the same organization and rights: only the user id differs, so the
  // refusal comes from who started the job.
  colleague.userId = "another-user";
  EXPECT_EQ(errorOf("productImport/progress", {{"jobId", job}}, sessions.open(colleague)),
            "NOT_FOUND Import not found");

  json state;
  std::int64_t lastDone = 0;
  // At most 6000 polls with 5 ms between them, about 30 seconds; a job that hangs then fails the
  // assertion below instead of blocking the run.
  for (int polls = 0; polls < 6000; ++polls) {
    state = call("productImport/progress", {{"jobId", job}});
    EXPECT_GE(state.at("done").get<std::int64_t>(), lastDone);
    lastDone = state.at("done");
    // Must stop at the first finished answer, because that answer also forgets the job and another
    // poll would throw.
    if (state.at("finished")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(state.at("finished"), true);
  EXPECT_EQ(state.at("done"), 300);
  EXPECT_EQ(state.at("result").at("imported"), 300);
  EXPECT_EQ(state.at("result").at("failed"), json::array());
  // Checks the reported number against the rows really stored.
  EXPECT_EQ(count("SELECT count(*) FROM products"), 300);
  // A finished job is answered once, then forgotten.
  EXPECT_EQ(errorOf("productImport/progress", {{"jobId", job}}), "NOT_FOUND Import not found");
}

TEST_F(ImportBridgeTest, ExportsTheCatalogueCsv) {
  create("Lait", "LAIT");
  const std::string text = call("productImport/exportCsv", json::object());
  // The three bytes EF BB BF are the UTF-8 byte order mark, which tells spreadsheet programs such
  // as Excel how to read the accents.
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBFSKU;Barcode;Name;"));
  // Lait has no barcode and keeps an empty field for it. The text stops right after the last
  // value, with no closing line break.
  EXPECT_TRUE(text.ends_with("\r\nLAIT;;Lait;;55,00;80,00;19;0;PCS;0;1"));
  EXPECT_EQ(errorOf("productImport/exportCsv", json::object(), cashierToken),
            "FORBIDDEN Missing permission: data.export");
}

}  // namespace
}  // namespace quorvel
