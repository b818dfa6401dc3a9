#include "status_line.h"

#include "platform/text_encoding.h"

namespace orvane {

namespace {

bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

std::u16string PathText(const std::filesystem::path& Path) {
  const std::u8string Bytes = Path.u8string();
  return platform::Utf8ToText(std::string(Bytes.begin(), Bytes.end()));
}

// Replaces the first Old in Text by New; nothing when Old is empty or missing.
void ReplaceFirst(std::u16string& Text, const std::u16string& Old, const std::u16string& New) {
  if (Old.empty()) return;
  if (const std::size_t At = Text.find(Old); At != std::u16string::npos) Text.replace(At, Old.size(), New);
}

// The name in the corner brackets the messages put around a block name.
std::u16string Quoted(const std::u16string& Name) {
  std::u16string Text = u"「";
  Text += Name;
  Text += u"」";
  return Text;
}

}  // namespace

std::u16string ShortenedInMiddle(const std::u16string& Text, std::size_t Longest) {
  if (Text.size() <= Longest || Longest < 3) return Text;
  // Two thirds of the room for the start, which the user reads first.
  std::size_t Head = (Longest - 1) * 2 / 3;
  std::size_t Tail = Longest - 1 - Head;
  if (IsLowSurrogate(Text[Head])) --Head;
  std::size_t TailStart = Text.size() - Tail;
  if (IsLowSurrogate(Text[TailStart])) ++TailStart;
  return Text.substr(0, Head) + u"…" + Text.substr(TailStart);
}

std::u16string StatusLineText(const InsertionOutcome& Outcome) {
  std::u16string Shown = Outcome.Message;
  ReplaceFirst(Shown, Quoted(Outcome.BlockName), Quoted(ShortenedInMiddle(Outcome.BlockName, LongestShownName)));
  // A sheet's message may name one of its codes' blocks instead.
  if (Outcome.Left && Outcome.Left->Name != Outcome.BlockName)
    ReplaceFirst(Shown, Quoted(Outcome.Left->Name), Quoted(ShortenedInMiddle(Outcome.Left->Name, LongestShownName)));
  // A path rarely fits beside the sentence: the tooltip holds it.
  if (!Outcome.BlockFile.empty()) ReplaceFirst(Shown, u": " + PathText(Outcome.BlockFile), u"。");
  return Shown;
}

}  // namespace orvane
