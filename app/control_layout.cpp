#include "control_layout.h"

#include <algorithm>

namespace orvane {

ControlRect PlaceControl(const ControlSpec& Spec, int ClientWidth, int ClientHeight) {
  if (Spec.AlignedToBottom) return {0, ClientHeight - Spec.Height, ClientWidth, Spec.Height};
  const FormSpec& Form = MainFormSpec();
  const int GrowX = ClientWidth - Form.ClientWidth;
  const int GrowY = ClientHeight - Form.ClientHeight;
  ControlRect R{Spec.Left, Spec.Top, Spec.Width, Spec.Height};
  const bool L = Spec.Anchors & AnchorLeft, Ri = Spec.Anchors & AnchorRight;
  const bool T = Spec.Anchors & AnchorTop, B = Spec.Anchors & AnchorBottom;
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
