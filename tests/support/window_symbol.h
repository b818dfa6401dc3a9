#pragma once
// The symbol the window inserts, for comparing with what a CAD received.

#include "app/memory_form_view.h"
#include "platform/number_format.h"
#include "qrcode/qr_code_generator.h"
#include "symbol_helpers.h"

namespace orvane::testing {

// The memo's text at the version the list shows (2 when it shows no number) and the level
// selected, as the insertion encodes it.
inline ModuleGrid WindowSymbol(const MemoryFormView& View) {
  const int Saved = QRForcedVersion;
  QRForcedVersion = platform::ParseInteger(View.ListText(Control::ComboBox1)).value_or(2);
  TQRCodeGenerator Symbol;
  Symbol.SetData(View.MemoText());
  Symbol.SetErrorCorrectionOrdinal(static_cast<TErrorCorrectionOrdinal>(View.SelectedIndex(Control::ComboBox2)));
  QRForcedVersion = Saved;
  return GridOf(Symbol);
}

}  // namespace orvane::testing
