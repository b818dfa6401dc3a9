#pragma once
// Counts the events on their way from a window to the window logic.

#include <map>
#include <utility>

#include "app/form_view.h"

namespace orvane::testing {

class CountingSink : public FormEventSink {
public:
  explicit CountingSink(FormEventSink& Target) : FTarget(Target) {}
  void OnEvent(Control Sender, FormEvent Event) override {
    ++FCounts[{Sender, Event}];
    FTarget.OnEvent(Sender, Event);
  }
  int Count(Control Sender, FormEvent Event) const {
    const auto Found = FCounts.find({Sender, Event});
    return Found == FCounts.end() ? 0 : Found->second;
  }

private:
  FormEventSink& FTarget;
  std::map<std::pair<Control, FormEvent>, int> FCounts;
};

}  // namespace orvane::testing
