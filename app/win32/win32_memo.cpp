// The memo of the native window: the whole text held while the edit control shows a part, and
// the user's input that replaces it.

#include "win32_memo.h"

#include <commctrl.h>

#include <cstring>
#include <utility>

#include "app/error_message.h"
#include "app/memo_shown_in_part.h"
#include "platform/text_encoding.h"
#include "platform/win32/wide_text.h"
#include "win32_window_text.h"

namespace orvane {

using platform::Wide;

namespace {

constexpr UINT_PTR SubclassId = 1;

// The limits of what the edit control shows whole, and how much of a larger text it shows. The
// control lays out a wrapped line in a time that grows with the square of its length: under Wine
// on the 2-core build machine (EditControlLayout in the memo benchmark, CPU time with the repaint)
// a line of 10,000 characters takes 1.1-1.6 s and one of 30,000 13-14 s, 100,000 characters of
// short lines 0.5 s and 1 MB 4 s; a line of 2,000 or 20,000 characters of short lines 0.3 s.
constexpr MemoShownWhole ShownWhole{2000, 20000};
constexpr std::size_t ShownPart = 2000;
// A paste up to this size goes to the control as it is, when the result still shows whole.
constexpr std::size_t SmallPaste = 2000;

// The clipboard, open for as long as this lives.
class OpenClipboardFor {
public:
  explicit OpenClipboardFor(HWND Owner) : FOpen(OpenClipboard(Owner) != 0) {}
  ~OpenClipboardFor() {
    if (FOpen) CloseClipboard();
  }
  OpenClipboardFor(const OpenClipboardFor&) = delete;
  OpenClipboardFor& operator=(const OpenClipboardFor&) = delete;
  bool IsOpen() const { return FOpen; }

private:
  bool FOpen;
};

// The clipboard's text with every line break as CR LF; empty when it holds none.
std::u16string ClipboardText(HWND Owner) {
  const OpenClipboardFor Clipboard(Owner);
  if (!Clipboard.IsOpen()) return {};
  const HANDLE Data = GetClipboardData(CF_UNICODETEXT);
  if (!Data) return {};
  const auto* Locked = static_cast<const char16_t*>(GlobalLock(Data));
  if (!Locked) return {};
  const std::size_t Most = GlobalSize(Data) / sizeof(char16_t);
  std::size_t Length = 0;
  while (Length < Most && Locked[Length] != u'\0') ++Length;
  std::u16string Text = platform::NormalizeLineBreaks(std::u16string_view(Locked, Length));
  GlobalUnlock(Data);
  return Text;
}

void PutOnClipboard(HWND Owner, std::u16string_view Text) {
  const OpenClipboardFor Clipboard(Owner);
  if (!Clipboard.IsOpen() || !EmptyClipboard()) return;
  const HGLOBAL Data = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * sizeof(char16_t));
  if (!Data) return;
  auto* Locked = static_cast<char16_t*>(GlobalLock(Data));
  if (!Locked) {
    GlobalFree(Data);
    return;
  }
  std::memcpy(Locked, Text.data(), Text.size() * sizeof(char16_t));
  Locked[Text.size()] = u'\0';
  GlobalUnlock(Data);
  // The clipboard owns the memory once it took it.
  if (!SetClipboardData(CF_UNICODETEXT, Data)) GlobalFree(Data);
}

bool KeyDown(int Key) { return (GetKeyState(Key) & 0x8000) != 0; }

}  // namespace

Win32Memo::Win32Memo(HWND Edit, std::function<void()> Edited) : FEdit(Edit), FEdited(std::move(Edited)) {
  // The user's typing is not cut at the control's default 30,000 characters.
  SendMessageW(FEdit, EM_SETLIMITTEXT, 0, 0);
  SetWindowSubclass(FEdit, &EditProcedure, SubclassId, reinterpret_cast<DWORD_PTR>(this));
}

Win32Memo::~Win32Memo() { RemoveWindowSubclass(FEdit, &EditProcedure, SubclassId); }

bool Win32Memo::ShowsWhole(std::u16string_view Text) { return orvane::ShowsWhole(Text, ShownWhole); }

const std::u16string& Win32Memo::Text() const {
  if (FHeld) return *FHeld;
  if (FShownTextStale) {
    FShownText = WindowText(FEdit);
    FShownTextStale = false;
  }
  return FShownText;
}

