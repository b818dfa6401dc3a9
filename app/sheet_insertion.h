#pragma once
// A sheet of codes from a table inserted as one block: every code's block and the sheet's block
// of their references and labels made in the CAD, and the sheet handed to the user to place
// with one click, undone with one Undo. Progress runs over the codes; an Escape between two of
// them stops the insertion, leaving only blocks that are whole and nothing handed over (nanoCAD's
// load stopped, what it had defined inside the insertion's undo step). When
// the drawing holds blocks under the codes' names that are not our codes of their rows' texts,
// the user is asked once, before anything in the drawing changes (MayRedefineSheetBlocks); No
// ends in ExistingBlocksKept with the drawing as it was.

#include <filesystem>

#include "cad/automation.h"
#include "cad/code_sheet.h"
#include "insertion_outcome.h"
#include "insertion_progress.h"
#include "redefinition_question.h"

namespace orvane {

// Writes the sheet's block file (cad::SheetAsOneBlockFile) to BlockFile and, when nanoCAD is
// running, asks before redefining blocks that are not ours (before the load), has it load the
// file once, waits until every block is there with all its entities,
// and hands the sheet over. Raises platform::EFileWriteError when the file cannot be written.
InsertionOutcome InsertSheetIntoNanoCAD(const cad::CadEnvironment& Cad, const cad::CodeTable& Table,
                                        const cad::SheetOptions& Options, const std::filesystem::path& BlockFile,
                                        InsertionProgress& Progress, const YesNoQuestion& Ask);

// Builds every code's block in the running BricsCAD as one code's insertion does, then the
// sheet's block, and hands the sheet over; asks before redefining blocks that are not ours
// (before the first block is touched).
InsertionOutcome InsertSheetIntoBricsCAD(const cad::CadEnvironment& Cad, const cad::CodeTable& Table,
                                         const cad::SheetOptions& Options, InsertionProgress& Progress,
                                         const YesNoQuestion& Ask);

}  // namespace orvane
