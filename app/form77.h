#pragma once
// TForm77: the window logic. It reads its inputs from the controls and writes its results back
// into them through a FormView; start-up reads the settings and memo text files beside the
// executable, shut-down writes them.

#include <filesystem>
#include <string>

#include "form_view.h"
#include "memo_text_file.h"
#include "qrcode/version.h"

namespace orvane {

// The automation identifier under which a running BricsCAD is looked up.
extern std::u16string CadProgID;

class TForm77 : public FormEventSink {
public:
  // Connects to the view's events. ExecutablePath places the settings and memo text files.
  TForm77(FormView& View, std::filesystem::path ExecutablePath);
  ~TForm77() override;
  TForm77(const TForm77&) = delete;
  TForm77& operator=(const TForm77&) = delete;

  // Fills the version list, restores the settings and the memo text, runs the preview.
  void FormCreate();
  // Writes the settings and the memo text; raises platform::EFileWriteError at the first
  // file that cannot be written.
  void FormDestroy();

  // Previews the memo's text unless it is blank, in which case the image is cleared.
  void Memo1Change(Control Sender);
  // Either list changed: the preview.
  void ComboBox2Change(Control Sender);
  // The preview: from the selected version up until the text fits; shows the symbol, its size
  // and the block name. Raises nothing.
  void Button1Click(Control Sender);
  void Button3Click(Control Sender);

  // Dispatches the controls' events to the handlers; an error that leaves a handler goes to
  // the toolkit's standard error box.
  void OnEvent(Control Sender, FormEvent Event) override;

  // "N * N" for a version index: the side of that version's symbol with its quiet zone.
  static std::u16string SizeText(int VersionIndex);
  // "QR_" and the text without line breaks and the characters ; \ / : * ? < > | , . cut to
  // 255 UTF-16 code units, never between the halves of a surrogate pair.
  static std::u16string BlockName(const std::u16string& Text);

  FormView& View() { return FView; }
  const std::filesystem::path& SettingsPath() const { return FSettingsPath; }
  const MemoTextFile& MemoFile() const { return FMemoFile; }

private:
  // The selected level; M when the level list has no selection.
  TErrorCorrectionOrdinal SelectedLevel() const;

  FormView& FView;
  std::filesystem::path FSettingsPath;
  MemoTextFile FMemoFile;
};

// The one window while it exists, else null.
extern TForm77* Form77;

}  // namespace orvane
