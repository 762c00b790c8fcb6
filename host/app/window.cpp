// GTK window and web view.
#include "host/app/window.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>

#include "host/platform/build_config.hpp"

namespace quorvel {
namespace {

std::string originOf(const std::string& url) {
  auto scheme = url.find("://");
  auto end = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return url.substr(0, end);
}

// Keeps the view on our own origin; anything else is refused (the UI never navigates away).
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // FALSE hands the decision on to WebKit's default handling; TRUE below says it has been taken
    // here.
    return FALSE;
  }
  auto* nav = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(nav));
  const auto* origin = static_cast<const std::string*>(data);
  // New windows are refused even for our own origin. The null test must stand before originOf,
  // which builds a std::string from uri. Origins are compared whole, so another port on the same
  // host does not match.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !uri || originOf(uri) != *origin) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// GLib calls this from the main loop and not from within the signal handler, so calling GTK here
// is allowed.
gboolean onSignal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

bool initWindowing(int& argc, char**& argv) {
  // Unlike gtk_init, this returns false when no display opens, which lets main print its own
  // message and exit.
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

  // The signal handler keeps a bare pointer to this string, so it is static and not a local that
  // ends with the function.
  static std::string origin;
  origin = originOf(startUrl);
  GtkWidget* view = webkit_web_view_new();
  // Connected before the load below, so the first navigation goes through the check too.
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), &origin);
  gtk_container_add(GTK_CONTAINER(window), view);
  // Closing the window ends gtk_main, which lets runMainWindow return and the caller stop the
  // server.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_unix_signal_add(SIGINT, onSignal, nullptr);
  g_unix_signal_add(SIGTERM, onSignal, nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), startUrl.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));

  // Runs before the loop starts; a request to come to the front that arrives early waits in the
  // idle queue until gtk_main runs.
  onReady([window] {
    // GTK may be used only from the main thread, while g_idle_add may be called from any, so the
    // call is queued for the loop.
    g_idle_add(
        [](gpointer w) -> gboolean {
          gtk_window_present(GTK_WINDOW(w));
          return G_SOURCE_REMOVE;
        },
        window);
  });
  gtk_main();
}

}  // namespace

}  // namespace quorvel

// extern "C" keeps the name unmangled so that dlsym finds it by kWindowApiSymbol, and default
// visibility exports it even in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const quorvel::WindowApi* quorvel_window_api() {
  static const quorvel::WindowApi api{quorvel::initWindowing, quorvel::runMainWindow};
  return &api;
}
