#pragma once
// The preview area of the window: the symbol a text gives, drawn as a picture with its size and
// version, or, for a text that no version holds, why not.

#include <string>

#include "bitmap.h"
#include "form_view.h"
#include "qrcode/symbol_encoding.h"
#include "qrcode/qr_code_generator.h"
#include "qrcode/version.h"

namespace orvane {

// The symbol one pixel per module, quiet zone included: black modules black, the rest white.
TBitmap SymbolBitmap(const TQRCodeGenerator& Symbol);

// Shows the symbol the preview computed (EncodeSymbol: the smallest version from UserVersion
// up, at Level) in View: the picture in the preview image, its size in the size label and, when
// ShowVersionInList, its version in the version list. For a text that no version holds it shows
// "容量超過" in the size label, the reason in the image area and UserVersion in the list, and sets
// Shown's Version to UserVersion.
void ShowSymbolPreview(FormView& View, EncodedSymbol& Shown, TErrorCorrectionOrdinal Level, int UserVersion,
                       bool ShowVersionInList);

}  // namespace orvane
