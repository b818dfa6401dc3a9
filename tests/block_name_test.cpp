#include "cad/block_name.h"

#include <gtest/gtest.h>

#include <vector>

#include "cad/sim/sim_drawing.h"
#include "platform/text_encoding.h"

namespace orvane::cad {
namespace {

TEST(BlockName, DerivedNameDropsWhatACadRefusesAndKeepsTheRest) {
  struct Case {
    std::u16string Text;
    std::u16string Name;
  };
  const Case Cases[] = {
      {u"https://example.com/?id=42", u"QR_httpsexamplecomid42_4BFEA425"},
      {u"a.b/c\r\nd?", u"QR_abcd_D5651FE8"},
      {u"tab\there\x01\x1F!", u"QR_tabhere!_80851856"},
      {u";\\/:*?<>|,.\"=`x", u"QR_x_C5875039"},
      {u"Door \"A\" 'B' ~#&%@", u"QR_Door A 'B' ~#&%@_2A0A7206"},
      {u"A\xD800" u"B\xDC00", u"QR_A_B__E8FA1AE2"},  // halves of a pair alone no code page can write
      // Nothing lost: the text as it is.
      {u"DOOR A 'B' ~#&%@", u"QR_DOOR A 'B' ~#&%@"},
      {u"", u"QR_"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(DeriveBlockName(C.Text), C.Name) << std::string(C.Name.begin(), C.Name.end());
    EXPECT_FALSE(CheckBlockName(DeriveBlockName(C.Text)));
    EXPECT_TRUE(sim::CadAcceptsBlockName(DeriveBlockName(C.Text)));
  }
}

TEST(BlockName, TheAnsiCodePageDecidesWhatStays) {
  // The block file is written in the ANSI code page: UTF-8 here and on Windows set to it,
  // Shift_JIS on a Japanese system, Windows-1252 on a Western one.
  struct Case {
    unsigned CodePage;
    std::u16string Derived;
    std::u32string NotInCodePage;
  };
  const std::u16string Text = u"図面 Café \U0001F600";
  const Case Cases[] = {
      {65001, u"QR_図面 Café \U0001F600_6ACDF319", U""},  // the case of "afé" is lost to the CADs
      {932, u"QR_図面 Caf_ __6ACDF319", U"é\U0001F600"},
      {1252, u"QR___ Café __6ACDF319", U"図面\U0001F600"},
  };
  for (const Case& C : Cases) {
    if (C.CodePage != platform::AnsiCodePage()) continue;
    EXPECT_EQ(DeriveBlockName(Text), C.Derived);
    EXPECT_FALSE(CheckBlockName(C.Derived));
    const std::optional<BlockNameFault> Fault = CheckBlockName(u"QR_" + Text);
    EXPECT_EQ(Fault ? Fault->NotInCodePage : std::u32string(), C.NotInCodePage);
    return;
  }
  GTEST_SKIP() << "no expectation for code page " << platform::AnsiCodePage();
}

// In a double-byte code page a character whose second byte is 0x5C would end the block file's
// string for a reader that takes the file byte by byte: a derived name leaves it out, and a typed
// name holding it is refused, naming it. Elsewhere such names are as good as any.
TEST(BlockName, NoCharacterEndsInABackslashByteInTheBlockFile) {
  const std::u16string Text = u"図表ソフト十";
  if (platform::AnsiCodePage() == 932) {
    EXPECT_EQ(DeriveBlockName(Text), WithTextHash(u"QR_図__フト_", Text, MaxBlockNameLength));
    const std::optional<BlockNameFault> Fault = CheckBlockName(u"QR_" + Text);
    ASSERT_TRUE(Fault);
    EXPECT_EQ(Fault->BackslashByte, U"表ソ十");
    EXPECT_TRUE(Fault->NotInCodePage.empty());
    EXPECT_NE(BlockNameMessage(*Fault).find(u"「表」「ソ」「十」"), std::u16string::npos);
    // What the derived name holds encodes without a backslash byte.
    const std::string Bytes = platform::TextToAnsi(DeriveBlockName(Text));
    EXPECT_EQ(Bytes.find('\\'), std::string::npos);
  } else if (platform::AnsiCodePage() == 65001) {
    EXPECT_EQ(DeriveBlockName(Text), u"QR_" + Text);
    EXPECT_FALSE(CheckBlockName(u"QR_" + Text));
  } else {
    GTEST_SKIP() << "no expectation for code page " << platform::AnsiCodePage();
  }
}

TEST(BlockName, DerivedNameIsCutTo255UnitsNeverInsideAPair) {
  // 255 units that lose nothing stay as they are; one more is cut and ends in the hash.
  EXPECT_EQ(DeriveBlockName(std::u16string(252, u'K')), u"QR_" + std::u16string(252, u'K'));
  EXPECT_EQ(DeriveBlockName(std::u16string(253, u'K')), u"QR_" + std::u16string(243, u'K') + u"_A1EE044E");
  EXPECT_EQ(DeriveBlockName(std::u16string(300, u'K')), u"QR_" + std::u16string(243, u'K') + u"_6C483695");
  // Dropped characters do not count towards the limit, but the hash takes the whole text.
  EXPECT_EQ(DeriveBlockName(std::u16string(300, u'=') + std::u16string(300, u'K')),
            u"QR_" + std::u16string(243, u'K') + u"_D3ABD5C5");
  // The cut before the hash falls inside the pair: the pair goes whole.
  const std::u16string Cut = DeriveBlockName(std::u16string(242, u'K') + u"\U0001F600" + std::u16string(20, u'K'));
  if (platform::AnsiCodePage() == 65001)
    EXPECT_EQ(Cut, u"QR_" + std::u16string(242, u'K') + u"_44CE8162");
  else  // the code page lacks the character: one "_" in its place
    EXPECT_EQ(Cut, u"QR_" + std::u16string(242, u'K') + u"__44CE8162");
}

TEST(BlockName, TextsThatLoseDifferentCharactersGetDifferentNames) {
  // Each pair derived one name before the hash: a second insertion then redefined the block of
  // the first text, turning every code already placed into the second.
  const std::u16string Pairs[][2] = {
      {u"https://example.com/dwg/42", u"https://example.com/dwg4/2"},
      {u"A.B", u"AB"},
      {std::u16string(300, u'x') + u"1", std::u16string(300, u'x') + u"2"},
      {u"図面A", u"設計B"},  // the same length of Japanese, "QR___A" and "QR___B" without Japanese
      {u"図面", u"設計"},
  };
  for (const auto& Pair : Pairs) {
    EXPECT_NE(DeriveBlockName(Pair[0]), DeriveBlockName(Pair[1])) << platform::TextToUtf8(Pair[0]);
    EXPECT_LE(DeriveBlockName(Pair[0]).size(), MaxBlockNameLength);
  }
  EXPECT_EQ(DeriveBlockName(u"https://example.com/dwg/42"), u"QR_httpsexamplecomdwg42_DD2A9201");
  EXPECT_EQ(DeriveBlockName(u"https://example.com/dwg4/2"), u"QR_httpsexamplecomdwg42_79ABE169");
  EXPECT_EQ(DeriveBlockName(u"AB"), u"QR_AB");
}

// The CADs compare block names without regard to case: texts that differ only in case must
// derive names that differ the same way, under both rules. A text of upper-case ASCII, digits or
// Japanese keeps its name as it is (Japanese where the code page holds it).
TEST(BlockName, TextsThatDifferOnlyInCaseGetNamesTheCadsTellApart) {
  struct Case {
    std::u16string Text;
    std::u16string BlockFileName, DxfName;
  };
  const Case Cases[] = {
      {u"HELLO", u"QR_HELLO", u"QR_HELLO"},
      {u"hello", u"QR_hello_C3457EF7", u"QR_hello_C3457EF7"},
      {u"Hello", u"QR_Hello_7F98A1D7", u"QR_Hello_7F98A1D7"},
      {u"DWG-42", u"QR_DWG-42", u"QR_DWG-42"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(DeriveBlockName(C.Text), C.BlockFileName) << platform::TextToUtf8(C.Text);
    EXPECT_EQ(DeriveDxfBlockName(C.Text), C.DxfName) << platform::TextToUtf8(C.Text);
  }
  // Each group's texts differ only in case; every letter with a case beyond ASCII gets the hash.
  const std::vector<std::vector<std::u16string>> Groups = {
      {u"hello", u"HELLO", u"Hello", u"hELLO"},
      {u"ａｂ", u"ＡＢ"},  // full-width Latin
      {u"é", u"É"},      // Latin-1
      {u"αβ", u"ΑΒ"},    // Greek
      {u"я", u"Я"},      // Cyrillic
      {u"ⅰ", u"Ⅰ"},      // Roman numerals
      {u"k", u"\u212A"},  // the Kelvin sign, whose lower case is k
      {u"\U00010428", u"\U00010400"},  // Deseret, beyond the basic plane
  };
  auto FoldAscii = [](std::u16string Name) {
    for (char16_t& C : Name)
      if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - 0x20);
    return Name;
  };
  for (const auto& Group : Groups)
    for (std::size_t I = 0; I < Group.size(); ++I)
      for (std::size_t J = I + 1; J < Group.size(); ++J)
        for (const BlockNameRule Rule : {BlockNameRule::BlockFile, BlockNameRule::Dxf}) {
          const std::u16string A = DeriveBlockName(Group[I], Rule), B = DeriveBlockName(Group[J], Rule);
          EXPECT_NE(FoldAscii(A), FoldAscii(B)) << platform::TextToUtf8(Group[I]) << " " << platform::TextToUtf8(Group[J]);
          EXPECT_FALSE(sim::CadNameLess{}(A, B) == sim::CadNameLess{}(B, A));
        }
  for (const std::u16string Text : {u"ａ", u"図面 ＤＷＧ", u"é", u"Ω", u"я", u"Ⅰ", u"\u212A", u"ǅ", u"\U00010400"})
    EXPECT_TRUE(CaseWouldBeLost(Text)) << platform::TextToUtf8(Text);
  for (const std::u16string Text : {u"HELLO 42-$_", u"図面 改訂", u"ｱｲｳ", u"０１２"})
    EXPECT_FALSE(CaseWouldBeLost(Text)) << platform::TextToUtf8(Text);
}

TEST(BlockName, TheHashIsFnv1aOverUtf16LittleEndianBytes) {
  // Computed apart from this code, from the published algorithm: the empty text gives the offset
  // basis; "a" is the bytes 61 00; a character past U+00FF feeds both its bytes; a pair its two
  // units.
  struct Case {
    std::u16string Text;
    std::uint32_t Hash;
  };
  const Case Cases[] = {
      {u"", 0x811C9DC5u},
      {u"a", 0x2B24D044u},
      {u"https://example.com/dwg/42", 0xDD2A9201u},
      {u"図面 DWG-42 改訂B", 0x3DA52F24u},
      {u"A\xD800" u"B\xDC00", 0xE8FA1AE2u},
  };
  for (const Case& C : Cases) EXPECT_EQ(BlockNameHash(C.Text), C.Hash) << platform::TextToUtf8(C.Text);
}

TEST(BlockName, CheckNamesEveryCharacterACadRefusesOnce) {
  struct Case {
    std::u16string Name;
    bool Empty, TooLong;
    std::u32string Refused, NotInCodePage;
  };
  const Case Cases[] = {
      {u"Door \"A\\B\"", false, false, U"\"\\", U""},
      {u"QR_httpsexamplecomid=42", false, false, U"=", U""},
      {u"a<b>c/d:e;f?g*h|i,j`k", false, false, U"<>/:;?*|,`", U""},
      {u"tab\tand\r\n", false, false, U"\t\r\n", U""},
      {u"x\xD800y\xDC00\xD800", false, false, U"", U"\xD800\xDC00"},  // two halves, never one pair
      {u"", true, false, U"", U""},
      {std::u16string(256, u'n'), false, true, U"", U""},
      {u"a=b\x7F" + std::u16string(300, u'='), false, true, U"=", U""},
  };
  for (const Case& C : Cases) {
    const std::optional<BlockNameFault> Fault = CheckBlockName(C.Name);
    ASSERT_TRUE(Fault);
    EXPECT_EQ(Fault->Empty, C.Empty);
    EXPECT_EQ(Fault->TooLong, C.TooLong);
    EXPECT_EQ(Fault->Refused, C.Refused);
    EXPECT_EQ(Fault->NotInCodePage, C.NotInCodePage);
  }
  for (const std::u16string Good : {u"Door A7", u"QR_v1.2 (final) #3 'x' ~!@$%^&()[]{}+-_", u"n"})
    EXPECT_FALSE(CheckBlockName(Good));
  EXPECT_FALSE(CheckBlockName(std::u16string(255, u'n')));
}

TEST(BlockName, MessagesNameTheCharacters) {
  const BlockNameFault Fault = *CheckBlockName(u"id=\"42\"\t\xD800");
  EXPECT_EQ(BlockNameMessage(Fault),
            u"ブロック名に次の文字は使えません: 「=」「\"」「U+0009」\n"
            u"（< > / \\ \" : ; ? * | , = ` と制御文字は CAD のブロック名に使えません）\n"
            u"ブロック名の次の文字はシステムの文字コード（ANSI）で表せないため使えません: 「U+D800」");
  EXPECT_EQ(BlockNameReason(Fault),
            "block name holds characters a CAD refuses: = \" U+0009; "
            "block name holds characters the ANSI code page cannot hold: U+D800");
  EXPECT_EQ(BlockNameMessage(*CheckBlockName(u"")), u"ブロック名が空です。ブロック名を入力してください。");
  EXPECT_EQ(BlockNameReason(*CheckBlockName(u"")), "block name is empty");
}

TEST(BlockName, DxfNamesAreReleaseTwelveNames) {
  const struct {
    const char16_t* Name;
    std::optional<std::u16string> Kept;
  } Cases[] = {
      {u"QR_DOOR_A7", u"QR_DOOR_A7"},   {u"QR_図面 DWG-42 改訂B", u"QR_DWG-42B"},
      {u"QR_a\"b=c`d$e", u"QR_abcd$e"}, {u"QR_0123456789012345678901234567890123", u"QR_0123456789012345678901234567"},
      {u"図面", std::nullopt},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(DxfBlockName(C.Name), C.Kept);
    EXPECT_EQ(IsDxfBlockName(C.Name), C.Kept == std::u16string(C.Name));
  }
}

TEST(BlockName, DerivedDxfNamesEndInTheTextsHashWhenTheyLoseAnything) {
  const struct {
    const char16_t* Text;
    std::u16string Name;
  } Cases[] = {
      {u"DOOR_A7", u"QR_DOOR_A7"},
      {u"0123456789012345678901234567", u"QR_0123456789012345678901234567"},  // 31: nothing lost
      {u"01234567890123456789012345678", u"QR_0123456789012345678_BAC634C5"},
      {u"図面 DWG-42 改訂B", u"QR_DWG-42B_3DA52F24"},
      {u"図面", u"QR__28178C97"},
      {u"https://example.com/dwg/42", u"QR_httpsexamplecomdwg4_DD2A9201"},
      {u"https://example.com/dwg4/2", u"QR_httpsexamplecomdwg4_79ABE169"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(DeriveDxfBlockName(C.Text), C.Name);
    EXPECT_TRUE(IsDxfBlockName(DeriveDxfBlockName(C.Text)));
  }
}

TEST(BlockName, EachFileTypeDerivesAndChecksByItsOwnRule) {
  const std::u16string Text = u"図面 DWG-42";
  EXPECT_EQ(DeriveBlockName(Text, BlockNameRule::BlockFile), DeriveBlockName(Text));
  EXPECT_EQ(DeriveBlockName(Text, BlockNameRule::Dxf), DeriveDxfBlockName(Text));

  // A space may stand in the block file's names but not in a DXF's; each rule gives its own reason.
  EXPECT_EQ(BlockNameRefusal(u"Door 7", BlockNameRule::BlockFile, "'Door 7'"), std::nullopt);
  EXPECT_EQ(BlockNameRefusal(u"Door 7", BlockNameRule::Dxf, "'Door 7'"),
            "block name cannot be a DXF block name: 'Door 7' (at most 31 of A-Z a-z 0-9 $ - _)");
  EXPECT_EQ(BlockNameRefusal(u"Door_7", BlockNameRule::Dxf, "'Door_7'"), std::nullopt);
  EXPECT_EQ(BlockNameRefusal(u"a=b", BlockNameRule::BlockFile, "'a=b'"),
            "block name holds characters a CAD refuses: =");
}

}  // namespace
}  // namespace orvane::cad
