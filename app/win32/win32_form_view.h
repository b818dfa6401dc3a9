#pragma once
// Win32FormView: the main window with native Win32 controls, as a FormView.

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "app/form_view.h"
#include "win32_dark_painting.h"
#include "win32_memo.h"

namespace orvane {

class Win32FormView : public FormView {
public:
  // Creates the window and its controls, hidden.
  Win32FormView();
  ~Win32FormView() override;
  Win32FormView(const Win32FormView&) = delete;
  Win32FormView& operator=(const Win32FormView&) = delete;

  void SetEventSink(FormEventSink* Sink) override { FSink = Sink; }
  const std::u16string& MemoText() const override;
  void SetMemoText(std::u16string Text) override;
  void ClearItems(Control List) override;
  void AddItem(Control List, const std::u16string& Item) override;
  int ItemCount(Control List) const override;
  int SelectedIndex(Control List) const override;
  void SetSelectedIndex(Control List, int Index) override;
  std::u16string ListText(Control List) const override;
  std::u16string Text(Control Id) const override;
  void SetText(Control Id, const std::u16string& Text) override;
  std::u16string ToolTip(Control Id) const override;
  void SetToolTip(Control Id, const std::u16string& Text) override;
  bool IsChecked(Control Box) const override;
  void SetChecked(Control Box, bool Checked) override;
  void ShowBitmap(const TBitmap& Bitmap) override;
  void ClearImage() override;
  void ShowImageMessage(const std::u16string& Message) override;
  void SetProgressMaximum(int Maximum) override;
  void SetProgressStep(int Step) override;
  void SetProgressPosition(int Position) override;
  void ProcessMessages() override;
  void ShowError(const std::u16string& Message) override;
  std::optional<OpenFileAnswer> AskOpenFile(const OpenFileRequest& Request) override;
  bool AskYesNo(const std::u16string& Question) override;
  void WatchForCancel(bool Watch) override {
    FWatching = Watch;
    FCancelled = false;
  }
  bool CancelRequested() override { return FCancelled; }
  void BringToFront() override;

  HWND Window() const { return FWindow; }
  HWND Handle(Control Id) const { return FControls.at(Id); }
  // True while the memo's text is too large to show whole and is shown in part.
  bool MemoShowsPart() const { return FMemo->ShowsPart(); }
  // The control that holds the keyboard focus (a list's field counts as the list), or the window itself (Window).
  Control Focused() const;
  // The picture the image box shows, or nothing.
  const TBitmap* Picture() const { return FHasPicture ? &FPicture : nullptr; }
  // The message the image box shows in place of a picture; empty when none.
  const std::u16string& ImageMessage() const { return FImageMessage; }
  // Shows the window centred on its monitor, the focus on the first control of the tab order.
  void ShowCentred();
  // The keys of a dialog: Tab and Shift+Tab move along the tab order, Enter presses a focused
  // button, Escape does nothing (it closes only an open drop-down). True when the message was
  // handled here and must not be dispatched.
  bool HandleDialogKey(const MSG& Message);
  // Dispatches one message of the loop, after HandleDialogKey.
  void Dispatch(MSG& Message);
  // What runs when the Windows session ends (WM_ENDSESSION), before the system ends the program.
  void SetSessionEndHandler(std::function<void()> Save) { FSessionEnd = std::move(Save); }

private:
  static constexpr DWORD FormStyle =
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
  static constexpr DWORD FormExStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
  static constexpr int ProgramIconId = 1;  // the icon in orvane_icon.rc

  // The procedures of the window and of the image box: each window is bound to its view at
  // WM_NCCREATE, from the view CreateWindowExW was given.
  static LRESULT CALLBACK WindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK ImageProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  static void RegisterClasses();
  LRESULT Handle(UINT Message, WPARAM WParam, LPARAM LParam);
  void PaintImage(HWND Image);
  void Build();
  void Raise(Control Sender, FormEvent Event);
  void ListEdited(Control Id);

  // Layout and dpi (win32_layout.cpp).
  static UINT WindowDpi(HWND Window);
  void LayOut();
  void ApplyFonts();
  int Scale(int Pixels) const;
  // The frame size whose client area is the design size (or Client) at the current dpi.
  SIZE FrameSizeFor(SIZE Client) const;
  void LimitTracking(MINMAXINFO& Limits) const;
  void ChangeDpi(UINT Dpi, const RECT& Suggested);
  // The title bar's and the task bar's icons, in the sizes the window's dpi asks for.
  void UseIcons();

  // Keys and focus (win32_dialog_keys.cpp).
  Control ControlOf(HWND Window) const;
  void FocusControl(Control Id);
  // Keeps the focus across deactivation (WM_ACTIVATE), as the dialog manager would.
  void KeepFocus(WPARAM Activation);

  HWND FWindow = nullptr;
  // While cancelling is watched, an Escape key that reaches the window asks to cancel.
  bool FWatching = false;
  bool FCancelled = false;
  std::map<Control, HWND> FControls;
  std::map<int, HFONT> FFonts;  // by character height at the current dpi
  UINT FDpi = 96;
  FormEventSink* FSink = nullptr;
  int FQuiet = 0;  // above 0 while the program's own writes raise nothing
  TBitmap FPicture;
  bool FHasPicture = false;
  std::u16string FImageMessage;
  HWND FToolTipWindow = nullptr;  // owned by the window, which destroys it
  std::map<Control, std::u16string> FToolTips;
  std::unique_ptr<Win32Memo> FMemo;
  int FProgressStep = 10;
  HWND FLastFocus = nullptr;  // restored when the window is activated again
  DarkBrushes FBrushes;
  HICON FSmallIcon = nullptr;
  HICON FBigIcon = nullptr;
  std::function<void()> FSessionEnd;

  friend class QuietWrites;
};

}  // namespace orvane
