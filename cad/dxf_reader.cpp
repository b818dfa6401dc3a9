#include "dxf_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace orvane::cad {

namespace {

// What makes the reader stop: the line and the reason.
struct Refusal {
  int Line;
  std::string Reason;
};

std::string_view Trimmed(std::string_view Value) {
  const std::size_t Start = Value.find_first_not_of(" \t");
  if (Start == std::string_view::npos) return {};
  return Value.substr(Start, Value.find_last_not_of(" \t") - Start + 1);
}

// The shown form of a value in a reason: at most 40 bytes, control bytes as '?'.
std::string Shown(std::string_view Value) {
  std::string Text;
  for (char C : Value.substr(0, 40)) Text += static_cast<unsigned char>(C) < 0x20 ? '?' : C;
  return "'" + Text + (Value.size() > 40 ? "...'" : "'");
}

struct Group {
  int Code = 0;
  std::string_view Value;
  int Line = 0;  // the line of the code
};

// The file's group code and value pairs, one at a time.
class GroupReader {
public:
  explicit GroupReader(std::string_view Bytes) : FBytes(Bytes) {}

  // The next pair; false at the end of the file.
  bool Next(Group& G) {
    std::string_view CodeLine;
    if (!ReadLine(CodeLine)) return false;
    G.Line = FLine;
    const std::string_view CodeText = Trimmed(CodeLine);
    int Code = 0;
    const auto Result = std::from_chars(CodeText.data(), CodeText.data() + CodeText.size(), Code);
    if (CodeText.empty() || Result.ec != std::errc() || Result.ptr != CodeText.data() + CodeText.size() ||
        Code < -32768 || Code > 32767)
      throw Refusal{FLine, "the group code " + Shown(CodeLine) + " is not a number"};
    G.Code = Code;
    if (!ReadLine(G.Value)) throw Refusal{FLine, "the file ends after a group code, without its value"};
    return true;
  }
  int Line() const { return FLine; }

private:
  bool ReadLine(std::string_view& Line) {
    if (FPosition >= FBytes.size()) return false;
    std::size_t End = FBytes.find('\n', FPosition);
    if (End == std::string_view::npos) End = FBytes.size();
    ++FLine;
    if (End - FPosition > MaximumDxfLine)
      throw Refusal{FLine, "the line is longer than " + std::to_string(MaximumDxfLine) + " bytes"};
    Line = FBytes.substr(FPosition, End - FPosition);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    FPosition = End + 1;
    return true;
  }

  std::string_view FBytes;
  std::size_t FPosition = 0;
  int FLine = 0;
};

double Number(const Group& G) {
  const std::string_view Text = Trimmed(G.Value);
  double Value = 0;
  const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Text.empty() || Result.ec != std::errc() || Result.ptr != Text.data() + Text.size() || !std::isfinite(Value))
    throw Refusal{G.Line + 1,
                  "the value " + Shown(G.Value) + " of group " + std::to_string(G.Code) + " is not a number"};
  return Value;
}

long Integer(const Group& G) {
  const double Value = Number(G);
  if (Value != std::floor(Value) || std::abs(Value) > 2147483647.0)
    throw Refusal{G.Line + 1,
                  "the value " + Shown(G.Value) + " of group " + std::to_string(G.Code) + " is not a whole number"};
  return static_cast<long>(Value);
}

// The groups of one entity as they come, kept only as far as this model needs them.
class EntityParser {
public:
  EntityParser(std::string_view Name, int Line) {
    FEntity.Name = std::string(Trimmed(Name));
    FEntity.Line = Line;
    if (FEntity.Name == "SOLID")
      FEntity.Type = DxfEntityType::Solid;
    else if (FEntity.Name == "HATCH")
      FEntity.Type = DxfEntityType::Hatch;
    FInsert = FEntity.Name == "INSERT";
  }

