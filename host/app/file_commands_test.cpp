// save_file and open_path on the program's channel over real HTTP: the name offered, the
// Documents folder of the desktop (xdg-user-dir), unique names without a window, the dialog's
// answers, and xdg-open started with the path as its only argument.
#include "host/app/file_commands.hpp"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "core/permissions.hpp"
#include "host/app/application.hpp"
#include "host/platform/data_dir.hpp"
#include "host/testing/temp_database.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that does not exist reads as "", which lets a test poll for a log nobody has written yet.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the content can be read as soon as
// this returns.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An environment variable set for the test's life and put back after it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was unset is removed again rather than left as an empty string, which
    // programs may treat differently.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Holds the pointer, not a copy, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SuggestedFileName, CleansCutsAndPicksTheFilter) {
  struct Case {
    std::optional<std::string> header;
    std::string name;
    std::optional<SaveFilter> filter;
  };
  // 196 letters and ".pdf" make 200 characters; the cut at 120 leaves letters alone, so no filter
  // is found either.
  const std::string longName = std::string(196, 'a') + ".pdf";
  const Case cases[] = {
      {"Ventes: mars?.xlsx", "Ventes_ mars_.xlsx", SaveFilter{"Excel", "xlsx"}},
      {"...", "export", std::nullopt},
      {"Rapport.XLSX", "Rapport.XLSX", SaveFilter{"Excel", "xlsx"}},
      {"stock.Csv", "stock.Csv", SaveFilter{"CSV", "csv"}},
      {"relevé.pdf", "relevé.pdf", SaveFilter{"PDF", "pdf"}},
      {longName, std::string(120, 'a'), std::nullopt},  // the cut drops the extension
      {"..a.b..", "a.b", std::nullopt},
      {"../../etc/x.csv", "_.._etc_x.csv", SaveFilter{"CSV", "csv"}},  // never a path
      {"<>\"/\\|*x", "_______x", std::nullopt},
      {"a\xC2\x85"
       "b.txt",
       "a_b.txt", std::nullopt},  // U+0085, a C1 control
      {std::string(119, 'e') + "éé", std::string(119, 'e') + "é", std::nullopt},
      {"", "export", std::nullopt},
      {std::nullopt, "export", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string name = suggestedFileName(c.header);
    EXPECT_EQ(name, c.name) << c.header.value_or("(none)");
    // The filter is taken from the cleaned name, as save_file does, not from the raw header.
    EXPECT_EQ(saveFilterFor(name), c.filter) << name;
  }
}

// The program's channel for a signed-in user, with HOME and the XDG configuration in a
// temporary folder.
class FileCommandsTest : public ::testing::Test {
 protected:
  // Declared first because the members below build on its path; they are destroyed in reverse, so
  // the environment is put back before the folder object goes.
  testing::TempDir home;
  ScopedEnv homeEnv{"HOME", home.path().string()};
  ScopedEnv configEnv{"XDG_CONFIG_HOME", (home.path() / "config").string()};
  fs::path documents = home.path() / "Dokumente";

