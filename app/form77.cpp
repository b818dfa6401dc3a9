#include "form77.h"

#include <exception>
#include <functional>
#include <string>

#include "bricscad_insertion.h"
#include "cad/block_file.h"
#include "cad/block_name.h"
#include "cad/cad_connection.h"
#include "cad/no_cad.h"
#include "insertion_progress.h"
#include "nanocad_insertion.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/text_encoding.h"
#include "qrcode/encoder.h"
#include "qrcode/errors.h"
#include "qrcode/mode.h"
#include "qrcode/qr_code_generator.h"
#include "qrcode/qr_standard.h"
#include "settings_file.h"

namespace orvane {

std::u16string CadProgID;
TForm77* Form77 = nullptr;

namespace {

std::u16string Decimal(int Value) {
  const std::string Digits = std::to_string(Value);
  return std::u16string(Digits.begin(), Digits.end());
}

// False when the text is too long for the largest symbol at the level, whatever the version in
// force: the preview's attempts would then all fail, each after copying the whole text. Counts
// the bits as the encoder does, without copying or encoding anything.
bool FitsLargestVersion(const std::u16string& Text, TErrorCorrectionOrdinal Level) {
  constexpr int Largest = MaxVersion;
  // Every character takes one UTF-16 code unit at least: a longer text needs no counting.
  if (Text.size() > static_cast<std::size_t>(MaxCharacters)) return false;
  TEncoder Encoder;
  int Options = EncodingAuto;
  const TMode Mode = Encoder.SelectMode(Text, Options);
  const long long Bits =
      ModeIndicatorBits + CharacterCountBits(Mode, Largest) + Encoder.ContentBitCount(Text, Mode, Options);
  return Bits <= 8LL * version_table::Blocks(Largest, Level).DataCodewords();
}

bool IsBlank(const std::u16string& Text) {
  for (char16_t C : Text)
    if (C > 32) return false;
  return true;
}

}  // namespace

TForm77::TForm77(FormView& View, std::filesystem::path ExecutablePath)
    : TForm77(View, std::move(ExecutablePath), cad::DefaultCadEnvironment()) {}

TForm77::TForm77(FormView& View, std::filesystem::path ExecutablePath, cad::CadEnvironment& Cad)
    : FView(View),
      FCad(Cad),
      FExecutablePath(ExecutablePath),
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
  for (int Version = MinVersion; Version <= MaxVersion; ++Version) FView.AddItem(Control::ComboBox1, Decimal(Version));

  const Settings Stored = ReadSettings(FSettingsPath);
  FView.SetSelectedIndex(Control::ComboBox1, Stored.Version);
  FView.SetSelectedIndex(Control::ComboBox2, Stored.ErrorLevel);
  FView.SetText(Control::Edit3, Stored.Scale);
  FBlockStyle = Stored.Block;
  FEncoding = Stored.Encoding;
  if (FView.SelectedIndex(Control::ComboBox1) == -1) FView.SetSelectedIndex(Control::ComboBox1, 3);
  FView.SetText(Control::Label8, SizeText(FView.SelectedIndex(Control::ComboBox1)));

  // A memo text file that cannot be read leaves the memo as it is; replacing the memo's text
  // runs Memo1Change when the text differs.
  if (const std::optional<std::u16string> Text = FMemoFile.Read()) FView.SetMemoText(*Text);

  Button1Click(Control::Form77);
}

void TForm77::FormDestroy() {
  Settings Current;
  Current.Version = FView.SelectedIndex(Control::ComboBox1);
  Current.ErrorLevel = FView.SelectedIndex(Control::ComboBox2);
  Current.Scale = FView.Text(Control::Edit3);
  Current.Block = FBlockStyle;
  Current.Encoding = FEncoding;
  WriteSettings(FSettingsPath, Current);
  FMemoFile.Write(FView.MemoText());
}

void TForm77::Memo1Change(Control Sender) {
  if (IsBlank(FView.MemoText())) {
    FView.ClearImage();
    FTextSeen = FView.MemoText();
  } else {
    Button1Click(Sender);
  }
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
  const bool TextChanged = Text != FTextSeen;
  FTextSeen = Text;
  const TErrorCorrectionOrdinal Level = SelectedLevel();
  TBitmap Bitmap;

  const int Count = FView.ItemCount(Control::ComboBox1);
  if (Count > 0 && StartIndex < Count && !FitsLargestVersion(Text, Level)) {
    // What the attempts up to the last version would leave behind, without making them.
    QRForcedVersion = Count;
    FView.SetSelectedIndex(Control::ComboBox1, Count - 1);
    FView.ClearImage();
    return;
  }
  for (int Index = StartIndex; Index < Count; ++Index) {
    QRForcedVersion = Index + 1;
    FView.SetSelectedIndex(Control::ComboBox1, Index);
    TQRCodeGenerator Generator;
    try {
      EncodeInto(Generator, Text, Level);
      Bitmap.SetSize(Generator.Columns(), Generator.Rows());
      FView.SetText(Control::Label8, Decimal(Generator.Columns()) + u" x " + Decimal(Generator.Rows()));
      for (int X = 0; X < Generator.Columns(); ++X)
        for (int Y = 0; Y < Generator.Rows(); ++Y)
          Bitmap.SetPixel(X, Y, Generator.IsBlack(Y, X) ? TBitmap::Black : TBitmap::White);
      FView.ShowBitmap(Bitmap);
      // A name the user typed for this text is kept, as Label2 asks for exactly that.
      const std::u16string Derived = BlockName(Text);
      const std::u16string Shown = FView.Text(Control::Edit2);
      if (TextChanged || Shown.empty() || Shown == FLastDerivedName) FView.SetText(Control::Edit2, Derived);
      FLastDerivedName = Derived;
      return;
    } catch (...) {
      // A text that does not fit this version: try the next one.
      FView.ClearImage();
    }
  }
}

