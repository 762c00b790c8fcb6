// The fixed parts of a written workbook (content types, relationships, workbook, styles) and
// the escaping of cell text, beside the worksheets the writer builds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr std::string_view kSpreadsheetNs =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Number formats 164 to 166, three fonts, three fills, two borders and the seven cell formats
// by style number: text, header, money, int, decimal, percent, title.
extern const std::string_view kStylesXml;

std::string contentTypesXml(std::size_t sheetCount);
std::string packageRelationshipsXml();
std::string workbookXml(const std::vector<std::string>& sheetNames);
std::string workbookRelationshipsXml(std::size_t sheetCount);

// Appends the text escaped for XML content and attributes: the control characters XML cannot
// hold (below U+0020 but tab, line feed and carriage return) and U+FFFE, U+FFFF are removed,
// < > & " become entities, and bytes that are no UTF-8 become U+FFFD.
void appendEscapedXml(std::string& out, std::string_view text);

}  // namespace quorvel
