#include "win32_form_view.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <imm.h>
#include <uxtheme.h>

#include <algorithm>
#include <vector>

#include "app/control_layout.h"
#include "app/window_rules.h"
#include "platform/text_encoding.h"

namespace orvane {

// Holds the view's writes quiet for its lifetime: the program's own changes raise no events.
class QuietWrites {
public:
  explicit QuietWrites(Win32FormView& View) : FView(View) { ++FView.FQuiet; }
  ~QuietWrites() { --FView.FQuiet; }
  QuietWrites(const QuietWrites&) = delete;
  QuietWrites& operator=(const QuietWrites&) = delete;

private:
  Win32FormView& FView;
};

namespace {

constexpr const wchar_t* FormClass = L"OrvaneForm";
constexpr const wchar_t* ImageClass = L"OrvaneImage";
constexpr int FirstControlId = 100;
constexpr int ProgramIconId = 1;  // the icon in orvane.rc
constexpr WORD ArrowCursorId = 32512;  // IDC_ARROW, whose macro is a narrow string in this build
// A drop-down list's height with its list open, at 96 dpi: about twelve items.
constexpr int ComboDropDownHeight = 220;
constexpr UINT_PTR FieldSubclassId = 1;
constexpr UINT_PTR ScrollBarSubclassId = 2;
// Newer than the headers of some toolkits: named here so the numbers appear once.
constexpr UINT MessageDpiChanged = 0x02E0;                 // WM_DPICHANGED
constexpr DWORD DwmUseImmersiveDarkMode = 20;              // DWMWA_USE_IMMERSIVE_DARK_MODE
const wchar_t* const DarkThemeName = L"DarkMode_Explorer";  // the system's dark control theme

const wchar_t* Wide(const std::u16string& Text) { return reinterpret_cast<const wchar_t*>(Text.c_str()); }

COLORREF ColourRef(unsigned Rgb) { return RGB((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF); }

std::u16string WindowText(HWND Window) {
  const int Length = GetWindowTextLengthW(Window);
  std::u16string Text(static_cast<std::size_t>(Length) + 1, u'\0');
  const int Copied = GetWindowTextW(Window, reinterpret_cast<wchar_t*>(Text.data()), Length + 1);
  Text.resize(static_cast<std::size_t>(std::max(Copied, 0)));
  return Text;
}

UINT WindowDpi(HWND Window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto GetDpi = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (GetDpi && Window) return GetDpi(Window);
  const HDC Screen = GetDC(nullptr);
  const UINT Dpi = static_cast<UINT>(GetDeviceCaps(Screen, LOGPIXELSX));
  ReleaseDC(nullptr, Screen);
  return Dpi;
}

void RegisterClasses() {
  static const bool Done = [] {
    WNDCLASSEXW Form{};
    Form.cbSize = sizeof Form;
    Form.lpfnWndProc = DefWindowProcW;  // replaced per window below
    Form.hInstance = GetModuleHandleW(nullptr);
    Form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(ArrowCursorId));
    Form.hbrBackground = nullptr;  // the window paints its own background
    Form.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ProgramIconId));
    Form.lpszClassName = FormClass;
    WNDCLASSEXW Image = Form;
    Image.hIcon = nullptr;
    Image.lpszClassName = ImageClass;
    return RegisterClassExW(&Form) != 0 && RegisterClassExW(&Image) != 0;
  }();
  (void)Done;
}

constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;

bool KeyDown(int Key) { return GetKeyState(Key) < 0; }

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
    FillColour(Device, Thumb, Palette.Border);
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

LRESULT CALLBACK ScrollBarProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR) {
  const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
  if (MayDrawScrollBar(Message)) PaintDarkScrollBar(Window);
  return Result;
}

}  // namespace

Win32FormView::Win32FormView() {
  RegisterClasses();
  const FormDesign& Form = MainFormDesign();
  FWindow = CreateWindowExW(FormExStyle, FormClass, Wide(Form.Caption), FormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            Form.ClientWidth, Form.ClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure));
  FDpi = WindowDpi(FWindow);
  const ClientSize Client = MinimumClientSize(static_cast<int>(FDpi));
  const SIZE Frame = FrameSizeFor({Client.Width, Client.Height});
  SetWindowPos(FWindow, nullptr, 0, 0, Frame.cx, Frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UseDarkColours();
  Build();
}