void TForm77::OnEvent(Control Sender, FormEvent Event) {
  // The window's event wiring: which handler runs for which control's event.
  struct Wiring {
    Control Sender;
    FormEvent Event;
    void (TForm77::*Handler)(Control);
  };
  static constexpr Wiring Table[] = {
      {Control::Memo1, FormEvent::TextChanged, &TForm77::Memo1Change},
      {Control::ComboBox1, FormEvent::SelectionChanged, &TForm77::ComboBox2Change},
      {Control::ComboBox2, FormEvent::SelectionChanged, &TForm77::ComboBox2Change},
      {Control::Button1, FormEvent::Clicked, &TForm77::Button1Click},
      {Control::Button4, FormEvent::Clicked, &TForm77::Button4Click},
      {Control::Button2, FormEvent::Clicked, &TForm77::Button2Click},
      {Control::Button3, FormEvent::Clicked, &TForm77::Button3Click},
  };
  try {
    for (const Wiring& W : Table)
      if (W.Sender == Sender && W.Event == Event) (this->*W.Handler)(Sender);
  } catch (const std::exception& Error) {
    FView.ShowError(platform::Utf8ToText(Error.what()));
  } catch (...) {
    FView.ShowError(u"不明なエラーです。");
  }
}

std::u16string TForm77::SizeText(int VersionIndex) {
  const std::u16string Side = Decimal(4 * (VersionIndex + 1) + 17 + 8);
  return Side + u" * " + Side;
}

std::u16string TForm77::BlockName(const std::u16string& Text) { return cad::DeriveBlockName(Text); }

int TForm77::VersionFromList() const {
  return platform::ParseInteger(FView.ListText(Control::ComboBox1)).value_or(2);
}

bool TForm77::BlockNameUsable(const std::u16string& Name) {
  const std::optional<cad::BlockNameFault> Fault = cad::CheckBlockName(Name);
  if (Fault) FView.ShowError(cad::BlockNameMessage(*Fault));
  return !Fault;
}

void TForm77::EncodeInto(TQRCodeGenerator& Symbol, const std::u16string& Text, TErrorCorrectionOrdinal Level) const {
  // The encoding first: with the default 0 it changes nothing and encodes nothing.
  Symbol.SetEncoding(FEncoding);
  Symbol.SetData(Text);
  Symbol.SetErrorCorrectionOrdinal(Level);
}

double TForm77::Scale() const { return platform::ParseUserDecimal(FView.Text(Control::Edit3)).value_or(1.0); }

void TForm77::Button4Click(Control Sender) {
  Button1Click(Sender);
  const std::u16string Name = FView.Text(Control::Edit2);
  QRForcedVersion = VersionFromList();
  TQRCodeGenerator Symbol;
  EncodeInto(Symbol, FView.MemoText(), SelectedLevel());
  if (!BlockNameUsable(Name)) return;
  ViewProgress Progress(FView);
  FLastInsertion = InsertIntoNanoCAD(FCad, Symbol, Name, Scale(), FBlockStyle,
                                     FExecutablePath.parent_path() / cad::BlockFileName, Progress);
}

void TForm77::Button2Click(Control Sender) {
  if (!cad::IsBricsCADActive(FCad.Host)) return;
  Button1Click(Sender);
  const std::u16string Name = FView.Text(Control::Edit2);

  // The symbol first: a text that fits no version must leave an existing block of that name
  // whole, so BricsCAD is not called at all then.
  QRForcedVersion = VersionFromList();
  TQRCodeGenerator Symbol;
  try {
    EncodeInto(Symbol, FView.MemoText(), SelectedLevel());
  } catch (const EQRMatrixTooLarge&) {
    return;  // no insertion, no message
  }
  if (!BlockNameUsable(Name)) return;
  ViewProgress Progress(FView);
  FLastInsertion = InsertIntoBricsCAD(FCad, CadProgID, Symbol, Name, Scale(), FBlockStyle, Progress);
}

}  // namespace orvane
