#include "code_table.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>
#include <unordered_map>

#include "qrcode/symbol_encoding.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace orvane::cad {

namespace {

constexpr const char* LevelNames[] = {"L", "M", "Q", "H"};

std::string Utf8(const std::u16string& Text) { return unicode::TextToUtf8(Text); }

std::string Quoted(const std::u16string& Name) {
  std::string Text(1, '\'');
  Text.append(Utf8(Name)).push_back('\'');
  return Text;
}

// A name as the CADs compare block names: they take "QR_abc" and "QR_ABC" for one block.
std::u16string FoldedName(std::u16string Name) {
  for (char16_t& C : Name)
    if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - u'a' + u'A');
  return Name;
}

// Runs Work(I) for every I below Count on Threads threads, each taking every Threads-th index,
// so that no two threads share anything but their own slots of the caller's results. The
// first exception a thread met is raised again once all have ended.
template <typename Work>
void OnEveryCore(std::size_t Count, unsigned Threads, const Work& Do) {
  if (Threads == 0) Threads = std::max(1u, std::thread::hardware_concurrency());
  Threads = static_cast<unsigned>(std::min<std::size_t>(Threads, Count));
  if (Threads <= 1) {
    for (std::size_t I = 0; I < Count; ++I) Do(I);
    return;
  }
  std::vector<std::exception_ptr> Failures(Threads);
  {
    std::vector<std::jthread> Workers;
    Workers.reserve(Threads);
    for (unsigned T = 0; T < Threads; ++T)
      Workers.emplace_back([&, T] {
        try {
          for (std::size_t I = T; I < Count; I += Threads) Do(I);
        } catch (...) {
          Failures[T] = std::current_exception();
        }
      });
  }
  for (const std::exception_ptr& Failure : Failures)
    if (Failure) std::rethrow_exception(Failure);
}

EncodedSymbol EncodeAt(const std::u16string& Text, const CodeTableSettings& Settings, VersionChoice Choice) {
  EncodedSymbol Encoded = EncodeSymbol(Text, Settings.Level, Settings.Encoding, Choice);
  if (Encoded.Symbol && Settings.QuietZone != Encoded.Symbol->QuietZone())
    Encoded.Symbol->SetQuietZone(Settings.QuietZone);
  return Encoded;
}

struct Refusals {
  std::vector<RowRefusal> List;
  void Add(std::size_t Line, std::string Reason, std::string ReasonJapanese) {
    List.push_back({Line, std::move(Reason), std::move(ReasonJapanese)});
  }
};

void RefuseName(Refusals& Out, std::size_t Line, const std::u16string& Name, BlockNameRule Rule) {
  const std::string Shown = Quoted(Name);
  const std::optional<std::string> Refusal = BlockNameRefusal(Name, Rule, Shown);
  if (!Refusal) return;
  std::string Japanese;
  if (Rule == BlockNameRule::BlockFile) {
    Japanese = Utf8(BlockNameMessage(CheckBlockName(Name).value_or(BlockNameFault{})));
  } else {
    Japanese = "ブロック名 " + Shown + " は DXF の名前 (A-Z a-z 0-9 $ - _ の 31 文字以内) ではありません";
  }
  Out.Add(Line, *Refusal, Japanese);
}

}  // namespace

std::string DroppedCharacters(const std::u16string& Text, const std::u16string& Kept) {
  std::vector<std::u16string> Dropped;
  std::size_t At = 0;
  for (std::size_t I = 0, Length = 0; I < Text.size(); I += Length) {
    Length = unicode::CharacterLength(Text, I);
    const std::u16string Character = Text.substr(I, Length);
    if (Kept.compare(At, Character.size(), Character) == 0) {
      At += Character.size();
    } else if (std::find(Dropped.begin(), Dropped.end(), Character) == Dropped.end()) {
      Dropped.push_back(Character);
    }
  }
  std::string List;
  for (const std::u16string& Character : Dropped) {
    if (!List.empty()) List += " ";
    if (Character.size() == 1 && (Character[0] < 0x20 || Character[0] == 0x7F)) {
      char Code[8];
      std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(Character[0]));
      List += Code;
    } else {
      List.append("'").append(Utf8(Character)).append("'");
    }
  }
  return List;
}

