// The three complete ESC/POS streams a receipt printer is sent: the text receipt, the
// graphics (raster) receipt and the drawer pulse. Each is built in memory as one job.
#pragma once

#include "hardware/drivers/hardware_profile.hpp"
#include "hardware/escpos/bytes.hpp"
#include "hardware/escpos/receipt_image.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

enum class DrawerPulse { No, Yes };

// The document as text in the printer's code page, laid out on 48 columns (32 on 58 mm
// paper); with DrawerPulse::Yes the drawer opens before anything prints. Control characters
// inside the document's texts print as spaces, so no text can smuggle a printer command.
Bytes textReceiptStream(const ReceiptDocument& document, const ReceiptPrinterSettings& printer,
                        DrawerPulse drawer);

// The already rasterised receipt as GS v 0 bands of 128 rows, then 4 lines of feed and the cut.
Bytes graphicsReceiptStream(const ReceiptImage& image, const ReceiptPrinterSettings& printer,
                            DrawerPulse drawer);

// Initialise and pulse pin 2: opens the cash drawer wired to the printer.
Bytes drawerPulseStream(const ReceiptPrinterSettings& printer);

}  // namespace quorvel
