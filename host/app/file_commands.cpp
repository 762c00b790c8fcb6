/*
 * Writes exported bytes to disk and hands existing paths to the desktop, each behind a session
 * check. A save request goes from the permission check through name cleaning, then either to a
 * numbered exclusive create or, with a dialog, to the path it returns. Both ways share one write
 * routine that reports success only once the data is synced. Opening checks the path before the
 * launcher sees it. The desktop is reached through the functions in FileHost, which the handlers
 * hold as copies.
 */
#include "host/app/file_commands.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/permissions.hpp"
#include "host/platform/child_process.hpp"
#include "host/platform/data_dir.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

// Counted in code points, not bytes: 120 times "é" takes 240 bytes and still fits.
constexpr std::size_t kMaxNameCharacters = 120;

// Changes A to Z alone, whatever the locale; the bytes of multi-byte UTF-8 characters are all 0x80
// or above and pass through untouched.
std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

// The code point of the UTF-8 sequence at text[i] and its length (the text is valid UTF-8).
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t i) {
  // Read as unsigned, since a plain char may be negative from 0x80 up and would break the
  // comparisons below.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) return {c, 1};
  // The first byte tells the length, and each later byte adds six bits. "é" is C3 A9: (0xC3 &
  // 0x1F) << 6 is 192, 0xA9 & 0x3F is 41, together 233 or U+00E9.
  if (c < 0xE0 && i + 1 < text.size())
    return {static_cast<char32_t>((c & 0x1F) << 6 | (b(1) & 0x3F)), 2};
  if (c < 0xF0 && i + 2 < text.size()) {
    return {static_cast<char32_t>((c & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F)), 3};
  }
  if (i + 3 < text.size()) {
    return {static_cast<char32_t>((c & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 |
                                  (b(3) & 0x3F)),
            4};
  }
  // A sequence cut off by the end of the text lands here; the length of 1 keeps the callers' loops
  // moving forward.
  return {0xFFFD, 1};
}

bool replacedInNames(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return true;
  return std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos;
}

[[noreturn]] void writeFailed(const fs::path& path, int error) {
  throw CommandError(path.string() + ": " + std::strerror(error));
}

// Writes the bytes to the open descriptor and closes it; a failure names the path.
void writeAndClose(int fd, const fs::path& path, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than offered, so the loop goes on from the count reached so far.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept before close, which may overwrite errno with its own result.
      const int error = errno;
      ::close(fd);
      writeFailed(path, error);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) writeFailed(path, errno);
}

// The chosen path, an existing file there replaced.
void writeReplacing(const fs::path& path, const std::string& bytes) {
  // O_TRUNC matters when the new content is shorter: without it the tail of the older file would
  // stay behind.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) writeFailed(path, errno);
  writeAndClose(fd, path, bytes);
}

// name, else "stem (2).ext", "stem (3).ext", ... in the folder: the first that nobody holds,
// created exclusively so that two saves at once never take the same one.
fs::path writeUnique(const fs::path& folder, const std::string& name, const std::string& bytes) {
  const fs::path plain(name);
  // Split at the last full stop, so the number lands before the final extension: "a.tar.gz"
  // becomes "a.tar (2).gz".
  const std::string stem = plain.stem().string();
  const std::string extension = plain.extension().string();
  for (int n = 1; n <= 10000; ++n) {
    const fs::path candidate =
        folder / (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + extension);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // A taken name moves on to the next number; any other error, such as a missing folder, would
    // fail for every number and ends the search.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) writeFailed(candidate, errno);
    writeAndClose(fd, candidate, bytes);
    return candidate;
  }
  throw CommandError((folder / name).string() + ": every numbered name is taken");
}

