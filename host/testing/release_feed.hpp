// Test support for updates: release archives made in memory (gzip-compressed ustar, with any
// entry a test needs, hostile ones included), an installation folder with a running version,
// and a release feed served on 127.0.0.1 by a real HTTP server.
#pragma once

#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvel::testing {

// One archive member. The content is written for whatever type is given, so a test can build
// entries an ordinary tar tool would not make.
struct TarEntry {
  std::string name;
  std::string content;
  char type = '0';  // '0' file, '5' folder, '1' hard link, '2' symbolic link
  unsigned mode = 0644;
  std::string linkTarget = {};
};

// Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own. The
// output buffer has the size deflateBound gives, so one deflate call with Z_FINISH completes the
// stream, and total_out then gives the real length.
inline std::string gzip(const std::string& bytes) {
  z_stream s{};
  if (deflateInit2(&s, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&s, bytes.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  s.avail_in = static_cast<uInt>(bytes.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Each entry becomes a 512-byte header followed by its content, padded with zeros to a whole
// block. Names go in exactly as given, with no check or normalisation.
inline std::string tarGz(const std::vector<TarEntry>& entries) {
  std::string tar;
  for (const TarEntry& e : entries) {
    char h[512] = {};
    // The header starts zeroed and snprintf ends each field with a null, so a name or link target
    // longer than 99 characters is cut.
    std::snprintf(h, 100, "%s", e.name.c_str());
    std::snprintf(h + 100, 8, "%07o", e.mode);
    std::snprintf(h + 108, 8, "%07o", 0);
    std::snprintf(h + 116, 8, "%07o", 0);
    // Numbers in a tar header are octal text: a content of 700 bytes is written as 00000001274.
    std::snprintf(h + 124, 12, "%011lo", static_cast<unsigned long>(e.content.size()));
    std::snprintf(h + 136, 12, "%011o", 0);
    // The checksum is defined as the sum of the header bytes with its own field read as eight
    // spaces, so the spaces must be in place before the summing.
    std::memset(h + 148, ' ', 8);
    h[156] = e.type;
    std::snprintf(h + 157, 100, "%s", e.linkTarget.c_str());
    // The six bytes include the terminating null, which is part of the ustar magic. The version
    // after it is two digits without a null.
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    unsigned sum = 0;
    for (char c : h) sum += static_cast<unsigned char>(c);
    // Six digits and a null fill seven of the eight bytes, and the last keeps its space, which is
    // the customary form of this field.
    std::snprintf(h + 148, 8, "%06o", sum);
    tar.append(h, 512);
    tar += e.content;
    // For 700 bytes, 700 % 512 is 188, so 324 zeros follow. The outer remainder turns 512 into 0
    // when the content already fills its blocks.
    tar.append((512 - e.content.size() % 512) % 512, '\0');
  }
  // Two zero blocks mark the end of a tar archive.
  tar.append(1024, '\0');
  return gzip(tar);
}

// A program that prints its name: enough to show which version starts.
inline std::string scriptProgram(const std::string& body) {
  return "#!/bin/sh\n" + body + "\n";
}

// The default permissions include the owner's execute bit, so a script written here can be started
// directly.
inline void writeFile(const std::filesystem::path& path, const std::string& content,
                      std::filesystem::perms perms = std::filesystem::perms::owner_all) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  std::filesystem::permissions(path, perms);
}

// ROOT/versions/<version>/bin/quorvel running `body`, and ROOT/current pointing at it.
inline void installVersion(const std::filesystem::path& root, const std::string& version,
                           const std::string& body) {
  writeFile(root / "versions" / version / "bin" / "quorvel", scriptProgram(body));
  // create_symlink fails on an existing name, so the old link goes first. A first installation has
  // none, which is no error here.
  std::error_code ignored;
  std::filesystem::remove(root / "current", ignored);
  // The target is relative to root, so the link stays valid if the whole folder is moved.
  std::filesystem::create_symlink(std::filesystem::path("versions") / version, root / "current");
}

// A release feed on 127.0.0.1: the manifest at /latest.json and the archive at /release.tar.gz.
// cutAt: the archive stops after that many bytes while its full length is announced;
// chunkDelay: a pause between chunks of the archive (a slow line).
class ReleaseFeed {
 public:
  // The handlers are in place and the port is bound before the thread starts, and the constructor
  // returns only once the server runs. A test can therefore use the address at once.
  ReleaseFeed() {
    server_.Get("/latest.json", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.set_content(manifest_, "application/json");
    });
    server_.Get("/release.tar.gz", [this](const httplib::Request&, httplib::Response& res) {
      std::string archive;
      std::size_t cutAt = 0;
      std::chrono::milliseconds delay{};
      {
        // The settings are copied under the lock, and the providers below keep their own copy of
        // the archive. A publish during a transfer changes later requests only.
        std::lock_guard lock(mutex_);
        archive = archive_;
        cutAt = cutAt_;
        delay = chunkDelay_;
      }
      ++archiveRequests;
      // This way of answering uses neither the cut nor the pause, and adds nothing to
      // archiveBytesSent.
      if (chunked_) {
        // No length announced: the body comes in chunks until it ends.
        res.set_chunked_content_provider("application/gzip", [archive](std::size_t offset,
                                                                       httplib::DataSink& sink) {
          if (offset >= archive.size()) {
            sink.done();
            return true;
          }
          sink.write(archive.data() + offset, std::min<std::size_t>(4096, archive.size() - offset));
          return true;
        });
        return;
      }
      const std::size_t size = archive.size();
      res.set_content_provider(size, "application/gzip",
                               [this, archive, cutAt, delay](std::size_t offset, std::size_t length,
                                                             httplib::DataSink& sink) {
                                 // Returning false ends the transfer before the announced length
                                 // is reached. With a cut at 5000 the calls send 4096 bytes, then
                                 // 904, and the third one stops. A cut of 0 means the whole
                                 // archive.
                                 if (cutAt != 0 && offset >= cutAt) return false;
                                 if (delay.count() > 0) std::this_thread::sleep_for(delay);
                                 std::size_t n = std::min<std::size_t>(length, 4096);
                                 // The check above guarantees that offset is below cutAt, so the
                                 // subtraction cannot wrap round.
                                 if (cutAt != 0) n = std::min(n, cutAt - offset);
                                 sink.write(archive.data() + offset, n);
                                 archiveBytesSent += n;
                                 return true;
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ReleaseFeed() {
    // listen_after_bind returns only after the stop, so the join must follow it. Both happen
    // before the members the handlers use are destroyed.
    server_.stop();
    thread_.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string manifestUrl() const { return base() + "/latest.json"; }

  // Manifest and archive change under one lock. The signature is stored as given, so a test can
  // publish one that does not match the archive.
  void publish(const std::string& version, const std::string& archive, const std::string& signature,
               const std::string& notes = "Corrections") {
    nlohmann::json manifest = {
        {"version", version},
        {"notes", notes},
        {"pub_date", "2027-01-01T10:00:00Z"},
        {"platforms",
         {{"linux-x86_64", {{"url", base() + "/release.tar.gz"}, {"signature", signature}}}}}};
    std::lock_guard lock(mutex_);
    manifest_ = manifest.dump();
    archive_ = archive;
  }
  void setManifest(std::string text) {
    std::lock_guard lock(mutex_);
    manifest_ = std::move(text);
  }
  void serveArchive(std::string archive) {
    std::lock_guard lock(mutex_);
    archive_ = std::move(archive);
  }
  // Takes effect from the next archive request; 0 removes the cut.
  void cutArchiveAt(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    cutAt_ = bytes;
  }
  void announceNoLength() { chunked_ = true; }
  void slowDown(std::chrono::milliseconds perChunk) {
    std::lock_guard lock(mutex_);
    chunkDelay_ = perChunk;
  }

  // Atomic because the server's threads count while the test's thread reads.
  std::atomic<int> archiveRequests = 0;
  std::atomic<std::size_t> archiveBytesSent = 0;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  // Until something is published the feed answers an empty JSON object.
  std::string manifest_ = "{}";
  std::string archive_;
  std::size_t cutAt_ = 0;
  std::chrono::milliseconds chunkDelay_{};
  std::atomic<bool> chunked_ = false;
};

}  // namespace quorvel::testing
