// The native window as a FormView: its controls built from the control table, the methods the
// form calls, and the procedures of the window and of the image box.

#include "win32_form_view.h"

#include <commctrl.h>
#include <commdlg.h>
#include <imm.h>

#include <algorithm>
#include <vector>

#include "app/control_layout.h"
#include "app/error_message.h"
#include "app/window_rules.h"
#include "platform/text_encoding.h"
#include "platform/win32/wide_text.h"
#include "win32_window_text.h"

namespace orvane {

using platform::Wide;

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
constexpr WORD ArrowCursorId = 32512;  // IDC_ARROW, whose macro is a narrow string in this build
// Newer than the headers of some toolkits: named here so the number appears once.
constexpr UINT MessageDpiChanged = 0x02E0;  // WM_DPICHANGED

// The view a window belongs to: handed over by CreateWindowExW and kept from WM_NCCREATE on.
Win32FormView* ViewOf(HWND Window, UINT Message, LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    auto* View = static_cast<Win32FormView*>(reinterpret_cast<const CREATESTRUCTW*>(LParam)->lpCreateParams);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(View));
    return View;
  }
  return reinterpret_cast<Win32FormView*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

}  // namespace

void Win32FormView::RegisterClasses() {
  static const bool Done = [] {
    WNDCLASSEXW Form{};
    Form.cbSize = sizeof Form;
    Form.lpfnWndProc = &WindowProcedure;
    Form.hInstance = GetModuleHandleW(nullptr);
    Form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(ArrowCursorId));
    Form.hbrBackground = nullptr;  // the window paints its own background
    Form.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ProgramIconId));
    Form.lpszClassName = FormClass;
    WNDCLASSEXW Image = Form;
    Image.lpfnWndProc = &ImageProcedure;
    Image.hIcon = nullptr;
    Image.lpszClassName = ImageClass;
    return RegisterClassExW(&Form) != 0 && RegisterClassExW(&Image) != 0;
  }();
  (void)Done;
}

Win32FormView::Win32FormView() {
  RegisterClasses();
  const FormDesign& Form = MainFormDesign();
  CreateWindowExW(FormExStyle, FormClass, Wide(Form.Caption), FormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  Form.ClientWidth, Form.ClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  FDpi = WindowDpi(FWindow);
  UseIcons();
  const SIZE Frame = FrameSizeFor({Scale(Form.ClientWidth), Scale(Form.ClientHeight)});
  SetWindowPos(FWindow, nullptr, 0, 0, Frame.cx, Frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UseDarkTitleBar(FWindow);
  Build();
}

Win32FormView::~Win32FormView() {
  if (IsWindow(FWindow)) {
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
  }
  for (auto& [Height, Font] : FFonts) DeleteObject(Font);
  for (HICON Icon : {FSmallIcon, FBigIcon})
    if (Icon) DestroyIcon(Icon);
}

void Win32FormView::Build() {
  int Id = FirstControlId;
  for (const ControlDesign& Design : ControlTable()) {
    const wchar_t* Class = L"STATIC";
    DWORD Style = WS_CHILD | (Design.Visible ? WS_VISIBLE : 0);
    switch (Design.Kind) {
      case ControlKind::Label:
        // A label stretched between both sides is one line, cut in the middle when too long,
        // unless it wraps: then its lines break as a memo's do, and it takes the pointer for its tooltip.
        if (Design.WordWrap) Style |= SS_NOPREFIX | SS_LEFT | SS_EDITCONTROL | SS_NOTIFY;
        else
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
        Style |= WS_TABSTOP | WS_VSCROLL | (Design.PickOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
        break;
      case ControlKind::CheckBox:
        Class = L"BUTTON";
        Style |= WS_TABSTOP | BS_AUTOCHECKBOX;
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
    // The image box is one of ours: it is bound to this view as it is created.
    HWND Child = CreateWindowExW(0, Class, Wide(Text), Style, 0, 0, 0, 0, FWindow,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id++)), GetModuleHandleW(nullptr), this);
    FControls[Design.Id] = Child;
    // A themed check box draws its caption in the theme's colour, dark on the dark window; without
    // a theme it takes the window's colours.
    if (Design.Kind == ControlKind::CheckBox) UseNoTheme(Child);
    else UseDarkTheme(Child);
    switch (Design.Kind) {
      case ControlKind::ComboBox:
        for (const std::u16string& Item : Design.Items)
          SendMessageW(Child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(Item)));
        SetWindowTextW(Child, Wide(Design.Text));
        UseDarkList(Child, FBrushes);
        break;
      case ControlKind::Memo:
        UseDarkScrollBar(Child);
        UseDarkFrame(Child, FBrushes);
        break;
      case ControlKind::Edit: UseDarkFrame(Child, FBrushes); break;
      case ControlKind::ProgressBar: UseDarkProgressBar(Child); break;
      default: break;
    }
    if (Design.MaxLength > 0) SendMessageW(Child, EM_LIMITTEXT, Design.MaxLength, 0);
    if (Design.InputMethodOff) ImmAssociateContextEx(Child, nullptr, 0);
  }
  FMemo = std::make_unique<Win32Memo>(FControls.at(Control::Text), [this] { Raise(Control::Text, FormEvent::TextChanged); });
  ApplyFonts();
  LayOut();
}

void Win32FormView::Raise(Control Sender, FormEvent Event) {
  if (FSink && FQuiet == 0) FSink->OnEvent(Sender, Event);
}

LRESULT CALLBACK Win32FormView::WindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  Win32FormView* View = ViewOf(Window, Message, LParam);
  if (!View) return DefWindowProcW(Window, Message, WParam, LParam);
  if (Message == WM_NCCREATE) View->FWindow = Window;
  try {
    return View->Handle(Message, WParam, LParam);
  } catch (...) {
    View->ShowError(CurrentErrorMessage());
  }
  return 0;
}