// Folders and the files exports make; a launcher (.desktop) or a program is never started.
void assertOpenable(const fs::path& path) {
  std::error_code ec;
  // Also keeps a text like "--help" from reaching xdg-open as an option, because an absolute path
  // starts with "/".
  if (!path.is_absolute()) throw CommandError("open_path needs an absolute path");
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) throw CommandError(path.string() + ": No such file or directory");
  if (fs::is_directory(status)) return;
  const std::string extension = lowerAscii(path.extension().string());
  if (fs::is_regular_file(status) &&
      (extension == ".xlsx" || extension == ".csv" || extension == ".pdf")) {
    return;
  }
  throw CommandError("Only folders and exported files (.xlsx, .csv, .pdf) are opened");
}

}  // namespace

FileHost desktopFileHost(SaveDialog dialog) {
  // documentsDir is passed as a function, so the folder is looked up at each save. The path stays
  // a separate argument and is never joined into a command line.
  return {std::move(dialog), documentsDir, [](const fs::path& path) {
            startProgram({"xdg-open", path.string()});
          }};
}

std::string suggestedFileName(const std::optional<std::string>& header) {
  if (!header) return "export";
  std::string cleaned;
  for (std::size_t i = 0; i < header->size();) {
    const auto [c, length] = codePointAt(*header, i);
    if (replacedInNames(c)) {
      cleaned += '_';
    } else {
      cleaned.append(*header, i, length);
    }
    // Steps by whole characters, so a replaced two-byte control such as U+0085 leaves one "_" and
    // not two.
    i += length;
  }
  // Full stops go after the replacement: "../../etc/x.csv" is ".._.._etc_x.csv" by now and ends as
  // "_.._etc_x.csv", a single name without folders.
  const std::size_t first = cleaned.find_first_not_of('.');
  if (first == std::string::npos) return "export";
  cleaned = cleaned.substr(first, cleaned.find_last_not_of('.') - first + 1);
  std::size_t end = 0;
  // Moves end over whole characters, so the cut never splits a UTF-8 sequence.
  for (std::size_t characters = 0; end < cleaned.size() && characters < kMaxNameCharacters;
       ++characters) {
    end += codePointAt(cleaned, end).second;
  }
  return cleaned.substr(0, end);
}

std::optional<SaveFilter> saveFilterFor(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string extension = lowerAscii(std::string(name.substr(dot + 1)));
  if (extension == "xlsx") return SaveFilter{"Excel", "xlsx"};
  if (extension == "pdf") return SaveFilter{"PDF", "pdf"};
  if (extension == "csv") return SaveFilter{"CSV", "csv"};
  return std::nullopt;
}

void registerFileCommands(CommandTable& table, SessionStore& sessions, FileHost host) {
  table.addRaw("save_file", "expected raw bytes", [&sessions, host](const RawRequest& request) {
    // Checked before the dialog opens or a file is created, so a refused request has no effect on
    // the desktop.
    assertCan(sessions.resolve(request.caller.sessionToken), Permission::DataExport);
    const std::string name = suggestedFileName(request.header("x-file-name"));
    const fs::path documents = host.documents();
    // The presence of a dialog decides here, not the host mode.
    if (!host.dialog) return nlohmann::json(writeUnique(documents, name, request.body).string());
    auto chosen = host.dialog({name, saveFilterFor(name), documents});
    if (!chosen) return nlohmann::json(nullptr);
    writeReplacing(*chosen, request.body);
    return nlohmann::json(chosen->string());
  });
  table.addJson("open_path",
                [&sessions, host](const CommandArgs& args, const CommandCaller& caller) {
                  const fs::path path(args.text("path"));
                  // The session itself is not needed: resolve throws for a missing or dead token,
                  // and any signed-in role may open a path.
                  sessions.resolve(caller.sessionToken);
                  assertOpenable(path);
                  try {
                    host.open(path);
                  } catch (const std::system_error& e) {
                    // Passes on the system's text alone, without the prefix that what() would add.
                    throw CommandError(e.code().message());
                  }
                  return nlohmann::json(nullptr);
                });
}

}  // namespace quorvel
