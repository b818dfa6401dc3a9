#pragma once
// A drawing in memory: block definitions made of SOLIDs and solid-filled HATCHes, and model
// space with block references.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cad/automation.h"
#include "cad/kept_code.h"

namespace orvane::cad::sim {

// A closed boundary of a HATCH: its points, the last joined to the first.
using HatchLoop = std::vector<std::array<double, 2>>;

struct BlockReference {
  std::u16string Name;
  Point3 InsertionPoint{};
  double XScale = 1, YScale = 1, ZScale = 1;
  double Rotation = 0;
  std::u16string Layer = u"0";
  // The drawing's own name for the object, given as it is added; not part of what it shows.
  std::u16string Handle{};
  // A MINSERT: the block repeated in rows and columns, one object all the same.
  bool Repeated = false;

  friend bool operator==(const BlockReference& A, const BlockReference& B) {
    return A.Name == B.Name && A.InsertionPoint == B.InsertionPoint && A.XScale == B.XScale &&
           A.YScale == B.YScale && A.ZScale == B.ZScale && A.Rotation == B.Rotation && A.Layer == B.Layer &&
           A.Repeated == B.Repeated;
  }
};

// What the user does at one pick of an object (Utility.GetEntity).
struct UserPick {
  // CadClosed: the CAD ends while the user picks, and the call fails.
  enum Kind { Reference, OtherObject, Cancel, CadClosed } What = Cancel;
  // With Reference: the reference at this index of model space, or of the paper-space layout.
  // A reference nested in a block is picked as the reference of the space that holds it.
  std::size_t Index = 0;
  bool InPaperSpace = false;
};

// An entity of a block: a SOLID, or a solid-filled HATCH when it has loops, or a reference to
// another block, or a line of text; the last two cover no cells of the block's raster.
struct Solid {
  Point3 Corners[4];  // in the order given: first, second, third, fourth (a SOLID's)
  std::u16string Layer;
  std::optional<int> ColorIndex;
  std::optional<long> TrueColor;  // 0xRRGGBB
  bool Deleted = false;
  std::vector<HatchLoop> HatchLoops;  // a HATCH's, filled by the even-odd rule
  // A lightweight polyline's vertices instead, which fill nothing.
  std::optional<HatchLoop> Polyline;
  bool Closed = false;
  // The extended data, each application's groups after its (1001 . name), strings as UTF-8.
  std::vector<XDataGroup> XData;
  // An INSERT instead: the block it places and where.
  std::optional<BlockReference> Reference;
  // A TEXT instead: its string, centred on Corners[0], TextHeight high, in the text style.
  std::optional<std::u16string> Text;
  double TextHeight = 0;
  std::u16string TextStyle;
  friend bool operator==(const Solid&, const Solid&) = default;
};

struct BlockDefinition {
  Point3 BasePoint{};
  std::vector<Solid> Solids;  // the entities, in the order they were added

