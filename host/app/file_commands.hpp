// The file commands of the channel: save_file writes an export where the user chooses (the
// save dialog in window mode; without a window, the Documents folder under a name not yet
// taken) and open_path opens a folder or an exported file with the desktop's program for it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/bridge/session_store.hpp"
#include "host/channel/command_table.hpp"

namespace quorvel {

// The dialog's file type filter: "Excel" for *.xlsx, "PDF" for *.pdf, "CSV" for *.csv.
struct SaveFilter {
  std::string name;
  std::string extension;
  bool operator==(const SaveFilter&) const = default;
};

struct SaveDialogRequest {
  std::string suggestedName;
  std::optional<SaveFilter> filter;
  std::filesystem::path startFolder;
};

// The native save dialog: the path the user chose, or nothing when the dialog was cancelled.
using SaveDialog = std::function<std::optional<std::filesystem::path>(const SaveDialogRequest&)>;

struct FileHost {
  // Empty without a window: the file then goes into the Documents folder.
  SaveDialog dialog;
  std::function<std::filesystem::path()> documents;
  // Opens the path with the desktop (xdg-open), returning at once.
  std::function<void(const std::filesystem::path&)> open;
};

// The desktop of the running user: documentsDir() and xdg-open, with the given dialog.
FileHost desktopFileHost(SaveDialog dialog);

// The name offered for a file: the header's text with < > : " / \ | ? *, control characters
// and U+0080..U+009F made "_", without leading and trailing full stops, "export" when nothing
// is left or no usable header came, cut to 120 characters.
//   suggestedFileName("Ventes: mars?.xlsx") == "Ventes_ mars_.xlsx"
std::string suggestedFileName(const std::optional<std::string>& header);

// The filter of the name's extension (the text after its last full stop, in lower case).
std::optional<SaveFilter> saveFilterFor(std::string_view name);

// save_file (raw body, header x-file-name): a signed-in session with data.export; answers the
// path written, or null when the dialog was cancelled; a failed write answers the path, ": "
// and the system's text. open_path (path): a signed-in session; only an absolute path of a
// folder or of an .xlsx, .csv or .pdf file is opened (never a program or a launcher file).
void registerFileCommands(CommandTable& table, SessionStore& sessions, FileHost host);

}  // namespace quorvel
