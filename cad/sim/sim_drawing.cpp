#include "sim_drawing.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <cmath>

namespace orvane::cad::sim {

std::vector<const Solid*> BlockDefinition::Live() const {
  std::vector<const Solid*> Result;
  for (const Solid& S : Solids)
    if (!S.Deleted) Result.push_back(&S);
  return Result;
}

std::optional<std::string> Drawing::XDataRefusal(const std::vector<XDataGroup>& Groups) const {
  if (Groups.empty() || Groups[0].Code != 1001) return "the extended data does not start with an application name";
  int Open = 0;
  for (const XDataGroup& G : Groups) {
    const std::string Code = std::to_string(G.Code);
    if (G.Code == 1001) {
      if (Open != 0) return "a list is left open before application " + G.Value;
      if (!Applications.count(G.Value)) return "application " + G.Value + " is not registered";
    } else if (G.Code == 1000 || G.Code == 1003 || G.Code == 1005) {
      if (G.Value.size() > XDataStringBytes) return "a " + Code + " string is longer than 255 bytes";
    } else if (G.Code == 1002) {
      if (G.Value != "{" && G.Value != "}") return "a 1002 group other than { or }";
      Open += G.Value == "{" ? 1 : -1;
      if (Open < 0) return "a list closed that was not opened";
    } else if (G.Code == 1070 || G.Code == 1071) {
      const long Limit = G.Code == 1070 ? 32767 : 2147483647;
      std::size_t Used = 0;
      long Number = 0;
      try {
        Number = std::stol(G.Value, &Used);
      } catch (...) {
        Used = 0;
      }
      if (Used == 0 || Used != G.Value.size() || Number > Limit || Number < -Limit - 1)
        return "a " + Code + " group is not a whole number in range";
    } else if (G.Code >= 1010 && G.Code <= 1042) {
      std::size_t Used = 0;
      try {
        std::stod(G.Value, &Used);
      } catch (...) {
        Used = 0;
      }
      if (Used == 0 || Used != G.Value.size()) return "a " + Code + " group is not a number";
    } else {
      return "group code " + Code + " in extended data";
    }
  }
  if (Open != 0) return "a list is left open";
  if (XDataSize(Groups) > XDataLimit) return "more than 16 KB of extended data on one object";
  return std::nullopt;
}

std::vector<XDataGroup> EntityXData(const Solid& Entity, std::string_view Application) {
  std::vector<XDataGroup> Result;
  bool Ours = false;
  for (const XDataGroup& G : Entity.XData) {
    if (G.Code == 1001) Ours = G.Value == Application;
    if (Ours) Result.push_back(G);
  }
  return Result;
}

namespace {

char16_t FoldCase(char16_t C) {
  if (C >= u'a' && C <= u'z') return C - 0x20;
  if ((C >= 0x00E0 && C <= 0x00FE && C != 0x00F7) || (C >= 0x03B1 && C <= 0x03C9 && C != 0x03C2) ||
      (C >= 0x0430 && C <= 0x044F) || (C >= 0xFF41 && C <= 0xFF5A))
    return C - 0x20;
  if (C >= 0x0450 && C <= 0x045F) return C - 0x50;
  return C;
}

}  // namespace

bool CadNameLess::operator()(const std::u16string& A, const std::u16string& B) const {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [](char16_t X, char16_t Y) { return FoldCase(X) < FoldCase(Y); });
}

int Drawing::ReferenceCount(const std::u16string& Name) const {
  const auto Named = [&Name](const BlockReference& R) { return !CadNameLess{}(R.Name, Name) && !CadNameLess{}(Name, R.Name); };
  return static_cast<int>(std::count_if(ModelSpace.begin(), ModelSpace.end(), Named) +
                          std::count_if(PaperSpace.begin(), PaperSpace.end(), Named));
}

void Drawing::Insert(BlockReference Reference) {
  if (!Blocks.count(Reference.Name)) throw EAutomationError("The block is not defined in the drawing");
  Reference.Layer = CurrentLayer;
  Reference.Handle = NewHandle();
  Changing();
  ModelSpace.push_back(Reference);
}

void Drawing::DefineBlock(const std::u16string& Name, BlockDefinition Block) {
  Changing();
  Blocks[Name] = std::move(Block);
}

