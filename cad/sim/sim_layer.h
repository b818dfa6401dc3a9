#pragma once
// A layer of a simulated drawing, read through the automation seam.

#include <string>

#include "sim_drawing.h"

namespace orvane::cad::sim {

class SimLayer : public CadLayer {
public:
  SimLayer(Drawing& Owner, std::u16string Name) : FOwner(Owner), FName(std::move(Name)) {}
  std::u16string Name() override { return FName; }
  bool LayerOn() override { return FOwner.Layers[FName].On; }
  bool Freeze() override { return FOwner.Layers[FName].Frozen; }
  bool Lock() override { return FOwner.Layers[FName].Locked; }

private:
  Drawing& FOwner;
  std::u16string FName;
};

}  // namespace orvane::cad::sim
