#include "control_layout.h"

#include <algorithm>

#include "window_rules.h"

namespace orvane {

ControlRect PlaceControl(const ControlDesign& Design, int ClientWidth, int ClientHeight, int Dpi) {
  auto Scaled = [Dpi](int Pixels) { return ScaleToDpi(Pixels, Dpi); };
  if (Design.AlignedToBottom) return {0, ClientHeight - Scaled(Design.Height), ClientWidth, Scaled(Design.Height)};
  const FormDesign& Form = MainFormDesign();
  const int GrowX = ClientWidth - Scaled(Form.ClientWidth);
  const int GrowY = ClientHeight - Scaled(Form.ClientHeight);
  // Each edge scaled on its own, so that controls which touch in the design still touch.
  const int Left = Scaled(Design.Left), Top = Scaled(Design.Top);
  ControlRect R{Left, Top, Scaled(Design.Left + Design.Width) - Left, Scaled(Design.Top + Design.Height) - Top};
  const bool L = Design.Anchors & AnchorLeft, Ri = Design.Anchors & AnchorRight;
  const bool T = Design.Anchors & AnchorTop, B = Design.Anchors & AnchorBottom;
  if (L && Ri) R.Width += GrowX;
  else if (Ri) R.Left += GrowX;
  else if (!L) R.Left += GrowX / 2;
  if (T && B) R.Height += GrowY;
  else if (B) R.Top += GrowY;
  else if (!T) R.Top += GrowY / 2;
  R.Width = std::max(R.Width, 0);
  R.Height = std::max(R.Height, 0);
  return R;
}

}  // namespace orvane
