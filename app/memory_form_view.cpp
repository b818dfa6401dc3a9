#include "memory_form_view.h"

#include <stdexcept>

namespace orvane {

MemoryFormView::MemoryFormView() {
  for (const ControlDesign& Design : ControlTable()) {
    switch (Design.Kind) {
      case ControlKind::Memo: FMemoText = Design.Text; break;
      case ControlKind::ComboBox: FLists[Design.Id] = ListState{Design.Items, -1, Design.Text}; break;
      case ControlKind::Label:
      case ControlKind::Edit:
      case ControlKind::Button: FTexts[Design.Id] = Design.Text; break;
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

void MemoryFormView::SetMemoText(const std::u16string& Text) {
  if (Text == FMemoText) return;
  FMemoText = Text;
  Raise(Control::Memo1, FormEvent::TextChanged);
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
}

std::u16string MemoryFormView::ListText(Control Id) const { return List(Id).Text; }

std::u16string MemoryFormView::Text(Control Id) const {
  const auto Found = FTexts.find(Id);
  return Found == FTexts.end() ? std::u16string() : Found->second;
}

void MemoryFormView::SetText(Control Id, const std::u16string& Text) { FTexts[Id] = Text; }

void MemoryFormView::ShowBitmap(const TBitmap& Bitmap) {
  FImage = Bitmap;
  ++FImagesShown;
}

void MemoryFormView::ClearImage() {
  FImage.reset();
  ++FImageClears;
}

void MemoryFormView::TypeIntoMemo(const std::u16string& Text) { SetMemoText(Text); }

void MemoryFormView::PickItem(Control Id, int Index) {
  SetSelectedIndex(Id, Index);
  Raise(Id, FormEvent::SelectionChanged);
}

void MemoryFormView::TypeIntoList(Control Id, const std::u16string& Text) {
  ListState& L = List(Id);
  // The field completes to the first item that begins with the typed text, whatever its case.
  auto Fold = [](char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; };
  auto Begins = [&](const std::u16string& Item) {
    if (Item.size() < Text.size()) return false;
    for (std::size_t K = 0; K < Text.size(); ++K)
      if (Fold(Item[K]) != Fold(Text[K])) return false;
    return true;
  };
  L.Selected = -1;
  L.Text = Text;
  for (std::size_t I = 0; I < L.Items.size() && !Text.empty(); ++I)
    if (Begins(L.Items[I])) {
      L.Selected = static_cast<int>(I);
      L.Text = L.Items[I];
      break;
    }
  Raise(Id, FormEvent::SelectionChanged);
}

void MemoryFormView::TypeIntoEdit(Control Id, const std::u16string& Text) {
  const int Limit = DesignOf(Id).MaxLength;
  FTexts[Id] = Limit > 0 && static_cast<int>(Text.size()) > Limit ? Text.substr(0, Limit) : Text;
}

void MemoryFormView::Click(Control Button) {
  if (!DesignOf(Button).Visible) return;  // a hidden button cannot be clicked
  Raise(Button, FormEvent::Clicked);
}

}  // namespace orvane
