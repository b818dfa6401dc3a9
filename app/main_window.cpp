#include "main_window.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "bricscad_insertion.h"
#include "cad/block_file.h"
#include "cad/block_name.h"
#include "cad/cad_connection.h"
#include "cad/no_cad.h"
#include "error_message.h"
#include "insertion_progress.h"
#include "nanocad_insertion.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/text_encoding.h"
#include "platform/user_files_folder.h"
#include "preview_area.h"
#include "qrcode/encoder.h"
#include "qrcode/errors.h"
#include "qrcode/qr_code_generator.h"
#include "qrcode/qr_standard.h"
#include "settings_file.h"
#include "side_length.h"
#include "status_line.h"
#include "table_sheet.h"

namespace orvane {

namespace {

bool IsBlank(const std::u16string& Text) {
  for (char16_t C : Text)
    if (C > 32) return false;
  return true;
}

// The status line's hint while the level list holds a text that is no level: it belongs to the
// list, so it stays when the memo's text changes.
const std::u16string NoLevel = u"誤り訂正レベルは L・M・Q・H から選んでください。";

// The notice under the insert button while the window updates a placed code.
const std::u16string UpdatingNotice = u"図面の QR コードを更新します（Esc で解除）";

// Texts up to this length are remembered whole: a copy of them costs next to nothing.
constexpr std::size_t LongestTextKeptWhole = 1 << 20;

// A 64-bit fingerprint of a text, four code units at a step.
std::uint64_t Fingerprint(const std::u16string& Text) {
  std::uint64_t Hash = 0x9E3779B97F4A7C15u ^ Text.size();
  auto Mix = [&Hash](std::uint64_t Word) { Hash = std::rotl(Hash ^ Word, 27) * 0x100000001B3u + 0x7F4A7C15u; };
  std::size_t I = 0;
  for (; I + 4 <= Text.size(); I += 4) {
    std::uint64_t Word;
    std::memcpy(&Word, Text.data() + I, sizeof Word);
    Mix(Word);
  }
  for (; I < Text.size(); ++I) Mix(Text[I]);
  return Hash;
}

}  // namespace

bool MainWindow::RememberedText::Is(const std::u16string& Text) const {
  if (FWhole) return Text == FText;
  return Text.size() == FLength && Fingerprint(Text) == FFingerprint;
}

void MainWindow::RememberedText::Remember(const std::u16string& Text) {
  FWhole = Text.size() <= LongestTextKeptWhole;
  FText = FWhole ? Text : std::u16string();
  FLength = Text.size();
  FFingerprint = FWhole ? 0 : Fingerprint(Text);
}

MainWindow::MainWindow(FormView& View, std::filesystem::path ExecutablePath)
    : MainWindow(View, std::move(ExecutablePath), cad::DefaultCadEnvironment()) {}

MainWindow::MainWindow(FormView& View, std::filesystem::path ExecutablePath, cad::CadEnvironment& Cad)
    : FView(View),
      FCad(Cad),
      FExecutablePath(ExecutablePath),
      FSettingsPath(platform::SettingsFilePath(ExecutablePath)),
      FMemoFile(MemoTextFilePath(ExecutablePath)) {
  FView.SetEventSink(this);
}

MainWindow::~MainWindow() {
  FView.SetEventSink(nullptr);
}

void MainWindow::StartUp() {
  FView.ClearItems(Control::Version);
  for (int Version = MinVersion; Version <= MaxVersion; ++Version) FView.AddItem(Control::Version, platform::IntegerText(Version));

  const Settings Stored = ReadSettings(FSettingsPath);
  // A stored value that is no item falls back to the default, which the lists then show.
  FUserVersion = Stored.Version >= 0 && Stored.Version < MaxVersion ? Stored.Version + 1 : 4;
  FLevel = IsErrorCorrectionOrdinal(Stored.ErrorLevel) ? static_cast<TErrorCorrectionOrdinal>(Stored.ErrorLevel) : ecoM;
  FView.SetSelectedIndex(Control::Version, FUserVersion - 1);
  FView.SetSelectedIndex(Control::Level, FLevel);
  FView.SetText(Control::Scale, Stored.Scale);
  FBlockStyle = Stored.Block;
  FEncoding = Stored.Encoding;
  FTableFolder = Stored.TableFolder;
  FTableColumns = Stored.TableColumns;
  FView.SetSelectedIndex(Control::Encoding, FEncoding);
  FView.SetSelectedIndex(Control::Geometry, static_cast<int>(FBlockStyle.Geometry));
  FView.SetChecked(Control::Background, FBlockStyle.Background);
  ShowEncodingHint();
  FView.SetText(Control::Size, SizeText(FView.SelectedIndex(Control::Version)));

  // A memo text file that cannot be read leaves the memo as it is; replacing the memo's text
  // runs TextEdited when the text differs, which is no edit of the user's.
  if (std::optional<std::u16string> Text = FMemoFile.Read()) {
    FLoadingMemo = true;
    struct Loaded {
      bool& Flag;
      ~Loaded() { Flag = false; }
    } Guard{FLoadingMemo};
    FView.SetMemoText(std::move(*Text));
  }
  if (FMemoFile.Result() == MemoTextFile::Found::Unreadable)
    FView.ShowError(u"メモのファイル \"" + FMemoFile.Path().u16string() + u"\" を読み込めません（" +
                    platform::Utf8ToText(FMemoFile.Reason()) +
                    u"）。このファイルは書き換えません。入力した文字は終了時に別の名前で保存します。");

  ShowSymbolPressed(Control::Window);
}

void MainWindow::ShutDown() {
  Settings Current;
  // The user's own choices: a version the text raised is the text's, not the user's.
  Current.Version = FUserVersion - 1;
  Current.ErrorLevel = FLevel;
  Current.Scale = FView.Text(Control::Scale);
  Current.Block = FBlockStyle;
  Current.Encoding = FEncoding;
  Current.TableFolder = FTableFolder;
  Current.TableColumns = FTableColumns;
  // Every file is tried: settings that cannot be written never cost the user's text.
  std::string Failures;
  auto Attempt = [&Failures](const auto& Write) {
    try {
      Write();
    } catch (const std::exception& Error) {
      Failures += (Failures.empty() ? "" : "\n") + std::string(Error.what());
    }
  };
  Attempt([&] { WriteSettings(FSettingsPath, Current); });
  Attempt([&] { SaveMemo(); });
  if (!Failures.empty()) throw platform::EFileWriteError(Failures);
}

void MainWindow::SaveMemo() { FMemoFile.Save(FView.MemoText(), FMemoEdited); }

void MainWindow::TextEdited(Control Sender) {
  // What an insertion did, or why it did not, was about the text before.
  if (FView.Text(Control::StatusLine) != NoLevel) ShowStatus(u"");
  // A text typed from scratch is no change of the code read from the drawing.
  if (FUpdating && FView.MemoText().empty()) StopUpdating();
  if (const std::u16string& Text = FView.MemoText(); IsBlank(Text)) {
    FView.ClearImage();
    FTextSeen.Remember(Text);
    FSeenTextPreviewed = false;
  } else {
    ShowSymbolPressed(Sender);
  }
}

void MainWindow::VersionChanged(Control Sender) {
  const int Index = FView.SelectedIndex(Control::Version);
  if (Index >= 0 && Index < MaxVersion) FUserVersion = Index + 1;
  ShowSymbolPressed(Sender);
}

void MainWindow::LevelChanged(Control Sender) {
  const int Index = FView.SelectedIndex(Control::Level);
  if (IsErrorCorrectionOrdinal(Index)) FLevel = static_cast<TErrorCorrectionOrdinal>(Index);
  ShowSymbolPressed(Sender);
}

void MainWindow::VersionTyped(Control) {
  const std::optional<int> Typed = platform::ParseInteger(FView.ListText(Control::Version));
  if (!Typed || *Typed < MinVersion || *Typed > MaxVersion) return;  // the list gets the preview's version back
  FUserVersion = *Typed;
  ShowPreview(false);
}

void MainWindow::LevelTyped(Control) {
  const int Index = FView.SelectedIndex(Control::Level);
  if (!IsErrorCorrectionOrdinal(Index)) {
    ShowStatus(NoLevel);
    return;
  }
  if (FView.Text(Control::StatusLine) == NoLevel) ShowStatus(u"");
  FLevel = static_cast<TErrorCorrectionOrdinal>(Index);
  ShowPreview(true);
}

void MainWindow::ListLeft(Control Sender) {
  FView.SetSelectedIndex(Sender, Sender == Control::Version ? FShown.Version - 1 : static_cast<int>(FLevel));
}

void MainWindow::EncodingChanged(Control Sender) {
  const int Index = FView.SelectedIndex(Control::Encoding);
  if (Index >= EncodingAuto && Index <= EncodingSegmented) FEncoding = Index;
  ShowEncodingHint();
  ShowSymbolPressed(Sender);
}

void MainWindow::GeometryChanged(Control) {
  const int Index = FView.SelectedIndex(Control::Geometry);
  if (Index >= 0 && Index <= static_cast<int>(cad::BlockGeometry::Hatch))
    FBlockStyle.Geometry = static_cast<cad::BlockGeometry>(Index);
}

void MainWindow::BackgroundClicked(Control) { FBlockStyle.Background = FView.IsChecked(Control::Background); }

void MainWindow::ScaleEdited(Control) { ShowSideLength(); }

void MainWindow::ShowSideLength() {
  const TQRCodeGenerator* Symbol = FShown.Symbol.get();
  FView.SetText(Control::SideLength, SideLengthText(Symbol ? Symbol->Columns() : 0, Scale()));
}

void MainWindow::ShowEncodingHint() {
  const std::u16string& Hint = EncodingHints().at(static_cast<std::size_t>(FEncoding));
  FView.SetText(Control::EncodingHint, Hint);
  FView.SetToolTip(Control::Encoding, Hint);
}

void MainWindow::InsertAsDxfPressed(Control) {}

void MainWindow::ShowSymbolPressed(Control) { ShowPreview(true); }

void MainWindow::ShowPreview(bool ShowVersionInList) {
  const std::u16string& Text = FView.MemoText();
  const bool TextChanged = !FTextSeen.Is(Text);
  if (TextChanged) FTextSeen.Remember(Text);
  // What the last preview found for this text still holds: a text of megabytes is measured and
  // named once, not again at every pick of a version.
  const bool Previewed = !TextChanged && FSeenTextPreviewed;
  if (!Previewed || FShown.Symbol || FShownLevel != FLevel || FShownEncoding != FEncoding) {
    FShown = EncodeSymbol(Text, FLevel, FEncoding, VersionChoice::AtLeast(FUserVersion));
    FShownLevel = FLevel;
    FShownEncoding = FEncoding;
  }
  ShowSymbolPreview(FView, FShown, FLevel, FUserVersion, ShowVersionInList);
  ShowSideLength();
  // An empty memo encodes to a symbol without data: no picture of it, nor one of an earlier text.
  if (Text.empty()) FView.ClearImage();
  // A name the user typed for this text is kept, as the block name caption asks for exactly that.
  const std::u16string Derived = Previewed ? FLastDerivedName : BlockName(Text);
  FSeenTextPreviewed = true;
  const std::u16string Shown = FView.Text(Control::BlockName);
  if (TextChanged || Shown.empty() || Shown == FLastDerivedName) FView.SetText(Control::BlockName, Derived);
  FLastDerivedName = Derived;
}

void MainWindow::OnEvent(Control Sender, FormEvent Event) {
  // The window's event wiring: which handler runs for which control's event.
  struct Wiring {
    Control Sender;
    FormEvent Event;
    void (MainWindow::*Handler)(Control);
  };
  static constexpr Wiring Table[] = {
      {Control::Text, FormEvent::TextChanged, &MainWindow::TextEdited},
      {Control::Version, FormEvent::SelectionChanged, &MainWindow::VersionChanged},
      {Control::Level, FormEvent::SelectionChanged, &MainWindow::LevelChanged},
      {Control::Version, FormEvent::TextChanged, &MainWindow::VersionTyped},
      {Control::Level, FormEvent::TextChanged, &MainWindow::LevelTyped},
      {Control::Version, FormEvent::FocusLost, &MainWindow::ListLeft},
      {Control::Level, FormEvent::FocusLost, &MainWindow::ListLeft},
      {Control::Encoding, FormEvent::SelectionChanged, &MainWindow::EncodingChanged},
      {Control::Geometry, FormEvent::SelectionChanged, &MainWindow::GeometryChanged},
      {Control::Background, FormEvent::Clicked, &MainWindow::BackgroundClicked},
      {Control::Scale, FormEvent::TextChanged, &MainWindow::ScaleEdited},
      {Control::ShowSymbol, FormEvent::Clicked, &MainWindow::ShowSymbolPressed},
      {Control::InsertIntoNanoCAD, FormEvent::Clicked, &MainWindow::InsertIntoNanoCADPressed},
      {Control::InsertIntoBricsCAD, FormEvent::Clicked, &MainWindow::InsertIntoBricsCADPressed},
      {Control::InsertAsDxf, FormEvent::Clicked, &MainWindow::InsertAsDxfPressed},
      {Control::TableSheet, FormEvent::Clicked, &MainWindow::TableSheetPressed},
      {Control::ReadFromDrawing, FormEvent::Clicked, &MainWindow::ReadFromDrawingPressed},
      {Control::Window, FormEvent::Escape, &MainWindow::EscapePressed},
  };
  if (Sender == Control::Text && Event == FormEvent::TextChanged && !FLoadingMemo) FMemoEdited = true;
  try {
    for (const Wiring& W : Table)
      if (W.Sender == Sender && W.Event == Event) (this->*W.Handler)(Sender);
  } catch (const EQRMatrixTooLarge&) {
    // The encoder's own words are English; the window says it in the user's.
    FView.ShowError(u"文字が多すぎて QR コードにできません。");
  } catch (...) {
    FView.ShowError(CurrentErrorMessage());
  }
}

std::u16string MainWindow::SizeText(int VersionIndex) {
  const std::u16string Side = platform::IntegerText(SymbolSide(VersionIndex + 1) + 2 * QuietZoneModules);
  return Side + u" * " + Side;
}

std::u16string MainWindow::BlockName(const std::u16string& Text) { return cad::DeriveBlockName(Text); }

bool MainWindow::BlockNameUsable(const std::u16string& Name) {
  const std::optional<cad::BlockNameFault> Fault = cad::CheckBlockName(Name);
  if (Fault) FView.ShowError(cad::BlockNameMessage(*Fault));
  return !Fault;
}

std::optional<double> MainWindow::Scale() const {
  const double Factor = platform::ParseUserDecimal(FView.Text(Control::Scale)).value_or(1.0);
  if (!std::isfinite(Factor) || Factor <= 0) return std::nullopt;
  return Factor;
}

bool MainWindow::InsertionRefused() {
  if (FView.MemoText().empty()) ShowStatus(u"作成文字が空のため、挿入しませんでした。");
  else if (!FShown.Symbol) ShowStatus(u"文字が多すぎて QR コードにできないため、挿入しませんでした。");
  else if (!Scale()) ShowScaleRefused();
  else return false;
  return true;
}

void MainWindow::ShowScaleRefused() {
  // The reason with a typed value in it, the value shortened in what the line shows.
  auto WithScale = [](const std::u16string& Typed) {
    // A number beyond every double is a number all the same: the user is told it is too large.
    const std::optional<double> Factor = platform::ParseUserDecimal(Typed);
    return Factor && *Factor > 0 ? u"倍率「" + Typed + u"」は大きすぎます。"
                                 : u"倍率「" + Typed + u"」では挿入できません。0 より大きい数を入力してください。";
  };
  const std::u16string Typed = FView.Text(Control::Scale);
  ShowStatus(WithScale(Typed), WithScale(ShortenedInMiddle(Typed, LongestShownName)));
}

void MainWindow::ShowOutcome(const InsertionOutcome& Outcome) {
  FLastInsertion = Outcome;
  ShowStatus(Outcome.Message, StatusLineText(Outcome));
}

YesNoQuestion MainWindow::RedefinitionAnswer() {
  return [this](const std::u16string& Question) { return FView.AskYesNo(Question); };
}

void MainWindow::ShowStatus(const std::u16string& Message) { ShowStatus(Message, Message); }

void MainWindow::ShowStatus(const std::u16string& Message, const std::u16string& Shown) {
  FView.SetText(Control::StatusLine, Shown);
  FView.SetToolTip(Control::StatusLine, Message);
}

void MainWindow::InsertIntoNanoCADPressed(Control Sender) {
  ShowSymbolPressed(Sender);
  ShowStatus(u"");
  if (InsertionRefused()) return;
  const std::u16string Name = FView.Text(Control::BlockName);
  if (!BlockNameUsable(Name)) return;
  // Escape stops the insertion while nanoCAD loads the file.
  const CancelWatched Watching(FView);
  ViewProgress Progress(FView);
  FLastCad = CadChoice::NanoCAD;
  ShowOutcome(InsertIntoNanoCAD(FCad, *FShown.Symbol, Name, *Scale(), FBlockStyle,
                                FExecutablePath.parent_path() / cad::BlockFileName, Progress, RedefinitionAnswer(),
                                PickedFor(CadChoice::NanoCAD)));
  AfterInsertion(CadChoice::NanoCAD);
}

void MainWindow::InsertIntoBricsCADPressed(Control Sender) {
  if (!cad::IsBricsCADActive(FCad.Host)) {
    ShowOutcome(MakeInsertionOutcome(InsertionResult::CadNotRunning, BricsCADName, FView.Text(Control::BlockName)));
    return;
  }
  ShowSymbolPressed(Sender);
  ShowStatus(u"");
  // Refused before BricsCAD is called: an existing block of that name stays whole.
  if (InsertionRefused()) return;
  const std::u16string Name = FView.Text(Control::BlockName);
  if (!BlockNameUsable(Name)) return;
  ViewProgress Progress(FView);
  FLastCad = CadChoice::BricsCAD;
  ShowOutcome(InsertIntoBricsCAD(FCad, *FShown.Symbol, Name, *Scale(), FBlockStyle, Progress, RedefinitionAnswer(),
                                 PickedFor(CadChoice::BricsCAD)));
  AfterInsertion(CadChoice::BricsCAD);
}

std::optional<PickedReference> MainWindow::PickedFor(CadChoice Which) const {
  if (FUpdating && FUpdating->Cad == Which) return FUpdating->Picked;
  return std::nullopt;
}

void MainWindow::AfterInsertion(CadChoice Which) {
  const InsertionResult Result = FLastInsertion.Result;
  // The reference shows the new block now: the next insertion finds it so.
  if (FUpdating && FUpdating->Cad == Which && Result == InsertionResult::Switched)
    FUpdating->Picked.Block = FLastInsertion.BlockName;
  if (FUpdating && FUpdating->Cad == Which &&
      (Result == InsertionResult::PickedReferenceGone || Result == InsertionResult::PickedInOtherDrawing ||
       Result == InsertionResult::PickedReferenceChanged))
    StopUpdating();
}

void MainWindow::StartUpdating(PlacedReference Reference) {
  FUpdating = std::move(Reference);
  FView.SetText(Control::RedefineNotice, UpdatingNotice);
}

void MainWindow::StopUpdating() {
  FUpdating.reset();
  FView.SetText(Control::RedefineNotice, DesignOf(Control::RedefineNotice).Text);
}

void MainWindow::EscapePressed(Control) {
  if (!FUpdating) return;
  StopUpdating();
  ShowStatus(u"図面の QR コードの更新を解除しました。次の挿入は新しい QR コードとして配置します。");
}

void MainWindow::ReadFromDrawingPressed(Control) {
  const CadChoice Which = FLastCad;
  const PlacedCode Found = ReadPlacedCode(FCad, Which);
  // The pick left the user in the CAD; the window comes back to take the new text.
  if (Found.Result != PlacedCodeResult::CadNotRunning && Found.Result != PlacedCodeResult::CadBusy) FView.BringToFront();
  if (Found.Result != PlacedCodeResult::Read) {
    ShowStatus(Found.Message);
    return;
  }
  const cad::KeptCode& Code = Found.Code;
  FUserVersion = Code.Version;
  FLevel = Code.Level;
  FEncoding = Code.Encoding;
  FBlockStyle.Geometry = Code.Geometry;
  FBlockStyle.Background = Code.Background;
  FView.SetSelectedIndex(Control::Level, FLevel);
  FView.SetSelectedIndex(Control::Encoding, FEncoding);
  FView.SetSelectedIndex(Control::Geometry, static_cast<int>(FBlockStyle.Geometry));
  FView.SetChecked(Control::Background, FBlockStyle.Background);
  ShowEncodingHint();
  FView.SetText(Control::Scale, ScaleText(Found.Scale));
  // Replacing the memo's text runs the preview when the text differs; the same text is shown anew
  // at the settings read.
  FView.SetMemoText(Code.Text);
  ShowSymbolPressed(Control::ReadFromDrawing);
  ShowSideLength();
  StartUpdating({Which, {Found.Handle, Found.Drawing, Found.BlockName}});
  ShowStatus(Found.Message + u"文字を変えて挿入すると、選んだ QR コードを置き換えます。",
             CadName(Which) + u" の図面から「" + ShortenedInMiddle(Found.BlockName, LongestShownName) +
                 u"」を読み込みました。");
}

void MainWindow::TableSheetPressed(Control) {
  ShowStatus(u"");
  const std::optional<double> Factor = Scale();
  if (!Factor) {
    ShowScaleRefused();
    return;
  }
  TableSheetInput Input;
  Input.Level = FLevel;
  Input.Encoding = FEncoding;
  Input.Version = FUserVersion;
  Input.Scale = *Factor;
  Input.Style = FBlockStyle;
  Input.BlockFile = FExecutablePath.parent_path() / cad::BlockFileName;
  TableSheetMemory Memory{FTableFolder, FTableColumns};
  TableSheetResult Result = MakeSheetFromTable(FView, FCad, Memory, Input);
  FTableFolder = Memory.Folder;
  FTableColumns = Memory.Columns;
  if (Result.Outcome) FLastInsertion = *Result.Outcome;
  ShowStatus(Result.Message, Result.Outcome ? StatusLineText(*Result.Outcome) : Result.Message);
}

}  // namespace orvane
