#pragma once
// Win32FormView: the main window with native Win32 controls, as a FormView.

#include <windows.h>

#include <map>
#include <string>

#include "app/form_view.h"

namespace orvane {

class Win32FormView : public FormView {
public:
  // Creates the window and its controls, hidden.
  Win32FormView();
  ~Win32FormView() override;
  Win32FormView(const Win32FormView&) = delete;
  Win32FormView& operator=(const Win32FormView&) = delete;

  void SetEventSink(FormEventSink* Sink) override { FSink = Sink; }
  std::u16string MemoText() const override;
  void SetMemoText(const std::u16string& Text) override;
  void ClearItems(Control List) override;
  void AddItem(Control List, const std::u16string& Item) override;
  int ItemCount(Control List) const override;
  int SelectedIndex(Control List) const override;
  void SetSelectedIndex(Control List, int Index) override;
  std::u16string ListText(Control List) const override;
  std::u16string Text(Control Id) const override;
  void SetText(Control Id, const std::u16string& Text) override;
  void ShowBitmap(const TBitmap& Bitmap) override;
  void ClearImage() override;
  void SetProgressMaximum(int Maximum) override;
  void SetProgressStep(int Step) override;
  void SetProgressPosition(int Position) override;
  void ProcessMessages() override;
  void ShowError(const std::u16string& Message) override;

  HWND Window() const { return FWindow; }
  HWND Handle(Control Id) const { return FControls.at(Id); }
  // The picture the image box shows, or nothing.
  const TBitmap* Picture() const { return FHasPicture ? &FPicture : nullptr; }
  // Shows the window centred on its monitor.
  void ShowCentred();
  // Uses dark colours; the title bar too where the system offers it.
  void UseDarkColours(bool Dark);

private:
  static LRESULT CALLBACK WindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK ImageProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  LRESULT Handle(UINT Message, WPARAM WParam, LPARAM LParam);
  void Build();
  void LayOut();
  void ApplyFonts();
  void Raise(Control Sender, FormEvent Event);
  void ListEdited(Control Id);
  int Scale(int Pixels) const { return MulDiv(Pixels, FDpi, 96); }
  Control ControlOf(HWND Child) const;

  HWND FWindow = nullptr;
  std::map<Control, HWND> FControls;
  std::map<int, HFONT> FFonts;  // by character height at the current dpi
  UINT FDpi = 96;
  FormEventSink* FSink = nullptr;
  bool FQuiet = false;  // the program's own writes raise nothing
  TBitmap FPicture;
  bool FHasPicture = false;
  int FProgressStep = 10;
  bool FDark = false;
  HBRUSH FDarkBackground = nullptr;
  HBRUSH FDarkField = nullptr;
};

}  // namespace orvane
