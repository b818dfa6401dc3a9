#include "redefinition_question.h"

#include "platform/number_format.h"
#include "status_line.h"

namespace orvane {

namespace {

// What the block is, as a question says it after "これは" or after a listed name.
std::u16string WhatTheBlockIs(const cad::KeptCodeReading& Kept) {
  if (Kept.Code) return u"別のテキスト「" + QuotedKeptText(Kept.Code->Text) + u"」の QR コードです";
  if (Kept.Fault == cad::KeptCodeFault::NotOurs) return u"Orvane の QR コードではありません";
  return u"Orvane の QR コードですが、そのテキストを読み取れません";
}

const std::u16string RedefineOrKeep = u"\n\nブロックを再作成しますか？「いいえ」を選ぶと、図面は元のままです。";

}  // namespace

bool MayRedefineBlock(const std::u16string& Name, const std::vector<cad::XDataGroup>& FirstEntityXData,
                      const std::u16string& NewText, const std::function<int()>& References,
                      const YesNoQuestion& Ask) {
  const cad::KeptCodeReading Kept = cad::ReadKeptCode(FirstEntityXData);
  if (Kept.Code && Kept.Code->Text == NewText) return true;
  return Ask(RedefinitionQuestion(Name, Kept, References()));
}

std::u16string RedefinitionQuestion(const std::u16string& Name, const cad::KeptCodeReading& Kept, int References) {
  const std::u16string What = WhatTheBlockIs(Kept);
  // A space between the Japanese and a Latin word that follows it, as in every message.
  std::u16string Question = u"図面には既にブロック「" + Name + u"」があります。これは" +
                            (What.front() < 0x80 ? u" " : u"") + What + u"。\n\n";
  // The count is a selection over the spaces, which does not see into other blocks' definitions
  // (a sheet holds its codes there): the question says so rather than claim there are none.
  if (References > 0) {
    Question += u"このブロックの参照はモデル空間とレイアウトに " + platform::IntegerText(References) +
                u" 個あり、ほかのブロックの中の参照も含めて、すべて新しい QR コードに変わります。";
  } else {
    Question += u"このブロックの参照はモデル空間とレイアウトにはありません（ほかのブロックの中の参照は数えていません。"
                u"あれば新しい QR コードに変わります）。";
  }
  return Question + RedefineOrKeep;
}

std::u16string QuotedKeptText(const std::u16string& Text) {
  std::u16string OneLine;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') continue;
    OneLine += (C == u'\r' || C == u'\n' || C == u'\t') ? u' ' : C;
  }
  return ShortenedInMiddle(OneLine, LongestQuotedText);
}

bool MayRedefineSheetBlocks(const std::vector<cad::CodeBlock>& Blocks, const FirstEntityXDataReader& Read,
                            const std::function<int(const std::u16string& Name)>& References, const YesNoQuestion& Ask) {
  std::vector<ListedBlock> Listed;
  std::size_t Total = 0;
  for (const cad::CodeBlock& Block : Blocks) {
    const std::optional<std::vector<cad::XDataGroup>> XData = Read(Block.Name);
    if (!XData) continue;
    cad::KeptCodeReading Kept = cad::ReadKeptCode(*XData);
    if (Kept.Code && Kept.Code->Text == Block.Text) continue;
    if (++Total <= ListedBlocks) Listed.push_back({Block.Name, std::move(Kept), 0});
  }
  if (Total == 0) return true;
  // Counted only for the blocks named: each count is a selection over the whole drawing.
  for (ListedBlock& Block : Listed) Block.References = References(Block.Name);
  return Ask(SheetRedefinitionQuestion(Listed, Total));
}

std::u16string SheetRedefinitionQuestion(const std::vector<ListedBlock>& Listed, std::size_t Total) {
  std::u16string Question = u"図面には、表の QR コードと同じ名前のブロックが既に " +
                            platform::IntegerText(static_cast<long long>(Total)) + u" 個あります。\n";
  for (const ListedBlock& Block : Listed) {
    Question += u"\n・「" + ShortenedInMiddle(Block.Name, LongestQuotedText) + u"」：" + WhatTheBlockIs(Block.Kept);
    Question += Block.References > 0 ? u"（モデル空間とレイアウトに参照 " + platform::IntegerText(Block.References) + u" 個）"
                                     : u"（モデル空間とレイアウトに参照なし）";
  }
  if (Total > Listed.size())
    Question += u"\n…ほか " + platform::IntegerText(static_cast<long long>(Total - Listed.size())) + u" 個";
  Question += Total == 1 ? u"\n\nこのブロックの参照は、ほかのブロックの中のものも含めて、すべて表の新しい QR コードに変わります。"
                         : u"\n\nこれらのブロックの参照は、ほかのブロックの中のものも含めて、すべて表の新しい QR コードに変わります。";
  return Question + RedefineOrKeep;
}

}  // namespace orvane
