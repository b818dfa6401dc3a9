#include "placed_code_reading.h"

#include <charconv>
#include <memory>

#include "cad/cad_connection.h"
#include "cad/code_sheet.h"
#include "platform/number_format.h"
#include "platform/text_encoding.h"

namespace orvane {

const std::u16string PickPrompt = u"更新する QR コードを選択してください: ";

std::u16string CadName(CadChoice Which) { return Which == CadChoice::NanoCAD ? u"nanoCAD" : u"BricsCAD"; }

namespace {

std::u16string MessageOf(const PlacedCode& Found, CadChoice Which, const std::string& Reason) {
  const std::u16string Cad = CadName(Which);
  switch (Found.Result) {
    case PlacedCodeResult::Read:
      return Cad + u" の図面から、ブロック「" + Found.BlockName + u"」の QR コードを読み込みました。";
    case PlacedCodeResult::CadNotRunning: return Cad + u" が起動していないため、図面から読み込めませんでした。";
    case PlacedCodeResult::CadBusy:
      return Cad + u" がコマンドを実行中のため、図面から読み込みませんでした。コマンドを終了してから、もう一度読み込んでください。";
    case PlacedCodeResult::Cancelled: return u"図形の選択が取り消されたため、図面から読み込みませんでした。";
    case PlacedCodeResult::NotACode: return u"選んだ図形は、このプログラムが挿入した QR コードではありません。";
    case PlacedCodeResult::Sheet:
      return u"選んだのは、表から作成した QR コードのシート（ブロック「" + Found.BlockName +
             u"」）です。シートの中の QR コードを 1 つ読み込むには、シートを分解（EXPLODE）してから、その QR コードを選んでください。";
    case PlacedCodeResult::Unreadable:
      return u"選んだ QR コードに残された文字を読めません（" + platform::Utf8ToText(Reason) + u"）。";
    case PlacedCodeResult::CadRefused: return Cad + u" が操作を受け付けなかったため、図面から読み込めませんでした。";
  }
  return {};
}

// The drawing the user picks in, the CAD's window in front; null when the CAD is not running.
std::shared_ptr<cad::CadDocument> ActiveDrawing(const cad::CadEnvironment& Cad, CadChoice Which) {
  if (Which == CadChoice::NanoCAD) {
    std::shared_ptr<cad::NanoCADApplication> App;
    if (!cad::ConnectNanoCAD(Cad, App, true)) return nullptr;
    cad::BringCadToFront(Cad, [&App] { return App->MainWindow(); });
    return App->ActiveDocument();
  }
  std::shared_ptr<cad::BricsCADApplication> App;
  try {
    App = Cad.Host.GetActiveObject(Cad.Host.ClassIdFromProgID(cad::BricsCADProgID));
  } catch (const cad::EAutomationError&) {
    return nullptr;
  }
  cad::BringCadToFront(Cad, [&App] { return App->HWND(); });
  return App->ActiveDocument();
}

// True for the name a sheet's block is given: "QR_SHEET_" and its fingerprint.
bool IsSheetName(const std::u16string& Name) {
  const std::u16string Prefix = u"QR_SHEET_";
  if (Name.size() <= Prefix.size()) return false;
  for (std::size_t I = 0; I < Prefix.size(); ++I)
    if ((Name[I] >= u'a' && Name[I] <= u'z' ? Name[I] - 0x20 : Name[I]) != Prefix[I]) return false;
  return true;
}

// Reads the picked object into Found: Read, NotACode or Unreadable.
void ReadPicked(cad::CadDocument& Document, cad::CadPickedObject& Picked, PlacedCode& Found, std::string& Reason) {
  Found.Result = PlacedCodeResult::NotACode;
  if (!cad::IsBlockReference(Picked.ObjectName())) return;
  const std::u16string Name = Picked.Name();
  std::vector<cad::XDataGroup> Groups;
  try {
    Groups = Document.BlockXData(Name, cad::KeptCodeApplicationName);
  } catch (const cad::EAutomationError&) {
    return;  // a block without entities keeps nothing
  }
  const cad::KeptCodeReading Kept = cad::ReadKeptCode(Groups);
  // A sheet holds its codes inside its own block, where a pick does not reach: the pick answers
  // the sheet's reference. nanoCAD's sheet keeps its load's token; BricsCAD's keeps nothing but
  // its name.
  if (!Kept.Code && (cad::ReadSheetToken(Groups) || IsSheetName(Name))) {
    Found.Result = PlacedCodeResult::Sheet;
    Found.BlockName = Name;
    return;
  }
  if (!Kept.Code) {
    if (Kept.Fault != cad::KeptCodeFault::NotOurs) {
      Found.Result = PlacedCodeResult::Unreadable;
      Reason = Kept.Reason;
    }
    return;
  }
  Found.Code = *Kept.Code;
  Found.BlockName = Name;
  Found.Scale = Picked.XScaleFactor() * Kept.Code->ModuleSize;
  Found.Handle = Picked.Handle();
  Found.Drawing = Document.FullName();
  Found.Result = PlacedCodeResult::Read;
}

}  // namespace

PlacedCode ReadPlacedCode(const cad::CadEnvironment& Cad, CadChoice Which) {
  PlacedCode Found;
  std::string Reason;
  try {
    const std::shared_ptr<cad::CadDocument> Document = ActiveDrawing(Cad, Which);
    if (!Document) {
      Found.Result = PlacedCodeResult::CadNotRunning;
    } else if (!cad::CadIsIdle(*Document)) {
      Found.Result = PlacedCodeResult::CadBusy;
    } else if (const std::shared_ptr<cad::CadPickedObject> Picked = Document->PickObject(PickPrompt)) {
      ReadPicked(*Document, *Picked, Found, Reason);
    } else {
      Found.Result = PlacedCodeResult::Cancelled;
    }
  } catch (const cad::EAutomationError&) {
    Found = PlacedCode{PlacedCodeResult::CadRefused};
  }
  Found.Message = MessageOf(Found, Which, Reason);
  return Found;
}

std::u16string ScaleText(double Scale) {
  char Buffer[64];
  const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Scale).ptr;
  std::u16string Text(Buffer, End);
  if (Text.find_first_of(u".e") == std::u16string::npos) Text += u".0";
  for (char16_t& C : Text)
    if (C == u'.') C = platform::DecimalSeparator();
  return Text;
}

}  // namespace orvane
