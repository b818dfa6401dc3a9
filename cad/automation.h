#pragma once
// The automation seam: exactly what the insertion asks of the desktop, of nanoCAD's
// automation interface and of BricsCAD's object model. The Windows backend puts COM and the
// window functions behind it; the simulated host puts a drawing in memory behind it.
//
// Objects are counted references (std::shared_ptr): a reference obtained from a call is
// released when the last holder lets it go. Every failed call raises EAutomationError.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "xdata_group.h"

namespace orvane::cad {

// A failed automation call: an object that cannot be created or fetched, a refused call.
class EAutomationError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A top-level window; 0 is none.
using WindowHandle = std::int64_t;

using Point3 = std::array<double, 3>;

constexpr int VirtualKeyEscape = 0x1B;

// A document's ActiveSpace: the space its commands act in.
constexpr int PaperSpaceActive = 0;
constexpr int ModelSpaceActive = 1;

class Desktop {
public:
  virtual ~Desktop() = default;
  // The top-level window whose title is exactly Title, or 0.
  virtual WindowHandle FindWindowByTitle(const std::u16string& Title) = 0;
  virtual bool IsWindowEnabled(WindowHandle Window) = 0;
  virtual bool IsMinimized(WindowHandle Window) = 0;
  virtual void Restore(WindowHandle Window) = 0;
  virtual WindowHandle ForegroundWindow() = 0;
  virtual void SetForegroundWindow(WindowHandle Window) = 0;
  virtual void KeyDown(int VirtualKey) = 0;
  virtual void KeyUp(int VirtualKey) = 0;
  // Blocks the calling thread.
  virtual void Sleep(int Milliseconds) = 0;
  // The clipboard's text, or nothing when it holds no text (it may hold something else).
  virtual std::optional<std::u16string> ClipboardText() = 0;
  // Puts the text on the clipboard in place of what it held; false when the system refuses.
  virtual bool SetClipboardText(const std::u16string& Text) = 0;
};

// A layer of a drawing, as both CADs' object models give it.
class CadLayer {
public:
  virtual ~CadLayer() = default;
  virtual std::u16string Name() = 0;
  virtual bool LayerOn() = 0;
  virtual bool Freeze() = 0;
  virtual bool Lock() = 0;
};

// A block reference in model space, held until the insertion ends.
class CadBlockReference {
public:
  virtual ~CadBlockReference() = default;
};

// An object of the drawing that the user picked, or that its handle found again.
class CadPickedObject {
public:
  virtual ~CadPickedObject() = default;
  // Handle: the text HandleToObject finds the object by, as long as it is not erased.
  virtual std::u16string Handle() = 0;
  // ObjectName: BlockReferenceObjectName for a block reference.
  virtual std::u16string ObjectName() = 0;
  // A block reference's Name: the block it shows. Raises for another object or an erased one.
  virtual std::u16string Name() = 0;
  // Writes a block reference's Name: it shows that block from now on, keeping its insertion
  // point, scales, rotation and layer. Raises for another object, a block the drawing lacks, or
  // a reference on a locked layer.
  virtual void SetName(const std::u16string& Block) = 0;
  // A block reference's XScaleFactor.
  virtual double XScaleFactor() = 0;
  // The entity's Layer: the name of the layer it is on.
  virtual std::u16string Layer() = 0;
};

constexpr const char16_t* BlockReferenceObjectName = u"AcDbBlockReference";
// A MINSERT: a block reference repeated in rows and columns, one object with one Name.
constexpr const char16_t* MInsertBlockObjectName = u"AcDbMInsertBlock";
// True for the ObjectName of a block reference, plain or repeated (MINSERT).
inline bool IsBlockReference(const std::u16string& ObjectName) {
  return ObjectName == BlockReferenceObjectName || ObjectName == MInsertBlockObjectName;
}

// Model space, as both CADs' object models give it.
class CadModelSpace {
public:
  virtual ~CadModelSpace() = default;
  virtual int Count() = 0;
  // Inserts a reference to the drawing's block of that name, the password omitted. Answers the
  // new reference for the caller to hold, or null from a CAD whose answer is not kept (BricsCAD).
  virtual std::shared_ptr<CadBlockReference> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                                         double XScale, double YScale, double ZScale,
                                                         double Rotation) = 0;
};