  FileCommandsTest() {
    fs::create_directories(home.path() / "config");
    fs::create_directories(documents);
    // $HOME is written literally, for the reader of the file to expand. The unusual folder name
    // shows that the setting is followed and not a fixed "Documents".
    writeFile(home.path() / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  }

  // A whole program on a thread of its own, reached over HTTP. The database holder is declared
  // before the application and so outlives it.
  struct Running {
    testing::TempDatabase t;
    std::unique_ptr<Application> app;
    std::thread serving;
    std::string secret;
    int port = 0;
    explicit Running(SaveDialog dialog) {
      app = std::make_unique<Application>(std::move(t.db), std::move(dialog));
      // Port 0 lets the system pick a free one; binding before the thread starts means the number
      // is known before the first request.
      port = app->server().bind(0);
      serving = std::thread([this] { app->server().run(); });
      const std::string url = app->server().startUrl();
      // The channel's key is taken from the start address: whatever follows the two characters
      // "k=".
      secret = url.substr(url.find("k=") + 2);
    }
    // stop comes first, as join would otherwise wait for a run that does not end; the application
    // is destroyed after the thread has left it.
    ~Running() {
      app->server().stop();
      serving.join();
    }
    // Puts a session straight into the store, with the permissions of the role, so the tests need
    // no user or password.
    std::string signIn(const std::string& role) {
      return app->sessions().open(
          Session{"org", "store", "device", "user", "Amina", role, resolvePermissions(role, {})});
    }
    httplib::Result post(const std::string& path, const std::string& body, const char* type,
                         httplib::Headers headers, const std::optional<std::string>& session) {
      httplib::Client c("127.0.0.1", port);
      headers.emplace("x-quorvel-key", secret);
      // Without a session the header is left out altogether, which is how the 401 cases ask.
      if (session) headers.emplace("x-session", *session);
      return c.Post(path, headers, body, type);
    }
    httplib::Result save(const std::string& body, const std::string& name,
                         const std::optional<std::string>& session) {
      // The name is sent as given, so callers percent-encode what a header cannot carry.
      return post("/cmd/save_file", body, "application/octet-stream", {{"x-file-name", name}},
                  session);
    }
    httplib::Result open(const std::string& path, const std::optional<std::string>& session) {
      return post("/cmd/open_path", json{{"path", path}}.dump(), "application/json", {}, session);
    }
  };
};

TEST_F(FileCommandsTest, TheDocumentsFolderIsTheDesktopsOrTheHomeFolder) {
  EXPECT_EQ(documentsDir(), documents);
  // Removes the setting while the folder it named stays, so the lookup has to fall back.
  fs::remove(home.path() / "config" / "user-dirs.dirs");
  EXPECT_EQ(documentsDir(), home.path());  // no ~/Documents either
  fs::create_directories(home.path() / "Documents");
  EXPECT_EQ(documentsDir(), home.path() / "Documents");
}

TEST_F(FileCommandsTest, WithoutAWindowTheFileGoesToDocumentsUnderANameNotTaken) {
  // The empty dialog sends every save of this test through the numbered names.
  Running program({});
  const std::string owner = program.signIn("OWNER");
  // Decodes to "Ventes: mars.xlsx"; the colon becomes "_" and the space stays.
  auto first = program.save("PK first", "Ventes%3A%20mars.xlsx", owner);
  ASSERT_EQ(first->status, 200) << first->body;
  EXPECT_EQ(json::parse(first->body), (documents / "Ventes_ mars.xlsx").string());
  auto second = program.save("PK second", "Ventes%3A%20mars.xlsx", owner);
  EXPECT_EQ(json::parse(second->body), (documents / "Ventes_ mars (2).xlsx").string());
  EXPECT_EQ(readFile(documents / "Ventes_ mars.xlsx"), "PK first");
  EXPECT_EQ(readFile(documents / "Ventes_ mars (2).xlsx"), "PK second");
  // A header with a byte beyond ASCII counts as missing.
  auto unnamed = program.save("x", "caf\xC3\xA9.csv", owner);
  // Neither the name nor its .csv ending survives, so the file has no extension.
  EXPECT_EQ(json::parse(unnamed->body), (documents / "export").string());

  EXPECT_EQ(program.save("x", "a.csv", std::nullopt)->status, 401);
  EXPECT_EQ(program.save("x", "a.csv", program.signIn("CASHIER"))->status, 403);  // data.export
  // The owner may export, so the refusal comes from the JSON content type alone.
  auto asJson = program.post("/cmd/save_file", "{}", "application/json", {}, owner);
  EXPECT_EQ(asJson->status, 400);
  EXPECT_EQ(json::parse(asJson->body), "expected raw bytes");
  // Two numbered files and "export": none of the refused requests left a file.
  EXPECT_EQ(std::distance(fs::directory_iterator(documents), fs::directory_iterator()), 3);
}

TEST_F(FileCommandsTest, InAWindowTheDialogChoosesAndReplaces) {
  std::vector<SaveDialogRequest> asked;
  // Captured by reference and changed between requests, so one running program meets a cancelled
  // dialog first and chosen paths later. Each request is waited for before the test touches these
  // variables again.
  std::optional<fs::path> answer;
  Running program([&](const SaveDialogRequest& r) {
    asked.push_back(r);
    return answer;
  });
  const std::string owner = program.signIn("MANAGER");

  auto cancelled = program.save("data", "Stock%20du%20jour.XLSX", owner);
  ASSERT_EQ(cancelled->status, 200);
  EXPECT_EQ(json::parse(cancelled->body), nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].suggestedName, "Stock du jour.XLSX");
  // The extension is matched in lower case, while the suggested name keeps its capitals.
  EXPECT_EQ(asked[0].filter, (SaveFilter{"Excel", "xlsx"}));
  EXPECT_EQ(asked[0].startFolder, documents);
  EXPECT_TRUE(fs::is_empty(documents));

  answer = home.path() / "chosen.xlsx";
  // Longer than the new content on purpose: a write that did not truncate would leave its end
  // after "new".
  writeFile(*answer, "an older, longer file");
  auto saved = program.save("new", "Stock.xlsx", owner);
  EXPECT_EQ(json::parse(saved->body), answer->string());
  EXPECT_EQ(readFile(*answer), "new");

