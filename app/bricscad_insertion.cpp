#include "bricscad_insertion.h"

#include <memory>

#include "cad/block_file.h"
#include "cad/cad_connection.h"

namespace orvane {

const std::u16string BricsCADPrompt = u"しばらくお待ちください. QRCODE ブロックを鋭意作成中... ";

InsertionOutcome InsertIntoBricsCAD(const cad::CadEnvironment& Cad, const std::u16string& ProgID,
                                    const TQRCodeGenerator& Symbol, const std::u16string& Name, double Scale,
                                    const cad::BlockStyle& Style, InsertionProgress& Progress) {
  auto Outcome = [&](InsertionResult Result) { return MakeInsertionOutcome(Result, BricsCADName, Name); };
  std::shared_ptr<cad::BricsCADApplication> App;
  try {
    App = Cad.Host.GetActiveObject(Cad.Host.ClassIdFromProgID(ProgID));
  } catch (const cad::EAutomationError&) {
    return Outcome(InsertionResult::CadNotRunning);
  }
  try {
    cad::BringCadToFront(Cad, [&App] { return App->HWND(); });
    const std::shared_ptr<cad::BricsCADDocument> Document = App->ActiveDocument();
    Document->Utility()->Prompt(BricsCADPrompt);
    const std::shared_ptr<cad::BricsCADModelSpace> ModelSpace = Document->ModelSpace();
    const std::shared_ptr<cad::BricsCADBlocks> Blocks = Document->Blocks();
    const std::shared_ptr<cad::BricsCADBlock> Block = Blocks->Add({0, 0, 0}, Name);
    const std::shared_ptr<cad::BricsCADColor> Color = App->GetInterfaceObject(cad::BricsCADColorProgID);

    const int Columns = Symbol.Columns(), Rows = Symbol.Rows();
    Progress.Start(Columns);
    // An existing block comes back with its old entities: it is re-created, not drawn over. It
    // is emptied only here, where the new SOLIDs follow.
    for (int Index = Block->Count() - 1; Index >= 0; --Index) Block->Item(Index)->Delete();
    auto AddSolid = [&](const cad::SolidCorners& C, int Grey) {
      const std::shared_ptr<cad::BricsCADEntity> Solid =
          Block->AddSolid({C.X0, C.Y0, 0}, {C.X1, C.Y0, 0}, {C.X0, C.Y1, 0}, {C.X1, C.Y1, 0});
      Color->SetRGB(Grey, Grey, Grey);
      Solid->SetTrueColor(*Color);
    };
    if (Style.Background) AddSolid(cad::BackgroundSolid(Columns, Rows), 255);
    ForEachDarkSolid(Symbol, Style.Geometry, Progress, [&AddSolid](const cad::SolidCorners& Solid) { AddSolid(Solid, 0); });
    Progress.Finish();
    const int Before = ModelSpace->Count();
    ModelSpace->InsertBlock({0, 0, 0}, Name, Scale, Scale, Scale, 0);
    if (ModelSpace->Count() <= Before) return Outcome(InsertionResult::NotInserted);
    Cad.Screen.Sleep(200);
    Document->SendCommand(u"copybase 0,0 last\r\r");
    Document->SendCommand(u"erase last\r\r");
    Document->SendCommand(u"pasteclip\r");
    Cad.Screen.SetForegroundWindow(App->HWND());
    return Outcome(InsertionResult::Inserted);
  } catch (const cad::EAutomationError&) {
    return Outcome(InsertionResult::CadRefused);
  }
}

}  // namespace orvane