  void Feed(const Group& G) {
    if (G.Code >= 1000) {
      FEntity.XData.push_back({G.Code, std::string(G.Value)});
      return;
    }
    if (G.Code == 102) {
      // An application's group, { to }: reactors and extension dictionaries, not drawn.
      FInApplicationGroup = !Trimmed(G.Value).empty() && Trimmed(G.Value).front() == '{';
      return;
    }
    if (FInApplicationGroup) return;
    if (G.Code == 330 && !FHaveOwner) {
      FOwner = std::string(Trimmed(G.Value));
      FHaveOwner = true;
      return;
    }
    if (G.Code == 67) {
      FPaperSpace = Integer(G) == 1;
      return;
    }
    if (G.Code == 39 && Number(G) != 0) FEntity.OffPlane = true;
    if ((G.Code == 210 || G.Code == 220) && Number(G) != 0) FEntity.OffPlane = true;
    if (G.Code == 230 && Number(G) != 1) FEntity.OffPlane = true;
    if (FInsert) return FeedInsert(G);
    if (FEntity.Type == DxfEntityType::Solid) return FeedSolid(G);
    if (FEntity.Type == DxfEntityType::Hatch) return FeedHatch(G);
  }

  DxfEntity& Entity() { return FEntity; }
  bool IsInsert() const { return FInsert; }
  bool PaperSpace() const { return FPaperSpace; }
  const std::string& Owner() const { return FOwner; }
  const std::string& InsertName() const { return FInsertName; }
  DxfInsert& Insert() { return FInsertData; }

private:
  void FeedInsert(const Group& G) {
    switch (G.Code) {
      case 2: FInsertName = std::string(Trimmed(G.Value)); break;
      case 10: FInsertData.At.X = Number(G); break;
      case 20: FInsertData.At.Y = Number(G); break;
      case 41: FInsertData.ScaleX = Number(G); break;
      case 42: FInsertData.ScaleY = Number(G); break;
      case 50: FInsertData.Rotation = Number(G); break;
      default: break;
    }
  }

  void FeedSolid(const Group& G) {
    if (G.Code >= 10 && G.Code <= 13)
      FEntity.Corners[G.Code - 10].X = Number(G);
    else if (G.Code >= 20 && G.Code <= 23)
      FEntity.Corners[G.Code - 20].Y = Number(G);
    else if (G.Code >= 30 && G.Code <= 33 && Number(G) != 0)
      FEntity.OffPlane = true;
  }

  // A HATCH's groups repeat their codes: the head, then the paths one after another (each a
  // 92 flag, a polyline's vertices or an edge path's edges, then 97 and its source handles),
  // then the pattern and the seed points.
  void FeedHatch(const Group& G) {
    const int C = G.Code;
    if (FHatchPhase == HatchPhase::Head) {
      if (C == 70)
        FEntity.SolidFill = Integer(G) == 1;
      else if (C == 30 && Number(G) != 0)
        FEntity.OffPlane = true;
      else if (C == 91)
        FHatchPhase = HatchPhase::Paths;
      return;
    }
    if (FHatchPhase == HatchPhase::Seeds) return;
    if (C == 75 || C == 76 || C == 98 || C == 47 || C == 52 || C == 41 || C == 77 || C == 78 || C >= 450) {
      FHatchPhase = HatchPhase::Seeds;
      return;
    }
    if (C == 92) {
      DxfHatchPath& Path = FEntity.Paths.emplace_back();
      Path.Polyline = (Integer(G) & 2) != 0;
      FEdgeType = 0;
      FInSources = false;
      return;
    }
    if (FEntity.Paths.empty() || FInSources) return;
    DxfHatchPath& Path = FEntity.Paths.back();
    if (C == 97) {
      FInSources = true;
      return;
    }
    if (Path.Polyline) {
      if (C == 10)
        Path.Vertices.push_back({Number(G), 0});
      else if (C == 20 && !Path.Vertices.empty())
        Path.Vertices.back().Y = Number(G);
      else if (C == 42 && Number(G) != 0)
        Path.Curved = true;
      return;
    }
    if (C == 72) {
      FEdgeType = Integer(G);
      if (FEdgeType == 1)
        Path.Lines.emplace_back();
      else
        Path.Curved = true;
      return;
    }
    if (FEdgeType != 1 || Path.Lines.empty()) return;
    DxfSegment& Line = Path.Lines.back();
    if (C == 10)
      Line.From.X = Number(G);
    else if (C == 20)
      Line.From.Y = Number(G);
    else if (C == 11)
      Line.To.X = Number(G);
    else if (C == 21)
      Line.To.Y = Number(G);
  }

  enum class HatchPhase { Head, Paths, Seeds };

