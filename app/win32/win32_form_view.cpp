#include "win32_form_view.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <imm.h>
#include <uxtheme.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/control_layout.h"

namespace orvane {

namespace {

constexpr const wchar_t* FormClass = L"OrvaneForm";
constexpr const wchar_t* ImageClass = L"OrvaneImage";
constexpr int FirstControlId = 100;
constexpr int ComboDropDownHeight = 220;

const wchar_t* Wide(const std::u16string& Text) { return reinterpret_cast<const wchar_t*>(Text.c_str()); }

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
    Form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    Form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Form.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    Form.lpszClassName = FormClass;
    WNDCLASSEXW Image = Form;
    Image.hIcon = nullptr;
    Image.lpszClassName = ImageClass;
    return RegisterClassExW(&Form) != 0 && RegisterClassExW(&Image) != 0;
  }();
  (void)Done;
}

}  // namespace

Win32FormView::Win32FormView() {
  RegisterClasses();
  const FormDesign& Form = MainFormDesign();
  const DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
  FWindow = CreateWindowExW(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, FormClass, Wide(Form.Caption), Style, CW_USEDEFAULT,
                            CW_USEDEFAULT, Form.ClientWidth, Form.ClientHeight, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure));
  FDpi = WindowDpi(FWindow);
  RECT Frame{0, 0, Scale(Form.ClientWidth), Scale(Form.ClientHeight)};
  AdjustWindowRectEx(&Frame, Style, FALSE, WS_EX_TOPMOST | WS_EX_CONTROLPARENT);
  SetWindowPos(FWindow, nullptr, 0, 0, Frame.right - Frame.left, Frame.bottom - Frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Build();
}

Win32FormView::~Win32FormView() {
  if (IsWindow(FWindow)) {
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
  }
  for (auto& [Height, Font] : FFonts) DeleteObject(Font);
  if (FDarkBackground) DeleteObject(FDarkBackground);
  if (FDarkField) DeleteObject(FDarkField);
}

void Win32FormView::Build() {
  std::vector<std::pair<int, HWND>> TabChain;
  int Id = FirstControlId;
  for (const ControlDesign& Design : ControlTable()) {
    const wchar_t* Class = L"STATIC";
    DWORD Style = WS_CHILD | (Design.Visible ? WS_VISIBLE : 0);
    DWORD ExStyle = 0;
    switch (Design.Kind) {
      case ControlKind::Label: Style |= SS_LEFT | SS_NOPREFIX; break;
      case ControlKind::Memo:
        Class = L"EDIT";
        Style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        ExStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::ComboBox:
        Class = L"COMBOBOX";
        Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
        break;
      case ControlKind::Button:
        Class = L"BUTTON";
        Style |= WS_TABSTOP | BS_PUSHBUTTON;
        break;
      case ControlKind::Edit:
        Class = L"EDIT";
        Style |= WS_TABSTOP | ES_AUTOHSCROLL | (Design.CentredText ? ES_CENTER : 0);
        ExStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::Image: Class = ImageClass; break;
      case ControlKind::ProgressBar: Class = PROGRESS_CLASSW; break;
    }
    std::u16string Text = Design.Kind == ControlKind::ComboBox || Design.Kind == ControlKind::Image ? u"" : Design.Text;
    HWND Child = CreateWindowExW(ExStyle, Class, Wide(Text), Style, 0, 0, 0, 0, FWindow,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id++)), GetModuleHandleW(nullptr), nullptr);
    FControls[Design.Id] = Child;
    if (Design.Kind == ControlKind::Image) {
      SetWindowLongPtrW(Child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      SetWindowLongPtrW(Child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ImageProcedure));
    }
    if (Design.Kind == ControlKind::ComboBox) {
      for (const std::u16string& Item : Design.Items) SendMessageW(Child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(Item)));
      SetWindowTextW(Child, Wide(Design.Text));
    }
    if (Design.MaxLength > 0) SendMessageW(Child, EM_LIMITTEXT, Design.MaxLength, 0);
    if (Design.InputMethodOff) ImmAssociateContextEx(Child, nullptr, 0);
    if (Design.TabOrder >= 0 && (Style & WS_TABSTOP)) TabChain.emplace_back(Design.TabOrder, Child);
  }
  // Dialog navigation follows the z-order: put the focusable controls in their tab order.
  std::sort(TabChain.begin(), TabChain.end());
  for (const auto& [Order, Child] : TabChain)
    SetWindowPos(Child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ApplyFonts();
  LayOut();
}

