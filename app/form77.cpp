#include "form77.h"

#include <exception>
#include <string>

#include "platform/text_encoding.h"
#include "qrcode/qr_code_generator.h"
#include "settings_file.h"

namespace orvane {

std::u16string CadProgID;
TForm77* Form77 = nullptr;

namespace {

std::u16string Decimal(int Value) {
  const std::string Digits = std::to_string(Value);
  return std::u16string(Digits.begin(), Digits.end());
}

bool IsBlank(const std::u16string& Text) {
  for (char16_t C : Text)
    if (C > 32) return false;
  return true;
}

}  // namespace

TForm77::TForm77(FormView& View, std::filesystem::path ExecutablePath)
    : FView(View),
      FSettingsPath(SettingsFilePath(ExecutablePath)),
      FMemoFile(MemoTextFilePath(ExecutablePath)) {
  Form77 = this;
  FView.SetEventSink(this);
}

TForm77::~TForm77() {
  FView.SetEventSink(nullptr);
  if (Form77 == this) Form77 = nullptr;
}

void TForm77::FormCreate() {
  CadProgID = u"BricscadApp.AcadApplication";

  FView.ClearItems(Control::ComboBox1);
  for (int Version = 1; Version <= 40; ++Version) FView.AddItem(Control::ComboBox1, Decimal(Version));

  const Settings Stored = ReadSettings(FSettingsPath);
  FView.SetSelectedIndex(Control::ComboBox1, Stored.Version);
  FView.SetSelectedIndex(Control::ComboBox2, Stored.ErrorLevel);
  FView.SetText(Control::Edit3, Stored.Scale);
  if (FView.SelectedIndex(Control::ComboBox1) == -1) FView.SetSelectedIndex(Control::ComboBox1, 3);
  FView.SetText(Control::Label8, SizeText(FView.SelectedIndex(Control::ComboBox1)));

  // A memo text file that cannot be read leaves the memo as it is; replacing the memo's text
  // runs Memo1Change when the text differs.
  if (const std::optional<std::u16string> Text = FMemoFile.Read()) FView.SetMemoText(*Text);

  Button1Click(Control::Form77);
}

void TForm77::FormDestroy() {
  WriteSettings(FSettingsPath, {FView.SelectedIndex(Control::ComboBox1), FView.SelectedIndex(Control::ComboBox2),
                                FView.Text(Control::Edit3)});
  FMemoFile.Write(FView.MemoText());
}

void TForm77::Memo1Change(Control Sender) {
  if (IsBlank(FView.MemoText()))
    FView.ClearImage();
  else
    Button1Click(Sender);
}

void TForm77::ComboBox2Change(Control Sender) { Button1Click(Sender); }

void TForm77::Button3Click(Control) {}

TErrorCorrectionOrdinal TForm77::SelectedLevel() const {
  const int Index = FView.SelectedIndex(Control::ComboBox2);
  return IsErrorCorrectionOrdinal(Index) ? static_cast<TErrorCorrectionOrdinal>(Index) : ecoM;
}

void TForm77::Button1Click(Control) {
  const int StartIndex = FView.SelectedIndex(Control::ComboBox1);
  FView.SetText(Control::Label8, SizeText(StartIndex));
  const std::u16string Text = FView.MemoText();
  const TErrorCorrectionOrdinal Level = SelectedLevel();
  TBitmap Bitmap;

  const int Count = FView.ItemCount(Control::ComboBox1);
  for (int Index = StartIndex; Index < Count; ++Index) {
    QRForcedVersion = Index + 1;
    FView.SetSelectedIndex(Control::ComboBox1, Index);
    TQRCodeGenerator Generator;
    try {
      Generator.SetData(Text);
      Generator.SetErrorCorrectionOrdinal(Level);
      Bitmap.SetSize(Generator.Columns(), Generator.Rows());
      FView.SetText(Control::Label8, Decimal(Generator.Columns()) + u" x " + Decimal(Generator.Rows()));
      for (int X = 0; X < Generator.Columns(); ++X)
        for (int Y = 0; Y < Generator.Rows(); ++Y)
          Bitmap.SetPixel(X, Y, Generator.IsBlack(Y, X) ? TBitmap::Black : TBitmap::White);
      FView.ShowBitmap(Bitmap);
      FView.SetText(Control::Edit2, BlockName(Text));
      return;
    } catch (...) {
      // A text that does not fit this version: try the next one.
      FView.ClearImage();
    }
  }
}

void TForm77::OnEvent(Control Sender, FormEvent Event) {
  try {
    switch (Sender) {
      case Control::Memo1:
        if (Event == FormEvent::TextChanged) Memo1Change(Sender);
        break;
      case Control::ComboBox1:
      case Control::ComboBox2:
        if (Event == FormEvent::SelectionChanged) ComboBox2Change(Sender);
        break;
      case Control::Button1:
        if (Event == FormEvent::Clicked) Button1Click(Sender);
        break;
      case Control::Button3:
        if (Event == FormEvent::Clicked) Button3Click(Sender);
        break;
      default:
        // Button4 and Button2 get their handlers with the CAD insertion.
        break;
    }
  } catch (const std::exception& Error) {
    FView.ShowError(platform::Utf8ToText(Error.what()));
  } catch (...) {
    FView.ShowError(u"Unknown error");
  }
}

std::u16string TForm77::SizeText(int VersionIndex) {
  const std::u16string Side = Decimal(4 * (VersionIndex + 1) + 17 + 8);
  return Side + u" * " + Side;
}

std::u16string TForm77::BlockName(const std::u16string& Text) {
  static constexpr std::u16string_view Removed = u"\r\n;\\/:*?<>|,.";
  std::u16string Name = u"QR_";
  for (char16_t C : Text)
    if (Removed.find(C) == std::u16string_view::npos) Name.push_back(C);
  if (Name.size() > 255) {
    Name.resize(255);
    // Half a character would go into a file name and into the CAD.
    if (Name.back() >= 0xD800 && Name.back() <= 0xDBFF) Name.pop_back();
  }
  return Name;
}

}  // namespace orvane
