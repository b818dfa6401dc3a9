#pragma once
// What is wrong with where a window's visible controls stand: a control outside the client
// area, empty, or over another.

#include <string>
#include <utility>
#include <vector>

#include "app/control_layout.h"

namespace orvane::testing {

using PlacedControls = std::vector<std::pair<const ControlDesign*, ControlRect>>;

// One line per fault, naming the controls and their places; empty when there is none.
inline std::vector<std::string> LayoutFaults(const PlacedControls& Shown, int ClientWidth, int ClientHeight) {
  auto Describe = [](const ControlDesign& Design, const ControlRect& R) {
    return std::string(Design.Name) + " (" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " +
           std::to_string(R.Width) + " x " + std::to_string(R.Height) + ")";
  };
  std::vector<std::string> Faults;
  for (std::size_t I = 0; I < Shown.size(); ++I) {
    const auto& [Design, R] = Shown[I];
    if (R.Width <= 0 || R.Height <= 0 || R.Left < 0 || R.Top < 0 || R.Left + R.Width > ClientWidth ||
        R.Top + R.Height > ClientHeight)
      Faults.push_back(Describe(*Design, R) + " is not whole inside the client area");
    for (std::size_t J = 0; J < I; ++J) {
      const auto& [Other, S] = Shown[J];
      if (R.Left < S.Left + S.Width && S.Left < R.Left + R.Width && R.Top < S.Top + S.Height && S.Top < R.Top + R.Height)
        Faults.push_back(Describe(*Design, R) + " overlaps " + Describe(*Other, S));
    }
  }
  return Faults;
}

}  // namespace orvane::testing
