/*
 * Measures, wraps and draws text through Pango, and cleans raw text for printing. A shaper checks
 * its font list once, then keeps a Pango context, shared attributes and a cache of font
 * descriptions. Measuring, wrapping and drawing all build a short-lived layout through the same
 * helper, so the widths used to place text agree with what is drawn. Wrapped lines are returned as
 * separate strings, which are later shaped again one by one; that is why number embeddings have to
 * be repaired at line breaks.
 */
#include "hardware/raster/text_shaper.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <pango/pangocairo.h>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

// Lets unique_ptr drop the GObject reference when a layout goes out of scope, including on early
// returns.
struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

// Family names fontconfig always resolves to an installed font.
bool isGenericFamily(std::string_view name) {
  for (const char* generic : {"sans", "sans-serif", "serif", "monospace", "system-ui"}) {
    // The view need not end in NUL, so the comparison is bounded by its length. The size test then
    // rejects mere prefixes: "mono" matches the first four letters of "monospace" but is not
    // accepted.
    if (g_ascii_strncasecmp(name.data(), generic, name.size()) == 0 &&
        std::string_view(generic).size() == name.size()) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> splitFamilies(std::string_view list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // After the last name, start becomes size + 1, which ends the loop. Quotes and spaces around a
  // name are stripped and empty entries dropped, so `"Noto Sans", , Arial` gives two names.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view name = list.substr(start, end - start);
    while (!name.empty() && (name.front() == ' ' || name.front() == '"')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '"')) name.remove_suffix(1);
    if (!name.empty()) out.emplace_back(name);
    start = end + 1;
  }
  return out;
}

// True when at least one family of the list is installed (or is a generic name).
bool anyFamilyInstalled(PangoFontMap* map, const std::vector<std::string>& wanted) {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(map, &families, &count);
  bool found = false;
  for (const std::string& name : wanted) {
    if (isGenericFamily(name)) found = true;
    for (int i = 0; i < count && !found; ++i) {
      found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), name.c_str()) == 0;
    }
    if (found) break;
  }
  // Only the array belongs to the caller; the families in it belong to the font map.
  g_free(families);
  return found;
}

// Splits at runs of breaking white space; no-break spaces stay inside their word.
std::vector<std::string_view> words(std::string_view text) {
  // Returns views into the argument, which must outlive them. Only the space byte separates words,
  // so the bytes of a UTF-8 no-break space stay in place.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// Whether a left-to-right embedding is still open at byte `at` (number runs never nest).
bool insideEmbedding(std::string_view text, std::size_t at) {
  // Only text before `at` counts: an opening mark exactly at `at` is not yet open, so a line that
  // begins with its own mark does not get a second one.
  const std::string_view before = text.substr(0, at);
  const std::size_t opened = before.rfind("\u202a");
  if (opened == std::string_view::npos) return false;
  const std::size_t closed = before.rfind("\u202c");
  return closed == std::string_view::npos || closed < opened;
}

}  // namespace

struct TextShaper::Impl {
  PangoContext* context = nullptr;
  PangoAttrList* attributes = nullptr;
  std::string families;
  // Font descriptions by size and boldness, created on first use and freed in the destructor. It
  // is mutable because const measuring and drawing calls fill it, so those calls do write shared
  // state.
  mutable std::map<std::pair<int, bool>, PangoFontDescription*> fonts;

  ~Impl() {
    for (auto& [key, desc] : fonts) pango_font_description_free(desc);
    if (attributes != nullptr) pango_attr_list_unref(attributes);
    if (context != nullptr) g_object_unref(context);
  }

