#pragma once
// A layer of a drawing over COM, as both CADs' object models give it.

#include "cad/automation.h"
#include "com_dispatch.h"

namespace orvane::cad::win32 {

class ComLayer : public CadLayer {
public:
  explicit ComLayer(Dispatch Object) : FObject(std::move(Object)) {}
  std::u16string Name() override;
  bool LayerOn() override;
  bool Freeze() override;
  bool Lock() override;
  // The layer's object, for making it current.
  IDispatch* Raw() const { return FObject.Raw(); }

private:
  Dispatch FObject;
};

}  // namespace orvane::cad::win32
