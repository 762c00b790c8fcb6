// Printing commands: argument reading, then the blocking spooler or socket work. Each command
// runs on the request's own worker and holds no lock, so a printer that does not answer costs
// its caller the time-out and nobody else.
#include "host/printing/printing_commands.hpp"

#include <charconv>
#include <cstdint>
#include <limits>

#include "host/printing/printing_slots.hpp"
#include "host/printing/tcp_printing.hpp"
#include "store/record_codec.hpp"

namespace quorvel {

namespace {

using nlohmann::json;

// JSON numbers travel as doubles in the screens: 2^53 is the largest time-out they can send.
constexpr std::int64_t kMaxTimeoutMs = 9007199254740991;

// Turns the JSON array into bytes and refuses the whole array at the first bad element. The range
// is checked before the cast, since 256 would otherwise become 0. An unsigned number too big for
// 64 signed bits turns negative in get and is refused too, and 27.0 is refused because it is not
// stored as an integer.
Bytes dataBytes(const CommandArgs& args) {
  const json& data = args.member("data");
  if (!data.is_array()) args.fail("data", "expected an array of bytes");
  Bytes out;
  out.reserve(data.size());
  for (const json& v : data) {
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 255) {
      args.fail("data", "expected an array of bytes (integers 0 to 255)");
    }
    out.push_back(static_cast<std::uint8_t>(v.get<std::int64_t>()));
  }
  return out;
}

std::string missingHeader(const std::string& name) {
  return "missing header " + name;
}

// An unsigned 32-bit decimal header ("+" allowed first), or the header's name and the reason.
std::uint32_t u32Header(const RawRequest& request, const std::string& name) {
  auto value = request.header(name);
  if (!value) throw CommandError(missingHeader(name));
  std::string_view text = *value;
  // Only one sign is dropped: "+80" reads as 80, "+" alone falls into the empty case below, and
  // "++80" fails as an invalid digit because from_chars accepts no plus.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) throw CommandError(name + ": cannot parse integer from empty string");
  std::uint32_t out = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // 4294967296 ends here, one above the largest 32-bit value.
  if (error == std::errc::result_out_of_range) {
    throw CommandError(name + ": number too large to fit in target type");
  }
  // from_chars stops at the first character it cannot use without reporting an error, so "80mm"
  // would pass as 80 if the end were not compared.
  if (error != std::errc() || end != text.data() + text.size()) {
    throw CommandError(name + ": invalid digit found in string");
  }
  return out;
}

}  // namespace

// Each handler resolves the session first, then reads its arguments, and only then claims a slot
// for the blocking work, so a bad request never occupies one. The spooler is copied into the
// handlers, but sessions is held by reference and must outlive the table.
void registerPrintingCommands(CommandTable& table, SessionStore& sessions, CupsSpooler spooler) {
  table.addJson(
      "printer_list", [spooler, &sessions](const CommandArgs&, const CommandCaller& caller) {
        // Outside the try block, so a failed session keeps its own kind of error instead of
        // becoming a CommandError.
        sessions.resolve(caller.sessionToken);
        // Starts as an array so that a scheduler without queues answers [] and not null.
        json out = json::array();
        try {
          // The slot covers only the query: it is released when the list is returned, before the
          // first entry is written.
          for (const PrinterInfo& p : inPrintingSlot([&] { return spooler.listPrinters(); })) {
            out.push_back(writeJson(p));
          }
        } catch (const std::runtime_error& e) {
          throw CommandError(e.what());
        }
        return out;
      });

  table.addJson("print_raw_tcp", [&sessions](const CommandArgs& args, const CommandCaller& caller) {
    sessions.resolve(caller.sessionToken);
    const std::string host = args.text("host");
    const std::int64_t port = args.integer("port", 1, 65535);
    const Bytes data = dataBytes(args);
    const std::int64_t timeout =
        args.optionalInteger("timeoutMs", 0, kMaxTimeoutMs).value_or(kRawTcpTimeoutMs);
    try {
      // A refused slot and a failed print both throw std::runtime_error, so both reach the caller
      // as the error text.
      inPrintingSlot([&] { printRawTcp(host, port, data, timeout); });
    } catch (const std::runtime_error& e) {
      throw CommandError(e.what());
    }
    return json(nullptr);
  });

  table.addJson("print_raw_windows",
                [spooler, &sessions](const CommandArgs& args, const CommandCaller& caller) {
                  sessions.resolve(caller.sessionToken);
                  const std::string name = args.text("printerName");
                  const Bytes data = dataBytes(args);
                  const std::string docName = args.optionalText("docName").value_or("POS");
                  try {
                    inPrintingSlot([&] { spooler.printRaw(name, data, docName); });
                  } catch (const std::runtime_error& e) {
                    throw CommandError(e.what());
                  }
                  return json(nullptr);
                });

  table.addRaw("print_bitmap_windows", "expected raw bitmap bytes",
               [spooler, &sessions](const RawRequest& request) {
                 sessions.resolve(request.caller.sessionToken);
                 auto printer = request.header("x-printer");
                 if (!printer || printer->empty()) throw CommandError(missingHeader("x-printer"));
                 const std::uint32_t width = u32Header(request, "x-width");
                 const std::uint32_t height = u32Header(request, "x-height");
                 const std::uint32_t perRow = u32Header(request, "x-bytes-per-row");
                 const std::uint32_t widthMm = u32Header(request, "x-width-mm");
                 // The products are taken in 64 bits: in 32 bits, 536870912 bytes per row times 8
                 // would wrap to 0. A width of 576 needs at least 72 bytes per row, and 100 such
                 // rows need 7200 bytes of body; a longer body is accepted.
                 if (std::uint64_t{perRow} * 8 < width ||
                     request.body.size() < std::uint64_t{height} * perRow) {
                   throw CommandError("bitmap size mismatch");
                 }
                 // The checks above bound height × bytes per row by the body; a width or row
                 // beyond what an image holds is refused rather than wrapped.
                 constexpr std::uint32_t kMaxSide = std::numeric_limits<int>::max();
                 // The body size alone does not bound the sides: with height 0 the product is 0
                 // whatever the row length, and with 0 bytes per row any height passes.
                 if (width > kMaxSide || height > kMaxSide || perRow > kMaxSide) {
                   throw CommandError("bitmap size mismatch");
                 }
                 BitImage image{
                     static_cast<int>(width), static_cast<int>(height), static_cast<int>(perRow),
                     std::vector<std::uint8_t>(request.body.begin(), request.body.end())};
                 // Catches std::exception, wider than the other commands, because an image error
                 // such as std::invalid_argument is not a std::runtime_error.
                 try {
                   inPrintingSlot([&] { spooler.printBitmap(*printer, image, widthMm); });
                 } catch (const std::exception& e) {
                   throw CommandError(e.what());
                 }
                 return json(nullptr);
               });

  table.addJson("tcp_probe", [&sessions](const CommandArgs& args, const CommandCaller& caller) {
    sessions.resolve(caller.sessionToken);
    const std::string host = args.text("host");
    const std::int64_t port = args.integer("port", 1, 65535);
    const std::int64_t timeout =
        args.optionalInteger("timeoutMs", 0, kMaxTimeoutMs).value_or(kProbeTimeoutMs);
    try {
      return writeJson(inPrintingSlot([&] { return tcpProbe(host, port, timeout); }));
    } catch (const std::runtime_error& e) {
      // For a probe, failure is an answer: a thrown error, including the refusal of a slot,
      // becomes ok false with no latency and the text as its error.
      return writeJson(ProbeResult{false, std::nullopt, e.what()});
    }
  });
}

}  // namespace quorvel
