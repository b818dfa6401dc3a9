#pragma once
// BricsCAD over COM: its AutoCAD-compatible object model (application, document, blocks,
// entities, colour), called late-bound through IDispatch.

#include <windows.h>
#include <oleauto.h>

#include <memory>

#include "cad/automation.h"

namespace orvane::cad::win32 {

// BricsCAD's application object over its IDispatch pointer, whose reference it takes over;
// every object reached through it shares one member table per interface.
std::shared_ptr<BricsCADApplication> ComBricsCAD(IDispatch* Application);

}  // namespace orvane::cad::win32
