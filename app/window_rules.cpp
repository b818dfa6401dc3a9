/*
 * Turns design sizes, control table entries and colours into plain values, without touching any
 * window. The pixel functions scale by Dpi over DesignDpi and round once, at the end. TabChain()
 * filters and sorts ControlTable() on its first call and keeps the result, which NextInTabOrder
 * then walks as a ring. Apart from that list and the constant palette, nothing is kept between
 * calls.
 */
#include "window_rules.h"

#include <algorithm>
#include <cmath>

namespace orvane {

int ScaleToDpi(int DesignPixels, int Dpi) {
  // The division runs in double, so the fraction survives until the rounding: 15 at 120 dpi is
  // 18.75 and gives 19, where integer division would give 18.
  return static_cast<int>(std::lround(static_cast<double>(DesignPixels) * Dpi / DesignDpi));
}

int FontEmPixels(int CellHeight, int Dpi) {
  return static_cast<int>(std::lround(CellHeight * EmPerCellHeight * Dpi / DesignDpi));
}

double FontPointSize(int CellHeight) { return CellHeight * EmPerCellHeight * 72.0 / DesignDpi; }

int CompletedItem(const std::vector<std::u16string>& Items, const std::u16string& Typed) {
  if (Typed.empty()) return -1;
  auto Fold = [](char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - u'a' + u'A') : C; };
  for (std::size_t I = 0; I < Items.size(); ++I) {
    const std::u16string& Item = Items[I];
    // Also keeps std::equal below from reading past the end of a shorter item.
    if (Item.size() < Typed.size()) continue;
    if (std::equal(Typed.begin(), Typed.end(), Item.begin(), [&](char16_t A, char16_t B) { return Fold(A) == Fold(B); }))
      return static_cast<int>(I);
  }
  return -1;
}

ControlRect FitLabelToText(const ControlDesign& Design, ControlRect Place, int TextWidth) {
  // A label stretched between both sides has its width from the window; its text is cut.
  if (TextWidth <= 0 || (Design.Anchors & AnchorLeft && Design.Anchors & AnchorRight)) return Place;
  // Runs before Width changes, since it needs the old one: Left 100, Width 50 and a text of 70
  // give Left 80, so the right edge stays at 150.
  if ((Design.Anchors & AnchorRight) && !(Design.Anchors & AnchorLeft)) Place.Left -= TextWidth - Place.Width;
  Place.Width = TextWidth;
  return Place;
}

const std::vector<Control>& TabChain() {
  static const std::vector<Control> Chain = [] {
    std::vector<const ControlDesign*> Focusable;
    for (const ControlDesign& Design : ControlTable()) {
      const bool TakesFocus = Design.Kind == ControlKind::Memo || Design.Kind == ControlKind::ComboBox ||
                              Design.Kind == ControlKind::Edit || Design.Kind == ControlKind::Button ||
                              Design.Kind == ControlKind::CheckBox;
      if (TakesFocus && Design.Visible && Design.TabOrder >= 0) Focusable.push_back(&Design);
    }
    std::sort(Focusable.begin(), Focusable.end(),
              [](const ControlDesign* A, const ControlDesign* B) { return A->TabOrder < B->TabOrder; });
    std::vector<Control> Ids;
    for (const ControlDesign* Design : Focusable) Ids.push_back(Design->Id);
    return Ids;
  }();
  return Chain;
}

Control NextInTabOrder(Control From, bool Backward) {
  const std::vector<Control>& Chain = TabChain();
  const auto Found = std::find(Chain.begin(), Chain.end(), From);
  if (Found == Chain.end()) return Backward ? Chain.back() : Chain.front();
  const std::size_t At = static_cast<std::size_t>(Found - Chain.begin());
  // Adding the size before taking 1 keeps the unsigned index from wrapping below zero: from 0 in a
  // chain of 5, backward gives 4.
  return Backward ? Chain[(At + Chain.size() - 1) % Chain.size()] : Chain[(At + 1) % Chain.size()];
}

ClientSize MinimumClientSize(int Dpi) {
  const FormDesign& Form = MainFormDesign();
  // Only the width is scaled here; LowestClientHeight takes Dpi itself.
  return {ScaleToDpi(Form.ClientWidth, Dpi), LowestClientHeight(Dpi)};
}

const WindowPalette& DarkPalette() {
  static const WindowPalette Palette{
      .Window = 0x202020,
      .Field = 0x2B2B2B,
      .Button = 0x333333,
      .ButtonPressed = 0x454545,
      .Border = 0x5A5A5A,
      .Text = 0xF0F0F0,
      .DisabledText = 0x808080,
      .Accent = 0x0078D7,
      .HighlightedText = 0xFFFFFF,
  };
  return Palette;
}

double ContrastRatio(unsigned ColourA, unsigned ColourB) {
  auto Luminance = [](unsigned Colour) {
    auto Channel = [](unsigned Value) {
      const double C = Value / 255.0;
      return C <= 0.03928 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Channel((Colour >> 16) & 0xFF) + 0.7152 * Channel((Colour >> 8) & 0xFF) +
           0.0722 * Channel(Colour & 0xFF);
  };
  const double A = Luminance(ColourA), B = Luminance(ColourB);
  // The lighter colour goes on top, so the argument order does not matter; white and black give
  // 1.05 / 0.05 = 21.
  return (std::max(A, B) + 0.05) / (std::min(A, B) + 0.05);
}

}  // namespace orvane
