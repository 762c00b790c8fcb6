// Test support: the entries of a zip archive as libzip reads them (name, method, text), to
// look inside written workbooks, and hand-made workbooks of given parts.
#pragma once

#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sheets/zip_archive.hpp"

namespace quorvel::testing {

struct ZipContent {
  std::string name;
  int method = 0;
  std::string data;
};

inline std::vector<ZipContent> zipContents(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(source);
    throw std::runtime_error("not a zip archive");
  }
  std::vector<ZipContent> out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, data.data(), data.size());
    zip_fclose(file);
    out.push_back({st.name, st.comp_method, std::move(data)});
  }
  zip_discard(archive);
  return out;
}

// A workbook of one sheet with that sheet part (and shared strings when given).
inline std::string workbookWithSheet(const std::string& sheetXml, const std::string& shared = "") {
  std::vector<ZipEntry> entries = {
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<sheets><sheet name=\"Feuil1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
       "</Relationships>"},
      {"xl/worksheets/sheet1.xml", sheetXml}};
  if (!shared.empty()) entries.push_back({"xl/sharedStrings.xml", shared});
  return writeZip(entries);
}

}  // namespace quorvel::testing

namespace quorvel::testing {

// An archive of the entries compressed with the given libzip method (ZIP_CM_STORE keeps the
// bytes as they are, so a test can damage them in place).
inline std::string zipWithMethod(const std::vector<ZipEntry>& entries, zip_int32_t method) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  zip_source_keep(target);
  for (const ZipEntry& entry : entries) {
    zip_source_t* part = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), part, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write the test archive");
  zip_stat_t st;
  zip_source_stat(target, &st);
  zip_source_open(target);
  std::string out(st.size, '\0');
  zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  zip_source_free(target);
  return out;
}

}  // namespace quorvel::testing
