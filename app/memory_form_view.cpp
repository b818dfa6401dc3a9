#include "memory_form_view.h"

#include <algorithm>
#include <stdexcept>

#include "window_rules.h"

namespace orvane {

namespace {

// A text's width in design pixels at a font of CellHeight: wide (East Asian) characters take a
// full em, the others about half of one, as in the fonts both frontends use.
int EstimatedTextWidth(const std::u16string& Text, int CellHeight) {
  const int Em = FontEmPixels(CellHeight, DesignDpi);
  int Width = 0;
  for (char16_t C : Text) {
    const bool Wide = (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0xA4CF) || (C >= 0xAC00 && C <= 0xD7A3) ||
                      (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60) ||
                      (C >= 0xFFE0 && C <= 0xFFE6);
    Width += Wide ? 2 * Em : Em + 1;
  }
  return (Width + 1) / 2;
}

}  // namespace

MemoryFormView::MemoryFormView()
    : FFocused(TabChain().front()), FClient{MainFormDesign().ClientWidth, MainFormDesign().ClientHeight} {
  for (const ControlDesign& Design : ControlTable()) {
    switch (Design.Kind) {
      case ControlKind::Memo: FMemoText = Design.Text; break;
      case ControlKind::ComboBox: FLists[Design.Id] = ListState{Design.Items, -1, Design.Text}; break;
      case ControlKind::Label:
      case ControlKind::Edit:
      case ControlKind::Button: FTexts[Design.Id] = Design.Text; break;
      case ControlKind::CheckBox: FChecked[Design.Id] = false; break;
      case ControlKind::Image:
      case ControlKind::ProgressBar: break;
    }
  }
}

MemoryFormView::ListState& MemoryFormView::List(Control Id) {
  const auto Found = FLists.find(Id);
  if (Found == FLists.end()) throw std::invalid_argument("not a list");
  return Found->second;
}

const MemoryFormView::ListState& MemoryFormView::List(Control Id) const {
  return const_cast<MemoryFormView*>(this)->List(Id);
}

void MemoryFormView::Raise(Control Sender, FormEvent Event) {
  ++FEvents[{Sender, Event}];
  if (FSink) FSink->OnEvent(Sender, Event);
}

int MemoryFormView::EventCount(Control Sender, FormEvent Event) const {
  const auto Found = FEvents.find({Sender, Event});
  return Found == FEvents.end() ? 0 : Found->second;
}

void MemoryFormView::SetMemoText(std::u16string Text) {
  if (Text == FMemoText) return;
  FMemoText = std::move(Text);
  Raise(Control::Text, FormEvent::TextChanged);
}

void MemoryFormView::ClearItems(Control Id) {
  ListState& L = List(Id);
  L.Items.clear();
  L.Selected = -1;
  L.Text.clear();
}

void MemoryFormView::AddItem(Control Id, const std::u16string& Item) { List(Id).Items.push_back(Item); }

int MemoryFormView::ItemCount(Control Id) const { return static_cast<int>(List(Id).Items.size()); }

int MemoryFormView::SelectedIndex(Control Id) const { return List(Id).Selected; }

void MemoryFormView::SetSelectedIndex(Control Id, int Index) {
  ListState& L = List(Id);
  if (Index < 0 || Index >= static_cast<int>(L.Items.size())) {
    L.Selected = -1;
    L.Text.clear();
    return;
  }
  L.Selected = Index;
  L.Text = L.Items[Index];
  L.SelectionStart = 0;  // the whole text, as a native list selects it
}

std::u16string MemoryFormView::ListText(Control Id) const { return List(Id).Text; }

std::u16string MemoryFormView::Text(Control Id) const {
  const auto Found = FTexts.find(Id);
  return Found == FTexts.end() ? std::u16string() : Found->second;
}

void MemoryFormView::SetText(Control Id, const std::u16string& Text) { FTexts[Id] = Text; }

std::u16string MemoryFormView::ToolTip(Control Id) const {
  const auto Found = FToolTips.find(Id);
  return Found == FToolTips.end() ? std::u16string() : Found->second;
}

bool MemoryFormView::IsChecked(Control Box) const {
  const auto Found = FChecked.find(Box);
  if (Found == FChecked.end()) throw std::invalid_argument("not a check box");
  return Found->second;
}

void MemoryFormView::SetChecked(Control Box, bool Checked) {
  const auto Found = FChecked.find(Box);
  if (Found == FChecked.end()) throw std::invalid_argument("not a check box");
  Found->second = Checked;
}

void MemoryFormView::ShowBitmap(const TBitmap& Bitmap) {
  FImage = Bitmap;
  FImageMessage.clear();
  ++FImagesShown;
}

void MemoryFormView::ClearImage() {
  FImage.reset();
  FImageMessage.clear();
  ++FImageClears;
}

void MemoryFormView::ShowImageMessage(const std::u16string& Message) {
  FImage.reset();
  FImageMessage = Message;
}

void MemoryFormView::SetFocus(Control Id) {
  const Control Left = FFocused;
  FFocused = Id;
  if (Left != Id && FLists.count(Left)) Raise(Left, FormEvent::FocusLost);
}

void MemoryFormView::TypeIntoMemo(const std::u16string& Text) {
  SetFocus(Control::Text);
  SetMemoText(Text);
}

ClientSize MemoryFormView::ResizeClient(int Width, int Height) {
  const ClientSize Minimum = MinimumClientSize(DesignDpi);
  FClient = {std::max(Width, Minimum.Width), std::max(Height, Minimum.Height)};
  return FClient;
}

ControlRect MemoryFormView::Place(Control Id) const {
  const ControlDesign& Design = DesignOf(Id);
  const ControlRect Place = PlaceControl(Design, FClient.Width, FClient.Height);
  if (Design.Kind != ControlKind::Label) return Place;
  return FitLabelToText(Design, Place, EstimatedTextWidth(Text(Id), Design.FontHeight));
}

bool MemoryFormView::ShowsWholeText(Control Label) const {
  const ControlDesign& Design = DesignOf(Label);
  const ControlRect Shown = Place(Label);
  // A wrapped line breaks before a character that would cross the edge: allow each line one
  // wide character of waste.
  const int Lines = Design.WordWrap ? std::max(1, Shown.Height / (Design.FontHeight + 2)) : 1;
  const int Waste = (Lines - 1) * FontEmPixels(Design.FontHeight, DesignDpi);
  return EstimatedTextWidth(Text(Label), Design.FontHeight) + Waste <= Lines * Shown.Width;
}

void MemoryFormView::PickItem(Control Id, int Index) {
  SetFocus(Id);
  SetSelectedIndex(Id, Index);
  Raise(Id, FormEvent::SelectionChanged);
}

void MemoryFormView::TypeIntoList(Control Id, const std::u16string& Text) {
  if (DesignOf(Id).PickOnly) throw std::invalid_argument("a list without a field takes no typing");
  SetFocus(Id);
  ListState& L = List(Id);
  // The field completes to an item; the completed part stays selected for the next key.
  L.Selected = CompletedItem(L.Items, Text);
  L.Text = L.Selected >= 0 ? L.Items[L.Selected] : Text;
  L.SelectionStart = Text.size();
  Raise(Id, FormEvent::TextChanged);
}

void MemoryFormView::TypeKeysIntoList(Control Id, const std::u16string& Keys) {
  for (char16_t Key : Keys) {
    const ListState& L = List(Id);
    TypeIntoList(Id, L.Text.substr(0, std::min(L.SelectionStart, L.Text.size())) + Key);
  }
}

void MemoryFormView::Press(Key Pressed) {
  switch (Pressed) {
    case Key::Tab:
    case Key::ShiftTab: SetFocus(NextInTabOrder(FFocused, Pressed == Key::ShiftTab)); break;
    case Key::Enter:
      if (DesignOf(FFocused).Kind == ControlKind::Button) Click(FFocused);
      break;
    case Key::Escape:
      // A cancel while one is watched for; otherwise the window's own Escape.
      if (FWatching)
        FCancelled = true;
      else
        Raise(Control::Window, FormEvent::Escape);
      break;
  }
}

void MemoryFormView::ProcessMessages() {
  ++FMessagesProcessed;
  if (FWatching && FEscapeAfter > 0 && ++FMessagesWatched == FEscapeAfter) Press(Key::Escape);
}

std::optional<OpenFileAnswer> MemoryFormView::AskOpenFile(const OpenFileRequest& Request) {
  FOpenFileRequests.push_back(Request);
  if (FOpenFile.empty()) return std::nullopt;
  return OpenFileAnswer{FOpenFile, FOpenFileKind < 0 ? Request.Kind : FOpenFileKind};
}

void MemoryFormView::AnswerOpenFile(std::filesystem::path File, int Kind) {
  FOpenFile = std::move(File);
  FOpenFileKind = Kind;
}

bool MemoryFormView::AskYesNo(const std::u16string& Question) {
  FQuestions.push_back(Question);
  if (FNextAnswers.empty()) return FYes;
  const bool Yes = FNextAnswers.front();
  FNextAnswers.pop_front();
  return Yes;
}

void MemoryFormView::BringToFront() {
  ++FBroughtToFront;
  SetFocus(Control::Text);
}

void MemoryFormView::WatchForCancel(bool Watch) {
  FWatching = Watch;
  FCancelled = false;
  FMessagesWatched = 0;
}

void MemoryFormView::TypeIntoEdit(Control Id, const std::u16string& Text) {
  SetFocus(Id);
  const int Limit = DesignOf(Id).MaxLength;
  const std::u16string Typed = Limit > 0 && static_cast<int>(Text.size()) > Limit ? Text.substr(0, Limit) : Text;
  if (Typed == FTexts[Id]) return;
  FTexts[Id] = Typed;
  Raise(Id, FormEvent::TextChanged);
}

void MemoryFormView::Click(Control Button) {
  if (!DesignOf(Button).Visible) return;  // a hidden button cannot be clicked
  SetFocus(Button);
  if (const auto Box = FChecked.find(Button); Box != FChecked.end()) Box->second = !Box->second;
  Raise(Button, FormEvent::Clicked);
}

}  // namespace orvane