// A drawing, as both CADs' object models give it: what handing a block over to the user asks.
class CadDocument {
public:
  virtual ~CadDocument() = default;
  // FullName: the drawing's file, its folder included; a drawing never saved has the name the CAD
  // gave it ("Drawing1.dwg"). No two drawings open in one CAD share it.
  virtual std::u16string FullName() = 0;
  virtual std::shared_ptr<CadModelSpace> ModelSpace() = 0;
  // Runs the text on the document's command line, "\r" acting as Enter. Returns as soon as a
  // command waits for the user (a point to pick), not when the command has finished.
  virtual void SendCommand(const std::u16string& Text) = 0;
  // GetVariable: the value of a system variable whose value is an integer, such as CMDACTIVE
  // (not 0 while a command runs or waits for the user).
  virtual int GetVariable(const std::u16string& Name) = 0;
  // PaperSpaceActive or ModelSpaceActive.
  virtual int ActiveSpace() = 0;
  // The current layer.
  virtual std::shared_ptr<CadLayer> ActiveLayer() = 0;
  // Layers.Item(Name); raises when the drawing has no such layer.
  virtual std::shared_ptr<CadLayer> Layer(const std::u16string& Name) = 0;
  // What happens between the two marks is undone as one step.
  virtual void StartUndoMark() = 0;
  virtual void EndUndoMark() = 0;
  // Utility.GetEntity with the prompt on the CAD's command line: the object the user picks;
  // null when the user cancels or picks empty space (the CAD raises then).
  virtual std::shared_ptr<CadPickedObject> PickObject(const std::u16string& Prompt) = 0;
  // HandleToObject: the object of that handle; null when the drawing no longer holds it. The CADs
  // answer from the active drawing, whatever document is asked, and count handles per drawing:
  // another drawing holds the same handles for objects of its own.
  virtual std::shared_ptr<CadPickedObject> ObjectByHandle(const std::u16string& Handle) = 0;
  // Blocks.Item(Name).Item(0).GetXData(Application): the extended data of that application on
  // the first entity of the drawing's block of that name, (1001 . Application) first; empty when
  // the entity has none. Raises when there is no such block or it holds no entity.
  virtual std::vector<XDataGroup> BlockXData(const std::u16string& Name, const std::u16string& Application) = 0;

  // The references to the drawing's block Name in model space and every paper-space layout, in
  // one selection: SelectionSets.Add, Select with acSelectionSetAll filtered on (0 . "INSERT")
  // (2 . Name as a literal pattern), Count, Delete. References nested in other blocks'
  // definitions are not counted: the selection sees only what the spaces hold themselves.
  virtual int BlockReferenceCount(const std::u16string& Name) = 0;
};

class NanoCADDocument : public CadDocument {
public:
  // Blocks.Item(Name).Count: the entities of the drawing's block of that name; nothing when the
  // drawing has no such block.
  virtual std::optional<int> BlockEntityCount(const std::u16string& Name) = 0;
};

class NanoCADApplication {
public:
  virtual ~NanoCADApplication() = default;
  virtual int WindowState() = 0;
  virtual void SetWindowState(int State) = 0;
  virtual WindowHandle MainWindow() = 0;
  // Feeds the text to the command line as typed input, "\r" Enter and "\x1B" Escape.
  virtual void CommandInput(const std::u16string& Text) = 0;
  virtual std::shared_ptr<NanoCADDocument> ActiveDocument() = 0;
};

// BricsCAD's object model, the members the insertion calls.
class BricsCADColor {
public:
  virtual ~BricsCADColor() = default;
  virtual void SetRGB(int Red, int Green, int Blue) = 0;
};

class BricsCADEntity {
public:
  virtual ~BricsCADEntity() = default;
  // Writes TrueColor: the entity takes the colour object's RGB value.
  virtual void SetTrueColor(BricsCADColor& Color) = 0;
  virtual void Delete() = 0;
  // SetXData: replaces the entity's extended data of the application the groups name in their
  // (1001 . name). 1040 to 1042 go as doubles, 1070 as shorts, 1071 as longs, the rest as text.
  // Raises when the CAD refuses them (an application not registered, a string over 255 bytes,
  // more than 16 KB, a list left open).
  virtual void SetXData(const std::vector<XDataGroup>& Groups) = 0;
  // GetXData: the entity's extended data of that application, (1001 . Application) first, reals
  // and integers as their shortest text; empty when it has none.
  virtual std::vector<XDataGroup> GetXData(const std::u16string& Application) = 0;
};

// A lightweight polyline, made only to hand a loop to a hatch.
class BricsCADPolyline : public BricsCADEntity {
public:
  // Writes Closed: the last vertex joined to the first.
  virtual void SetClosed(bool Closed) = 0;
};

