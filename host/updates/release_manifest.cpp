/*
 * Reads the release feed's JSON into a ReleaseManifest, orders version numbers, and writes and
 * reads the comment that ties a signature to a version and target. The functions share no state.
 * versionParts defines what counts as a version for both the comparison and the comment reader,
 * while the manifest parser takes any non-empty version text as it stands.
 */
#include "host/updates/release_manifest.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include <charconv>
#include <sstream>

namespace quorvel {
namespace {

constexpr std::string_view kProduct = "quorvel-shops";

// A missing member and one that is not a string both come back empty, so callers need a single
// test for required members.
std::string textMember(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

ReleaseManifest parseReleaseManifest(std::string_view json) {
  // With exceptions turned off, a syntax error comes back as a discarded value instead of a
  // nlohmann exception.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    throw std::runtime_error("the release manifest is not valid JSON");
  }
  ReleaseManifest manifest;
  manifest.version = textMember(doc, "version");
  if (manifest.version.empty()) throw std::runtime_error("the release manifest has no version");
  manifest.notes = textMember(doc, "notes");
  manifest.pubDate = textMember(doc, "pub_date");
  const auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object() ||
      !platforms->contains(std::string(kUpdateTarget))) {
    throw std::runtime_error("the release manifest has no entry for " + std::string(kUpdateTarget));
  }
  const nlohmann::json& entry = platforms->at(std::string(kUpdateTarget));
  if (!entry.is_object()) throw std::runtime_error("the release manifest entry is malformed");
  manifest.url = textMember(entry, "url");
  manifest.signature = textMember(entry, "signature");
  if (manifest.url.empty()) throw std::runtime_error("the release manifest entry has no url");
  if (manifest.signature.empty()) {
    throw std::runtime_error("the release manifest entry has no signature");
  }
  return manifest;
}

std::vector<unsigned long> versionParts(std::string_view version) {
  std::vector<unsigned long> parts;
  while (true) {
    const std::size_t dot = version.find('.');
    const std::string_view part = version.substr(0, dot);
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first non-digit, so "3-rc1" is caught by the end check. Empty parts
    // ("1..2", or "1." after its dot) and numbers too large for unsigned long are refused too.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
      throw std::invalid_argument("not a version number: " + std::string(version));
    }
    parts.push_back(value);
    if (dot == std::string_view::npos) return parts;
    version.remove_prefix(dot + 1);
  }
}

bool isNewerVersion(std::string_view candidate, std::string_view running) {
  std::vector<unsigned long> a = versionParts(candidate);
  std::vector<unsigned long> b = versionParts(running);
  // Padding with zeros makes "1.0" equal to "1.0.0"; unpadded, the shorter list would compare as
  // older. "1.10" against "1.9.3" becomes {1,10,0} against {1,9,3}, which is newer because parts
  // compare as numbers.
  const std::size_t size = std::max(a.size(), b.size());
  a.resize(size);
  b.resize(size);
  return a > b;
}

std::string releaseComment(std::string_view version) {
  return std::string(kProduct) + " " + std::string(kUpdateTarget) + " " + std::string(version);
}

std::optional<std::string> versionOfReleaseComment(std::string_view comment) {
  std::istringstream words{std::string(comment)};
  std::string product, target, version, extra;
  // Exactly three words are accepted; a fourth makes the comment invalid.
  if (!(words >> product >> target >> version) || (words >> extra)) return std::nullopt;
  if (product != kProduct || target != kUpdateTarget) return std::nullopt;
  try {
    versionParts(version);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  return version;
}

}  // namespace quorvel
