#include "sim_bricscad.h"

#include <algorithm>
#include <charconv>

#include "cad/block_file.h"
#include "platform/text_encoding.h"
#include "sim_layer.h"
#include "sim_picked_object.h"

namespace orvane::cad::sim {

namespace {

std::string Narrow(const std::u16string& Text) { return platform::TextToUtf8(Text); }

// A scale as the shortest text that reads back as the same double.
std::string Number(double Value) {
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  return std::string(Buffer, Result.ptr);
}

std::string PointText(const Point3& P) {
  return FormatCoordinate(P[0]) + "," + FormatCoordinate(P[1]) + "," + FormatCoordinate(P[2]);
}

// The clipboard commands as one AutoLISP expression: copy with the base point typed between these
// two parts, erase, paste with the user's pick, and UNDO End after the paste however it ended.
const std::u16string HandOverBefore = u"(progn (vl-catch-all-apply 'command (list \"_.copybase\" \"";
const std::u16string HandOverAfter =
    u"\" \"_last\" \"\" \"_.erase\" \"_last\" \"\" \"_.pasteclip\" pause)) (command \"_.undo\" \"_end\") (princ))\r";

// The base point typed in the hand-over expression, as the text typed; nothing when Text is no
// hand-over expression.
std::optional<std::u16string_view> HandOverBasePoint(std::u16string_view Text) {
  if (Text.size() < HandOverBefore.size() + HandOverAfter.size() || !Text.starts_with(HandOverBefore) ||
      !Text.ends_with(HandOverAfter))
    return std::nullopt;
  return Text.substr(HandOverBefore.size(), Text.size() - HandOverBefore.size() - HandOverAfter.size());
}

class SimColor : public BricsCADColor {
public:
  explicit SimColor(std::shared_ptr<SimBricsCAD> Owner, std::vector<std::string>& Calls) : FOwner(std::move(Owner)), FCalls(Calls) {}
  void SetRGB(int Red, int Green, int Blue) override {
    FCalls.push_back("SetRGB " + std::to_string(Red) + " " + std::to_string(Green) + " " + std::to_string(Blue));
    Value = (Red << 16) | (Green << 8) | Blue;
  }
  long Value = 0;

private:
  std::shared_ptr<SimBricsCAD> FOwner;
  std::vector<std::string>& FCalls;
};

// A block definition as the object model's block and its entities hold it: found by name once,
// as a CAD's objects keep their definition, and found again only once Undo has replaced the
// drawing's block table. A lookup at every call would cost each entity added a walk over the
// whole table, which grows with every block of a sheet.
class HeldBlock {
public:
  HeldBlock(Drawing& Content, std::u16string Name, BlockDefinition& Found)
      : FContent(Content),
        FName(std::move(Name)),
        FDefinition(&Found),
        FReplacements(Content.BlockTableReplacements()) {}
  BlockDefinition& Definition() {
    if (FReplacements != FContent.BlockTableReplacements()) {
      FDefinition = &FContent.Blocks.at(FName);
      FReplacements = FContent.BlockTableReplacements();
    }
    return *FDefinition;
  }
  // The name the block was asked for by, which may differ in case from the definition's.
  const std::u16string& Name() const { return FName; }

private:
  Drawing& FContent;
  std::u16string FName;
  BlockDefinition* FDefinition;
  int FReplacements;
};

}  // namespace

// The members every entity has, over an entity of a block definition, by its index there.
template <class Interface>
class SimBricsEntityOf : public Interface {
public:
  SimBricsEntityOf(std::shared_ptr<SimBricsCAD> Owner, std::shared_ptr<HeldBlock> Block, std::size_t Index)
      : FOwner(std::move(Owner)), FBlock(std::move(Block)), FIndex(Index) {}
  void SetTrueColor(BricsCADColor& Color) override {
    FOwner->Log("TrueColor");
    Target().TrueColor = static_cast<SimColor&>(Color).Value;
  }
  // As the CAD's: an entity already deleted is refused, and a refused entity stays.
  void Delete() override {
    FOwner->Log("Delete");
    const int Call = ++FOwner->FDeleteCalls;
    if (FOwner->FFailDeleteAt > 0 && Call >= FOwner->FFailDeleteAt &&
        (FOwner->FFailDeleteUntil == 0 || Call <= FOwner->FFailDeleteUntil))
      throw EAutomationError("Delete refused");
    if (Target().Deleted) throw EAutomationError("The object was erased");
    Target().Deleted = true;
  }
  // As the CADs keep it: the groups of the applications named replace what the entity held of
  // them, the other applications' stay.
  void SetXData(const std::vector<XDataGroup>& Groups) override {
    FOwner->Log("SetXData " + std::to_string(Groups.size()));
    if (FOwner->FFailSetXDataAt > 0 && ++FOwner->FSetXDataCalls >= FOwner->FFailSetXDataAt)
      throw EAutomationError("SetXData refused");
    if (const std::optional<std::string> Refusal = FOwner->Content.XDataRefusal(Groups))
      throw EAutomationError("Invalid input: " + *Refusal);
    std::vector<XDataGroup>& Kept = Target().XData;
    std::vector<XDataGroup> Others;
    bool Replaced = false;
    for (const XDataGroup& G : Kept) {
      if (G.Code == 1001)
        Replaced = std::any_of(Groups.begin(), Groups.end(),
                               [&G](const XDataGroup& New) { return New.Code == 1001 && New.Value == G.Value; });
      if (!Replaced) Others.push_back(G);
    }
    Others.insert(Others.end(), Groups.begin(), Groups.end());
    Kept = std::move(Others);
  }
  std::vector<XDataGroup> GetXData(const std::u16string& Application) override {
    FOwner->Log("GetXData " + Narrow(Application));
    return EntityXData(Target(), Narrow(Application));
  }
  Solid& Target() { return FBlock->Definition().Solids.at(FIndex); }
  const std::u16string& BlockName() const { return FBlock->Name(); }

protected:
  std::shared_ptr<SimBricsCAD> FOwner;
  std::shared_ptr<HeldBlock> FBlock;
  std::size_t FIndex;
};

class SimBricsSolid : public SimBricsEntityOf<BricsCADEntity> {
public:
  using SimBricsEntityOf::SimBricsEntityOf;
};

// As the CAD's: a text takes only a style the drawing has.
class SimBricsText : public SimBricsEntityOf<BricsCADText> {
public:
  using SimBricsEntityOf::SimBricsEntityOf;
  void SetStyleName(const std::u16string& Name) override {
    FOwner->Log("StyleName " + Narrow(Name));
    if (CadNameLess()(Name, u"STANDARD") != CadNameLess()(u"STANDARD", Name) && !FOwner->Content.TextStyles.count(Name))
      throw EAutomationError("Invalid input: no text style " + Narrow(Name));
    Target().TextStyle = Name;
  }
};

class SimBricsPolyline : public SimBricsEntityOf<BricsCADPolyline> {
public:
  using SimBricsEntityOf::SimBricsEntityOf;
  void SetClosed(bool Closed) override {
    FOwner->Log(std::string("Closed ") + (Closed ? "1" : "0"));
    Target().Closed = Closed;
  }
};

// A hatch takes copies of its loops and draws them once evaluated. As in the CAD, a loop must
// be closed polylines of the hatch's own block, and the outer loops come first.
class SimBricsHatch : public SimBricsEntityOf<BricsCADHatch> {
public:
  using SimBricsEntityOf::SimBricsEntityOf;
  void AppendOuterLoop(const std::vector<std::shared_ptr<BricsCADEntity>>& Loop) override { Append("AppendOuterLoop", Loop, true); }
  void AppendInnerLoop(const std::vector<std::shared_ptr<BricsCADEntity>>& Loop) override { Append("AppendInnerLoop", Loop, false); }
  void Evaluate() override {
    FOwner->Log("Evaluate");
    Target().HatchLoops = FLoops;
  }

private:
  void Append(const char* Member, const std::vector<std::shared_ptr<BricsCADEntity>>& Loop, bool Outer) {
    FOwner->Log(Member);
    if (FOwner->FFailAppendLoopAt > 0 && ++FOwner->FAppendLoopCalls >= FOwner->FFailAppendLoopAt)
      throw EAutomationError("Invalid input: the boundary is refused");
    if (!Outer && !FHasOuter) throw EAutomationError("Invalid input: an inner loop before the outer loop");
    HatchLoop Points;
    for (const std::shared_ptr<BricsCADEntity>& Entity : Loop) {
      auto* Polyline = dynamic_cast<SimBricsPolyline*>(Entity.get());
      if (!Polyline || Polyline->BlockName() != BlockName()) throw EAutomationError("Invalid input: not an entity of this block");
      const Solid& Boundary = Polyline->Target();
      if (Boundary.Deleted || !Boundary.Polyline || !Boundary.Closed)
        throw EAutomationError("Invalid input: the boundary is not closed");
      Points.insert(Points.end(), Boundary.Polyline->begin(), Boundary.Polyline->end());
    }
    if (Loop.size() != 1) throw EAutomationError("Invalid input: one closed polyline per loop here");
    FLoops.push_back(std::move(Points));
    FHasOuter = FHasOuter || Outer;
  }
  std::vector<HatchLoop> FLoops;
  bool FHasOuter = false;
};

class SimBricsBlock : public BricsCADBlock {
public:
  SimBricsBlock(std::shared_ptr<SimBricsCAD> Owner, std::shared_ptr<HeldBlock> Block)
      : FOwner(std::move(Owner)), FBlock(std::move(Block)) {}
  std::shared_ptr<BricsCADEntity> AddSolid(const Point3& First, const Point3& Second, const Point3& Third,
                                           const Point3& Fourth) override {
    FOwner->Log("AddSolid " + PointText(First) + " " + PointText(Second) + " " + PointText(Third) + " " +
                PointText(Fourth));
    if (FOwner->FFailAddSolidAt > 0 && ++FOwner->FAddSolidCalls >= FOwner->FFailAddSolidAt)
      throw EAutomationError("AddSolid refused");
    Solid Added{};
    Added.Corners[0] = First;
    Added.Corners[1] = Second;
    Added.Corners[2] = Third;
    Added.Corners[3] = Fourth;
    Added.Layer = FOwner->Content.CurrentLayer;
    if (!CornersInZOrder(Added.Corners)) throw EAutomationError("Invalid input: SOLID corners not in Z order");
    return std::make_shared<SimBricsSolid>(FOwner, FBlock, Append(std::move(Added)));
  }
  std::shared_ptr<BricsCADPolyline> AddLightWeightPolyline(const std::vector<double>& Coordinates) override {
    std::string Call = "AddLightWeightPolyline";
    for (std::size_t I = 0; I + 1 < Coordinates.size(); I += 2) {
      Call += ' ';
      Call += FormatCoordinate(Coordinates[I]);
      Call += ',';
      Call += FormatCoordinate(Coordinates[I + 1]);
    }
    FOwner->Log(Call);
    if (Coordinates.size() < 4 || Coordinates.size() % 2) throw EAutomationError("Invalid input: vertices");
    Solid Added{};
    Added.Layer = FOwner->Content.CurrentLayer;
    Added.Polyline.emplace();
    for (std::size_t I = 0; I < Coordinates.size(); I += 2) Added.Polyline->push_back({Coordinates[I], Coordinates[I + 1]});
    return std::make_shared<SimBricsPolyline>(FOwner, FBlock, Append(std::move(Added)));
  }
  std::shared_ptr<BricsCADHatch> AddHatch(int PatternType, const std::u16string& PatternName, bool Associative) override {
    FOwner->Log("AddHatch " + std::to_string(PatternType) + " " + Narrow(PatternName) + " " + (Associative ? "1" : "0"));
    if (PatternType != PredefinedHatchPattern || PatternName != u"SOLID") throw EAutomationError("Invalid input: pattern");
    Solid Added{};
    Added.Layer = FOwner->Content.CurrentLayer;
    return std::make_shared<SimBricsHatch>(FOwner, FBlock, Append(std::move(Added)));
  }
  std::shared_ptr<BricsCADEntity> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                              double Scale) override {
    FOwner->Log("Block.InsertBlock " + Narrow(Name) + " " + PointText(InsertionPoint) + " " + Number(Scale));
    if (!FOwner->Content.Blocks.count(Name)) throw EAutomationError("Invalid input: no such block");
    if (CadNameLess()(Name, FBlock->Name()) == CadNameLess()(FBlock->Name(), Name))
      throw EAutomationError("Invalid input: a block inside itself");
    Solid Added{};
    Added.Layer = FOwner->Content.CurrentLayer;
    Added.Reference = BlockReference{Name, InsertionPoint, Scale, Scale, Scale, 0, Added.Layer};
    return std::make_shared<SimBricsSolid>(FOwner, FBlock, Append(std::move(Added)));
  }
  std::shared_ptr<BricsCADText> AddCentredText(const std::u16string& Text, const Point3& Point, double Height) override {
    FOwner->Log("AddCentredText " + Narrow(Text) + " " + PointText(Point) + " " + Number(Height));
    if (!(Height > 0)) throw EAutomationError("Invalid input: height");
    Solid Added{};
    Added.Layer = FOwner->Content.CurrentLayer;
    Added.Corners[0] = Point;
    Added.Text = Text;
    Added.TextHeight = Height;
    Added.TextStyle = u"STANDARD";
    return std::make_shared<SimBricsText>(FOwner, FBlock, Append(std::move(Added)));
  }
  int Count() override {
    FOwner->Log("Block.Count");
    return static_cast<int>(Live().size());
  }
  std::shared_ptr<BricsCADEntity> Item(int Index) override {
    FOwner->Log("Block.Item " + std::to_string(Index));
    const std::vector<std::size_t> Indices = Live();
    if (Index < 0 || Index >= static_cast<int>(Indices.size())) throw EAutomationError("Index out of range");
    return std::make_shared<SimBricsSolid>(FOwner, FBlock, Indices[Index]);
  }

private:
  std::size_t Append(Solid Entity) {
    std::vector<Solid>& Solids = FBlock->Definition().Solids;
    Solids.push_back(std::move(Entity));
    return Solids.size() - 1;
  }
  std::vector<std::size_t> Live() const {
    std::vector<std::size_t> Indices;
    const std::vector<Solid>& Solids = FBlock->Definition().Solids;
    for (std::size_t I = 0; I < Solids.size(); ++I)
      if (!Solids[I].Deleted) Indices.push_back(I);
    return Indices;
  }
  std::shared_ptr<SimBricsCAD> FOwner;
  std::shared_ptr<HeldBlock> FBlock;
};

