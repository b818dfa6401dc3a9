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
// answers Yes, asked before it is touched), inserts it scaled by Scale at the origin and starts
// its placement. Progress follows the columns. Every refusal of BricsCAD ends in the outcome.
// With a Picked handle, the reference of that handle is switched to the block in the same undo
// step instead (SwitchReference), and handed over as usual only when it is gone.
InsertionOutcome InsertIntoBricsCAD(const cad::CadEnvironment& Cad, const TQRCodeGenerator& Symbol,
                                    const std::u16string& Name, double Scale, const cad::BlockStyle& Style,
                                    InsertionProgress& Progress, const YesNoQuestion& Ask,
                                    const std::u16string& Picked = {});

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
// entities are deleted only once the new ones are all in. Nothing when the block is whole, else
// why not: OldBlockKept (the block as it was), UserLayerNotRestored, ExistingBlockKept when the
// block exists with entities and MayReplace (when given) answers false before anything is
// touched, or, when BricsCAD refused to delete entities and so to bring the block back whole,
// AddedEntitiesLeft (after a refused add) or BlockLeftMixed (after a refused delete of the old
// entities) with what the block holds. Raises what BricsCAD's other calls raise.
using ReplaceQuestion = std::function<bool(cad::BricsCADBlock& Existing)>;
std::optional<BuildStop> RebuildBlock(cad::BricsCADDocument& Document, cad::BricsCADBlocks& Blocks,
                                      const std::u16string& Name, const BlockContent& Add,
                                      const ReplaceQuestion& MayReplace = {});

// Builds Symbol's block Name in Style on layer 0, the user's layer current again afterwards; an
// existing block of that name is re-created, its old entities deleted only once the new ones are
// all in, and an existing block that is not our code of this text only once Ask (when given)
// answers Yes. Nothing when the block is whole, else why not, as RebuildBlock answers it.
// Raises what BricsCAD's calls raise.
std::optional<BuildStop> BuildSymbolBlock(cad::BricsCADDocument& Document, cad::BricsCADBlocks& Blocks,
                                          cad::BricsCADColor& Color, const TQRCodeGenerator& Symbol,
                                          const std::u16string& Name, const cad::BlockStyle& Style,
                                          InsertionProgress& Progress, const YesNoQuestion& Ask);

// Builds the blocks in the running BricsCAD's drawing; nothing when block Name is ready to be
// handed over, else why it stops.
using BricsCADBlockBuilder =
    std::function<std::optional<BuildStop>(cad::BricsCADDocument&, cad::BricsCADBlocks&, cad::BricsCADColor&)>;

// Asked of the running BricsCAD's drawing before anything in it changes; nothing when the
// insertion may go on, else the result to stop with.
using BricsCADCheck = std::function<std::optional<InsertionResult>(cad::BricsCADDocument&)>;

// Every BricsCAD insertion: BricsCAD reached and found idle, MayBuild (when given) asked before
// anything in the drawing changes, one undo step opened, Build run, and block Name inserted
// scaled by Scale at the origin and handed to the user. Every refusal of BricsCAD ends in the
// outcome. With a Picked handle, that reference is switched to block Name instead
// (SwitchReference), and the block handed over only when the reference is gone.
InsertionOutcome InsertWithBricsCAD(const cad::CadEnvironment& Cad, const std::u16string& Name, double Scale,
                                    const BricsCADBlockBuilder& Build, const std::u16string& Picked = {},
                                    const BricsCADCheck& MayBuild = {});

}  // namespace orvane
