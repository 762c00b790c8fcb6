// The product import and the catalogue CSV on the bridge: "productImport/...". Files travel
// as base64 text inside the JSON argument (the bridge speaks JSON only; a workbook of a few
// megabytes grows by a third); a commit runs beside the requests and the screen asks for its
// progress until it is finished.
#include "core/permissions.hpp"
#include "host/bridge/operation.hpp"
#include "host/util/base64.hpp"
#include "sheets/text_decoding.hpp"

namespace quorvel {
namespace {

struct FileArgs {
  std::string data;  // the file's bytes in base64
  std::string currency;
  static constexpr std::string_view kName = "ImportFileArgs";
  static constexpr auto fields() {
    return std::tuple{field("data", &FileArgs::data), field("currency", &FileArgs::currency)};
  }
};

struct CommitArgs {
  std::vector<ImportRow> rows;
  static constexpr std::string_view kName = "ImportCommitArgs";
  static constexpr auto fields() { return std::tuple{field("rows", &CommitArgs::rows)}; }
};

struct ProgressArgs {
  std::string jobId;
  static constexpr std::string_view kName = "ImportProgressArgs";
  static constexpr auto fields() { return std::tuple{field("jobId", &ProgressArgs::jobId)}; }
};

std::string fileBytes(std::string_view operation, const FileArgs& args) {
  auto bytes = decodeBase64(args.data);
  if (!bytes) {
    throw BridgeArgumentError("invalid args for `" + std::string(operation) +
                              "`: `data` must be base64 text");
  }
  return std::move(*bytes);
}

using S = BridgeServices;
using U = Session;

}  // namespace

OperationTable importOperations() {
  return {
      // A CSV file as saved: UTF-8, UTF-16 with its byte order mark, or Windows-1252.
      withSession<FileArgs>("productImport/preview",
                            [](S& s, const U& u, const FileArgs& a) {
                              const std::string text =
                                  decodeTextFile(fileBytes("productImport/preview", a));
                              return s.productImport.preview(u, text, a.currency);
                            }),
      withSession<FileArgs>("productImport/previewXlsx",
                            [](S& s, const U& u, const FileArgs& a) {
                              return s.productImport.previewXlsx(
                                  u, fileBytes("productImport/previewXlsx", a), a.currency);
                            }),
      // The permission is checked before the job starts, so a refusal answers at once.
      withSession<CommitArgs>("productImport/commit",
                              [](S& s, const U& u, const CommitArgs& a) {
                                assertCan(u, Permission::ProductManage);
                                return s.importJobs.start(
                                    u, static_cast<std::int64_t>(a.rows.size()),
                                    [&s, u, rows = a.rows](const auto& progress) {
                                      return s.productImport.commit(u, rows, progress);
                                    });
                              }),
      withSession<ProgressArgs>("productImport/progress",
                                [](S& s, const U& u, const ProgressArgs& a) {
                                  return s.importJobs.progress(u, a.jobId);
                                }),
      withSession<NoArgs>(
          "productImport/exportCsv",
          [](S& s, const U& u, const NoArgs&) { return exportProductsCsv(s.db, u); }),
  };
}

}  // namespace quorvel