// A line of text.
class BricsCADText : public BricsCADEntity {
public:
  // Writes StyleName: the text takes the drawing's text style of that name; raises when the
  // drawing has none.
  virtual void SetStyleName(const std::u16string& Name) = 0;
};

class BricsCADHatch : public BricsCADEntity {
public:
  // A boundary loop made of the entities, which for a hatch that is not associative are copied:
  // they may be deleted afterwards. The outer loops come before the inner ones.
  virtual void AppendOuterLoop(const std::vector<std::shared_ptr<BricsCADEntity>>& Loop) = 0;
  virtual void AppendInnerLoop(const std::vector<std::shared_ptr<BricsCADEntity>>& Loop) = 0;
  // Computes the fill from the loops; until then the hatch draws nothing.
  virtual void Evaluate() = 0;
};

// AddHatch's pattern type for a pattern of the CAD's own, such as "SOLID".
inline constexpr int PredefinedHatchPattern = 1;

class BricsCADBlock {
public:
  virtual ~BricsCADBlock() = default;
  virtual std::shared_ptr<BricsCADEntity> AddSolid(const Point3& First, const Point3& Second, const Point3& Third,
                                                   const Point3& Fourth) = 0;
  // An open polyline through the vertices, given as x and y in turn.
  virtual std::shared_ptr<BricsCADPolyline> AddLightWeightPolyline(const std::vector<double>& Coordinates) = 0;
  virtual std::shared_ptr<BricsCADHatch> AddHatch(int PatternType, const std::u16string& PatternName,
                                                  bool Associative) = 0;
  // A reference to the drawing's block Name, scaled by Scale on every axis and not turned.
  virtual std::shared_ptr<BricsCADEntity> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                                      double Scale) = 0;
  // One line of text Height high, centred on Point, in the drawing's current text style.
  virtual std::shared_ptr<BricsCADText> AddCentredText(const std::u16string& Text, const Point3& Point,
                                                         double Height) = 0;
  // The entities of the block definition.
  virtual int Count() = 0;
  virtual std::shared_ptr<BricsCADEntity> Item(int Index) = 0;
};

class BricsCADBlocks {
public:
  virtual ~BricsCADBlocks() = default;
  // The block definition of that name; an existing one comes back as it is.
  virtual std::shared_ptr<BricsCADBlock> Add(const Point3& InsertionPoint, const std::u16string& Name) = 0;
};

// A text style of the drawing.
class BricsCADTextStyle {
public:
  virtual ~BricsCADTextStyle() = default;
  // Writes FontFile: the style draws with the font of that file, such as "msgothic.ttc".
  virtual void SetFontFile(const std::u16string& File) = 0;
};

class BricsCADUtility {
public:
  virtual ~BricsCADUtility() = default;
  virtual void Prompt(const std::u16string& Text) = 0;
};

class BricsCADDocument : public CadDocument {
public:
  virtual std::shared_ptr<BricsCADUtility> Utility() = 0;
  virtual std::shared_ptr<BricsCADBlocks> Blocks() = 0;
  // Making a layer current: new entities go onto it.
  virtual void SetActiveLayer(CadLayer& Layer) = 0;
  // RegisteredApplications.Add(Name): the drawing knows the application, as extended data of
  // it asks; an application already registered stays as it is.
  virtual void RegisterApplication(const std::u16string& Name) = 0;
  // TextStyles.Add(Name): the drawing's text style of that name; an existing one comes back as
  // it is. Raises for a name the CAD refuses.
  virtual std::shared_ptr<BricsCADTextStyle> AddTextStyle(const std::u16string& Name) = 0;
};

class BricsCADApplication {
public:
  virtual ~BricsCADApplication() = default;
  virtual WindowHandle HWND() = 0;
  virtual std::shared_ptr<BricsCADDocument> ActiveDocument() = 0;
  virtual std::shared_ptr<BricsCADColor> GetInterfaceObject(const std::u16string& ProgID) = 0;
};

// The system's automation services.
class AutomationHost {
public:
  virtual ~AutomationHost() = default;
  // CoApplication.Create: the running nanoCAD's application object.
  virtual std::shared_ptr<NanoCADApplication> CreateNanoCADApplication() = 0;
  // The class identifier registered for a ProgID; raises when it is not registered.
  virtual std::u16string ClassIdFromProgID(const std::u16string& ProgID) = 0;
  // The running object registered for the class; raises when none is.
  virtual std::shared_ptr<BricsCADApplication> GetActiveObject(const std::u16string& ClassId) = 0;
};

// What the insertion runs against.
struct CadEnvironment {
  Desktop& Screen;
  AutomationHost& Host;
};

}  // namespace orvane::cad