Win32FormView::~Win32FormView() {
  if (IsWindow(FWindow)) {
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
  }
  for (auto& [Height, Font] : FFonts) DeleteObject(Font);
  for (HBRUSH Brush : {FWindowBrush, FFieldBrush, FBorderBrush, FButtonBrush, FButtonPressedBrush})
    if (Brush) DeleteObject(Brush);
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

void Win32FormView::Build() {
  int Id = FirstControlId;
  for (const ControlDesign& Design : ControlTable()) {
    const wchar_t* Class = L"STATIC";
    DWORD Style = WS_CHILD | (Design.Visible ? WS_VISIBLE : 0);
    switch (Design.Kind) {
      case ControlKind::Label:
        // A label stretched between both sides is one line, cut in the middle when too long.
        Style |= SS_NOPREFIX | ((Design.Anchors & AnchorLeft) && (Design.Anchors & AnchorRight)
                                    ? SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS
                                    : SS_LEFT);
        break;
      case ControlKind::Memo:
        Class = L"EDIT";
        Style |= WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        break;
      case ControlKind::ComboBox:
        Class = L"COMBOBOX";
        Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
        break;
      case ControlKind::Button:
        Class = L"BUTTON";
        // Drawn here: the system has no dark push button.
        Style |= WS_TABSTOP | BS_OWNERDRAW;
        break;
      case ControlKind::Edit:
        Class = L"EDIT";
        Style |= WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (Design.CentredText ? ES_CENTER : 0);
        break;
      case ControlKind::Image: Class = ImageClass; break;
      case ControlKind::ProgressBar: Class = PROGRESS_CLASSW; break;
    }
    const std::u16string Text =
        Design.Kind == ControlKind::ComboBox || Design.Kind == ControlKind::Image ? u"" : Design.Text;
    HWND Child = CreateWindowExW(0, Class, Wide(Text), Style, 0, 0, 0, 0, FWindow,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id++)), GetModuleHandleW(nullptr), nullptr);
    FControls[Design.Id] = Child;
    SetWindowTheme(Child, DarkThemeName, nullptr);
    switch (Design.Kind) {
      case ControlKind::Image:
        SetWindowLongPtrW(Child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(Child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ImageProcedure));
        break;
      case ControlKind::ComboBox: {
        for (const std::u16string& Item : Design.Items)
          SendMessageW(Child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(Item)));
        SetWindowTextW(Child, Wide(Design.Text));
        SetWindowSubclass(Child, &FieldProcedure, FieldSubclassId, reinterpret_cast<DWORD_PTR>(this));
        COMBOBOXINFO Parts{};
        Parts.cbSize = sizeof Parts;
        if (GetComboBoxInfo(Child, &Parts) && Parts.hwndList) {
          SetWindowTheme(Parts.hwndList, DarkThemeName, nullptr);
          SetWindowSubclass(Parts.hwndList, &ScrollBarProcedure, ScrollBarSubclassId, 0);
        }
        break;
      }
      case ControlKind::Memo:
        SetWindowSubclass(Child, &ScrollBarProcedure, ScrollBarSubclassId, 0);
        [[fallthrough]];
      case ControlKind::Edit:
        SetWindowSubclass(Child, &FieldProcedure, FieldSubclassId, reinterpret_cast<DWORD_PTR>(this));
        break;
      case ControlKind::ProgressBar:
        SetWindowSubclass(Child, &ProgressProcedure, FieldSubclassId, 0);
        break;
      default: break;
    }
    if (Design.MaxLength > 0) SendMessageW(Child, EM_LIMITTEXT, Design.MaxLength, 0);
    if (Design.InputMethodOff) ImmAssociateContextEx(Child, nullptr, 0);
  }
  ApplyFonts();
  LayOut();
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
  const int Width = Frame.right - Frame.left, Height = Frame.bottom - Frame.top;
  SetWindowPos(FWindow, HWND_TOPMOST, Work.left + (Work.right - Work.left - Width) / 2,
               Work.top + (Work.bottom - Work.top - Height) / 2, 0, 0, SWP_NOSIZE);
  ShowWindow(FWindow, SW_SHOW);
  FocusControl(TabChain().front());
  UpdateWindow(FWindow);
}

