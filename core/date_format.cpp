#include "core/date_format.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace quorvel {

namespace {

bool isPatternSpace(char16_t c) {
  return c == u' ' || c == u'\u00a0' || c == u'\u202f';
}

// The pattern with every hour field on the 24-hour clock and the day period removed, together
// with the space that separated it. Quoted literals are copied as they are.
icu::UnicodeString twentyFourHour(const icu::UnicodeString& pattern) {
  icu::UnicodeString out;
  bool quoted = false;
  for (std::int32_t i = 0; i < pattern.length(); ++i) {
    char16_t c = pattern.charAt(i);
    if (c == u'\'') {
      quoted = !quoted;
      out.append(c);
      continue;
    }
    if (quoted) {
      out.append(c);
    } else if (c == u'h' || c == u'K' || c == u'k') {
      out.append(u'H');
    } else if (c == u'a' || c == u'b' || c == u'B') {
      while (out.length() > 0 && isPatternSpace(out.charAt(out.length() - 1))) {
        out.truncate(out.length() - 1);
      }
      // A day period at the start leaves the space that followed it.
      while (i + 1 < pattern.length() && out.isEmpty() && isPatternSpace(pattern.charAt(i + 1))) {
        ++i;
      }
    } else {
      out.append(c);
    }
  }
  return out;
}

std::unique_ptr<icu::DateFormat> buildFormat(std::string_view zone, std::string_view localeTag,
                                             bool withTime) {
  if (!isKnownTimeZone(zone))
    throw std::invalid_argument("Unknown time zone: " + std::string(zone));
  UErrorCode status = U_ZERO_ERROR;
  std::string tag = std::string(localeTag) + "-u-nu-latn";
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  if (U_FAILURE(status) || localeTag.empty()) {
    throw std::invalid_argument("Invalid locale: " + std::string(localeTag));
  }
  std::unique_ptr<icu::DateFormat> format(
      withTime ? icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort,
                                                         icu::DateFormat::kShort, locale)
               : icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) throw std::invalid_argument("No date format for locale " + std::string(localeTag));
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  simple->applyPattern(twentyFourHour(pattern));
  format->adoptTimeZone(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(icu::StringPiece(zone.data(), static_cast<int>(zone.size())))));
  return format;
}

std::string formatted(Instant t, std::string_view zone, std::string_view locale, bool withTime) {
  // Building a format takes milliseconds; receipts print one date each, so formats are kept
  // per (zone, locale). ICU formats are not safe to share while formatting: one lock.
  static std::mutex mutex;
  static std::map<std::tuple<std::string, std::string, bool>, std::unique_ptr<icu::DateFormat>>
      cache;
  std::lock_guard lock(mutex);
  auto key = std::make_tuple(std::string(zone), std::string(locale), withTime);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, buildFormat(zone, locale, withTime)).first;
  icu::UnicodeString text;
  it->second->format(static_cast<UDate>(t), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string formatShortDateTime(Instant t, std::string_view zone, std::string_view locale) {
  return formatted(t, zone, locale, true);
}

std::string formatShortDate(Instant t, std::string_view zone, std::string_view locale) {
  return formatted(t, zone, locale, false);
}

}  // namespace quorvel