void Win32Memo::SetText(std::u16string Text) {
  std::optional<std::u16string> Held;
  std::u16string Part;
  if (!ShowsWhole(Text)) {
    Part = PartShown(Text, ShownPart);
    Held = std::move(Text);
  }
  FFilling = true;
  SendMessageW(FEdit, EM_SETREADONLY, Held ? TRUE : FALSE, 0);
  SetWindowTextW(FEdit, Wide(Held ? Part : Text));
  FFilling = false;
  FHeld = std::move(Held);
  FShownTextStale = true;
}

bool Win32Memo::WholeSelected() const {
  DWORD Start = 0, End = 0;
  SendMessageW(FEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  return Start == 0 && End >= static_cast<DWORD>(GetWindowTextLengthW(FEdit));
}

void Win32Memo::ReplaceWith(std::u16string Text) {
  SetText(std::move(Text));
  if (!FHeld) {
    const LRESULT End = GetWindowTextLengthW(FEdit);
    SendMessageW(FEdit, EM_SETSEL, End, End);
    SendMessageW(FEdit, EM_SCROLLCARET, 0, 0);
  }
  FEdited();
}

void Win32Memo::Insert(const std::u16string& Pasted) {
  DWORD Start = 0, End = 0;
  SendMessageW(FEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  const std::u16string& Before = Text();
  std::u16string Result;
  Result.reserve(Before.size() - (End - Start) + Pasted.size());
  Result.append(Before, 0, Start).append(Pasted).append(Before, End);
  const DWORD Caret = Start + static_cast<DWORD>(Pasted.size());
  SetText(std::move(Result));
  if (!FHeld) {
    SendMessageW(FEdit, EM_SETSEL, Caret, Caret);
    SendMessageW(FEdit, EM_SCROLLCARET, 0, 0);
  }
  FEdited();
}

void Win32Memo::CopyHeld() const { PutOnClipboard(FEdit, *FHeld); }

bool Win32Memo::Take(UINT Message, WPARAM WParam) {
  if (!FHeld) {
    if (Message != WM_PASTE) return false;
    // A large paste builds the text once, and may make a text the control cannot show whole.
    const std::u16string Pasted = ClipboardText(FEdit);
    if (Pasted.size() <= SmallPaste) {
      DWORD Start = 0, End = 0;
      SendMessageW(FEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
      std::u16string Result = Text();
      Result.replace(Start, End - Start, Pasted);
      if (ShowsWhole(Result)) return false;
    }
    Insert(Pasted);
    return true;
  }
  // Read-only: moving, selecting and copying work; an edit replaces the whole text or nothing.
  switch (Message) {
    case WM_CHAR: {
      const auto Typed = static_cast<char16_t>(WParam);
      if (Typed == 0x03) return Take(WM_COPY, 0);   // Ctrl+C
      if (Typed == 0x16) return Take(WM_PASTE, 0);  // Ctrl+V
      if (Typed == 0x18) return Take(WM_CUT, 0);    // Ctrl+X
      if (Typed == 0x08) return Take(WM_CLEAR, 0);  // Backspace
      if (Typed < u' ' && Typed != u'\r') return false;
      if (Typed != 0x7F && WholeSelected()) ReplaceWith(Typed == u'\r' ? u"\r\n" : std::u16string(1, Typed));
      return true;
    }
    case WM_KEYDOWN:
      if (WParam == VK_DELETE) return Take(KeyDown(VK_SHIFT) ? WM_CUT : WM_CLEAR, 0);
      if (WParam == VK_INSERT && KeyDown(VK_SHIFT)) return Take(WM_PASTE, 0);
      if (WParam == VK_INSERT && KeyDown(VK_CONTROL)) return Take(WM_COPY, 0);
      return false;
    case WM_COPY:
      if (!WholeSelected()) return false;
      CopyHeld();
      return true;
    case WM_PASTE:
      if (WholeSelected()) ReplaceWith(ClipboardText(FEdit));
      return true;
    case WM_CUT:
      if (WholeSelected()) {
        CopyHeld();
        ReplaceWith(u"");
      }
      return true;
    case WM_CLEAR:
      if (WholeSelected()) ReplaceWith(u"");
      return true;
    default: return false;
  }
}

LRESULT CALLBACK Win32Memo::EditProcedure(HWND Edit, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                                          DWORD_PTR Memo) {
  try {
    if (reinterpret_cast<Win32Memo*>(Memo)->Take(Message, WParam)) return 0;
  } catch (...) {
    // As the window's own procedure does: no exception reaches the system's loop.
    MessageBoxW(GetAncestor(Edit, GA_ROOT), Wide(CurrentErrorMessage()), L"Orvane", MB_OK | MB_ICONERROR);
    return 0;
  }
  return DefSubclassProc(Edit, Message, WParam, LParam);
}

}  // namespace orvane