void Win32FormView::UseDarkColours() {
  const WindowPalette& Palette = DarkPalette();
  FWindowBrush = CreateSolidBrush(ColourRef(Palette.Window));
  FFieldBrush = CreateSolidBrush(ColourRef(Palette.Field));
  FBorderBrush = CreateSolidBrush(ColourRef(Palette.Border));
  FButtonBrush = CreateSolidBrush(ColourRef(Palette.Button));
  FButtonPressedBrush = CreateSolidBrush(ColourRef(Palette.ButtonPressed));
  const BOOL On = TRUE;
  DwmSetWindowAttribute(FWindow, DwmUseImmersiveDarkMode, &On, sizeof On);
}

void Win32FormView::DrawButton(const DRAWITEMSTRUCT& Item) {
  const WindowPalette& Palette = DarkPalette();
  const HDC Device = Item.hDC;
  RECT Box = Item.rcItem;
  const bool Focused = Item.itemState & ODS_FOCUS;
  FillRect(Device, &Box, Item.itemState & ODS_SELECTED ? FButtonPressedBrush : FButtonBrush);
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

Control Win32FormView::ControlOf(HWND Window) const {
  // A list's field and drop-down are children of the list: the list stands for them.
  for (HWND At = Window; At && At != FWindow; At = GetParent(At))
    for (const auto& [Id, Handle] : FControls)
      if (Handle == At) return Id;
  return Control::Form77;
}

Control Win32FormView::Focused() const { return ControlOf(GetFocus()); }

void Win32FormView::FocusControl(Control Id) {
  HWND Target = FControls.at(Id);
  // Entering a field by keyboard selects its text, so typing replaces it.
  switch (DesignOf(Id).Kind) {
    case ControlKind::Memo:
    case ControlKind::Edit: SendMessageW(Target, EM_SETSEL, 0, -1); break;
    case ControlKind::ComboBox: SendMessageW(Target, CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); break;
    default: break;
  }
  SetFocus(Target);
}

bool Win32FormView::HandleDialogKey(const MSG& Message) {
  if (Message.message != WM_KEYDOWN || !(Message.hwnd == FWindow || IsChild(FWindow, Message.hwnd))) return false;
  const Control At = ControlOf(Message.hwnd);
  const ControlKind Kind = At == Control::Form77 ? ControlKind::Label : DesignOf(At).Kind;
  const bool DroppedDown =
      Kind == ControlKind::ComboBox && SendMessageW(FControls.at(At), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
  switch (Message.wParam) {
    case VK_TAB:
      if (KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) return true;  // no tab characters anywhere
      if (DroppedDown) SendMessageW(FControls.at(At), CB_SHOWDROPDOWN, FALSE, 0);
      FocusControl(NextInTabOrder(At, KeyDown(VK_SHIFT)));
      return true;
    case VK_ESCAPE:
      // Only an open drop-down closes; the window never does.
      return !DroppedDown;
    case VK_RETURN:
      if (Kind == ControlKind::Button) {
        SendMessageW(FControls.at(At), BM_CLICK, 0, 0);
        return true;
      }
      // The memo takes Enter as a line break and an open drop-down as a pick; elsewhere Enter
      // does nothing rather than beep.
      return !(Kind == ControlKind::Memo || DroppedDown);
    default: return false;
  }
}

void Win32FormView::Dispatch(MSG& Message) {
  if (HandleDialogKey(Message)) return;
  TranslateMessage(&Message);
  DispatchMessageW(&Message);
}

void Win32FormView::Raise(Control Sender, FormEvent Event) {
  if (FSink && FQuiet == 0) FSink->OnEvent(Sender, Event);
}

LRESULT CALLBACK Win32FormView::WindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  auto* View = reinterpret_cast<Win32FormView*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (!View) return DefWindowProcW(Window, Message, WParam, LParam);
  try {
    return View->Handle(Message, WParam, LParam);
  } catch (const std::exception& Error) {
    View->ShowError(platform::Utf8ToText(Error.what()));
  } catch (...) {
    View->ShowError(u"不明なエラーです。");
  }
  return 0;
}

LRESULT CALLBACK Win32FormView::FieldProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                                               DWORD_PTR Data) {
  const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
  auto* View = reinterpret_cast<Win32FormView*>(Data);
  const bool IsList = DesignOf(View->ControlOf(Window)).Kind == ControlKind::ComboBox;
  if (IsList ? MayDrawScrollBar(Message) : Message == WM_NCPAINT) {
    // The frame in the palette's border colour instead of the system's light one.
    const HDC Device = GetWindowDC(Window);
    RECT Box{};
    GetWindowRect(Window, &Box);
    OffsetRect(&Box, -Box.left, -Box.top);
    FrameRect(Device, &Box, View->FBorderBrush);
    COMBOBOXINFO Parts{};
    Parts.cbSize = sizeof Parts;
    if (IsList && GetComboBoxInfo(Window, &Parts)) {
      // The drop-down button, which the system draws light.
      const WindowPalette& Palette = DarkPalette();
      RECT Button = Parts.rcButton;
      FillRect(Device, &Button, Parts.stateButton & STATE_SYSTEM_PRESSED ? View->FButtonPressedBrush : View->FButtonBrush);
      DrawArrow(Device, Button, false, ColourRef(Palette.Text));
    }
    ReleaseDC(Window, Device);
  }
  return Result;
}

