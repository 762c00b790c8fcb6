// An XML part read as a stream with expat: element starts (local name, attributes), ends and
// character data reach the handler as the bytes arrive, so a large sheet is never held whole.
// A document type declaration stops the reading: entities are never declared, so none can be
// expanded, and a workbook part never carries one.
#pragma once

#include <exception>
#include <string_view>

struct XML_ParserStruct;

namespace quorvel {

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // name is the local name ("row" for "x:row"); attributes as expat gives them: name, value,
  // name, value, ..., null.
  virtual void start(std::string_view name, const char** attributes) = 0;
  virtual void end(std::string_view name) = 0;
  // Decoded character data, possibly in several pieces for one run of text.
  virtual void text(std::string_view data) = 0;
};

// The value of the attribute with that local name ("id" finds "r:id"), or nothing.
const char* attributeValue(const char** attributes, std::string_view localName);

class XmlStream {
 public:
  explicit XmlStream(XmlHandler& handler);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // More bytes of the part (decoded as UTF-8 whatever the part declares). UnreadableFile when
  // the text is not well-formed XML, not UTF-8, or declares a document type; an exception the
  // handler threw comes out here unchanged.
  void feed(std::string_view bytes);
  // The end of the part: UnreadableFile when it stops inside an element.
  void finish();

 private:
  static void onStart(void* self, const char* name, const char** attributes);
  static void onEnd(void* self, const char* name);
  static void onText(void* self, const char* data, int length);
  static void onDoctype(void* self, const char*, const char*, const char*, int);
  void parse(const char* data, int length, bool final);
  void stopWith(std::exception_ptr failure);

  XML_ParserStruct* parser_;
  XmlHandler& handler_;
  std::exception_ptr failure_;
};

}  // namespace quorvel
