// Reading workbooks users bring: every sheet of an XLSX file as rows of cell texts, numbers
// shown as their shortest text, shared and inline strings as written, within the read limits.
//   readXlsx(bytes)[0].rows[1][0]  // "Eau 1,5L"
#pragma once

#include <string_view>
#include <vector>

#include "sheets/read_limits.hpp"
#include "sheets/workbook.hpp"

namespace quorvel {

// The sheets in workbook order. DomainError VALIDATION "Not an Excel .xlsx file" when the
// bytes are no zip archive, use another compression than stored or DEFLATE, lack the workbook
// part or hold a part that is not well-formed UTF-8 XML (a document type declaration
// included); VALIDATION "The workbook is too large to read: ..." beyond a limit.
std::vector<SheetRead> readXlsx(std::string_view bytes, const ReadLimits& limits = {});

// The message of a file that is not a workbook.
inline constexpr std::string_view kNotAnXlsxFile = "Not an Excel .xlsx file";

}  // namespace quorvel