std::u16string Drawing::NewHandle() {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  std::u16string Text;
  for (int Value = FHandles++; Value > 0; Value /= 16) Text.insert(Text.begin(), Digits[Value % 16]);
  return Text;
}

std::optional<std::u16string> Drawing::Pick(const std::u16string& Prompt) {
  PickPrompts.push_back(Prompt);
  if (Picks.empty()) return std::nullopt;
  const UserPick Answer = Picks.front();
  Picks.erase(Picks.begin());
  switch (Answer.What) {
    case UserPick::Reference: return (Answer.InPaperSpace ? PaperSpace : ModelSpace).at(Answer.Index).Handle;
    case UserPick::OtherObject: return u"LINE " + NewHandle();
    case UserPick::Cancel: break;
    case UserPick::CadClosed: throw EAutomationError("the CAD ended during the pick");
  }
  return std::nullopt;
}

BlockReference* Drawing::ReferenceByHandle(const std::u16string& Handle) {
  for (std::vector<BlockReference>* Space : {&ModelSpace, &PaperSpace})
    for (BlockReference& Reference : *Space)
      if (Reference.Handle == Handle) return &Reference;
  return nullptr;
}

void Drawing::SwitchReference(const std::u16string& Handle, const std::u16string& Name) {
  if (!ReferenceByHandle(Handle)) throw EAutomationError("The object is erased");
  if (!Blocks.count(Name)) throw EAutomationError("The block is not defined in the drawing");
  if (Layers[ReferenceByHandle(Handle)->Layer].Locked) throw EAutomationError("The object is on a locked layer");
  Changing();
  ReferenceByHandle(Handle)->Name = Name;
}

void Drawing::Erase(const std::u16string& Handle) {
  for (std::vector<BlockReference>* Space : {&ModelSpace, &PaperSpace})
    for (auto At = Space->begin(); At != Space->end(); ++At)
      if (At->Handle == Handle) {
        Changing();
        Space->erase(At);
        return;
      }
}

std::optional<Point3> Drawing::TypedPoint(std::u16string_view Text) const {
  const bool World = !Text.empty() && Text.front() == u'*';
  if (World) Text.remove_prefix(1);
  double Values[3] = {0, 0, 0};
  int Count = 0;
  while (Count < 3) {
    const std::size_t Comma = Text.find(u',');
    const std::u16string_view Part = Text.substr(0, Comma);
    std::string Narrow;
    for (const char16_t C : Part) {
      if (C > 0x7F) return std::nullopt;
      Narrow += static_cast<char>(C);
    }
    std::size_t Used = 0;
    try {
      Values[Count++] = std::stod(Narrow, &Used);
    } catch (...) {
      return std::nullopt;
    }
    if (Used != Narrow.size()) return std::nullopt;
    if (Comma == std::u16string_view::npos) break;
    Text.remove_prefix(Comma + 1);
  }
  if (Count < 2) return std::nullopt;
  if (World) return Point3{Values[0], Values[1], Values[2]};
  const double C = std::cos(UcsRotation), S = std::sin(UcsRotation);
  return Point3{UcsOrigin[0] + Values[0] * C - Values[1] * S, UcsOrigin[1] + Values[0] * S + Values[1] * C,
                UcsOrigin[2] + Values[2]};
}

void Drawing::CopyLast(const Point3& BasePoint) {
  std::vector<BlockReference>& Space = CurrentSpace();
  for (auto At = Space.rbegin(); At != Space.rend(); ++At) {
    const LayerState& Layer = Layers[At->Layer];
    if (Layer.On && !Layer.Frozen) {
      FClipboard = *At;
      FClipboardBase = BasePoint;
      return;
    }
  }
}

void Drawing::EraseLast() {
  std::vector<BlockReference>& Space = CurrentSpace();
  for (auto At = Space.rbegin(); At != Space.rend(); ++At) {
    const LayerState& Layer = Layers[At->Layer];
    if (!Layer.On || Layer.Frozen) continue;
    if (!Layer.Locked) {
      Changing();
      Space.erase(std::next(At).base());
    }
    return;
  }
}

