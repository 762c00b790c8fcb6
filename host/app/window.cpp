// GTK window and web view.
#include "host/app/window.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>

#include "host/platform/build_config.hpp"

namespace quorvel {
namespace {

// Builds the main window with a web view, runs the GTK loop until the window is destroyed or a
// stop signal arrives, and answers save-path questions from other threads. Such a question is
// posted to the loop's thread, which shows the dialog while the caller waits. windowRunning tells
// callers whether a loop is there to answer them. The host reaches all this through one exported
// function returning a table, and must initialise windowing before running the window.
std::string originOf(const std::string& url) {
  auto scheme = url.find("://");
  auto end = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return url.substr(0, end);
}

// Keeps the view on our own origin; anything else is refused (the UI never navigates away).
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  // Other decision types carry no navigation action, so they must leave before the cast below;
  // FALSE lets WebKit apply its default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* nav = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(nav));
  const auto* origin = static_cast<const std::string*>(data);
  // A new window is refused even for our own origin. The comparison is of exact text, so another
  // port counts as another origin.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !uri || originOf(uri) != *origin) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// The window the save dialog belongs to, while the event loop runs.
GtkWidget* mainWindow = nullptr;
// Atomic because chooseSavePath reads it from other threads; mainWindow is a plain pointer, used
// only on the window's thread.
std::atomic<bool> windowRunning{false};

// One save-path request and its answer. The strings are filled in before the question is posted
// and only read afterwards; the mutex guards done and path.
struct SaveQuestion {
  std::string suggestedName, filterName, filterExtension, startFolder;
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  std::optional<std::string> path;
};

// Runs on the window's thread: the dialog is modal over the main window.
gboolean askSavePath(gpointer data) {
  SaveQuestion* question = static_cast<std::shared_ptr<SaveQuestion>*>(data)->get();
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(kProductName, mainWindow ? GTK_WINDOW(mainWindow) : nullptr,
                                  GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, question->startFolder.c_str());
  gtk_file_chooser_set_current_name(chooser, question->suggestedName.c_str());
  if (!question->filterName.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, question->filterName.c_str());
    // Filter patterns are case-sensitive, so "csv" is added as both "*.csv" and "*.CSV"; a mixed
    // "Csv" matches neither.
    std::string upper = question->filterExtension;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    gtk_file_filter_add_pattern(filter, ("*." + question->filterExtension).c_str());
    gtk_file_filter_add_pattern(filter, ("*." + upper).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  std::optional<std::string> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    // A null name, for a choice with no local path, leaves chosen empty, the same answer as a
    // cancelled dialog.
    if (gchar* file = gtk_file_chooser_get_filename(chooser)) {
      chosen = file;
      g_free(file);
    }
  }
  g_object_unref(dialog);
  // Locked only once the dialog has closed, so the waiting caller can still wake and check
  // windowRunning while it is open.
  std::lock_guard lock(question->mutex);
  question->path = std::move(chosen);
  question->done = true;
  question->answered.notify_all();
  return G_SOURCE_REMOVE;
}

std::optional<std::string> chooseSavePath(const std::string& suggestedName,
                                          const std::string& filterName,
                                          const std::string& filterExtension,
                                          const std::string& startFolder) {
  // Without a running loop nothing would ever show the dialog.
  if (!windowRunning) return std::nullopt;
  // Shared with the window's thread, which may still hold it after this call gave up.
  auto owned = std::make_shared<SaveQuestion>();
  owned->suggestedName = suggestedName;
  owned->filterName = filterName;
  owned->filterExtension = filterExtension;
  owned->startFolder = startFolder;
  // The loop gets its own heap-allocated shared_ptr, deleted by the notify function once
  // askSavePath has run or its source is dropped.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT, askSavePath, new std::shared_ptr<SaveQuestion>(owned),
      [](gpointer p) { delete static_cast<std::shared_ptr<SaveQuestion>*>(p); });
  // Taken after the invoke: when called on the loop's own thread, GLib runs askSavePath directly,
  // and that locks the same mutex.
  std::unique_lock lock(owned->mutex);
  // The window may close with the dialog never shown: then the answer is "cancelled".
  while (!owned->done) {
    // Closing the window does not notify this condition, so the wait ends at least every 200 ms to
    // look at windowRunning again.
    owned->answered.wait_for(lock, std::chrono::milliseconds(200));
    if (!windowRunning && !owned->done) return std::nullopt;
  }
  return owned->path;
}

// GLib calls this from the loop, not in signal context, so quitting GTK here is allowed;
// runMainWindow then returns and the host shuts down normally.
gboolean onSignal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

// Returns false when no display can be opened, where gtk_init would end the process, so main can
// print its own message.
bool initWindowing(int& argc, char**& argv) {
  return gtk_init_check(&argc, &argv);
}

void runMainWindow(const std::string& startUrl,
                   const std::function<void(std::function<void()>)>& onReady) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window, "main");
  gtk_window_set_title(GTK_WINDOW(window), kProductName);
  gtk_window_set_default_size(GTK_WINDOW(window), 1366, 800);
  GdkGeometry geometry{};
  geometry.min_width = 1024;
  geometry.min_height = 640;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  gtk_window_maximize(GTK_WINDOW(window));

  // Static because the signal handler keeps its address beyond this statement's scope.
  static std::string origin;
  origin = originOf(startUrl);
  GtkWidget* view = webkit_web_view_new();
  // Connected before the first load, so that navigation is checked too.
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), &origin);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_unix_signal_add(SIGINT, onSignal, nullptr);
  g_unix_signal_add(SIGTERM, onSignal, nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), startUrl.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));

  mainWindow = window;
  windowRunning = true;
  // The callback may be called from any thread: GTK must be used on the loop's thread, so it only
  // queues the present there.
  onReady([window] {
    g_idle_add(
        [](gpointer w) -> gboolean {
          gtk_window_present(GTK_WINDOW(w));
          return G_SOURCE_REMOVE;
        },
        window);
  });
  gtk_main();
  // Lets a caller blocked in chooseSavePath give up at its next wake, before main joins the server
  // thread.
  windowRunning = false;
  mainWindow = nullptr;
}

}  // namespace

}  // namespace quorvel

// C linkage keeps the name unmangled for dlsym, and default visibility exports it. The table is
// static because the host keeps the pointer.
extern "C" __attribute__((visibility("default"))) const quorvel::WindowApi* quorvel_window_api() {
  static const quorvel::WindowApi api{quorvel::initWindowing, quorvel::runMainWindow,
                                      quorvel::chooseSavePath};
  return &api;
}