void Win32FormView::ApplyFonts() {
  for (auto& [Height, Font] : FFonts) DeleteObject(Font);
  FFonts.clear();
  auto FontOf = [this](int CellHeight) {
    HFONT& Font = FFonts[CellHeight];
    if (!Font) {
      // The em square is about four fifths of the character cell.
      const int Em = static_cast<int>(std::lround(CellHeight * 0.8 * FDpi / 96.0));
      Font = CreateFontW(-Em, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    }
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
  const int Width = MulDiv(Client.right, 96, FDpi);
  const int Height = MulDiv(Client.bottom, 96, FDpi);
  for (const ControlDesign& Design : ControlTable()) {
    HWND Child = FControls.at(Design.Id);
    ControlRect Place = PlaceControl(Design, Width, Height);
    int PixelWidth = Scale(Place.Width);
    int PixelLeft = Scale(Place.Left);
    if (Design.Kind == ControlKind::Label) {
      // Labels size themselves to their text, growing away from the edge they follow.
      const HDC Device = GetDC(Child);
      const HGDIOBJ Old = SelectObject(Device, reinterpret_cast<HGDIOBJ>(SendMessageW(Child, WM_GETFONT, 0, 0)));
      const std::u16string Text = WindowText(Child);
      SIZE Extent{};
      GetTextExtentPoint32W(Device, Wide(Text), static_cast<int>(Text.size()), &Extent);
      SelectObject(Device, Old);
      ReleaseDC(Child, Device);
      if (Extent.cx > PixelWidth) {
        if ((Design.Anchors & AnchorRight) && !(Design.Anchors & AnchorLeft)) PixelLeft -= Extent.cx - PixelWidth;
        PixelWidth = Extent.cx;
      }
    }
    const int PixelHeight = Design.Kind == ControlKind::ComboBox ? Scale(ComboDropDownHeight) : Scale(Place.Height);
    SetWindowPos(Child, nullptr, PixelLeft, Scale(Place.Top), PixelWidth, PixelHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(FWindow, nullptr, TRUE);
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
  UpdateWindow(FWindow);
}

void Win32FormView::UseDarkColours(bool Dark) {
  FDark = Dark;
  if (!Dark) return;
  FDarkBackground = CreateSolidBrush(RGB(0x20, 0x20, 0x20));
  FDarkField = CreateSolidBrush(RGB(0x2B, 0x2B, 0x2B));
  // The title bar follows the system's dark mode (DWMWA_USE_IMMERSIVE_DARK_MODE).
  const BOOL On = TRUE;
  DwmSetWindowAttribute(FWindow, 20, &On, sizeof On);
  for (const auto& [Id, Child] : FControls) SetWindowTheme(Child, L"DarkMode_Explorer", nullptr);
  InvalidateRect(FWindow, nullptr, TRUE);
}

Control Win32FormView::ControlOf(HWND Child) const {
  for (const auto& [Id, Handle] : FControls)
    if (Handle == Child) return Id;
  return Control::Form77;
}

void Win32FormView::Raise(Control Sender, FormEvent Event) {
  if (FSink && !FQuiet) FSink->OnEvent(Sender, Event);
}

LRESULT CALLBACK Win32FormView::WindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  auto* View = reinterpret_cast<Win32FormView*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (!View) return DefWindowProcW(Window, Message, WParam, LParam);
  try {
    return View->Handle(Message, WParam, LParam);
  } catch (const std::exception& Error) {
    MessageBoxA(Window, Error.what(), "Orvane", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxW(Window, L"Unknown error", L"Orvane", MB_OK | MB_ICONERROR);
  }
  return 0;
}

LRESULT Win32FormView::Handle(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_COMMAND: {
      const Control Sender = ControlOf(reinterpret_cast<HWND>(LParam));
      const WORD Code = HIWORD(WParam);
      if (Sender == Control::Memo1 && Code == EN_CHANGE) Raise(Sender, FormEvent::TextChanged);
      else if (Code == CBN_SELCHANGE && (Sender == Control::ComboBox1 || Sender == Control::ComboBox2)) {
        // The list's text follows the picked item only after this notification.
        const int Index = static_cast<int>(SendMessageW(FControls.at(Sender), CB_GETCURSEL, 0, 0));
        const bool WasQuiet = FQuiet;
        FQuiet = true;
        SendMessageW(FControls.at(Sender), CB_SETCURSEL, Index, 0);
        FQuiet = WasQuiet;
        Raise(Sender, FormEvent::SelectionChanged);
      } else if (Code == CBN_EDITCHANGE) ListEdited(Sender);
      else if (Code == BN_CLICKED && Sender != Control::Form77) Raise(Sender, FormEvent::Clicked);
      return 0;
    }
    case WM_SIZE: LayOut(); return 0;
    case 0x02E0: {  // WM_DPICHANGED
      FDpi = HIWORD(WParam);
      const RECT* Suggested = reinterpret_cast<const RECT*>(LParam);
      SetWindowPos(FWindow, nullptr, Suggested->left, Suggested->top, Suggested->right - Suggested->left,
                   Suggested->bottom - Suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyFonts();
      LayOut();
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if (FDark) {
        const HDC Device = reinterpret_cast<HDC>(WParam);
        const bool Field = Message != WM_CTLCOLORSTATIC && Message != WM_CTLCOLORBTN;
        SetTextColor(Device, RGB(0xF0, 0xF0, 0xF0));
        SetBkColor(Device, Field ? RGB(0x2B, 0x2B, 0x2B) : RGB(0x20, 0x20, 0x20));
        return reinterpret_cast<LRESULT>(Field ? FDarkField : FDarkBackground);
      }
      break;
    case WM_ERASEBKGND:
      if (FDark) {
        RECT Client{};
        GetClientRect(FWindow, &Client);
        FillRect(reinterpret_cast<HDC>(WParam), &Client, FDarkBackground);
        return 1;
      }
      break;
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
  FillRect(Device, &Box, View->FDark ? View->FDarkBackground : reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  const TBitmap* Picture = View->Picture();
  if (Picture && Picture->Width() > 0 && Picture->Height() > 0) {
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

std::u16string Win32FormView::MemoText() const { return WindowText(FControls.at(Control::Memo1)); }

void Win32FormView::SetMemoText(const std::u16string& Text) {
  if (Text == MemoText()) return;
  FQuiet = true;
  SetWindowTextW(FControls.at(Control::Memo1), Wide(Text));
  FQuiet = false;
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
  FQuiet = true;
  SendMessageW(FControls.at(List), CB_SETCURSEL, Index >= 0 && Index < ItemCount(List) ? Index : -1, 0);
  FQuiet = false;
}

std::u16string Win32FormView::ListText(Control List) const { return WindowText(FControls.at(List)); }

void Win32FormView::ListEdited(Control Id) {
  HWND Combo = FControls.at(Id);
  const std::u16string Typed = WindowText(Combo);
  const int Match = Typed.empty() ? CB_ERR
                                  : static_cast<int>(SendMessageW(Combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                                  reinterpret_cast<LPARAM>(Wide(Typed))));
  FQuiet = true;
  if (Match != CB_ERR) {
    // The field completes to the item; the completed part stays selected for the next key.
    SendMessageW(Combo, CB_SETCURSEL, Match, 0);
    SendMessageW(Combo, CB_SETEDITSEL, 0, MAKELPARAM(Typed.size(), -1));
  } else {
    SendMessageW(Combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextW(Combo, Wide(Typed));
    SendMessageW(Combo, CB_SETEDITSEL, 0, MAKELPARAM(Typed.size(), Typed.size()));
  }
  FQuiet = false;
  Raise(Id, FormEvent::SelectionChanged);
}

std::u16string Win32FormView::Text(Control Id) const { return WindowText(FControls.at(Id)); }

void Win32FormView::SetText(Control Id, const std::u16string& Text) {
  FQuiet = true;
  SetWindowTextW(FControls.at(Id), Wide(Text));
  FQuiet = false;
  if (DesignOf(Id).Kind == ControlKind::Label) LayOut();
}

void Win32FormView::ShowBitmap(const TBitmap& Bitmap) {
  FPicture = Bitmap;
  FHasPicture = true;
  InvalidateRect(FControls.at(Control::Image1), nullptr, TRUE);
}

void Win32FormView::ClearImage() {
  FHasPicture = false;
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
    if (!IsDialogMessageW(FWindow, &Message)) {
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
  }
}

void Win32FormView::ShowError(const std::u16string& Message) {
  MessageBoxW(FWindow, Wide(Message), L"Orvane", MB_OK | MB_ICONERROR);
}

}  // namespace orvane