LRESULT Win32FormView::Handle(UINT Message, WPARAM WParam, LPARAM LParam) {
  const WindowPalette& Palette = DarkPalette();
  switch (Message) {
    case WM_COMMAND: {
      const Control Sender = ControlOf(reinterpret_cast<HWND>(LParam));
      const WORD Code = HIWORD(WParam);
      if (Sender == Control::Memo1 && Code == EN_CHANGE) Raise(Sender, FormEvent::TextChanged);
      else if (Code == CBN_SELCHANGE && (Sender == Control::ComboBox1 || Sender == Control::ComboBox2)) {
        // The list's text follows the picked item only after this notification.
        const int Index = static_cast<int>(SendMessageW(FControls.at(Sender), CB_GETCURSEL, 0, 0));
        {
          const QuietWrites Quiet(*this);
          SendMessageW(FControls.at(Sender), CB_SETCURSEL, Index, 0);
        }
        Raise(Sender, FormEvent::SelectionChanged);
      } else if (Code == CBN_EDITCHANGE) ListEdited(Sender);
      else if (Code == CBN_KILLFOCUS) Raise(Sender, FormEvent::FocusLost);
      else if (Code == BN_CLICKED && Sender != Control::Form77) Raise(Sender, FormEvent::Clicked);
      return 0;
    }
    case WM_SIZE: LayOut(); return 0;
    case WM_GETMINMAXINFO: {
      const ClientSize Minimum = MinimumClientSize(static_cast<int>(FDpi));
      const SIZE Frame = FrameSizeFor({Minimum.Width, Minimum.Height});
      auto* Limits = reinterpret_cast<MINMAXINFO*>(LParam);
      Limits->ptMinTrackSize = {Frame.cx, Frame.cy};
      return 0;
    }
    case MessageDpiChanged: {
      FDpi = HIWORD(WParam);
      const RECT* Suggested = reinterpret_cast<const RECT*>(LParam);
      SetWindowPos(FWindow, nullptr, Suggested->left, Suggested->top, Suggested->right - Suggested->left,
                   Suggested->bottom - Suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyFonts();
      LayOut();
      return 0;
    }
    case WM_ACTIVATE:
      // Without the dialog manager the window keeps its own focus across deactivation.
      if (LOWORD(WParam) == WA_INACTIVE) {
        const HWND Focus = GetFocus();
        if (Focus && IsChild(FWindow, Focus)) FLastFocus = Focus;
      } else if (!IsIconic(FWindow)) {
        if (FLastFocus && IsWindow(FLastFocus)) SetFocus(FLastFocus);
        else FocusControl(TabChain().front());
      }
      return 0;
    case WM_DRAWITEM: DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam)); return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR: {
      const HDC Device = reinterpret_cast<HDC>(WParam);
      const bool Field = Message == WM_CTLCOLOREDIT || Message == WM_CTLCOLORLISTBOX;
      SetTextColor(Device, ColourRef(Palette.Text));
      SetBkColor(Device, ColourRef(Field ? Palette.Field : Palette.Window));
      return reinterpret_cast<LRESULT>(Field ? FFieldBrush : FWindowBrush);
    }
    case WM_ERASEBKGND: {
      RECT Client{};
      GetClientRect(FWindow, &Client);
      FillRect(reinterpret_cast<HDC>(WParam), &Client, FWindowBrush);
      return 1;
    }
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      // The session really ends: the process may be ended as soon as this returns.
      if (WParam && FSessionEnd) FSessionEnd();
      return 0;
    case WM_CLOSE:
      // The controls outlive the event loop: shut-down still reads them.
      ShowWindow(FWindow, SW_HIDE);
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(FWindow, Message, WParam, LParam);
}