  DxfEntity FEntity;
  bool FInsert = false;
  std::string FInsertName;
  DxfInsert FInsertData;
  bool FInApplicationGroup = false;
  bool FHaveOwner = false;
  std::string FOwner;
  bool FPaperSpace = false;
  HatchPhase FHatchPhase = HatchPhase::Head;
  long FEdgeType = 0;
  bool FInSources = false;
};

class DrawingParser {
public:
  DxfDrawing Parse(std::string_view Bytes) {
    GroupReader Reader(Bytes);
    Group G;
    while (!FDone && Reader.Next(G)) {
      if (G.Code == 0) {
        FinishObject();
        StartObject(G);
      } else if (G.Code != 999) {
        Feed(G);
      }
    }
    if (!FDone) {
      if (FInSection)
        throw Refusal{Reader.Line(), "the file ends inside the section " + FSection + " begun on line " +
                                         std::to_string(FSectionLine)};
      if (!FSawSection) throw Refusal{std::max(1, Reader.Line()), "the file holds no DXF section"};
      FinishObject();
    }
    return Finish();
  }

private:
  enum class Object { None, Section, Header, TableEntry, BlockRecord, Block, BlockEnd, Entity, Skipped };

  void StartObject(const Group& G) {
    const std::string_view Type = Trimmed(G.Value);
    FObject = Object::Skipped;
    if (Type == "SECTION") {
      if (FInSection) throw Refusal{G.Line, "a section begins inside the section " + FSection};
      FObject = Object::Section;
      FInSection = true;
      FSawSection = true;
      FSection.clear();
      FSectionLine = G.Line;
      return;
    }
    if (Type == "ENDSEC") {
      if (!FInSection) throw Refusal{G.Line, "ENDSEC outside a section"};
      if (FBlockOpen) CloseBlock();
      FInSection = false;
      FSection.clear();
      return;
    }
    if (Type == "EOF") {
      if (FInSection) throw Refusal{G.Line, "EOF inside the section " + FSection};
      FDone = true;
      return;
    }
    if (!FInSection) throw Refusal{G.Line, "the object " + Shown(Type) + " stands outside any section"};
    if (FSection == "TABLES") {
      if (Type == "BLOCK_RECORD") {
        FObject = Object::BlockRecord;
        FRecordHandle.clear();
        FRecordName.clear();
      }
      return;
    }
    if (FSection == "BLOCKS") {
      if (Type == "BLOCK") {
        if (FBlockOpen) CloseBlock();
        FObject = Object::Block;
        FBlock = DxfBlock{};
        FBlock.Line = G.Line;
        FBlockName.clear();
        FBlockOpen = true;
      } else if (Type == "ENDBLK") {
        if (FBlockOpen) CloseBlock();
      } else if (FBlockOpen) {
        FObject = Object::Entity;
        FEntity.emplace(Type, G.Line);
      }
      return;
    }
    if (FSection == "ENTITIES" && Type == "INSERT") {
      FObject = Object::Entity;
      FEntity.emplace(Type, G.Line);
    }
  }

  void Feed(const Group& G) {
    switch (FObject) {
      case Object::Section:
        if (G.Code == 2 && FSection.empty()) {
          FSection = std::string(Trimmed(G.Value));
          if (FSection == "HEADER") FObject = Object::Header;
        }
        return;
      case Object::Header:
        if (G.Code == 9)
          FVariable = std::string(Trimmed(G.Value));
        else if (G.Code == 1 && FVariable == "$ACADVER")
          FDrawing.Release = std::string(Trimmed(G.Value));
        else if (G.Code == 3 && FVariable == "$DWGCODEPAGE")
          FDrawing.CodePageName = std::string(Trimmed(G.Value));
        return;
      case Object::BlockRecord:
        if (G.Code == 5)
          FRecordHandle = std::string(Trimmed(G.Value));
        else if (G.Code == 2)
          FRecordName = std::string(G.Value);
        return;
      case Object::Block:
        if (G.Code == 2)
          FBlockName = std::string(G.Value);
        else if (G.Code == 10)
          FBlock.Base.X = Number(G);
        else if (G.Code == 20)
          FBlock.Base.Y = Number(G);
        return;
      case Object::Entity: FEntity->Feed(G); return;
      default: return;
    }
  }