class SimBricsBlocks : public BricsCADBlocks {
public:
  explicit SimBricsBlocks(std::shared_ptr<SimBricsCAD> Owner) : FOwner(std::move(Owner)) {}
  std::shared_ptr<BricsCADBlock> Add(const Point3& InsertionPoint, const std::u16string& Name) override {
    FOwner->Calls.push_back("Add " + Narrow(Name));
    if (!CadAcceptsBlockName(Name)) throw EAutomationError("Invalid input: the block name is refused");
    Drawing& Content = FOwner->Content;
    BlockDefinition& Found = Content.Blocks.try_emplace(Name, BlockDefinition{InsertionPoint, {}}).first->second;
    return std::make_shared<SimBricsBlock>(FOwner, std::make_shared<HeldBlock>(Content, Name, Found));
  }

private:
  std::shared_ptr<SimBricsCAD> FOwner;
};

class SimBricsTextStyle : public BricsCADTextStyle {
public:
  SimBricsTextStyle(std::shared_ptr<SimBricsCAD> Owner, std::u16string Name) : FOwner(std::move(Owner)), FName(std::move(Name)) {}
  void SetFontFile(const std::u16string& File) override {
    FOwner->Log("FontFile " + Narrow(File));
    if (File.empty()) throw EAutomationError("Invalid input: no font file");
    FOwner->Content.TextStyles.at(FName) = File;
  }

private:
  std::shared_ptr<SimBricsCAD> FOwner;
  std::u16string FName;
};

