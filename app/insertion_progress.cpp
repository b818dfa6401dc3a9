#include "insertion_progress.h"

#include <string>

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

}  // namespace orvane
