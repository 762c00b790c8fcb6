// The complete ESC/POS streams a receipt printer is sent as text: the text receipt and the
// drawer pulse, each built in memory as one job. (A receipt drawn as an image goes through
// hardware/raster/graphics_receipt_stream.)
#pragma once

#include "hardware/drivers/hardware_profile.hpp"
#include "hardware/escpos/bytes.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

enum class DrawerPulse { No, Yes };

// The document as text in the printer's code page, laid out on 48 columns (32 on 58 mm
// paper); with DrawerPulse::Yes the drawer opens before anything prints. Control characters
// inside the document's texts print as spaces, so no text can smuggle a printer command.
Bytes textReceiptStream(const ReceiptDocument& document, const ReceiptPrinterSettings& printer,
                        DrawerPulse drawer);

// Initialise and pulse pin 2: opens the cash drawer wired to the printer.
Bytes drawerPulseStream(const ReceiptPrinterSettings& printer);

}  // namespace quorvel
