/*
 * Reads and writes zip archives held in memory with libzip. ZipReader checks the whole directory
 * when it is built, then inflates entries on request while one running total covers them all.
 * writeZip adds the parts to an archive backed by a memory source, closes it and copies the
 * finished bytes out. Input that cannot be read raises UnreadableFile or FileTooLarge, while a
 * failure in writing is a std::runtime_error.
 */
#include "sheets/zip_archive.hpp"

#include <zip.h>

#include <ctime>
#include <memory>
#include <stdexcept>

namespace quorvel {
namespace {

// Dates written into entries: 1980-01-01 00:00, the first a zip header can hold.
std::time_t fixedEntryTime() {
  // tm_year counts from 1900, so 80 is 1980. mktime takes the fields as local time, and -1 leaves
  // daylight saving for the C library to work out.
  std::tm tm{};
  tm.tm_year = 80;
  tm.tm_mon = 0;
  tm.tm_mday = 1;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

[[noreturn]] void unreadable(const std::string& why) {
  throw UnreadableFile("zip archive: " + why);
}

struct ErrorText {
  zip_error_t error;
  ErrorText() { zip_error_init(&error); }
  ~ErrorText() { zip_error_fini(&error); }
  // Copies the message, because libzip's text goes away with the error object.
  std::string text() { return zip_error_strerror(&error); }
};

}  // namespace

ZipReader::ZipReader(std::string_view bytes, const ReadLimits& limits) : limits_(limits) {
  ErrorText error;
  // The 0 tells libzip not to free the bytes; they stay the caller's.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error.error);
  if (!source) throw std::runtime_error("zip archive: " + error.text());
  // Without ZIP_CHECKCONS: its extra header comparisons refuse archives some programs write
  // (macOS Archive Utility's, for one) that spreadsheet programs open. Every entry read is
  // still bounded and its checksum checked.
  archive_ = zip_open_from_source(source, ZIP_RDONLY, &error.error);
  if (!archive_) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it.
    zip_source_free(source);
    unreadable(error.text());
  }
  try {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits_.maxEntries) {
      unreadable("too many entries");
    }
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
        unreadable(zip_strerror(archive_));
      }
      // A field of the stat is meaningful only when its bit in valid is set, so each one is tested
      // first.
      if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE &&
          st.comp_method != ZIP_CM_DEFLATE) {
        unreadable("entry compressed with an unsupported method");
      }
      if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        unreadable("encrypted entry");
      }
      // Adds up the sizes the directory declares, before anything is inflated. They are only
      // claims, which is why read counts the real bytes as well.
      if (st.valid & ZIP_STAT_SIZE) declared += st.size;
      if (declared > limits_.maxUnpackedBytes) {
        throw FileTooLarge("unpacks to more than " +
                           std::to_string(limits_.maxUnpackedBytes >> 20) + " MiB");
      }
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the archive is
    // released here.
    zip_discard(archive_);
    throw;
  }
}

ZipReader::~ZipReader() {
  if (archive_) zip_discard(archive_);
}

bool ZipReader::has(std::string_view name) const {
  // The name is copied because a string_view need not end in the null byte libzip expects.
  return zip_name_locate(archive_, std::string(name).c_str(), 0) >= 0;
}

void ZipReader::read(std::string_view name, const std::function<void(std::string_view)>& sink) {
  const zip_int64_t index = zip_name_locate(archive_, std::string(name).c_str(), 0);
  if (index < 0) return;
  // The deleter closes the entry on every way out, including an exception from sink.
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
      zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0), zip_fclose);
  if (!file) unreadable(zip_strerror(archive_));
  // One 64 KiB buffer serves every piece, so sink must copy whatever it wants to keep beyond its
  // call.
  std::string buffer(64u << 10, '\0');
  while (true) {
    const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
    // The checksum is compared when the end is read: a wrong one fails that last read.
    if (n < 0) unreadable(zip_file_strerror(file.get()));
    if (n == 0) return;
    // The total is never reset, so reading the same entry twice counts it twice. It is checked
    // before sink runs, so the piece that crosses the limit is not handed over.
    unpacked_ += static_cast<std::uint64_t>(n);
    if (unpacked_ > limits_.maxUnpackedBytes) {
      throw FileTooLarge("unpacks to more than " + std::to_string(limits_.maxUnpackedBytes >> 20) +
                         " MiB");
    }
    // Pieces go out before the checksum is known: if read throws later, sink has already received
    // the earlier ones, and they should be discarded.
    sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

std::string writeZip(const std::vector<ZipEntry>& entries) {
  ErrorText error;
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error.error);
  if (!target) throw std::runtime_error("zip archive: " + error.text());
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error.error);
  if (!archive) {
    zip_source_free(target);
    throw std::runtime_error("zip archive: " + error.text());
  }
  // The written bytes stay in the target after the archive is closed.
  zip_source_keep(target);
  // Closing or discarding the archive drops its own reference to the target; this one drops the
  // extra reference on every path.
  std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> held(target, zip_source_free);
  const std::time_t when = fixedEntryTime();
  for (const ZipEntry& entry : entries) {
    // The part borrows the entry's bytes, and libzip reads them only in zip_close, so entries must
    // stay unchanged until then.
    zip_source_t* part = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    zip_int64_t index =
        part ? zip_file_add(archive, entry.name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The archive owns a part once it is added, so it is freed here only when the adding failed.
      if (part) zip_source_free(part);
      // The message belongs to the archive and has to be copied before the discard.
      std::string why = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error("zip archive: " + why);
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 6) != 0 ||
        zip_file_set_mtime(archive, at, when, 0) != 0) {
      std::string why = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error("zip archive: " + why);
    }
  }
  // Compression and writing happen here. A failed close leaves the archive open, so it still has
  // to be discarded; after a successful one the pointer must not be used again.
  if (zip_close(archive) != 0) {
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error("zip archive: " + why);
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(target, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      zip_source_open(target) != 0) {
    throw std::runtime_error("zip archive: the written archive cannot be read back");
  }
  std::string out(st.size, '\0');
  const zip_int64_t n = zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  // A short read counts as a failure too, since the rest of out would be zero bytes passed off as
  // archive data.
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
    throw std::runtime_error("zip archive: the written archive cannot be read back");
  }
  return out;
}

}  // namespace quorvel
