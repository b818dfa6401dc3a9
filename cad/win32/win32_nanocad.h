#pragma once
// nanoCAD over COM: its application object (InanoCADApplication), document, model space and
// blocks, called late-bound through IDispatch.

#include <windows.h>
#include <oleauto.h>

#include <memory>

#include "cad/automation.h"

namespace orvane::cad::win32 {

// nanoCAD's application object over its InanoCADApplication pointer, whose reference it takes
// over; every object reached through it shares one member table per interface.
std::shared_ptr<NanoCADApplication> ComNanoCAD(IDispatch* Application);

}  // namespace orvane::cad::win32
