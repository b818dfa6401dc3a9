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

void ViewProgress::AwaitPlacement() {
  const std::u16string Asked = u"図面で QR コードを配置する位置を指定してください。";
  FView.SetText(Control::StatusLine, Asked);
  FView.SetToolTip(Control::StatusLine, Asked);
  FView.ProcessMessages();
}

}  // namespace orvane