LRESULT Win32FormView::Handle(UINT Message, WPARAM WParam, LPARAM LParam) {
  const WindowPalette& Palette = DarkPalette();
  switch (Message) {
    case WM_COMMAND: {
      const Control Sender = ControlOf(reinterpret_cast<HWND>(LParam));
      const WORD Code = HIWORD(WParam);
      if (Sender == Control::Text && Code == EN_CHANGE) {
        // The memo reads its text again before anyone is told.
        FMemo->Changed();
        if (!FMemo->Filling()) Raise(Sender, FormEvent::TextChanged);
      }
      else if (Sender != Control::Window && DesignOf(Sender).Kind == ControlKind::Edit && Code == EN_CHANGE)
        Raise(Sender, FormEvent::TextChanged);
      else if (Code == CBN_SELCHANGE && Sender != Control::Window && DesignOf(Sender).Kind == ControlKind::ComboBox) {
        // The list's text follows the picked item only after this notification.
        const int Index = static_cast<int>(SendMessageW(FControls.at(Sender), CB_GETCURSEL, 0, 0));
        {
          const QuietWrites Quiet(*this);
          SendMessageW(FControls.at(Sender), CB_SETCURSEL, Index, 0);
        }
        Raise(Sender, FormEvent::SelectionChanged);
      } else if (Code == CBN_EDITCHANGE) ListEdited(Sender);
      else if (Code == CBN_KILLFOCUS) Raise(Sender, FormEvent::FocusLost);
      else if (Code == BN_CLICKED && Sender != Control::Window) Raise(Sender, FormEvent::Clicked);
      return 0;
    }
    case WM_SIZE: LayOut(); return 0;
    case WM_GETMINMAXINFO: LimitTracking(*reinterpret_cast<MINMAXINFO*>(LParam)); return 0;
    case MessageDpiChanged: ChangeDpi(HIWORD(WParam), *reinterpret_cast<const RECT*>(LParam)); return 0;
    case WM_ACTIVATE: KeepFocus(WParam); return 0;
    case WM_DRAWITEM: DrawDarkButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam), FBrushes); return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR: {
      const HDC Device = reinterpret_cast<HDC>(WParam);
      const bool Field = Message == WM_CTLCOLOREDIT || Message == WM_CTLCOLORLISTBOX;
      SetTextColor(Device, ColourRef(Palette.Text));
      SetBkColor(Device, ColourRef(Field ? Palette.Field : Palette.Window));
      return reinterpret_cast<LRESULT>(Field ? FBrushes.Field : FBrushes.Window);
    }
    case WM_ERASEBKGND: {
      RECT Client{};
      GetClientRect(FWindow, &Client);
      FillRect(reinterpret_cast<HDC>(WParam), &Client, FBrushes.Window);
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
  Win32FormView* View = ViewOf(Window, Message, LParam);
  if (Message != WM_PAINT || !View) return DefWindowProcW(Window, Message, WParam, LParam);
  View->PaintImage(Window);
  return 0;
}

