// The main window: GTK 3 with a WebKitGTK view of the UI served on the loopback channel.
// It lives in a module loaded only in window mode, so serve mode never loads the GUI stack.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvel {

struct WindowApi {
  // Initialises GTK; false when no display can be opened.
  bool (*init)(int& argc, char**& argv);
  // Shows the one main window on startUrl and runs the event loop until it closes. onReady
  // receives a function that brings the window to the front from any thread.
  void (*run)(const std::string& startUrl,
              const std::function<void(std::function<void()>)>& onReady);
  // Shows the save dialog over the main window, from any thread but the window's own, and
  // answers the chosen path; nothing when cancelled or when the window is not running. An
  // empty filter name shows every file.
  std::optional<std::string> (*chooseSavePath)(const std::string& suggestedName,
                                               const std::string& filterName,
                                               const std::string& filterExtension,
                                               const std::string& startFolder);
};

inline constexpr const char* kWindowModule = "libquorvel_window.so";
inline constexpr const char* kWindowApiSymbol = "quorvel_window_api";

}  // namespace quorvel