LRESULT CALLBACK Win32FormView::ImageProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  auto* View = reinterpret_cast<Win32FormView*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (Message != WM_PAINT || !View) return DefWindowProcW(Window, Message, WParam, LParam);
  PAINTSTRUCT Paint;
  const HDC Device = BeginPaint(Window, &Paint);
  RECT Box{};
  GetClientRect(Window, &Box);
  FillRect(Device, &Box, View->FWindowBrush);
  const TBitmap* Picture = View->Picture();
  if (!View->FImageMessage.empty()) {
    const WindowPalette& Palette = DarkPalette();
    const HGDIOBJ Old = SelectObject(Device, reinterpret_cast<HGDIOBJ>(SendMessageW(
                                                 View->FControls.at(Control::Label4), WM_GETFONT, 0, 0)));
    SetBkMode(Device, TRANSPARENT);
    SetTextColor(Device, ColourRef(Palette.Text));
    // Centred in the box: measured first, as DrawText centres only single lines vertically.
    RECT Text{Box.left + 8, 0, Box.right - 8, 0};
    const int Length = static_cast<int>(View->FImageMessage.size());
    DrawTextW(Device, Wide(View->FImageMessage), Length, &Text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int Height = Text.bottom - Text.top;
    Text = {Box.left + 8, (Box.bottom - Height) / 2, Box.right - 8, (Box.bottom + Height) / 2};
    DrawTextW(Device, Wide(View->FImageMessage), Length, &Text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(Device, Old);
  } else if (Picture && Picture->Width() > 0 && Picture->Height() > 0) {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof Info.bmiHeader;
    Info.bmiHeader.biWidth = Picture->Width();
    Info.bmiHeader.biHeight = -Picture->Height();  // top-down
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    // Nearest neighbour: every module stays a sharp square.
    SetStretchBltMode(Device, COLORONCOLOR);
    StretchDIBits(Device, 0, 0, Box.right, Box.bottom, 0, 0, Picture->Width(), Picture->Height(),
                  Picture->Pixels().data(), &Info, DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(Window, &Paint);
  return 0;
}

const std::u16string& Win32FormView::MemoText() const {
  FMemoText = WindowText(FControls.at(Control::Memo1));
  return FMemoText;
}

void Win32FormView::SetMemoText(std::u16string Text) {
  if (Text == MemoText()) return;
  {
    const QuietWrites Quiet(*this);
    SetWindowTextW(FControls.at(Control::Memo1), Wide(Text));
  }
  Raise(Control::Memo1, FormEvent::TextChanged);
}

void Win32FormView::ClearItems(Control List) { SendMessageW(FControls.at(List), CB_RESETCONTENT, 0, 0); }

void Win32FormView::AddItem(Control List, const std::u16string& Item) {
  SendMessageW(FControls.at(List), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(Item)));
}

int Win32FormView::ItemCount(Control List) const {
  return static_cast<int>(SendMessageW(FControls.at(List), CB_GETCOUNT, 0, 0));
}

int Win32FormView::SelectedIndex(Control List) const {
  return static_cast<int>(SendMessageW(FControls.at(List), CB_GETCURSEL, 0, 0));
}

void Win32FormView::SetSelectedIndex(Control List, int Index) {
  const QuietWrites Quiet(*this);
  SendMessageW(FControls.at(List), CB_SETCURSEL, Index >= 0 && Index < ItemCount(List) ? Index : -1, 0);
  // In a list the user is in, the whole text is selected, so the next key replaces what the
  // program put there. A list without the focus shows no selection: entering it selects the
  // whole text anyway.
  HWND Combo = FControls.at(List);
  const HWND Focus = GetFocus();
  const bool HasFocus = Focus == Combo || IsChild(Combo, Focus);
  SendMessageW(Combo, CB_SETEDITSEL, 0, HasFocus ? MAKELPARAM(0, -1) : MAKELPARAM(0, 0));
}

std::u16string Win32FormView::ListText(Control List) const { return WindowText(FControls.at(List)); }

void Win32FormView::ListEdited(Control Id) {
  HWND Combo = FControls.at(Id);
  const std::u16string Typed = WindowText(Combo);
  std::vector<std::u16string> Items(static_cast<std::size_t>(std::max(ItemCount(Id), 0)));
  for (std::size_t I = 0; I < Items.size(); ++I) {
    const LRESULT Length = SendMessageW(Combo, CB_GETLBTEXTLEN, I, 0);
    Items[I].resize(static_cast<std::size_t>(std::max<LRESULT>(Length, 0)) + 1);
    SendMessageW(Combo, CB_GETLBTEXT, I, reinterpret_cast<LPARAM>(Items[I].data()));
    Items[I].resize(static_cast<std::size_t>(std::max<LRESULT>(Length, 0)));
  }
  const int Match = CompletedItem(Items, Typed);
  {
    const QuietWrites Quiet(*this);
    if (Match >= 0) {
      // The field completes to the item; the completed part stays selected for the next key.
      SendMessageW(Combo, CB_SETCURSEL, Match, 0);
      SendMessageW(Combo, CB_SETEDITSEL, 0, MAKELPARAM(Typed.size(), -1));
    } else {
      SendMessageW(Combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      SetWindowTextW(Combo, Wide(Typed));
      SendMessageW(Combo, CB_SETEDITSEL, 0, MAKELPARAM(Typed.size(), Typed.size()));
    }
  }
  Raise(Id, FormEvent::TextChanged);
}

std::u16string Win32FormView::Text(Control Id) const { return WindowText(FControls.at(Id)); }

void Win32FormView::SetText(Control Id, const std::u16string& Text) {
  {
    const QuietWrites Quiet(*this);
    SetWindowTextW(FControls.at(Id), Wide(Text));
  }
  if (DesignOf(Id).Kind == ControlKind::Label) LayOut();
}

void Win32FormView::ShowBitmap(const TBitmap& Bitmap) {
  FPicture = Bitmap;
  FHasPicture = true;
  FImageMessage.clear();
  InvalidateRect(FControls.at(Control::Image1), nullptr, TRUE);
}

void Win32FormView::ClearImage() {
  FHasPicture = false;
  FImageMessage.clear();
  InvalidateRect(FControls.at(Control::Image1), nullptr, TRUE);
}

void Win32FormView::ShowImageMessage(const std::u16string& Message) {
  FHasPicture = false;
  FImageMessage = Message;
  InvalidateRect(FControls.at(Control::Image1), nullptr, TRUE);
}

void Win32FormView::SetProgressMaximum(int Maximum) {
  SendMessageW(FControls.at(Control::ProgressBar1), PBM_SETRANGE32, 0, Maximum);
}

void Win32FormView::SetProgressStep(int Step) {
  FProgressStep = Step;
  SendMessageW(FControls.at(Control::ProgressBar1), PBM_SETSTEP, Step, 0);
}

void Win32FormView::SetProgressPosition(int Position) {
  HWND Bar = FControls.at(Control::ProgressBar1);
  SendMessageW(Bar, PBM_SETPOS, Position, 0);
  UpdateWindow(Bar);
}

void Win32FormView::ProcessMessages() {
  MSG Message;
  while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
    if (Message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(Message.wParam));
      return;
    }
    Dispatch(Message);
  }
}

void Win32FormView::ShowError(const std::u16string& Message) {
  MessageBoxW(FWindow, Wide(Message), L"Orvane", MB_OK | MB_ICONERROR);
}

}  // namespace orvane
