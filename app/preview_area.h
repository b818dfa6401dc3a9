#pragma once
// The preview area of the window: the symbol a text gives, drawn as a picture with its size and
// version, or, for a text that no version holds, why not.

#include <string>

#include "bitmap.h"
#include "form_view.h"
#include "previewed_symbol.h"
#include "qrcode/qr_code_generator.h"
#include "qrcode/version.h"

namespace orvane {

// The symbol one pixel per module, quiet zone included: black modules black, the rest white.
TBitmap SymbolBitmap(const TQRCodeGenerator& Symbol);

// Encodes Text as the window previews it (EncodePreviewedSymbol: the smallest version from
// UserVersion up) and shows it in View: the picture in Image1, its size in Label8 and, when
// ShowVersionInList, its version in the version list. A text that no version holds shows
// "容量超過" in Label8, the reason in the image area and UserVersion in the list, and comes
// back with UserVersion as its Version. Raises only what the encoder raises for a bad encoding.
PreviewedSymbol ShowSymbolPreview(FormView& View, const std::u16string& Text, TErrorCorrectionOrdinal Level,
                                  int UserVersion, int Encoding, bool ShowVersionInList);

}  // namespace orvane