void Drawing::Paste(long long Now, bool ThenEndUndoMark, bool ClipboardHoldsCadObjects) {
  std::optional<BlockReference> Pasted = ClipboardHoldsCadObjects ? FClipboard : std::nullopt;
  if (Pasted)
    for (int Axis = 0; Axis < 3; ++Axis) Pasted->InsertionPoint[Axis] -= FClipboardBase[Axis];
  FPaste = WaitingPaste{Now, ThenEndUndoMark, Pasted};
  CommandActive(Now);
}

int Drawing::CommandActive(long long Now) {
  if (FPaste && PickDelay && FPaste->Started + *PickDelay <= Now) {
    if (EscapeAtPastePoint)
      CancelCommand();
    else
      PickPoint();
  }
  return FPaste || UserCommandRunning ? 1 : 0;
}

void Drawing::PickPoint() {
  if (!FPaste) return;
  const bool ThenEndUndoMark = FPaste->ThenEndUndoMark;
  const std::optional<BlockReference> Pasted = FPaste->Pasted;
  FPaste.reset();
  if (Pasted) {
    Changing();
    CurrentSpace().push_back(*Pasted);
    for (int Axis = 0; Axis < 3; ++Axis) CurrentSpace().back().InsertionPoint[Axis] += PastePoint[Axis];
    CurrentSpace().back().Handle = NewHandle();
  }
  if (ThenEndUndoMark) EndUndoMark();
}

void Drawing::CancelCommand() {
  if (!FPaste) return;
  const bool ThenEndUndoMark = FPaste->ThenEndUndoMark;
  FPaste.reset();
  if (ThenEndUndoMark) EndUndoMark();
}

void Drawing::Changing() {
  if (FOpenMarks == 0) FSteps.push_back(Snapshot{Blocks, ModelSpace, PaperSpace});
}

void Drawing::StartUndoMark() {
  if (FOpenMarks++ == 0) FSteps.push_back(Snapshot{Blocks, ModelSpace, PaperSpace});
}

void Drawing::EndUndoMark() {
  if (FOpenMarks > 0) --FOpenMarks;
}

bool Drawing::Undo() {
  if (FOpenMarks > 0 || FSteps.empty()) return false;
  Blocks = std::move(FSteps.back().Blocks);
  ++FBlockTableReplacements;
  ModelSpace = std::move(FSteps.back().ModelSpace);
  PaperSpace = std::move(FSteps.back().PaperSpace);
  FSteps.pop_back();
  return true;
}

void OpenDrawings::SwitchToDrawing(const std::u16string& FullName) {
  if (FullName == Content.FullName) return;
  Drawing Next;
  if (const auto Open = FAside.find(FullName); Open != FAside.end()) {
    Next = std::move(Open->second);
    FAside.erase(Open);
  } else {
    Next.FullName = FullName;
  }
  const std::u16string Leaving = Content.FullName;
  FAside.insert_or_assign(Leaving, std::move(Content));
  Content = std::move(Next);
}

bool CadAcceptsBlockName(const std::u16string& Name) {
  if (Name.empty() || Name.size() > 255) return false;
  for (char16_t C : Name)
    if (C < 0x20 || std::u16string_view(u"<>/\\\":;?*|,=`").find(C) != std::u16string_view::npos) return false;
  return true;
}

namespace {

// The outline the CAD fills: corners 1, 2, 4, 3.
std::array<Point3, 4> Outline(const Point3 (&Corners)[4]) { return {Corners[0], Corners[1], Corners[3], Corners[2]}; }

// The z of (B - A) x (C - A): positive when C lies to the left of the way from A to B.
double Turn(const Point3& A, const Point3& B, double X, double Y) {
  return (B[0] - A[0]) * (Y - A[1]) - (B[1] - A[1]) * (X - A[0]);
}

}  // namespace

bool CornersInZOrder(const Point3 (&Corners)[4]) {
  const std::array<Point3, 4> P = Outline(Corners);
  bool Left = false, Right = false;
  for (int I = 0; I < 4; ++I) {
    const Point3& Next = P[(I + 1) % 4];
    const Point3& After = P[(I + 2) % 4];
    const double T = Turn(P[I], Next, After[0], After[1]);
    Left = Left || T > 0;
    Right = Right || T < 0;
  }
  return !(Left && Right);
}

