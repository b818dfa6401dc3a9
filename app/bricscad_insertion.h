#pragma once
// The BricsCAD insertion: the block built through BricsCAD's object model, one SOLID per dark
// rectangle or one HATCH of the dark outline, inserted at the origin and handed to the user to
// place.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
inline constexpr const char16_t* BricsCADName = u"BricsCAD";
// The text of the BricsCAD prompt shown while the block is built.
extern const std::u16string BricsCADPrompt;
// The hand-over as BricsCAD gets it: one AutoLISP expression that copies, erases and pastes the
// reference for the user to place, and closes the insertion's undo step once the user has.
extern const std::u16string BricsCADHandOverCommand;

// Builds the block of the encoded Symbol under Name in Style in the running BricsCAD (an
// existing block of that name re-created: when it is not our code of this text, only once Ask
// answers Yes, asked before anything in the drawing changes), inserts it scaled by Scale at the
// origin and starts its placement. Progress follows the columns. Every refusal of BricsCAD ends
// in the outcome. With a Picked reference that is still there in the active drawing, that
// reference is switched to the block in the same undo step instead (SwitchOrHandOver), the block
// named apart when the drawing's block of that name holds other content (UpdateBlockName);
// otherwise the block is handed over as usual.
InsertionOutcome InsertIntoBricsCAD(const cad::CadEnvironment& Cad, const TQRCodeGenerator& Symbol,
                                    const std::u16string& Name, double Scale, const cad::BlockStyle& Style,
                                    InsertionProgress& Progress, const YesNoQuestion& Ask,
                                    const std::optional<PickedReference>& Picked = {});

// Blocks.Item(Name).Item(0).GetXData("ORVANE") as BricsCAD answers it (FirstEntityXDataReader),
// which raises for a block the drawing lacks and for an empty one alike: neither has anything to
// lose, and both answer nothing.
std::optional<std::vector<cad::XDataGroup>> BricsCADFirstEntityXData(cad::BricsCADDocument& Document,
                                                                     const std::u16string& Name);

// Deletes the entities a block content added before BricsCAD refused a call, each as far as
// BricsCAD lets it; answers how many it refused, which stay in the block beside the old ones.
int DeleteAdded(const std::vector<std::shared_ptr<cad::BricsCADEntity>>& Added);

// What a block content left in the block after its old entities: all its new entities (Whole),
// or after a refusal those it added that BricsCAD would not delete again.
struct AddedEntities {
  bool Whole = false;
  int Count = 0;
};

// Adds a block's new entities after its old ones. On a refusal it deletes what it added, as
// far as BricsCAD lets it.
using BlockContent = std::function<AddedEntities(cad::BricsCADBlock&)>;

// Why a block was not made whole: the result to stop with and, with BlockLeftMixed or
// AddedEntitiesLeft, what the block holds.
struct BuildStop {
  BuildStop(InsertionResult Result, std::optional<BlockLeft> Left = {}) : Result(Result), Left(std::move(Left)) {}
  InsertionResult Result;
  std::optional<BlockLeft> Left;
};

// Defines block Name anew with Add's entities, on layer 0 (inside a block it takes the
// reference's layer), the user's layer current again afterwards; an existing block's old
// entities are deleted only once the new ones are all in. Whether an existing block may be
// replaced is asked before (MayRedefineBlock), ahead of the undo step. Nothing when the block is
// whole, else why not: OldBlockKept (the block as it was), UserLayerNotRestored (the block whole,
// old or new), or, when BricsCAD refused to delete entities and so to bring the block back
// whole, AddedEntitiesLeft (after a refused add) or BlockLeftMixed (after a refused delete of the
// old entities) with what the block holds. Raises what BricsCAD's other calls raise.
std::optional<BuildStop> RebuildBlock(cad::BricsCADDocument& Document, cad::BricsCADBlocks& Blocks,
                                      const std::u16string& Name, const BlockContent& Add);

// Builds Symbol's block Name in Style on layer 0, the user's layer current again afterwards; an
// existing block of that name is re-created, its old entities deleted only once the new ones are
// all in. Nothing when the block is whole, else why not, as RebuildBlock answers it. Raises what
// BricsCAD's calls raise.
std::optional<BuildStop> BuildSymbolBlock(cad::BricsCADDocument& Document, cad::BricsCADBlocks& Blocks,
                                          cad::BricsCADColor& Color, const TQRCodeGenerator& Symbol,
                                          const std::u16string& Name, const cad::BlockStyle& Style,
                                          InsertionProgress& Progress);

// Builds the blocks in the running BricsCAD's drawing; nothing when block Name is ready to be
// handed over, else why it stops.
using BricsCADBlockBuilder =
    std::function<std::optional<BuildStop>(cad::BricsCADDocument&, cad::BricsCADBlocks&, cad::BricsCADColor&)>;

// Asked of the running BricsCAD's drawing before anything in it changes; nothing when the
// insertion may go on, else the result to stop with.
using BricsCADCheck = std::function<std::optional<InsertionResult>(cad::BricsCADDocument&)>;

// Every BricsCAD insertion: BricsCAD reached and found idle, a picked reference checked
// (CheckPickedReference), MayBuild (when given) asked before anything in the drawing changes (it
// may name the block anew in Target), one undo step opened, Build run, and block Target.Name
// inserted scaled by Scale at the origin and handed to the user. Every refusal of BricsCAD ends
// in the outcome. With a picked reference still there, it is switched to the block instead
// (SwitchOrHandOver).
InsertionOutcome InsertWithBricsCAD(const cad::CadEnvironment& Cad, InsertionTarget& Target, double Scale,
                                    const BricsCADBlockBuilder& Build, InsertionProgress& Progress,
                                    const BricsCADCheck& MayBuild = {});

}  // namespace orvane
