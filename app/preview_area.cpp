/*
 * Draws an encoded symbol into a bitmap and fills the form view's preview controls from it, or
 * from the overflow when there is no symbol.
 */
#include "preview_area.h"

#include <string>

#include "overflow_message.h"
#include "platform/number_format.h"

namespace orvane {

TBitmap SymbolBitmap(const TQRCodeGenerator& Symbol) {
  TBitmap Bitmap;
  Bitmap.SetSize(Symbol.Columns(), Symbol.Rows());
  // IsBlack takes the row first, SetPixel the column first.
  for (int X = 0; X < Symbol.Columns(); ++X)
    for (int Y = 0; Y < Symbol.Rows(); ++Y)
      Bitmap.SetPixel(X, Y, Symbol.IsBlack(Y, X) ? TBitmap::Black : TBitmap::White);
  return Bitmap;
}

void ShowSymbolPreview(FormView& View, EncodedSymbol& Shown, TErrorCorrectionOrdinal Level, int UserVersion,
                       bool ShowVersionInList) {
  // The list counts from 0, so version 7 is index 6. Without a symbol UserVersion is used, since
  // Shown.Version is set to it only further down.
  if (ShowVersionInList) View.SetSelectedIndex(Control::Version, (Shown.Symbol ? Shown.Version : UserVersion) - 1);

  if (const TQRCodeGenerator* Symbol = Shown.Symbol.get()) {
    View.SetText(Control::Size, platform::IntegerText(Symbol->Columns()) + u" x " + platform::IntegerText(Symbol->Rows()));
    View.ShowBitmap(SymbolBitmap(*Symbol));
  } else {
    Shown.Version = UserVersion;
    View.SetText(Control::Size, u"容量超過");
    View.ShowImageMessage(OverflowMessage(Shown.Overflow, Level));
  }
}

}  // namespace orvane
