// quorvel: the desktop program (window) or, with --serve, the loopback server alone.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "host/app/application.hpp"
#include "host/app/options.hpp"
#include "host/app/startup.hpp"
#include "host/app/window.hpp"
#include "host/platform/build_config.hpp"
#include "host/platform/data_dir.hpp"
#include "host/platform/single_instance.hpp"
#include "host/updates/update_restart.hpp"

using namespace quorvel;

namespace {

// Parses the command line, then runs the loopback server either alone until a stop signal or
// behind a window until that window closes. The window code comes from a module loaded at run time
// and reached through a table of functions. A start that finds another instance on the same data
// directory sends it a request and exits without opening the database. Failures end with status 1,
// a bad command line with 2, and a requested update restart comes last.
std::filesystem::path resolveDataDir(const Options& o) {
  if (o.dataDir) return *o.dataDir;
  if (const char* env = std::getenv("QUORVEL_DATA_DIR"); env && *env)
    return std::filesystem::absolute(env);
  return defaultDataDir(kAppId);
}

int fail(const std::string& cause) {
  std::cerr << "error while running the POS application: " << cause << std::endl;
  return 1;
}

// Shared by main, which blocks these signals, and serve, which waits for them: both must use the
// same set, since sigwait needs its signals blocked beforehand.
sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// Serve mode: SIGINT/SIGTERM stop the server; main blocks them before any thread starts, so
// every thread inherits the block and only the waiter below takes them.
int serve(Application& app, SingleInstance& instance, int port) {
  const sigset_t signals = stopSignals();

  // Bind comes before startUrl because port 0 means any free port, so the real port is known only
  // afterwards.
  app.server().bind(port);
  std::string url = app.server().startUrl();
  // Any request gets the URL, even "activate", as there is no window to raise in this mode.
  instance.listen([url](const std::string&) { return url; });
  // sigwait hands the signal over as an ordinary return, so stop() runs in normal thread code and
  // not in a signal handler, where taking a lock could deadlock.
  std::thread waiter([&app, signals] {
    int sig = 0;
    sigwait(&signals, &sig);
    app.server().stop();
  });
  waiter.detach();
  std::cout << url << std::endl;
  announceListening(url);
  app.server().run();
  return 0;
}

// The GUI stack is large: load it only when a window is wanted.
const WindowApi* loadWindowModule() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Either base leaves a slash in the path, so dlopen opens that file and does not search the
  // library directories.
  auto path = (ec ? std::filesystem::path(".") : exe.parent_path()) / kWindowModule;
  // RTLD_NOW makes an unresolved symbol fail here, with a message, and not at some later call. The
  // handle is never closed, because the returned table points into the module.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw std::runtime_error(std::string("cannot load the window module: ") + dlerror());
  auto entry = reinterpret_cast<const WindowApi* (*)()>(dlsym(module, kWindowApiSymbol));
  if (!entry) throw std::runtime_error("the window module has no entry point");
  return entry();
}

int window(const WindowApi& ui, Application& app, SingleInstance& instance) {
  app.server().bind(0);
  // The server needs its own thread because ui.run keeps this one until the window closes.
  std::thread server([&app] { app.server().run(); });
  std::string url = app.server().startUrl();
  announceListening(url);
  ui.run(url, [&instance, url](std::function<void()> present) {
    // The listener keeps its own copies of present and url, since it outlives this callback. Only
    // "activate" raises the window, but any request is answered with the URL.
    instance.listen([present, url](const std::string& request) {
      if (request == "activate") present();
      return url;
    });
  });
  // stop() makes run() return; without it the join below would wait forever.
  app.server().stop();
  server.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Recognised only as the first argument and handled before parseOptions, so the remaining
  // arguments reach finishUpdate unparsed.
  if (!args.empty() && args[0] == kFinishUpdateFlag) {
    try {
      return finishUpdate(std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }
  Options options;
  try {
    options = parseOptions(args);
  } catch (const std::invalid_argument& e) {
    std::cerr << e.what() << "\n" << usageText();
    return 2;
  }
  if (options.mode == Options::Mode::Version) {
    std::cout << kProductName << " " << kVersion << std::endl;
    return 0;
  }
  if (options.mode == Options::Mode::Help) {
    std::cout << usageText();
    return 0;
  }
  bool serveMode = options.mode == Options::Mode::Serve;
  if (serveMode) {
    // A stop signal delivered to a thread that does not block it would end the process on the
    // spot, without closing the database or restarting into an update.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  }
  int status = 0;
  try {
    std::filesystem::path dataDir = resolveDataDir(options);
    prepareDataDir(dataDir);
    // Declared before app so that it is destroyed after it: the database closes before another
    // start can become primary.
    SingleInstance instance(dataDir);
    if (!instance.primary()) {
      auto reply = instance.ask(serveMode ? "url" : "activate");
      if (!reply)
        return fail("another instance holds " + dataDir.string() + " but does not answer");
      if (serveMode) std::cout << *reply << std::endl;
      return 0;
    }
    const WindowApi* ui = serveMode ? nullptr : loadWindowModule();
    // Checked before the database is opened, so a start without a display ends without touching
    // it.
    if (ui && !ui->init(argc, argv)) {
      return fail("cannot open a display for the window (use --serve to run without one)");
    }
    // Stays empty in serve mode, where no window can show a dialog.
    SaveDialog dialog;
    if (ui) {
      dialog = [ui](const SaveDialogRequest& r) -> std::optional<std::filesystem::path> {
        auto chosen =
            ui->chooseSavePath(r.suggestedName, r.filter ? r.filter->name : "",
                               r.filter ? r.filter->extension : "", r.startFolder.string());
        if (!chosen) return std::nullopt;
        return std::filesystem::path(*chosen);
      };
    }
    Application app(runStartupHook(dataDir, KeyProtector::forCurrentUser()), std::move(dialog),
                    serveMode ? HostMode::Serve : HostMode::Window);
    status = serveMode ? serve(app, instance, options.port) : window(*ui, app, instance);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  // An update is ready: with the database closed and the lock released, the watchdog takes
  // over this process.
  if (const auto version = requestedRestart()) {
    try {
      // Passes on the arguments as received, not the parsed options, so mode, port and data
      // directory carry over.
      restartInto(*version, args);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }
  return status;
}