  // The entities that are not deleted.
  std::vector<const Solid*> Live() const;
  friend bool operator==(const BlockDefinition&, const BlockDefinition&) = default;
};

// The CADs' own rule for block names, as they apply it: at most 255 UTF-16 code units, not
// empty, none of < > / \ " : ; ? * | , = ` and no control character. A name breaking it makes
// entmake of the BLOCK answer nil and Blocks.Add raise.
bool CadAcceptsBlockName(const std::u16string& Name);

// True when a SOLID's corners run in "Z" order: the outline through corners 1, 2, 4, 3 is a
// convex quadrilateral (or has no area at all). Corners given round the outline (1, 2, 3, 4)
// would cross over themselves; the CAD then draws a bow tie, and the simulated one refuses it.
bool CornersInZOrder(const Point3 (&Corners)[4]);

struct LayerState {
  bool On = true;
  bool Frozen = false;
  bool Locked = false;
};

// Orders block names as the CADs compare them: without regard to case. ASCII letters, Latin-1's,
// full-width Latin, basic Greek and Cyrillic are folded here; the CADs fold the other cased
// scripts too (assumed, as their upper-casing follows Unicode), which the derived names' hash
// covers whether or not they do.
struct CadNameLess {
  bool operator()(const std::u16string& A, const std::u16string& B) const;
};

using BlockTable = std::map<std::u16string, BlockDefinition, CadNameLess>;

class Drawing {
public:
  // Document.FullName: the file the drawing is kept in, its folder included.
  std::u16string FullName = u"C:\\Users\\user\\Documents\\Drawing1.dwg";
  // The block definitions: a name that differs from a defined one only in case names that block.
  // The object models' blocks and entities hold their definition, as a CAD's objects do, instead
  // of looking it up at every call; a block is erased only by Undo (BlockTableReplacements).
  BlockTable Blocks;
  std::vector<BlockReference> ModelSpace;
  std::vector<BlockReference> PaperSpace;
  // The space the commands act in: a paper-space layout when set.
  bool PaperSpaceCurrent = false;
  std::map<std::u16string, LayerState> Layers{{u"0", {}}};
  std::u16string CurrentLayer = u"0";
  // The registered applications (regapp), by the name as given.
  std::set<std::string> Applications;
  // The text styles besides STANDARD, each with the file of its font ("" until one is given).
  std::map<std::u16string, std::u16string, CadNameLess> TextStyles;

  // Why the CAD refuses Groups as an entity's extended data, as entmake's -3 list and SetXData
  // check it; nothing when it takes them. Each application's groups follow its 1001 name.
  std::optional<std::string> XDataRefusal(const std::vector<XDataGroup>& Groups) const;

  // Adds a reference to the named block to model space, on the current layer, under a new
  // handle; raises EAutomationError for an unknown name.
  void Insert(BlockReference Reference);
  // Defines the block Name anew, as a load's ENDBLK does: outside an undo group, a step of its
  // own.
  void DefineBlock(const std::u16string& Name, BlockDefinition Block);

  // The user's answers to the picks, in turn; once they are used up every pick is cancelled.
  std::vector<UserPick> Picks;
  // The prompts the picks showed.
  std::vector<std::u16string> PickPrompts;
  // Takes the next answer: the handle of the reference picked, of another object ("LINE "
  // and a number), or nothing for a cancel.
  std::optional<std::u16string> Pick(const std::u16string& Prompt);
  // The reference of that handle in either space; null when there is none (erased).
  BlockReference* ReferenceByHandle(const std::u16string& Handle);
  // The reference shows the block Name from now on, at its own point, scales, rotation and
  // layer; raises EAutomationError for an unknown block or handle, and on a locked layer. A
  // change of its own outside an undo group.
  void SwitchReference(const std::u16string& Handle, const std::u16string& Name);
  // Erases the reference of that handle, as the user may do meanwhile.
  void Erase(const std::u16string& Handle);
  // The references to the named block (its name compared as the CADs compare it) in model space
  // and paper space.
  int ReferenceCount(const std::u16string& Name) const;

  // The user coordinate system: a point typed on the command line is taken relative to this
  // origin, its axes turned by UcsRotation (radians, anticlockwise), unless it starts with "*",
  // which gives it in world coordinates. The object models work in world coordinates throughout.
  Point3 UcsOrigin{};
  double UcsRotation = 0;
  // Where a typed point lies in world coordinates: "x,y" or "x,y,z", "*" first for world
  // coordinates; nothing when the text is no point.
  std::optional<Point3> TypedPoint(std::u16string_view Text) const;

  // The clipboard commands as the CADs run them on "Last": the last object of the current space
  // whose layer is on and thawed. Copying it puts it on the clipboard with its base point (in
  // world coordinates); erasing it is refused on a locked layer; pasting adds the clipboard's
  // object to the current space once the user has picked its point (PastePoint): the copy's base
  // point goes to the picked point. Until then the paste waits, a command running.
  void CopyLast(const Point3& BasePoint);
  void EraseLast();
  // Starts the paste at the desktop's clock Now; with ThenEndUndoMark, EndUndoMark follows once it
  // has ended, placed or cancelled, as a command text that closes the undo group itself. The
  // paste reads the clipboard as it starts: without the CAD's objects there, it pastes nothing.
  void Paste(long long Now, bool ThenEndUndoMark, bool ClipboardHoldsCadObjects);

