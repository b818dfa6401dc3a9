#pragma once
// MainWindow: the main window's logic. It reads its inputs from the controls and writes its results
// back into them through a FormView; start-up reads the settings and memo text files beside the
// executable, shut-down writes them. The preview area is drawn by preview_area.h, the insertions
// run in nanocad_insertion.h and bricscad_insertion.h: the handlers here are their entry points.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "cad/automation.h"
#include "cad/block_geometry.h"
#include "form_view.h"
#include "insertion_outcome.h"
#include "memo_text_file.h"
#include "placed_code_reading.h"
#include "placed_code_update.h"
#include "platform/table_file.h"
#include "qrcode/symbol_encoding.h"
#include "qrcode/version.h"
#include "redefinition_question.h"

namespace orvane {

class MainWindow : public FormEventSink {
public:
  // Connects to the view's events. ExecutablePath places the settings, memo text and block
  // files; Cad is what the insertion commands drive.
  MainWindow(FormView& View, std::filesystem::path ExecutablePath, cad::CadEnvironment& Cad);
  MainWindow(FormView& View, std::filesystem::path ExecutablePath);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Fills the version list, restores the settings and the memo text, runs the preview. A memo
  // text file that exists but cannot be read is left alone, and the error box says so.
  void StartUp();
  // Writes the settings and, when the user edited it or no memo text file was read, the memo
  // text; a memo text file that could not be read is never written over, and what the user
  // typed goes beside it under a new name. Tries every file, then raises one
  // platform::EFileWriteError naming each file that could not be written (and where the
  // typed text went instead).
  void ShutDown();

  // Previews the memo's text unless it is blank, in which case the image is cleared. What the
  // status line said of an insertion goes: it was about the text before.
  void TextEdited(Control Sender);
  // An item picked in the version list becomes the user's version: the preview.
  void VersionChanged(Control Sender);
  // An item picked in the level list becomes the level: the preview.
  void LevelChanged(Control Sender);
  // Typing into the version list: a version number 1-40 becomes the user's version and the
  // preview runs, leaving the list's text to the user while typing; anything else is not used.
  void VersionTyped(Control Sender);
  // Typing into the level list: a text that begins a level's item becomes the level and the
  // preview runs; anything else is not used, and the status line says so.
  void LevelTyped(Control Sender);
  // The focus left a list: it shows the version the preview shows, or the level in use.
  void ListLeft(Control Sender);
  // An item picked in the encoding list becomes the encoding of every symbol: its hint and the
  // preview follow.
  void EncodingChanged(Control Sender);
  // An item picked in the geometry list, or the background box turned on or off, changes how
  // both insertions draw the block.
  void GeometryChanged(Control Sender);
  void BackgroundClicked(Control Sender);
  // An edit of the scale: the side in drawing units follows.
  void ScaleEdited(Control Sender);
  // The preview: the smallest version from the user's version up that holds the text; shows
  // the symbol, its size and the block name, or why the text fits no version. Raises nothing.
  void ShowSymbolPressed(Control Sender);
  void InsertAsDxfPressed(Control Sender);
  // Insert into nanoCAD (InsertIntoNanoCAD) with "makeQRCode.lsp" in the folder of the user's
  // files (beside the executable, or ~/.config/orvane for an installed program). Raises
  // when the text does not fit the version in the list or the file cannot be written. A block
  // name the CADs would refuse stops it before the file, with an error box.
  void InsertIntoNanoCADPressed(Control Sender);
  // Insert into BricsCAD through its object model (InsertIntoBricsCAD). Raises when BricsCAD is
  // not installed. A block name the CADs would refuse stops it before BricsCAD is called, with
  // an error box.
  void InsertIntoBricsCADPressed(Control Sender);

  // A sheet of codes from a table file (MakeSheetFromTable): the file dialog starts in the last
  // table's folder with its columns, and the status line says what happened.
  void TableSheetPressed(Control Sender);
  // Asks the CAD the window inserts into (the last one inserted into, nanoCAD before any) to let
  // the user pick a placed code, and fills the window with what its block keeps: the memo, the
  // version floor, the level, the scale, and the encoding, geometry and background settings.
  // The window then updates that reference in place (UpdatingPlacedCode) until Escape, an
  // emptied memo or another read. A cancel, an object that is no code of ours or no CAD
  // changes nothing but the status line, which says which.
  void ReadFromDrawingPressed(Control Sender);
  // Escape in the window: the window no longer updates a placed code.
  void EscapePressed(Control Sender);

  // Dispatches the controls' events to the handlers; an error that leaves a handler goes to
  // the toolkit's standard error box.
  void OnEvent(Control Sender, FormEvent Event) override;

  // "N * N" for a version index: the side of that version's symbol with its quiet zone.
  static std::u16string SizeText(int VersionIndex);
  // The block name derived from the text: "QR_" and the text without the characters a CAD
  // refuses in a name and without ".", what the ANSI code page cannot hold as "_", cut to 255
  // UTF-16 code units (cad::DeriveBlockName).
  static std::u16string BlockName(const std::u16string& Text);

