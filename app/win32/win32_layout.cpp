// Where the controls of the window stand and how large its letters are, at the window's dpi.

#include <algorithm>
#include <tuple>
#include <vector>

#include "app/control_layout.h"
#include "app/window_rules.h"
#include "platform/win32/wide_text.h"
#include "win32_form_view.h"
#include "win32_window_text.h"

namespace orvane {

using platform::Wide;

namespace {

// A drop-down list's height with its list open, at 96 dpi: about twelve items.
constexpr int ComboDropDownHeight = 220;

}  // namespace

UINT Win32FormView::WindowDpi(HWND Window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto GetDpi = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (GetDpi && Window) return GetDpi(Window);
  const HDC Screen = GetDC(nullptr);
  const UINT Dpi = static_cast<UINT>(GetDeviceCaps(Screen, LOGPIXELSX));
  ReleaseDC(nullptr, Screen);
  return Dpi;
}

int Win32FormView::Scale(int Pixels) const { return ScaleToDpi(Pixels, static_cast<int>(FDpi)); }

SIZE Win32FormView::FrameSizeFor(SIZE Client) const {
  // The frame as the window has it now: exact whatever the system's metrics at this dpi are.
  RECT Outer{}, Inner{};
  if (GetWindowRect(FWindow, &Outer) && GetClientRect(FWindow, &Inner) && Inner.right > 0 && Inner.bottom > 0)
    return {Client.cx + (Outer.right - Outer.left) - Inner.right, Client.cy + (Outer.bottom - Outer.top) - Inner.bottom};
  RECT Frame{0, 0, Client.cx, Client.cy};
  AdjustWindowRectEx(&Frame, FormStyle, FALSE, FormExStyle);
  return {Frame.right - Frame.left, Frame.bottom - Frame.top};
}

void Win32FormView::LimitTracking(MINMAXINFO& Limits) const {
  const ClientSize Minimum = MinimumClientSize(static_cast<int>(FDpi));
  const SIZE Frame = FrameSizeFor({Minimum.Width, Minimum.Height});
  Limits.ptMinTrackSize = {Frame.cx, Frame.cy};
}

void Win32FormView::ChangeDpi(UINT Dpi, const RECT& Suggested) {
  FDpi = Dpi;
  SetWindowPos(FWindow, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
               Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  UseIcons();
  ApplyFonts();
  LayOut();
}

void Win32FormView::UseIcons() {
  auto Load = [this](int Side) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ProgramIconId), IMAGE_ICON, Scale(Side), Scale(Side), 0));
  };
  for (auto [Kind, Icon, Side] : {std::tuple{ICON_SMALL, &FSmallIcon, 16}, std::tuple{ICON_BIG, &FBigIcon, 32}}) {
    const HICON Sized = Load(Side);
    if (!Sized) continue;
    SendMessageW(FWindow, WM_SETICON, Kind, reinterpret_cast<LPARAM>(Sized));
    if (*Icon) DestroyIcon(*Icon);
    *Icon = Sized;
  }
}

void Win32FormView::ApplyFonts() {
  for (auto& [Height, Font] : FFonts) DeleteObject(Font);
  FFonts.clear();
  auto FontOf = [this](int CellHeight) {
    HFONT& Font = FFonts[CellHeight];
    if (!Font)
      Font = CreateFontW(-FontEmPixels(CellHeight, static_cast<int>(FDpi)), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    return Font;
  };
  SendMessageW(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(MainFormDesign().FontHeight)), FALSE);
  for (const ControlDesign& Design : ControlTable())
    SendMessageW(FControls.at(Design.Id), WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(Design.FontHeight)), TRUE);
}

void Win32FormView::LayOut() {
  if (FControls.size() != ControlTable().size()) return;  // still being built
  RECT Client{};
  GetClientRect(FWindow, &Client);
  struct Move {
    HWND Child;
    RECT From;   // where it stands now
    RECT Place;  // where it goes
    int Height;  // a list's height with its drop-down open
  };
  std::vector<Move> Moves;
  for (const ControlDesign& Design : ControlTable()) {
    HWND Child = FControls.at(Design.Id);
    ControlRect Place = PlaceControl(Design, Client.right, Client.bottom, static_cast<int>(FDpi));
    if (Design.Kind == ControlKind::Label) {
      const HDC Device = GetDC(Child);
      const HGDIOBJ Old = SelectObject(Device, reinterpret_cast<HGDIOBJ>(SendMessageW(Child, WM_GETFONT, 0, 0)));
      const std::u16string Text = WindowText(Child);
      SIZE Extent{};
      GetTextExtentPoint32W(Device, Wide(Text), static_cast<int>(Text.size()), &Extent);
      SelectObject(Device, Old);
      ReleaseDC(Child, Device);
      Place = FitLabelToText(Design, Place, Extent.cx);
    }
    RECT Now{};
    GetWindowRect(Child, &Now);
    MapWindowPoints(nullptr, FWindow, reinterpret_cast<POINT*>(&Now), 2);
    const bool IsList = Design.Kind == ControlKind::ComboBox;
    // A closed list reports its field's height only, so only its other sides tell a move.
    const bool Moved = Now.left != Place.Left || Now.top != Place.Top || Now.right - Now.left != Place.Width ||
                       (!IsList && Now.bottom - Now.top != Place.Height);
    if (Moved)
      Moves.push_back({Child, Now, {Place.Left, Place.Top, Place.Left + Place.Width, Place.Top + Place.Height},
                       IsList ? Scale(ComboDropDownHeight) : Place.Height});
  }
  if (Moves.empty()) return;
  // One batch, then a repaint of every moved control and of the places they left: the window
  // clips its children, so nothing else would draw them.
  HDWP Batch = BeginDeferWindowPos(static_cast<int>(Moves.size()));
  for (const Move& M : Moves)
    if (Batch)
      Batch = DeferWindowPos(Batch, M.Child, nullptr, M.Place.left, M.Place.top, M.Place.right - M.Place.left, M.Height,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  if (Batch) EndDeferWindowPos(Batch);
  else
    for (const Move& M : Moves)
      SetWindowPos(M.Child, nullptr, M.Place.left, M.Place.top, M.Place.right - M.Place.left, M.Height,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  for (const Move& M : Moves) {
    InvalidateRect(FWindow, &M.From, TRUE);
    RedrawWindow(M.Child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void Win32FormView::ShowCentred() {
  RECT Frame{};
  GetWindowRect(FWindow, &Frame);
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  GetMonitorInfoW(MonitorFromWindow(FWindow, MONITOR_DEFAULTTOPRIMARY), &Monitor);
  const RECT& Work = Monitor.rcWork;
  const int Width = Frame.right - Frame.left;
  int Height = Frame.bottom - Frame.top;
  // On a screen too low for the design, the window starts as high as the work area, its preview
  // and memo smaller, never below its minimum.
  if (Height > Work.bottom - Work.top) {
    const int Lowest = FrameSizeFor({0, MinimumClientSize(static_cast<int>(FDpi)).Height}).cy;
    Height = std::max(static_cast<int>(Work.bottom - Work.top), Lowest);
  }
  SetWindowPos(FWindow, HWND_TOPMOST, Work.left + (Work.right - Work.left - Width) / 2,
               std::max(Work.top + (Work.bottom - Work.top - Height) / 2, Work.top), Width, Height, 0);
  ShowWindow(FWindow, SW_SHOW);
  FocusControl(TabChain().front());
  UpdateWindow(FWindow);
}

}  // namespace orvane