class SimBricsUtility : public BricsCADUtility {
public:
  explicit SimBricsUtility(std::shared_ptr<SimBricsCAD> Owner) : FOwner(std::move(Owner)) {}
  void Prompt(const std::u16string& Text) override {
    FOwner->Calls.push_back("Prompt");
    FOwner->Prompts.push_back(Text);
  }

private:
  std::shared_ptr<SimBricsCAD> FOwner;
};

class SimBricsModelSpace : public CadModelSpace {
public:
  explicit SimBricsModelSpace(std::shared_ptr<SimBricsCAD> Owner) : FOwner(std::move(Owner)) {}
  int Count() override {
    FOwner->Log("Count");
    return static_cast<int>(FOwner->Content.ModelSpace.size());
  }
  // As BricsCAD's: the rotation goes as an integer, and no reference comes back.
  std::shared_ptr<CadBlockReference> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                                 double XScale, double YScale, double ZScale,
                                                 double Rotation) override {
    const int Turned = static_cast<int>(Rotation);
    FOwner->Log("InsertBlock " + Narrow(Name) + " " + Number(InsertionPoint[0]) + "," + Number(InsertionPoint[1]) +
                "," + Number(InsertionPoint[2]) + " " + Number(XScale) + " " +
                Number(YScale) + " " + Number(ZScale) + " " + std::to_string(Turned));
    if (!FOwner->FInsertAddsNothing)
      FOwner->Content.Insert({Name, InsertionPoint, XScale, YScale, ZScale, double(Turned)});
    return nullptr;
  }

