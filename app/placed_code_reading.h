#pragma once
// Reading a placed code back: the user picks one of the program's block references in the
// drawing of a running CAD, and the text and settings its block keeps come back, with the
// reference's scale and its handle, by which the reference is found again to be changed.

#include <string>

#include "cad/automation.h"
#include "cad/kept_code.h"

namespace orvane {

enum class CadChoice { NanoCAD, BricsCAD };

// The CAD's name as the user knows it ("nanoCAD").
std::u16string CadName(CadChoice Which);

enum class PlacedCodeResult {
  Read,           // a code of ours: Code, BlockName, Scale and Handle hold it
  CadNotRunning,  // the CAD is not running or not reachable: nothing was asked
  CadBusy,        // a command of the user's runs in the CAD: nothing was asked
  Cancelled,      // the user cancelled the pick or picked empty space
  NotACode,       // the object picked is no block reference of a block that keeps a code
  Sheet,          // the object picked is a sheet of codes made from a table: BlockName holds it
  Unreadable,     // the block keeps a code this program cannot read (Reason says why)
  CadRefused,     // the CAD refused a call
};

struct PlacedCode {
  PlacedCodeResult Result = PlacedCodeResult::CadNotRunning;
  cad::KeptCode Code{};
  std::u16string BlockName{};
  // Drawing units per module as placed: the reference's X scale times the kept module size.
  double Scale = 1.0;
  std::u16string Handle{};
  // The full name of the drawing it was picked in.
  std::u16string Drawing{};
  // The sentence for the user, in Japanese.
  std::u16string Message{};
};

// The prompt on the CAD's command line while the user picks.
extern const std::u16string PickPrompt;

// Brings the CAD's window to the front (an Escape ending its own running command), has the user
// pick one object with PickPrompt and reads the kept code of the block it refers to. Every
// refusal of the CAD ends in the result; raises nothing of the CAD's.
PlacedCode ReadPlacedCode(const cad::CadEnvironment& Cad, CadChoice Which);

// The scale as the window's scale box shows it: the shortest decimal that reads back as the
// same number, with at least one decimal ("2.0", "0.35"), in the user's decimal separator.
std::u16string ScaleText(double Scale);

}  // namespace orvane
