/*
 * Pushes XML bytes through an expat parser and passes its events on to an XmlHandler. The static
 * callbacks get the stream back from expat's user data; a failure inside one is stored in failure_
 * and thrown again by parse once expat has returned. Callers feed the pieces in order and then
 * call finish once.
 */
#include "sheets/xml_stream.hpp"

#include <expat.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "sheets/read_limits.hpp"

namespace quorvel {
namespace {

// The parser does no namespace processing, so names arrive with their prefix. The view points into
// expat's string and lasts only as long as the callback.
std::string_view localPart(const char* name) {
  std::string_view qualified(name);
  const std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

}  // namespace

const char* attributeValue(const char** attributes, std::string_view localName) {
  // Names and values alternate, hence the step of two. The first match wins when two prefixes
  // share a local name.
  for (const char** a = attributes; a && *a; a += 2) {
    if (localPart(a[0]) == localName) return a[1];
  }
  return nullptr;
}

XmlStream::XmlStream(XmlHandler& handler) : parser_(XML_ParserCreate("UTF-8")), handler_(handler) {
  if (!parser_) throw std::bad_alloc();
  // Expat keeps this address, so the stream must stay where it was built.
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, onStart, onEnd);
  XML_SetCharacterDataHandler(parser_, onText);
  XML_SetStartDoctypeDeclHandler(parser_, onDoctype);
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStream::~XmlStream() {
  XML_ParserFree(parser_);
}

void XmlStream::feed(std::string_view bytes) {
  // Expat takes an int length, so larger input goes in slices. A slice may end inside a tag or a
  // character, since expat keeps its state between calls.
  while (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    parse(bytes.data(), INT_MAX, false);
    bytes.remove_prefix(INT_MAX);
  }
  parse(bytes.data(), static_cast<int>(bytes.size()), false);
}

void XmlStream::finish() {
  parse(nullptr, 0, true);
}

void XmlStream::parse(const char* data, int length, bool final) {
  if (XML_Parse(parser_, data, length, final ? XML_TRUE : XML_FALSE) == XML_STATUS_OK) return;
  // The stored failure comes first: after a stop expat reports only that parsing was aborted,
  // which would hide the cause.
  if (failure_) std::rethrow_exception(failure_);
  throw UnreadableFile(std::string("XML part: ") + XML_ErrorString(XML_GetErrorCode(parser_)) +
                       " at line " + std::to_string(XML_GetCurrentLineNumber(parser_)));
}

// Exceptions never unwind through expat's frames: the first one is kept and the parser stopped.
void XmlStream::stopWith(std::exception_ptr failure) {
  // Expat may still deliver a callback after the stop, such as the end of an empty element, and
  // its failure must not replace the first.
  if (!failure_) failure_ = failure;
  XML_StopParser(parser_, XML_FALSE);
}

void XmlStream::onStart(void* self, const char* name, const char** attributes) {
  auto* stream = static_cast<XmlStream*>(self);
  try {
    stream->handler_.start(localPart(name), attributes);
  } catch (...) {
    stream->stopWith(std::current_exception());
  }
}

void XmlStream::onEnd(void* self, const char* name) {
  auto* stream = static_cast<XmlStream*>(self);
  try {
    stream->handler_.end(localPart(name));
  } catch (...) {
    stream->stopWith(std::current_exception());
  }
}

void XmlStream::onText(void* self, const char* data, int length) {
  auto* stream = static_cast<XmlStream*>(self);
  try {
    stream->handler_.text(std::string_view(data, static_cast<std::size_t>(length)));
  } catch (...) {
    stream->stopWith(std::current_exception());
  }
}

void XmlStream::onDoctype(void* self, const char*, const char*, const char*, int) {
  auto* stream = static_cast<XmlStream*>(self);
  // The exception is built without being thrown, as a throw here would unwind through expat.
  stream->stopWith(
      std::make_exception_ptr(UnreadableFile("XML part: a document type declaration")));
}

}  // namespace quorvel
