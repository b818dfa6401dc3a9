#include "control_layout.h"

#include <algorithm>

namespace orvane {

ControlRect PlaceControl(const ControlDesign& Design, int ClientWidth, int ClientHeight) {
  if (Design.AlignedToBottom) return {0, ClientHeight - Design.Height, ClientWidth, Design.Height};
  const FormDesign& Form = MainFormDesign();
  const int GrowX = ClientWidth - Form.ClientWidth;
  const int GrowY = ClientHeight - Form.ClientHeight;
  ControlRect R{Design.Left, Design.Top, Design.Width, Design.Height};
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