  // The point the user picks for the pasted copy, in world coordinates.
  Point3 PastePoint{};
  // The user's pick of the pasted copy's point: this many milliseconds of the desktop's clock
  // after the paste starts (0: at once, as the paste starts), or never when empty.
  std::optional<int> PickDelay = 0;
  // At that time the user presses Escape instead of picking the point.
  bool EscapeAtPastePoint = false;
  // A command of the user's own runs (a dialog open, a command half-way): CMDACTIVE is 1 while set.
  bool UserCommandRunning = false;
  // CMDACTIVE as the CAD answers it at the desktop's clock Now: 1 while a command runs or waits.
  int CommandActive(long long Now);
  // The user picks the waiting paste's point now, or cancels it with Escape.
  void PickPoint();
  void CancelCommand();

  // The undo marks and steps. Every change to model space or to the block table (a block a load
  // defines) outside an open group is a step of its own, as in the CADs; everything between the
  // outermost StartUndoMark and its EndUndoMark is one step. Undo takes back the last step,
  // restoring the drawing as it was before it; false while a group is open or when there is none.
  void StartUndoMark();
  void EndUndoMark();
  bool Undo();
  int OpenUndoMarks() const { return FOpenMarks; }
  // The steps Undo can take back.
  int UndoSteps() const { return static_cast<int>(FSteps.size()); }
  // The times Undo replaced the block table: a definition held from before is found again.
  int BlockTableReplacements() const { return FBlockTableReplacements; }

private:
  struct Snapshot {
    BlockTable Blocks;
    std::vector<BlockReference> ModelSpace, PaperSpace;
  };
  std::vector<BlockReference>& CurrentSpace() { return PaperSpaceCurrent ? PaperSpace : ModelSpace; }
  // Opens a step of its own for a change made outside an undo group.
  void Changing();
  // The next handle: hexadecimal, counting up, never given twice.
  std::u16string NewHandle();
  int FHandles = 0x2A0;
  std::optional<BlockReference> FClipboard;
  Point3 FClipboardBase{};
  int FOpenMarks = 0;
  int FBlockTableReplacements = 0;
  std::vector<Snapshot> FSteps;
  struct WaitingPaste {
    long long Started;
    bool ThenEndUndoMark;
    std::optional<BlockReference> Pasted;
  };
  std::optional<WaitingPaste> FPaste;
};

// The drawings open in a CAD: Content is the active one, as ActiveDocument gives it and as
// HandleToObject and the command line answer from; the others wait by their full name. Handles
// are counted per drawing, so two drawings hold the same handles.
class OpenDrawings {
public:
  Drawing Content;
  // Makes the drawing of that full name active, opening a new empty one when none is open.
  void SwitchToDrawing(const std::u16string& FullName);

private:
  std::map<std::u16string, Drawing> FAside;
};

// An entity's extended data of one application as entget with that name gives it: its
// (1001 . name) and its groups; empty when the entity has none of that application.
std::vector<XDataGroup> EntityXData(const Solid& Entity, std::string_view Application);

// A block rasterised at one unit per cell: cell (column c, row r) covers x from c to c + 1 and
// y from -r to -(r + 1). A SOLID covers the cells whose centres lie inside the quadrilateral
// through its corners 1, 2, 4, 3, as the CAD fills it; a HATCH covers the cells whose centres a
// ray to the right leaves its loops an odd number of times. A cell is dark when the last
// entity over it is black (true colour 0, or colour index 250 without a true colour). The grid
// reaches from the origin to the entities' right and bottom extents; empty when the block has
// none.
std::vector<std::vector<bool>> Rasterize(const BlockDefinition& Block);

}  // namespace orvane::cad::sim