namespace {

// Fills the cells inside the loops by the even-odd rule: on each row, the cells whose centres
// lie between the first and second crossing of the loops, the third and fourth, and so on.
void FillHatch(const std::vector<HatchLoop>& Loops, bool Dark, std::vector<std::vector<bool>>& Grid) {
  std::vector<double> Crossings;
  for (std::size_t Row = 0; Row < Grid.size(); ++Row) {
    const double Y = -(double(Row) + 0.5);
    Crossings.clear();
    for (const HatchLoop& Loop : Loops)
      for (std::size_t I = 0; I < Loop.size(); ++I) {
        const std::array<double, 2>& A = Loop[I];
        const std::array<double, 2>& B = Loop[(I + 1) % Loop.size()];
        if ((A[1] > Y) != (B[1] > Y)) Crossings.push_back(A[0] + (Y - A[1]) * (B[0] - A[0]) / (B[1] - A[1]));
      }
    std::sort(Crossings.begin(), Crossings.end());
    for (std::size_t I = 0; I + 1 < Crossings.size(); I += 2)
      for (std::size_t Column = 0; Column < Grid[Row].size(); ++Column) {
        const double X = double(Column) + 0.5;
        if (X > Crossings[I] && X < Crossings[I + 1]) Grid[Row][Column] = Dark;
      }
  }
}

}  // namespace

std::vector<std::vector<bool>> Rasterize(const BlockDefinition& Block) {
  std::vector<const Solid*> Solids = Block.Live();
  std::erase_if(Solids, [](const Solid* S) { return S->Reference || S->Text; });
  double Right = 0, Bottom = 0;
  auto Reach = [&](double X, double Y) {
    Right = std::max(Right, X);
    Bottom = std::min(Bottom, Y);
  };
  for (const Solid* S : Solids) {
    if (S->HatchLoops.empty())
      for (const Point3& P : S->Corners) Reach(P[0], P[1]);
    for (const HatchLoop& Loop : S->HatchLoops)
      for (const auto& P : Loop) Reach(P[0], P[1]);
  }
  const int Columns = static_cast<int>(std::lround(Right));
  const int Rows = static_cast<int>(std::lround(-Bottom));
  std::vector<std::vector<bool>> Grid(Rows, std::vector<bool>(Columns, false));
  for (const Solid* S : Solids) {
    const bool IsDark = S->TrueColor ? *S->TrueColor == 0 : S->ColorIndex == 250;
    if (!S->HatchLoops.empty()) {
      FillHatch(S->HatchLoops, IsDark, Grid);
      continue;
    }
    const std::array<Point3, 4> P = Outline(S->Corners);
    double X0 = P[0][0], X1 = X0, Y0 = P[0][1], Y1 = Y0;
    double Area = 0;
    for (int I = 0; I < 4; ++I) {
      X0 = std::min(X0, P[I][0]);
      X1 = std::max(X1, P[I][0]);
      Y0 = std::min(Y0, P[I][1]);
      Y1 = std::max(Y1, P[I][1]);
      Area += P[I][0] * P[(I + 1) % 4][1] - P[(I + 1) % 4][0] * P[I][1];
    }
    if (Area == 0) continue;
    const double Side = Area > 0 ? 1 : -1;
    const bool Dark = S->TrueColor ? *S->TrueColor == 0 : S->ColorIndex == 250;
    const int FirstRow = std::max(0, static_cast<int>(std::floor(-Y1)));
    const int LastRow = std::min(Rows - 1, static_cast<int>(std::ceil(-Y0)));
    const int FirstColumn = std::max(0, static_cast<int>(std::floor(X0)));
    const int LastColumn = std::min(Columns - 1, static_cast<int>(std::ceil(X1)));
    for (int Row = FirstRow; Row <= LastRow; ++Row)
      for (int Column = FirstColumn; Column <= LastColumn; ++Column) {
        const double X = Column + 0.5, Y = -(Row + 0.5);
        bool Inside = true;
        for (int I = 0; I < 4 && Inside; ++I) {
          const Point3& From = P[I];
          const Point3& To = P[(I + 1) % 4];
          // Corners that coincide (a triangle) leave no edge between them.
          if (From[0] != To[0] || From[1] != To[1]) Inside = Side * Turn(From, To, X, Y) > 0;
        }
        if (Inside) Grid[Row][Column] = Dark;
      }
  }
  return Grid;
}

}  // namespace orvane::cad::sim
