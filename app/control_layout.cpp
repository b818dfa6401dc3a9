#include "control_layout.h"

#include <algorithm>

#include "window_rules.h"

namespace orvane {

namespace {

// A design rectangle at Dpi, each edge scaled on its own, so that controls which touch in the
// design still touch.
ControlRect Scaled(const ControlDesign& Design, int Dpi) {
  const int Left = ScaleToDpi(Design.Left, Dpi), Top = ScaleToDpi(Design.Top, Dpi);
  return {Left, Top, ScaleToDpi(Design.Left + Design.Width, Dpi) - Left, ScaleToDpi(Design.Top + Design.Height, Dpi) - Top};
}

// How the client area's height beyond the design (negative: short of it) is shared.
struct HeightShare {
  int Memo;     // added to the memo's height; the controls between memo and preview move by it
  int Preview;  // added to the preview's side
};

HeightShare ShareHeight(int ClientWidth, int ClientHeight, int Dpi) {
  const int Grow = ClientHeight - ScaleToDpi(MainFormDesign().ClientHeight, Dpi);
  const ControlRect Preview = Scaled(DesignOf(Control::Preview), Dpi);
  if (Grow >= 0) {
    // Half each, the preview no wider than the window less a margin on each side.
    const int Room = ClientWidth - 2 * ScaleToDpi(4, Dpi) - Preview.Width;
    const int ToPreview = std::clamp(Grow / 2, 0, std::max(Room, 0));
    return {Grow - ToPreview, ToPreview};
  }
  const int PreviewGives = std::min(-Grow, Preview.Width - ScaleToDpi(SmallestPreviewSide, Dpi));
  return {Grow + PreviewGives, -PreviewGives};
}

}  // namespace

int LowestClientHeight(int Dpi) {
  const ControlRect Memo = Scaled(DesignOf(Control::Text), Dpi), Preview = Scaled(DesignOf(Control::Preview), Dpi);
  return ScaleToDpi(MainFormDesign().ClientHeight, Dpi) - (Preview.Height - ScaleToDpi(SmallestPreviewSide, Dpi)) -
         (Memo.Height - ScaleToDpi(SmallestMemoHeight, Dpi));
}

ControlRect PlaceControl(const ControlDesign& Design, int ClientWidth, int ClientHeight, int Dpi) {
  if (Design.AlignedToBottom) {
    const int Height = ScaleToDpi(Design.Height, Dpi);
    return {0, ClientHeight - Height, ClientWidth, Height};
  }
  const int GrowX = ClientWidth - ScaleToDpi(MainFormDesign().ClientWidth, Dpi);
  const int GrowY = ClientHeight - ScaleToDpi(MainFormDesign().ClientHeight, Dpi);
  const HeightShare Share = ShareHeight(ClientWidth, ClientHeight, Dpi);
  ControlRect R = Scaled(Design, Dpi);
  if (Design.Id == Control::Preview) {
    // Square, below the memo's share, centred where the design has it and kept inside the margins.
    const int Margin = ScaleToDpi(4, Dpi);
    R.Width = R.Height = R.Width + Share.Preview;
    R.Left = std::clamp(R.Left + (GrowX - Share.Preview) / 2, Margin, std::max(ClientWidth - Margin - R.Width, Margin));
    R.Top += Share.Memo;
    return R;
  }
  const bool L = Design.Anchors & AnchorLeft, Ri = Design.Anchors & AnchorRight;
  const bool T = Design.Anchors & AnchorTop, B = Design.Anchors & AnchorBottom;
  // Above the preview, a control follows the memo's bottom; below it, the window's.
  const int Below = Design.Top < DesignOf(Control::Preview).Top ? Share.Memo : GrowY;
  if (L && Ri) R.Width += GrowX;
  else if (Ri) R.Left += GrowX;
  else if (!L) R.Left += GrowX / 2;
  if (T && B) R.Height += Below;
  else if (B) R.Top += Below;
  else if (!T) R.Top += Below / 2;
  R.Width = std::max(R.Width, 0);
  R.Height = std::max(R.Height, 0);
  return R;
}

}  // namespace orvane