  // Creating a file does not create its folder, so the open fails and its error reaches the
  // caller.
  answer = home.path() / "missing-folder" / "x.pdf";
  auto failed = program.save("new", "x.pdf", owner);
  EXPECT_EQ(failed->status, 500);
  EXPECT_EQ(json::parse(failed->body), answer->string() + ": No such file or directory");
  answer = documents;  // a folder cannot be written as a file
  failed = program.save("new", "x.pdf", owner);
  EXPECT_EQ(json::parse(failed->body), documents.string() + ": Is a directory");
}

TEST_F(FileCommandsTest, OpenPathStartsXdgOpenWithThePathAloneNeverThroughAShell) {
  // A stand-in for the desktop's xdg-open that notes how many arguments it got and the first.
  const fs::path bin = home.path() / "bin";
  fs::create_directories(bin);
  const fs::path log = home.path() / "opened.log";
  // Each start appends the argument count and the first argument, so a line beginning "1|" proves
  // that the whole path arrived as one argument.
  writeFile(bin / "xdg-open",
            "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log.string() + "'\n");
  // Without the execute permission the search through PATH would not start the script.
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  ScopedEnv path("PATH", bin.string() + ":" + std::getenv("PATH"));

  Running program({});
  const std::string cashier = program.signIn("CASHIER");
  // Through a shell, the semicolon and spaces would split this name, and $(touch pwned) would
  // create a file that is looked for below.
  const fs::path folder = home.path() / "a b; $(touch pwned) `id`";
  fs::create_directories(folder);
  writeFile(folder / "ventes.XLSX", "PK");
  // The second path also shows that an extension in capitals is accepted.
  for (const fs::path& p : {folder, folder / "ventes.XLSX"}) {
    auto answer = program.open(p.string(), cashier);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(json::parse(answer->body), nullptr);
  }
  // It returns at once; the program runs on beside it. The two openers run side by side and
  // write in either order: wait for both lines.
  const std::string openedFolder = "1|" + folder.string() + "\n";
  const std::string openedFile = "1|" + (folder / "ventes.XLSX").string() + "\n";
  // Looks for whole lines with their line breaks, so a line still being written does not count.
  const auto bothOpened = [&] {
    const std::string written = readFile(log);
    return written.find(openedFolder) != std::string::npos &&
           written.find(openedFile) != std::string::npos;
  };
  // Up to 500 pauses of 10 ms, about five seconds, but it stops as soon as both lines are there;
  // the checks below then report what is missing.
  for (int i = 0; i < 500 && !bothOpened(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string lines = readFile(log);
  EXPECT_NE(lines.find(openedFolder), std::string::npos) << lines;
  EXPECT_NE(lines.find(openedFile), std::string::npos) << lines;
  // A relative touch would write into the working directory of whoever ran it, so both likely
  // places are checked.
  EXPECT_FALSE(fs::exists(home.path() / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

  // The file exists and its path is absolute, so its type is the one thing left to refuse.
  writeFile(home.path() / "launch.desktop", "[Desktop Entry]\nExec=rm -rf ~\n");
  const struct {
    std::string path;
    std::string error;
  } refused[] = {
      {(home.path() / "launch.desktop").string(),
       "Only folders and exported files (.xlsx, .csv, .pdf) are opened"},
      {"relative/ventes.xlsx", "open_path needs an absolute path"},
      {"--help", "open_path needs an absolute path"},
      {(home.path() / "none.pdf").string(),
       (home.path() / "none.pdf").string() + ": No such file or directory"},
  };
  for (const auto& r : refused) {
    auto answer = program.open(r.path, cashier);
    EXPECT_EQ(answer->status, 500) << r.path;
    EXPECT_EQ(json::parse(answer->body), r.error);
  }
  EXPECT_EQ(program.open(folder.string(), std::nullopt)->status, 401);
  // lines was read after both openers had written, so an equal log means the refused paths and the
  // request without a session started nothing.
  EXPECT_EQ(readFile(log), lines);  // nothing more was started

  // Names a folder that does not exist, so the launcher cannot be found. The opened folder itself
  // is valid, and the error is therefore the bare system text without a path in front.
  ScopedEnv noXdgOpen("PATH", (home.path() / "empty").string());
  auto missing = program.open(folder.string(), cashier);
  EXPECT_EQ(missing->status, 500);
  EXPECT_EQ(json::parse(missing->body), "No such file or directory");
}

}  // namespace
}  // namespace quorvel
