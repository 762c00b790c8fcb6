// The complete ESC/POS streams a receipt printer is sent: the text receipt, the receipt drawn
// as an image, and the drawer pulse, each built in memory by the encoder as one job.
#pragma once

#include "hardware/drivers/hardware_profile.hpp"
#include "hardware/escpos/bytes.hpp"
#include "hardware/raster/bit_image.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

enum class DrawerPulse { No, Yes };

// The document as text in the printer's code page, laid out on 48 columns (32 on 58 mm
// paper); with DrawerPulse::Yes the drawer opens before anything prints. Control characters
// inside the document's texts print as spaces, so no text can smuggle a printer command.
Bytes textReceiptStream(const ReceiptDocument& document, const ReceiptPrinterSettings& printer,
                        DrawerPulse drawer);

// A receipt already drawn as a 1-bit image (what the code page cannot print, such as Arabic):
// initialise, the drawer pulse with DrawerPulse::Yes, the image in GS v 0 bands of 128 rows,
// 4 feeds, then the cut when the printer cuts paper.
Bytes graphicsReceiptStream(const BitImage& image, const ReceiptPrinterSettings& printer,
                            DrawerPulse drawer);

// Initialise and pulse pin 2: opens the cash drawer wired to the printer.
Bytes drawerPulseStream(const ReceiptPrinterSettings& printer);

}  // namespace quorvel