  FormView& View() { return FView; }
  const std::filesystem::path& SettingsPath() const { return FSettingsPath; }
  const MemoTextFile& MemoFile() const { return FMemoFile; }
  // How both insertions draw the block: the geometry list and the background box, read from the
  // settings file at start-up.
  const cad::BlockStyle& BlockStyle() const { return FBlockStyle; }
  // The encoding value of every symbol the window makes: the encoding list, read from the
  // settings file at start-up.
  int Encoding() const { return FEncoding; }
  // What the last insertion into either CAD did; Result NotInserted with no message before any.
  const InsertionOutcome& LastInsertion() const { return FLastInsertion; }

  // The version the user picked: the preview's floor, kept in the settings file.
  int UserVersion() const { return FUserVersion; }

  // The reference read from the drawing that the insert button of its CAD switches to the new
  // block instead of handing a new one over; nothing while the window inserts as usual.
  struct PlacedReference {
    CadChoice Cad;
    PickedReference Picked;
  };
  const std::optional<PlacedReference>& UpdatingPlacedCode() const { return FUpdating; }
  // The CAD that "図面から読込" asks.
  CadChoice CadToReadFrom() const { return FLastCad; }

private:
  // The preview (ShowSymbolPreview) and the block name derived from the text; the version list
  // is left as it is while the user types into it.
  void ShowPreview(bool ShowVersionInList);
  // The scale text as a decimal number, 1.0 when it is not one; nothing when it is zero,
  // negative or too large for a number.
  std::optional<double> Scale() const;
  // True when the insertion must not start: an empty memo, a text that fits no version, a scale
  // that is no size. The status line says why.
  bool InsertionRefused();
  // The status line says why the scale text is no size.
  void ShowScaleRefused();
  // The side of the symbol the preview shows, in drawing units at the scale.
  void ShowSideLength();
  // The hint of the encoding in use, under the encoding list and as its tooltip.
  void ShowEncodingHint();
  // Keeps the outcome and shows its message in the status line.
  void ShowOutcome(const InsertionOutcome& Outcome);
  // How the insertions' question before redefining a block of the drawing is answered.
  YesNoQuestion RedefinitionAnswer();
  // The status line shows Shown (Message shortened to read whole on it); its tooltip holds Message.
  void ShowStatus(const std::u16string& Message);
  void ShowStatus(const std::u16string& Message, const std::u16string& Shown);
  // True when the CADs take the name; otherwise the error box names what is wrong with it.
  bool BlockNameUsable(const std::u16string& Name);

  // The reference the insertion into Which switches; nothing when it hands a new reference over.
  std::optional<PickedReference> PickedFor(CadChoice Which) const;
  // Shows the update mode in the notice under the insert button, or leaves it.
  void StartUpdating(PlacedReference Reference);
  void StopUpdating();
  // After an insertion into Which: a switched reference is remembered with its new block; a picked
  // reference that was given up (gone, in another drawing, showing another block) ends the update
  // mode.
  void AfterInsertion(CadChoice Which);

  // Writes the memo text file at shut-down as ShutDown says.
  void SaveMemo();

  FormView& FView;
  cad::CadEnvironment& FCad;
  std::filesystem::path FExecutablePath;
  std::filesystem::path FSettingsPath;
  MemoTextFile FMemoFile;
  cad::BlockStyle FBlockStyle;
  int FEncoding = 0;
  // The folder and columns of the last table, kept in the settings file.
  std::filesystem::path FTableFolder;
  platform::ColumnChoice FTableColumns;
  InsertionOutcome FLastInsertion;
  CadChoice FLastCad = CadChoice::NanoCAD;
  std::optional<PlacedReference> FUpdating;
  // What the user picked or typed, apart from what the text needs: the version list shows the
  // larger of the two.
  int FUserVersion = 4;
  TErrorCorrectionOrdinal FLevel = ecoM;
  // The symbol the preview shows now, and the level and encoding it was computed at.
  EncodedSymbol FShown;
  TErrorCorrectionOrdinal FShownLevel = ecoM;
  int FShownEncoding = 0;
  // Whether the user changed the memo's text: only then is a memo text file that was read
  // written again, so a text the widget cannot hold exactly is never rewritten unasked.
  bool FMemoEdited = false;
  bool FLoadingMemo = false;
  // The block name the preview derived last: a different name in the block name box is the user's own.
  std::u16string FLastDerivedName;
  // A memo text as the window remembers it, to tell whether the text changed: whole, or, when it
  // is longer than any symbol holds by far and a copy would cost more than its preview, by its
  // length and a 64-bit fingerprint.
  class RememberedText {
  public:
    bool Is(const std::u16string& Text) const;
    void Remember(const std::u16string& Text);

  private:
    std::u16string FText;
    bool FWhole = true;
    std::size_t FLength = 0;
    std::uint64_t FFingerprint = 0;
  };
  // The memo text the window saw last. A name the user typed belongs to that text: once the
  // text changes, the name is derived again, so that a new text never silently redefines the
  // block of an earlier one.
  RememberedText FTextSeen;
  // Whether FShown (when it holds no symbol) and FLastDerivedName were computed from FTextSeen.
  bool FSeenTextPreviewed = false;
};

}  // namespace orvane
