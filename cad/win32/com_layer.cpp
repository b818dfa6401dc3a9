#include "com_layer.h"

namespace orvane::cad::win32 {

namespace {

// Every automation member a layer is called with, in one place.
namespace Member {
constexpr const wchar_t* Name = L"Name";
constexpr const wchar_t* LayerOn = L"LayerOn";
constexpr const wchar_t* Freeze = L"Freeze";
constexpr const wchar_t* Lock = L"Lock";
}  // namespace Member

}  // namespace

std::u16string ComLayer::Name() { return FObject.Get(Member::Name).AsText(); }
bool ComLayer::LayerOn() { return FObject.Get(Member::LayerOn).AsInteger() != 0; }
bool ComLayer::Freeze() { return FObject.Get(Member::Freeze).AsInteger() != 0; }
bool ComLayer::Lock() { return FObject.Get(Member::Lock).AsInteger() != 0; }

}  // namespace orvane::cad::win32
