#include "insertion_progress.h"

#include <string>
#include <vector>

#include "platform/number_format.h"

namespace orvane {

void ViewProgress::Start(int Steps) {
  FView.SetProgressMaximum(Steps);
  FView.SetProgressStep(1);
  FView.SetProgressPosition(0);
}

void ViewProgress::ShowColumn(int Column, int Columns) {
  FView.SetProgressPosition(Column + 1);
  FView.ProcessMessages();
  FView.SetText(Control::ProgressCount, platform::IntegerText(Column + 1) + u"\u3000/\u3000" + platform::IntegerText(Columns));
}

void ViewProgress::ShowWait(int Elapsed, int Limit) {
  FView.SetProgressMaximum(Limit);
  FView.SetProgressPosition(Elapsed);
  FView.ProcessMessages();
}

void ViewProgress::Finish() { FView.SetProgressPosition(0); }

void ForEachDarkSolid(const TQRCodeGenerator& Symbol, cad::BlockGeometry Geometry, InsertionProgress& Progress,
                      const std::function<void(const cad::SolidCorners&)>& Add) {
  const std::vector<cad::ModuleRectangle> Dark = cad::DarkRectangles(Symbol, Geometry);
  std::size_t Next = 0;
  for (int Column = 0; Column < Symbol.Columns(); ++Column) {
    Progress.ShowColumn(Column, Symbol.Columns());
    for (; Next < Dark.size() && Dark[Next].Column == Column; ++Next) Add(cad::RectangleSolid(Dark[Next]));
  }
}

}  // namespace orvane