  void FinishObject() {
    if (FObject == Object::BlockRecord && SameDxfName(Trimmed(FRecordName), "*Model_Space"))
      FModelSpaceRecord = FRecordHandle;
    if (FObject == Object::Entity && FEntity) {
      if (FEntity->IsInsert() && !FEntity->PaperSpace() &&
          (FSection == "ENTITIES" || SameDxfName(Trimmed(FBlockName), "*Model_Space"))) {
        FInserts.push_back({std::move(FEntity->Insert()), FEntity->InsertName(), FEntity->Owner()});
        FInserts.back().Insert.Line = FEntity->Entity().Line;
      }
      if (FSection == "BLOCKS") FBlock.Entities.push_back(std::move(FEntity->Entity()));
      FEntity.reset();
    }
    FObject = Object::None;
  }

  void CloseBlock() {
    FinishObject();
    FBlocks.push_back({std::move(FBlock), std::move(FBlockName)});
    FBlock = DxfBlock{};
    FBlockOpen = false;
  }

  DxfDrawing Finish() {
    FDrawing.CodePage = DrawingCodePage(FDrawing.Release, FDrawing.CodePageName);
    const DxfCodePage CodePage = FDrawing.CodePage;
    for (auto& [Block, Name] : FBlocks) {
      Block.Name = DrawingText(Trimmed(Name), CodePage);
      for (DxfEntity& E : Block.Entities)
        for (XDataGroup& X : E.XData) X.Value = CodePageUtf8(X.Value, CodePage);
      FDrawing.Blocks.push_back(std::move(Block));
    }
    for (auto& [Insert, Name, Owner] : FInserts) {
      // An owner other than model space's record is paper space or a layout's.
      if (!Owner.empty() && !FModelSpaceRecord.empty() && !SameDxfName(Owner, FModelSpaceRecord)) continue;
      Insert.BlockName = DrawingText(Name, CodePage);
      FDrawing.Inserts.push_back(std::move(Insert));
    }
    return std::move(FDrawing);
  }

  struct PendingInsert {
    DxfInsert Insert;
    std::string Name, Owner;
  };
  struct PendingBlock {
    DxfBlock Block;
    std::string Name;
  };

  DxfDrawing FDrawing;
  bool FDone = false, FInSection = false, FSawSection = false;
  std::string FSection;
  int FSectionLine = 0;
  Object FObject = Object::None;
  std::string FVariable;
  std::string FRecordHandle, FRecordName, FModelSpaceRecord;
  bool FBlockOpen = false;
  DxfBlock FBlock;
  std::string FBlockName;
  std::optional<EntityParser> FEntity;
  std::vector<PendingBlock> FBlocks;
  std::vector<PendingInsert> FInserts;
};

}  // namespace

DxfReading ReadDxf(std::string_view Bytes) {
  constexpr std::string_view BinarySentinel = "AutoCAD Binary DXF";
  if (Bytes.substr(0, BinarySentinel.size()) == BinarySentinel)
    return {std::nullopt, "line 1: a binary DXF file; only ASCII DXF is read (save the drawing as ASCII DXF)", 1};
  if (Bytes.size() >= 6 && Bytes.substr(0, 4) == "AC10" && std::isdigit(static_cast<unsigned char>(Bytes[4])) &&
      std::isdigit(static_cast<unsigned char>(Bytes[5])))
    return {std::nullopt,
            "line 1: a DWG drawing (" + std::string(Bytes.substr(0, 6)) + "), not DXF (save the drawing as ASCII DXF)",
            1};
  constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
  if (Bytes.substr(0, 3) == Utf8Mark) Bytes.remove_prefix(3);
  try {
    DrawingParser Parser;
    return {Parser.Parse(Bytes), {}, 0};
  } catch (const Refusal& R) {
    return {std::nullopt, "line " + std::to_string(R.Line) + ": " + R.Reason, R.Line};
  }
}

const DxfBlock* FindBlock(const DxfDrawing& Drawing, std::u16string_view Name) {
  const auto Upper = [](char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; };
  for (const DxfBlock& Block : Drawing.Blocks) {
    if (Block.Name.size() != Name.size()) continue;
    bool Same = true;
    for (std::size_t I = 0; I < Name.size() && Same; ++I) Same = Upper(Block.Name[I]) == Upper(Name[I]);
    if (Same) return &Block;
  }
  return nullptr;
}

}  // namespace orvane::cad
