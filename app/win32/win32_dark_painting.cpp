#include "win32_dark_painting.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <uxtheme.h>

#include <algorithm>
#include <string>

#include "app/window_rules.h"
#include "platform/win32/wide_text.h"
#include "win32_window_text.h"

namespace orvane {

using platform::Wide;

namespace {

constexpr UINT_PTR DarkSubclassId = 1;
constexpr UINT_PTR ScrollBarSubclassId = 2;
// Newer than the headers of some toolkits: named here so the numbers appear once.
constexpr DWORD DwmUseImmersiveDarkMode = 20;              // DWMWA_USE_IMMERSIVE_DARK_MODE
const wchar_t* const DarkThemeName = L"DarkMode_Explorer";  // the system's dark control theme
// A scroll bar's thumb: light enough to stand out from the track as a control must (3:1).
constexpr unsigned ScrollThumb = 0x8A8A8A;

// A triangle pointing up or down, centred in Box.
void DrawArrow(HDC Device, const RECT& Box, bool Up, COLORREF Colour) {
  const int Half = std::max<int>(2, std::min(Box.right - Box.left, Box.bottom - Box.top) / 4);
  const int X = (Box.left + Box.right) / 2, Y = (Box.top + Box.bottom) / 2;
  const int Base = Up ? Y + Half / 2 : Y - Half / 2, Tip = Up ? Y - Half / 2 - 1 : Y + Half / 2 + 1;
  const POINT Points[3] = {{X - Half, Base}, {X + Half, Base}, {X, Tip}};
  const HBRUSH Fill = CreateSolidBrush(Colour);
  const HPEN Outline = CreatePen(PS_SOLID, 1, Colour);
  const HGDIOBJ OldBrush = SelectObject(Device, Fill), OldPen = SelectObject(Device, Outline);
  Polygon(Device, Points, 3);
  SelectObject(Device, OldBrush);
  SelectObject(Device, OldPen);
  DeleteObject(Fill);
  DeleteObject(Outline);
}

void FillColour(HDC Device, const RECT& Box, unsigned Rgb) {
  const HBRUSH Brush = CreateSolidBrush(ColourRef(Rgb));
  FillRect(Device, &Box, Brush);
  DeleteObject(Brush);
}

// Draws a window's vertical scroll bar over the system's light one: dark track, arrows and a
// thumb in the palette's colours. The system draws it again whenever the bar changes, so this
// runs after every message that may have drawn it.
void PaintDarkScrollBar(HWND Window) {
  if (!(GetWindowLongPtrW(Window, GWL_STYLE) & WS_VSCROLL)) return;
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof Info;
  if (!GetScrollBarInfo(Window, OBJID_VSCROLL, &Info) || (Info.rgstate[0] & STATE_SYSTEM_INVISIBLE)) return;
  RECT Frame{};
  GetWindowRect(Window, &Frame);
  RECT Bar = Info.rcScrollBar;
  OffsetRect(&Bar, -Frame.left, -Frame.top);
  if (Bar.bottom <= Bar.top) return;
  const WindowPalette& Palette = DarkPalette();
  const HDC Device = GetWindowDC(Window);
  FillColour(Device, Bar, Palette.Window);
  const int Button = std::min<int>(Info.dxyLineButton, (Bar.bottom - Bar.top) / 2);
  const RECT Up{Bar.left, Bar.top, Bar.right, Bar.top + Button}, Down{Bar.left, Bar.bottom - Button, Bar.right, Bar.bottom};
  FillColour(Device, Up, Palette.Button);
  FillColour(Device, Down, Palette.Button);
  DrawArrow(Device, Up, true, ColourRef(Palette.Text));
  DrawArrow(Device, Down, false, ColourRef(Palette.Text));
  if (Info.xyThumbBottom > Info.xyThumbTop && !(Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE)) {
    RECT Thumb{Bar.left + 2, Bar.top + Info.xyThumbTop, Bar.right - 2, Bar.top + Info.xyThumbBottom};
    FillColour(Device, Thumb, ScrollThumb);
  }
  ReleaseDC(Window, Device);
}

// Messages after which the system may have drawn a scroll bar or a list's button in its own
// colours.
bool MayDrawScrollBar(UINT Message) {
  switch (Message) {
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_GETDLGCODE:
    case WM_NCHITTEST:
    case WM_SETCURSOR: return false;
    default: return true;
  }
}

// The frame in the palette's border colour instead of the system's light one; for a list also
// its drop-down button, which the system draws light.
void PaintDarkFrame(HWND Window, const DarkBrushes& Brushes, bool IsList) {
  const HDC Device = GetWindowDC(Window);
  RECT Box{};
  GetWindowRect(Window, &Box);
  OffsetRect(&Box, -Box.left, -Box.top);
  FrameRect(Device, &Box, Brushes.Border);
  COMBOBOXINFO Parts{};
  Parts.cbSize = sizeof Parts;
  if (IsList && GetComboBoxInfo(Window, &Parts)) {
    RECT Button = Parts.rcButton;
    FillRect(Device, &Button, Parts.stateButton & STATE_SYSTEM_PRESSED ? Brushes.ButtonPressed : Brushes.Button);
    DrawArrow(Device, Button, false, ColourRef(DarkPalette().Text));
  }
  ReleaseDC(Window, Device);
}

LRESULT CALLBACK FrameProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Data) {
  const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
  if (Message == WM_NCPAINT) PaintDarkFrame(Window, *reinterpret_cast<const DarkBrushes*>(Data), false);
  return Result;
}

LRESULT CALLBACK ListProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Data) {
  const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
  if (MayDrawScrollBar(Message)) PaintDarkFrame(Window, *reinterpret_cast<const DarkBrushes*>(Data), true);
  return Result;
}

