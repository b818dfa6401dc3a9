#pragma once
// The nanoCAD insertion: the block file "makeQRCode.lsp" written, loaded by a running nanoCAD,
// the block inserted at the origin and handed to the user to place.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cad/automation.h"
#include "cad/block_geometry.h"
#include "insertion_outcome.h"
#include "insertion_progress.h"
#include "placed_code_update.h"
#include "qrcode/qr_code_generator.h"
#include "redefinition_question.h"

namespace orvane {

// The CAD's name in the outcome's message.
inline constexpr const char16_t* NanoCADName = u"nanoCAD";

// Writes the block file of the encoded Symbol under Name in Style to BlockFile, its kept code
// carrying a fresh load token, and, when nanoCAD is running, has it load the file, waits until
// the drawing's block is the one this load made (its first entity keeps the token), inserts it
// scaled by Scale at the origin and starts its placement. Progress follows the columns. An
// existing block Name that is not our code of this text is redefined only when Ask answers Yes
// (MayRedefineBlock), asked before the file is loaded. An Escape (Progress.CancelRequested) while
// nanoCAD loads ends in Cancelled, the load stopped inside the insertion's undo step, as is one
// that the wait gives up on (BlockNotLoaded). Raises platform::EFileWriteError when the
// file cannot be written; every refusal of nanoCAD ends in the outcome. With a Picked reference
// that is still there in the active drawing, that reference is switched to the block in the same
// undo step instead (SwitchOrHandOver), the block named apart when the drawing's block of that
// name holds other content (UpdateBlockName); otherwise the block is handed over as usual.
InsertionOutcome InsertIntoNanoCAD(const cad::CadEnvironment& Cad, const TQRCodeGenerator& Symbol,
                                   const std::u16string& Name, double Scale, const cad::BlockStyle& Style,
                                   const std::filesystem::path& BlockFile, InsertionProgress& Progress,
                                   const YesNoQuestion& Ask, const std::optional<PickedReference>& Picked = {});

// The extended data of the "ORVANE" application on the first entity of the drawing's block Name
// (FirstEntityXDataReader): one call when there is no such block or it is empty, then nothing.
std::optional<std::vector<cad::XDataGroup>> NanoCADFirstEntityXData(cad::NanoCADDocument& Document,
                                                                    const std::u16string& Name);

// Waits until nanoCAD has defined what the block file defines; nothing once it has, else the
// result to stop with.
using NanoCADLoadWait = std::function<std::optional<InsertionResult>(cad::NanoCADDocument&)>;

// Every nanoCAD insertion once its block file is written, its blocks guarded by StopFile
// (LoadStopFile): nanoCAD reached and found idle, a picked reference checked
// (CheckPickedReference), MayLoad (when given) asked before anything in the drawing changes (it
// may name the block anew in Target and write the file again), Cancelled when the user has asked
// to stop by then, one undo step opened, the file loaded, Loaded waited for, and block
// Target.Name inserted scaled by Scale at the origin and handed to the user, Progress asking for
// its point. When Loaded gives up (a cancel, a time-out), the load is stopped (StopLoad) inside
// the step and the outcome tells what became of it. FileOnly when nanoCAD is not running; every
// refusal of nanoCAD ends in the outcome. With a picked reference still there, it is switched to
// the block instead (SwitchOrHandOver).
InsertionOutcome LoadIntoNanoCAD(const cad::CadEnvironment& Cad, const std::filesystem::path& BlockFile,
                                 const std::filesystem::path& StopFile, InsertionTarget& Target, double Scale,
                                 const NanoCADLoadWait& MayLoad, const NanoCADLoadWait& Loaded,
                                 InsertionProgress& Progress);

}  // namespace orvane
