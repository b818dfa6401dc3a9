#include "nanocad_insertion.h"

#include <memory>

#include "cad/block_file.h"
#include "cad/cad_connection.h"
#include "platform/files.h"

namespace orvane {

InsertionOutcome InsertIntoNanoCAD(const cad::CadEnvironment& Cad, const TQRCodeGenerator& Symbol,
                                   const std::u16string& Name, double Scale, const cad::BlockStyle& Style,
                                   const std::filesystem::path& BlockFile, InsertionProgress& Progress) {
  auto Outcome = [&](InsertionResult Result) { return MakeInsertionOutcome(Result, NanoCADName, Name, BlockFile); };
  {
    const int Columns = Symbol.Columns(), Rows = Symbol.Rows();
    Progress.Start(Columns);
    cad::BlockFileWriter Writer(Name);
    if (Style.Background) Writer.AddBackground(Columns, Rows);
    ForEachDarkSolid(Symbol, Style.Geometry, Progress, [&Writer](const cad::SolidCorners& Solid) { Writer.AddDark(Solid); });
    Writer.Finish();
    platform::WriteFileAtomically(BlockFile, Writer.Bytes());
    Cad.Screen.Sleep(500);
    Progress.Finish();
  }

  std::shared_ptr<cad::NanoCADApplication> App;
  if (!cad::ConnectNanoCAD(Cad, App, true)) return Outcome(InsertionResult::FileOnly);
  try {
    cad::BringCadToFront(Cad, [&App] { return App->MainWindow(); });
    const std::shared_ptr<cad::NanoCADDocument> Document = App->ActiveDocument();
    const std::shared_ptr<cad::NanoCADModelSpace> ModelSpace = Document->ModelSpace();
    cad::LoadCadFile(Cad, *App, BlockFile);
    const int Before = ModelSpace->Count();
    const std::shared_ptr<cad::NanoCADBlockReference> Reference =
        ModelSpace->InsertBlock({0, 0, 0}, Name, Scale, Scale, Scale, 0.0);
    if (ModelSpace->Count() <= Before) return Outcome(InsertionResult::NotInserted);
    Document->SendCommand(u"copybase L\r\r0,0\r");
    Document->SendCommand(u"erase L\r\r");
    Document->SendCommand(u"pasteclip\r");
    Cad.Screen.SetForegroundWindow(App->MainWindow());
    return Outcome(InsertionResult::Inserted);
  } catch (const cad::EAutomationError&) {
    return Outcome(InsertionResult::CadRefused);
  }
}

}  // namespace orvane
