#pragma once
// The memo (Text) of the native window, over a multiline edit control. The control lays out a
// long text slowly (under Wine a wrapped line grows with the square of its length, and 30 MB of
// short lines take a minute), so a text too large to show quickly is held whole and shown in
// part, read-only, under a notice. Moving, selecting and copying work on the part; selecting all
// and typing, pasting, cutting or deleting replaces the whole text. Text() always gives it whole.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class Win32Memo {
public:
  // Takes over the edit control's input; Edited runs after the user replaced a text shown in part
  // or pasted a text the control does not take whole.
  Win32Memo(HWND Edit, std::function<void()> Edited);
  ~Win32Memo();
  Win32Memo(const Win32Memo&) = delete;
  Win32Memo& operator=(const Win32Memo&) = delete;

  // The whole text, lines joined by CR LF; read from the control once after each change.
  const std::u16string& Text() const;
  // Replaces the text without telling anyone; CR LF, CR and LF each start a new line.
  void SetText(std::u16string Text);
  // The control's text changed (EN_CHANGE): the next Text() reads it again.
  void Changed() { FShownTextStale = true; }
  // True while the text is too large to show whole and is shown in part.
  bool ShowsPart() const { return FHeld.has_value(); }
  // True while SetText writes the control: its notifications are the program's, not the user's.
  bool Filling() const { return FFilling; }

  // Whether the control lays the text out quickly.
  static bool ShowsWhole(std::u16string_view Text);

private:
  static LRESULT CALLBACK EditProcedure(HWND Edit, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR Id,
                                        DWORD_PTR Memo);
  // True when the message was taken here and must not reach the control.
  bool Take(UINT Message, WPARAM WParam);
  bool WholeSelected() const;
  // The user put Text in place of the selection (a paste the control would not take whole).
  void Insert(const std::u16string& Text);
  // The user replaced the text shown in part with Text (possibly empty): shows it and tells.
  void ReplaceWith(std::u16string Text);
  // The whole text held, or the selection shown, to the clipboard.
  void CopyHeld() const;

  HWND FEdit;
  std::function<void()> FEdited;
  // The whole text while only a part of it is shown.
  std::optional<std::u16string> FHeld;
  mutable std::u16string FShownText;
  mutable bool FShownTextStale = true;
  bool FFilling = false;
};

}  // namespace orvane