LRESULT CALLBACK ScrollBarProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR) {
  const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
  if (MayDrawScrollBar(Message)) PaintDarkScrollBar(Window);
  return Result;
}

// The progress bar in the palette's colours: the system's own ignores the colours it is given
// where no visual style draws it.
LRESULT CALLBACK ProgressProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR) {
  if (Message != WM_PAINT) return DefSubclassProc(Window, Message, WParam, LParam);
  PAINTSTRUCT Paint;
  const HDC Device = BeginPaint(Window, &Paint);
  RECT Box{};
  GetClientRect(Window, &Box);
  const WindowPalette& Palette = DarkPalette();
  FillColour(Device, Box, Palette.Field);
  const int Low = static_cast<int>(SendMessageW(Window, PBM_GETRANGE, TRUE, 0));
  const int High = static_cast<int>(SendMessageW(Window, PBM_GETRANGE, FALSE, 0));
  const int Position = static_cast<int>(SendMessageW(Window, PBM_GETPOS, 0, 0));
  if (High > Low && Position > Low) {
    RECT Done = Box;
    Done.right = Box.left + MulDiv(Box.right - Box.left, std::min(Position, High) - Low, High - Low);
    FillColour(Device, Done, Palette.Accent);
  }
  EndPaint(Window, &Paint);
  return 0;
}

}  // namespace

COLORREF ColourRef(unsigned Rgb) { return RGB((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF); }

DarkBrushes::DarkBrushes() {
  const WindowPalette& Palette = DarkPalette();
  Window = CreateSolidBrush(ColourRef(Palette.Window));
  Field = CreateSolidBrush(ColourRef(Palette.Field));
  Border = CreateSolidBrush(ColourRef(Palette.Border));
  Button = CreateSolidBrush(ColourRef(Palette.Button));
  ButtonPressed = CreateSolidBrush(ColourRef(Palette.ButtonPressed));
}

DarkBrushes::~DarkBrushes() {
  for (HBRUSH Brush : {Window, Field, Border, Button, ButtonPressed})
    if (Brush) DeleteObject(Brush);
}

void UseDarkTitleBar(HWND Window) {
  const BOOL On = TRUE;
  DwmSetWindowAttribute(Window, DwmUseImmersiveDarkMode, &On, sizeof On);
}

void UseDarkTheme(HWND Control) { SetWindowTheme(Control, DarkThemeName, nullptr); }

void UseDarkFrame(HWND Field, const DarkBrushes& Brushes) {
  SetWindowSubclass(Field, &FrameProcedure, DarkSubclassId, reinterpret_cast<DWORD_PTR>(&Brushes));
}

void UseDarkList(HWND List, const DarkBrushes& Brushes) {
  SetWindowSubclass(List, &ListProcedure, DarkSubclassId, reinterpret_cast<DWORD_PTR>(&Brushes));
  COMBOBOXINFO Parts{};
  Parts.cbSize = sizeof Parts;
  if (GetComboBoxInfo(List, &Parts) && Parts.hwndList) {
    UseDarkTheme(Parts.hwndList);
    UseDarkScrollBar(Parts.hwndList);
  }
}

void UseDarkScrollBar(HWND Control) { SetWindowSubclass(Control, &ScrollBarProcedure, ScrollBarSubclassId, 0); }

void UseDarkProgressBar(HWND Bar) { SetWindowSubclass(Bar, &ProgressProcedure, DarkSubclassId, 0); }

void DrawDarkButton(const DRAWITEMSTRUCT& Item, const DarkBrushes& Brushes) {
  const WindowPalette& Palette = DarkPalette();
  const HDC Device = Item.hDC;
  RECT Box = Item.rcItem;
  const bool Focused = Item.itemState & ODS_FOCUS;
  FillRect(Device, &Box, Item.itemState & ODS_SELECTED ? Brushes.ButtonPressed : Brushes.Button);
  const HBRUSH Frame = CreateSolidBrush(ColourRef(Focused ? Palette.Accent : Palette.Border));
  FrameRect(Device, &Box, Frame);
  DeleteObject(Frame);
  const std::u16string Caption = WindowText(Item.hwndItem);
  const HGDIOBJ Old = SelectObject(Device, reinterpret_cast<HGDIOBJ>(SendMessageW(Item.hwndItem, WM_GETFONT, 0, 0)));
  SetBkMode(Device, TRANSPARENT);
  SetTextColor(Device, ColourRef(Item.itemState & ODS_DISABLED ? Palette.DisabledText : Palette.Text));
  DrawTextW(Device, Wide(Caption), static_cast<int>(Caption.size()), &Box,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(Device, Old);
  if (Focused && !(Item.itemState & ODS_NOFOCUSRECT)) {
    InflateRect(&Box, -3, -3);
    DrawFocusRect(Device, &Box);
  }
}

}  // namespace orvane