void Win32FormView::PaintImage(HWND Window) {
  PAINTSTRUCT Paint;
  const HDC Device = BeginPaint(Window, &Paint);
  RECT Box{};
  GetClientRect(Window, &Box);
  FillRect(Device, &Box, FBrushes.Window);
  const TBitmap* Shown = Picture();
  if (!FImageMessage.empty()) {
    const WindowPalette& Palette = DarkPalette();
    const HGDIOBJ Old = SelectObject(Device, reinterpret_cast<HGDIOBJ>(SendMessageW(
                                                 FControls.at(Control::RedefineNotice), WM_GETFONT, 0, 0)));
    SetBkMode(Device, TRANSPARENT);
    SetTextColor(Device, ColourRef(Palette.Text));
    // Centred in the box: measured first, as DrawText centres only single lines vertically.
    RECT Text{Box.left + 8, 0, Box.right - 8, 0};
    const int Length = static_cast<int>(FImageMessage.size());
    DrawTextW(Device, Wide(FImageMessage), Length, &Text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int Height = Text.bottom - Text.top;
    Text = {Box.left + 8, (Box.bottom - Height) / 2, Box.right - 8, (Box.bottom + Height) / 2};
    DrawTextW(Device, Wide(FImageMessage), Length, &Text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(Device, Old);
  } else if (Shown && Shown->Width() > 0 && Shown->Height() > 0) {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof Info.bmiHeader;
    Info.bmiHeader.biWidth = Shown->Width();
    Info.bmiHeader.biHeight = -Shown->Height();  // top-down
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    // Nearest neighbour at whole pixels per module, centred: every module a sharp square of one
    // size. The room around the symbol is white, more quiet zone.
    SetStretchBltMode(Device, COLORONCOLOR);
    const int Scale = std::min(Box.right / Shown->Width(), Box.bottom / Shown->Height());
    RECT Drawn = Box;
    if (Scale >= 1) {
      FillRect(Device, &Box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      const int Width = Shown->Width() * Scale, Height = Shown->Height() * Scale;
      Drawn = {(Box.right - Width) / 2, (Box.bottom - Height) / 2, 0, 0};
      Drawn.right = Drawn.left + Width;
      Drawn.bottom = Drawn.top + Height;
    }
    StretchDIBits(Device, Drawn.left, Drawn.top, Drawn.right - Drawn.left, Drawn.bottom - Drawn.top, 0, 0,
                  Shown->Width(), Shown->Height(), Shown->Pixels().data(), &Info, DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(Window, &Paint);
}

const std::u16string& Win32FormView::MemoText() const { return FMemo->Text(); }

void Win32FormView::SetMemoText(std::u16string Text) {
  if (Text == MemoText()) return;
  FMemo->SetText(std::move(Text));
  Raise(Control::Text, FormEvent::TextChanged);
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

std::u16string Win32FormView::ToolTip(Control Id) const {
  const auto Found = FToolTips.find(Id);
  return Found == FToolTips.end() ? std::u16string() : Found->second;
}

void Win32FormView::SetToolTip(Control Id, const std::u16string& Text) {
  if (!FToolTipWindow) {
    FToolTipWindow = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FWindow, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    // Wide enough for a path, so that a long text wraps over lines instead of one endless one.
    SendMessageW(FToolTipWindow, TTM_SETMAXTIPWIDTH, 0, Scale(480));
  }
  const bool Known = FToolTips.count(Id) > 0;
  FToolTips[Id] = Text;
  TTTOOLINFOW Tool{};
  Tool.cbSize = sizeof Tool;
  Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  Tool.hwnd = FWindow;
  Tool.uId = reinterpret_cast<UINT_PTR>(FControls.at(Id));
  Tool.lpszText = const_cast<wchar_t*>(Wide(FToolTips[Id]));
  SendMessageW(FToolTipWindow, Known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
}

bool Win32FormView::IsChecked(Control Box) const {
  return SendMessageW(FControls.at(Box), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32FormView::SetChecked(Control Box, bool Checked) {
  const QuietWrites Quiet(*this);
  SendMessageW(FControls.at(Box), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32FormView::ShowBitmap(const TBitmap& Bitmap) {
  FPicture = Bitmap;
  FHasPicture = true;
  FImageMessage.clear();
  InvalidateRect(FControls.at(Control::Preview), nullptr, TRUE);
}

void Win32FormView::ClearImage() {
  FHasPicture = false;
  FImageMessage.clear();
  InvalidateRect(FControls.at(Control::Preview), nullptr, TRUE);
}

void Win32FormView::ShowImageMessage(const std::u16string& Message) {
  FHasPicture = false;
  FImageMessage = Message;
  InvalidateRect(FControls.at(Control::Preview), nullptr, TRUE);
}

void Win32FormView::SetProgressMaximum(int Maximum) {
  SendMessageW(FControls.at(Control::Progress), PBM_SETRANGE32, 0, Maximum);
}

void Win32FormView::SetProgressStep(int Step) {
  FProgressStep = Step;
  SendMessageW(FControls.at(Control::Progress), PBM_SETSTEP, Step, 0);
}

void Win32FormView::SetProgressPosition(int Position) {
  HWND Bar = FControls.at(Control::Progress);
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
    if (FWatching && Message.message == WM_KEYDOWN && Message.wParam == VK_ESCAPE) {
      FCancelled = true;
      continue;
    }
    Dispatch(Message);
  }
}

void Win32FormView::ShowError(const std::u16string& Message) {
  MessageBoxW(FWindow, Wide(Message), L"Orvane", MB_OK | MB_ICONERROR);
}

std::optional<OpenFileAnswer> Win32FormView::AskOpenFile(const OpenFileRequest& Request) {
  // The filter: each kind's name and its patterns joined by ";", every part ended by a NUL and
  // the whole by another.
  std::u16string Filter;
  for (const FileKind& Kind : Request.Kinds) {
    Filter += Kind.Name;
    Filter.push_back(u'\0');
    for (std::size_t I = 0; I < Kind.Patterns.size(); ++I) Filter += (I ? u";" : u"") + Kind.Patterns[I];
    Filter.push_back(u'\0');
  }
  Filter.push_back(u'\0');
  std::vector<wchar_t> File(32768, L'\0');
  const std::u16string Folder = Request.Folder.u16string();
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof Dialog;
  Dialog.hwndOwner = FWindow;
  Dialog.lpstrFilter = Wide(Filter);
  Dialog.nFilterIndex = static_cast<DWORD>(Request.Kind + 1);
  Dialog.lpstrFile = File.data();
  Dialog.nMaxFile = static_cast<DWORD>(File.size());
  Dialog.lpstrInitialDir = Folder.empty() ? nullptr : Wide(Folder);
  Dialog.lpstrTitle = Wide(Request.Title);
  Dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetOpenFileNameW(&Dialog) || File[0] == L'\0') return std::nullopt;
  return OpenFileAnswer{std::filesystem::path(std::wstring(File.data())), static_cast<int>(Dialog.nFilterIndex) - 1};
}

void Win32FormView::BringToFront() {
  if (IsIconic(FWindow)) ShowWindow(FWindow, SW_RESTORE);
  // The system lets only the program the user works in (the CAD, after a pick) give the
  // foreground away: this thread shares its input state for the moment of the switch.
  const DWORD Ours = GetCurrentThreadId();
  const HWND Front = GetForegroundWindow();
  const DWORD Theirs = Front ? GetWindowThreadProcessId(Front, nullptr) : 0;
  const bool Attached = Theirs != 0 && Theirs != Ours && AttachThreadInput(Theirs, Ours, TRUE);
  SetForegroundWindow(FWindow);
  BringWindowToTop(FWindow);
  if (Attached) AttachThreadInput(Theirs, Ours, FALSE);
  FocusControl(Control::Text);
}

bool Win32FormView::AskYesNo(const std::u16string& Question) {
  // Asked while the CAD may be in front (the insertion brought it there): the box comes forward.
  return MessageBoxW(FWindow, Wide(Question), L"Orvane", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND) ==
         IDYES;
}

}  // namespace orvane