CodeTable MakeCodeTable(const platform::TextTable& Rows, const CodeTableSettings& Settings) {
  CodeTable Table;
  Refusals Refused;
  // Which block each folded name gives, so that a name is one block for one text.
  std::unordered_map<std::u16string, std::size_t> BlockOfName;
  std::vector<std::size_t> FirstLineOfBlock;
  for (const platform::TextRow& Row : Rows.Rows) {
    if (Row.Text.empty()) {
      Refused.Add(Row.Line, "the text is empty", "テキストが空です");
      continue;
    }
    std::u16string Name;
    if (Row.Name && !Row.Name->empty()) {
      Name = *Row.Name;
      RefuseName(Refused, Row.Line, Name, Settings.Rule);
    } else {
      Name = DeriveBlockName(Row.Text, Settings.Rule);
    }
    const auto [Found, New] = BlockOfName.try_emplace(FoldedName(Name), Table.Blocks.size());
    if (New) {
      Table.Blocks.push_back({Name, Row.Text, nullptr});
      FirstLineOfBlock.push_back(Row.Line);
    } else if (Table.Blocks[Found->second].Text != Row.Text) {
      const std::string First = std::to_string(FirstLineOfBlock[Found->second]);
      const std::string Shown = Quoted(Name);
      Refused.Add(Row.Line, "the block name " + Shown + " is line " + First + "'s, for another text",
                  "ブロック名 " + Shown + " は " + First + " 行目の別のテキストと同じです");
      continue;
    }
    Table.Placements.push_back({Row.Line, Found->second, Row.Label});
  }

  std::vector<EncodedSymbol> Encoded(Table.Blocks.size());
  const VersionChoice AtLeast = VersionChoice::AtLeast(Settings.Version);
  OnEveryCore(Table.Blocks.size(), Settings.Threads,
              [&](std::size_t I) { Encoded[I] = EncodeAt(Table.Blocks[I].Text, Settings, AtLeast); });

  const std::string Level = LevelNames[Settings.Level & 3];
  const std::string Encoding = std::to_string(Settings.Encoding);
  int Largest = 0;
  for (std::size_t I = 0; I < Encoded.size(); ++I) {
    const std::size_t Line = FirstLineOfBlock[I];
    if (!Encoded[I].Symbol) {
      const SymbolOverflow& Over = Encoded[I].Overflow;
      const std::string Unit = Over.InBytes ? " bytes" : " characters";
      const std::string UnitJapanese = Over.InBytes ? " バイト" : " 文字";
      Refused.Add(Line,
                  "the text does not fit version 40 at level " + Level + ": it takes " + std::to_string(Over.Needed) +
                      Unit + ", the symbol holds " + std::to_string(Over.Capacity),
                  "テキストがレベル " + Level + " のバージョン 40 に収まりません (" + std::to_string(Over.Needed) +
                      UnitJapanese + "、最大 " + std::to_string(Over.Capacity) + UnitJapanese + ")");
      continue;
    }
    // A symbol without some of the text would pass for the whole text.
    if (Encoded[I].Symbol->FilteredData() != Table.Blocks[I].Text) {
      const std::string Dropped = DroppedCharacters(Table.Blocks[I].Text, Encoded[I].Symbol->FilteredData());
      Refused.Add(Line, "the encoding (--encoding " + Encoding + ") cannot hold " + Dropped,
                  "エンコーディング (--encoding " + Encoding + ") では " + Dropped + " を表せません");
      continue;
    }
    Largest = std::max(Largest, Encoded[I].Symbol->Version());
  }
  // A line whose text is refused refuses every row placing its block.
  std::vector<bool> Bad(Table.Blocks.size());
  for (std::size_t I = 0; I < Encoded.size(); ++I)
    Bad[I] = !Encoded[I].Symbol || Encoded[I].Symbol->FilteredData() != Table.Blocks[I].Text;
  for (const CodePlacement& Placement : Table.Placements)
    if (Bad[Placement.Block] && Placement.Line != FirstLineOfBlock[Placement.Block])
      Refused.Add(Placement.Line,
                  "the text is line " + std::to_string(FirstLineOfBlock[Placement.Block]) + "'s, refused",
                  "テキストは " + std::to_string(FirstLineOfBlock[Placement.Block]) + " 行目と同じで、使えません");

  if (!Refused.List.empty()) {
    std::stable_sort(Refused.List.begin(), Refused.List.end(),
                     [](const RowRefusal& A, const RowRefusal& B) { return A.Line < B.Line; });
    return {{}, {}, std::move(Refused.List)};
  }

  if (Settings.SameVersion)
    OnEveryCore(Encoded.size(), Settings.Threads, [&](std::size_t I) {
      if (Encoded[I].Symbol->Version() < Largest)
        Encoded[I] = EncodeAt(Table.Blocks[I].Text, Settings, VersionChoice::Exactly(Largest));
    });
  for (std::size_t I = 0; I < Encoded.size(); ++I) Table.Blocks[I].Symbol = std::move(Encoded[I].Symbol);
  return Table;
}

std::string RefusalLines(const std::vector<RowRefusal>& Refusals) {
  std::string Lines;
  for (const RowRefusal& R : Refusals) Lines += "line " + std::to_string(R.Line) + ": " + R.Reason + "\n";
  return Lines;
}

std::string RefusalLinesJapanese(const std::vector<RowRefusal>& Refusals) {
  std::string Lines;
  for (const RowRefusal& R : Refusals) Lines += std::to_string(R.Line) + " 行目: " + R.ReasonJapanese + "\n";
  return Lines;
}

}  // namespace orvane::cad