  const PangoFontDescription* font(TextFont f) const {
    auto [it, added] = fonts.try_emplace({f.size, f.bold}, nullptr);
    if (added) {
      it->second = pango_font_description_new();
      pango_font_description_set_family(it->second, families.c_str());
      // An absolute size is in device units, not points, so size 24 means 24 dots whatever the
      // resolution.
      pango_font_description_set_absolute_size(it->second, f.size * PANGO_SCALE);
      pango_font_description_set_weight(it->second,
                                        f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    }
    return it->second;
  }

  LayoutPtr layout(std::string_view text, TextFont f) const {
    LayoutPtr layout(pango_layout_new(context));
    // Each text reads in the direction of its first strong letter ("N°" stays "N°" on an Arabic
    // receipt); texts without letters (amounts, dates) take the receipt's direction.
    pango_layout_set_auto_dir(layout.get(), TRUE);
    pango_layout_set_font_description(layout.get(), font(f));
    pango_layout_set_attributes(layout.get(), attributes);
    // Keeps line separators from starting new paragraphs; with no width set, the whole text is
    // then a single line, which draw depends on.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
  }
};

TextShaper::TextShaper(std::string_view fontFamilies, TextDirection direction)
    : impl_(std::make_unique<Impl>()), direction_(direction) {
  PangoFontMap* map = pango_cairo_font_map_get_default();  // one per thread, fonts cached in it
  const std::vector<std::string> wanted = splitFamilies(fontFamilies);
  // Checked before any context exists, because Pango would otherwise silently substitute another
  // font.
  if (!anyFamilyInstalled(map, wanted)) {
    throw DomainError(
        ErrorCode::Validation,
        "Receipt font \"" + std::string(fontFamilies) + "\" is not installed on this computer",
        {{"font", std::string(fontFamilies)}});
  }
  for (const std::string& name : wanted) {
    if (!impl_->families.empty()) impl_->families += ',';
    impl_->families += name;
  }
  impl_->context = pango_font_map_create_context(map);
  pango_context_set_base_dir(
      impl_->context, direction == TextDirection::Rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  // Unhinted metrics keep glyph advances from being rounded to whole dots, so widths scale evenly
  // with the font size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(impl_->context, options);
  cairo_font_options_destroy(options);
  impl_->attributes = pango_attr_list_new();
  // A word cut at the end of a line is cut, not hyphenated: codes and numbers stay exact.
  pango_attr_list_insert(impl_->attributes, pango_attr_insert_hyphens_new(FALSE));
}

// Defined here, where Impl is complete, as unique_ptr needs in order to delete it.
TextShaper::~TextShaper() = default;

int TextShaper::width(std::string_view text, TextFont font) const {
  const LayoutPtr layout = impl_->layout(text, font);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  // Pango counts 1024 units to a dot: 12800 units are 12.5 dots, returned as 13.
  return static_cast<int>(std::lround(static_cast<double>(logical.width) / PANGO_SCALE));
}

std::vector<std::string> TextShaper::wrap(std::string_view text, TextFont font, int width) const {
  std::string joined;
  // Rebuilds the text with single spaces, so runs of blanks and leading or trailing ones vanish
  // before wrapping.
  for (std::string_view word : words(text)) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  if (joined.empty()) return {""};
  const LayoutPtr layout = impl_->layout(joined, font);
  // Pango treats a negative width as no limit, so the width is kept at 1 dot or more.
  pango_layout_set_width(layout.get(), std::max(1, width) * PANGO_SCALE);
  // Breaks between words where possible and inside a word only when it is too long for a line of
  // its own.
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  std::vector<std::string> lines;
  for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l != nullptr; l = l->next) {
    const auto* line = static_cast<PangoLayoutLine*>(l->data);
    // Pango's line indexes are byte offsets into the joined text, so they can be used directly on
    // the UTF-8 string.
    auto start = static_cast<std::size_t>(line->start_index);
    auto end = start + static_cast<std::size_t>(line->length);
    while (start < end && joined[start] == ' ') ++start;
    while (end > start && joined[end - 1] == ' ') --end;
    if (start == end) continue;
    std::string piece = joined.substr(start, end - start);
    // A line that starts inside a number run reopens its embedding, so its digits stay in order.
    if (insideEmbedding(joined, start)) piece.insert(0, "\u202a");
    lines.push_back(std::move(piece));
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void TextShaper::draw(cairo_t* cr, std::string_view text, TextFont font, double anchorX,
                      TextAlign align, double baseline) const {
  const LayoutPtr layout = impl_->layout(text, font);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
  if (line == nullptr) return;
  PangoRectangle logical;
  pango_layout_line_get_extents(line, nullptr, &logical);
  const double width = static_cast<double>(logical.width) / PANGO_SCALE;
  const double left = align == TextAlign::Left     ? anchorX
                      : align == TextAlign::Center ? anchorX - width / 2
                                                   : anchorX - width;
  // The left edge is rounded to a whole dot: text 101 dots wide centred on 288 starts at 238, not
  // 237.5. Subtracting logical.x makes the logical box, rather than the pen origin, begin there.
  cairo_move_to(cr, std::round(left) - static_cast<double>(logical.x) / PANGO_SCALE, baseline);
  pango_cairo_show_layout_line(cr, line);
}

std::string printableText(std::string_view text) {
  // Control bytes never occur inside a multi-byte sequence: replacing them first keeps an
  // embedded NUL from ending the text early.
  std::string spaced(text);
  for (char& c : spaced) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  // Returns a new string with invalid bytes replaced by U+FFFD, which has to be released with
  // g_free.
  gchar* valid = g_utf8_make_valid(spaced.data(), static_cast<gssize>(spaced.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace quorvel