private:
  std::shared_ptr<SimBricsCAD> FOwner;
};

class SimBricsDocument : public BricsCADDocument {
public:
  explicit SimBricsDocument(std::shared_ptr<SimBricsCAD> Owner) : FOwner(std::move(Owner)) {}
  std::u16string FullName() override {
    FOwner->Log("FullName");
    return FOwner->Content.FullName;
  }
  std::shared_ptr<BricsCADUtility> Utility() override {
    FOwner->Log("Utility");
    return std::make_shared<SimBricsUtility>(FOwner);
  }
  std::shared_ptr<CadModelSpace> ModelSpace() override {
    FOwner->Log("ModelSpace");
    return std::make_shared<SimBricsModelSpace>(FOwner);
  }
  std::shared_ptr<BricsCADBlocks> Blocks() override {
    FOwner->Log("Blocks");
    return std::make_shared<SimBricsBlocks>(FOwner);
  }
  void SendCommand(const std::u16string& Text) override {
    FOwner->Log("SendCommand");
    FOwner->Commands.push_back(Text);
    Drawing& Content = FOwner->Content;
    const long long Now = FOwner->FScreen.Now();
    if (const std::optional<std::u16string_view> Typed = HandOverBasePoint(Text)) {
      const std::optional<Point3> Base = Content.TypedPoint(*Typed);
      if (!Base) return;
      Content.CopyLast(*Base);
      FOwner->FScreen.CadCopiesToClipboard();
      Content.EraseLast();
      Content.Paste(Now, true, FOwner->FScreen.ClipboardHoldsCadObjects);
    } else if (Text == u"copybase 0,0 last\r\r") {
      Content.CopyLast(*Content.TypedPoint(u"0,0"));
      FOwner->FScreen.CadCopiesToClipboard();
    } else if (Text == u"erase last\r\r") {
      Content.EraseLast();
    } else if (Text == u"pasteclip\r") {
      Content.Paste(Now, false, FOwner->FScreen.ClipboardHoldsCadObjects);
    }
  }
  int GetVariable(const std::u16string& Name) override {
    FOwner->Log("GetVariable " + Narrow(Name));
    if (Name != u"CMDACTIVE") throw EAutomationError("Unknown system variable");
    return FOwner->Content.CommandActive(FOwner->FScreen.Now());
  }
  int ActiveSpace() override {
    FOwner->Log("ActiveSpace");
    return FOwner->Content.PaperSpaceCurrent ? PaperSpaceActive : ModelSpaceActive;
  }
  std::shared_ptr<CadLayer> ActiveLayer() override {
    FOwner->Log("ActiveLayer");
    return std::make_shared<SimLayer>(FOwner->Content, FOwner->Content.CurrentLayer);
  }
  void SetActiveLayer(CadLayer& Layer) override {
    const std::u16string Name = Layer.Name();
    FOwner->Log("SetActiveLayer " + Narrow(Name));
    ++FOwner->FSetActiveLayerCalls;
    if (FOwner->FFailSetActiveLayerAt > 0 && FOwner->FSetActiveLayerCalls >= FOwner->FFailSetActiveLayerAt)
      throw EAutomationError("The layer cannot be made current");
    if (!FOwner->Content.Layers.count(Name)) throw EAutomationError("Key not found");
    FOwner->Content.CurrentLayer = Name;
  }
  std::shared_ptr<CadLayer> Layer(const std::u16string& Name) override {
    FOwner->Log("Layers.Item " + Narrow(Name));
    if (!FOwner->Content.Layers.count(Name)) throw EAutomationError("Key not found");
    return std::make_shared<SimLayer>(FOwner->Content, Name);
  }
  void RegisterApplication(const std::u16string& Name) override {
    FOwner->Log("RegisteredApplications.Add " + Narrow(Name));
    if (Name.empty() || !CadAcceptsBlockName(Name)) throw EAutomationError("Invalid input: the application name is refused");
    FOwner->Content.Applications.insert(Narrow(Name));
  }
  // A style keeps the name as first given; STANDARD is always there and is not in the table.
  std::shared_ptr<BricsCADTextStyle> AddTextStyle(const std::u16string& Name) override {
    FOwner->Log("TextStyles.Add " + Narrow(Name));
    if (!CadAcceptsBlockName(Name)) throw EAutomationError("Invalid input: the style name is refused");
    const auto Style = FOwner->Content.TextStyles.emplace(Name, u"").first;
    return std::make_shared<SimBricsTextStyle>(FOwner, Style->first);
  }
  void StartUndoMark() override {
    FOwner->Log("StartUndoMark");
    FOwner->Content.StartUndoMark();
  }
  void EndUndoMark() override {
    FOwner->Log("EndUndoMark");
    FOwner->Content.EndUndoMark();
  }
  std::shared_ptr<CadPickedObject> PickObject(const std::u16string& Prompt) override {
    FOwner->Log("GetEntity");
    return PickSimObject(FOwner, FOwner->Content, Prompt);
  }
  std::shared_ptr<CadPickedObject> ObjectByHandle(const std::u16string& Handle) override {
    FOwner->Log("HandleToObject " + Narrow(Handle));
    return SimObjectByHandle(FOwner, FOwner->Content, Handle);
  }
  std::vector<XDataGroup> BlockXData(const std::u16string& Name, const std::u16string& Application) override {
    FOwner->Log("Blocks.Item " + Narrow(Name) + " GetXData " + Narrow(Application));
    return SimBlockXData(FOwner->Content, Name, Application);
  }
  int BlockReferenceCount(const std::u16string& Name) override {
    FOwner->Log("BlockReferenceCount " + Narrow(Name));
    return FOwner->Content.ReferenceCount(Name);
  }

private:
  std::shared_ptr<SimBricsCAD> FOwner;
};

SimBricsCAD::SimBricsCAD(SimDesktop& Screen) : FScreen(Screen), FWindow(Screen.OpenWindow(u"BricsCAD")) {}

WindowHandle SimBricsCAD::HWND() {
  Log("HWND");
  return FWindow;
}

std::shared_ptr<BricsCADDocument> SimBricsCAD::ActiveDocument() {
  Log("ActiveDocument");
  if (!FDrawingOpen) throw EAutomationError("No document is open");
  return std::make_shared<SimBricsDocument>(shared_from_this());
}

std::shared_ptr<BricsCADColor> SimBricsCAD::GetInterfaceObject(const std::u16string& ProgID) {
  Log("GetInterfaceObject " + Narrow(ProgID));
  if (ProgID != u"BricscadDb.AcadAcCmColor") throw EAutomationError("Invalid class string");
  return std::make_shared<SimColor>(shared_from_this(), Calls);
}

}  // namespace orvane::cad::sim
