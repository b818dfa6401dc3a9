/*
 * Converts between the bytes of a text file and UTF-16 text, and brings line breaks to CR LF.
 * DecodeText finds the mark, cuts it off and hands the rest to DecodeAs, which picks the decoder;
 * EncodeText goes the other way through EncodeAs. The ANSI functions exist twice, over the Windows
 * conversion calls or as plain UTF-8, and the code after them is the same for both.
 */
#include "text_encoding.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvane::platform {

namespace {

constexpr char16_t Replacement = 0xFFFD;

using unicode::HasLoneSurrogate;

// Joins bytes in pairs: 42 30 is 0x3042 in little-endian order and 0x4230 in big-endian.
// Surrogates are not checked, so a lone one passes with Lossy false; only an odd last byte sets
// it.
std::u16string DecodeUtf16(std::string_view Bytes, bool BigEndian, bool& Lossy) {
  std::u16string Text;
  Text.reserve(Bytes.size() / 2 + 1);
  for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2) {
    // Goes through unsigned char, since a negative char would spread its sign over the high byte
    // in the OR.
    const auto First = static_cast<unsigned char>(Bytes[I]);
    const auto Second = static_cast<unsigned char>(Bytes[I + 1]);
    Text.push_back(static_cast<char16_t>(BigEndian ? (First << 8) | Second : (Second << 8) | First));
  }
  Lossy = Bytes.size() % 2 != 0;
  if (Lossy) Text.push_back(Replacement);
  return Text;
}

void AppendUtf16(std::string& Bytes, std::u16string_view Text, bool BigEndian) {
  for (char16_t Unit : Text) {
    const char High = static_cast<char>(Unit >> 8);
    const char Low = static_cast<char>(Unit & 0xFF);
    Bytes.push_back(BigEndian ? High : Low);
    Bytes.push_back(BigEndian ? Low : High);
  }
}

}  // namespace

#ifdef _WIN32

unsigned AnsiCodePage() { return GetACP(); }

std::u16string AnsiToText(std::string_view Bytes, bool* Lossy) {
  if (Lossy != nullptr) *Lossy = false;
  // The Windows conversion fails on a length of 0, so empty input has to leave before it.
  if (Bytes.empty()) return {};
  // Bytes the code page does not define make the strict conversion fail.
  if (Lossy != nullptr)
    *Lossy = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, Bytes.data(), static_cast<int>(Bytes.size()), nullptr,
                                 0) == 0;
  // This call only measures; the next one fills a string of that length.
  const int Length = MultiByteToWideChar(CP_ACP, 0, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
  std::u16string Text(Length, u'\0');
  MultiByteToWideChar(CP_ACP, 0, Bytes.data(), static_cast<int>(Bytes.size()),
                      reinterpret_cast<wchar_t*>(Text.data()), Length);
  return Text;
}

std::string TextToAnsi(std::u16string_view Text) {
  if (Text.empty()) return {};
  const auto* Wide = reinterpret_cast<const wchar_t*>(Text.data());
  const int Length = WideCharToMultiByte(CP_ACP, 0, Wide, static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  std::string Bytes(Length, '\0');
  WideCharToMultiByte(CP_ACP, 0, Wide, static_cast<int>(Text.size()), Bytes.data(), Length, nullptr, nullptr);
  return Bytes;
}

static bool AnsiHoldsExactly(std::u16string_view Text) {
  if (Text.empty()) return true;
  // For UTF-8 the call below fails when it is given a place for DefaultUsed, so lone surrogates
  // are looked for instead.
  if (GetACP() == CP_UTF8) return !HasLoneSurrogate(Text);
  BOOL DefaultUsed = FALSE;
  const auto* Wide = reinterpret_cast<const wchar_t*>(Text.data());
  // Without this flag a similar character could stand in for a missing one while DefaultUsed stays
  // false.
  const int Length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Wide, static_cast<int>(Text.size()), nullptr,
                                         0, nullptr, &DefaultUsed);
  return Length > 0 && !DefaultUsed;
}

#else

unsigned AnsiCodePage() { return 65001; }
std::u16string AnsiToText(std::string_view Bytes, bool* Lossy) { return Utf8ToText(Bytes, Lossy); }
std::string TextToAnsi(std::u16string_view Text) { return TextToUtf8(Text); }
static bool AnsiHoldsExactly(std::u16string_view Text) { return !HasLoneSurrogate(Text); }

#endif

std::string_view ByteOrderMark(TextEncoding Encoding) {
  switch (Encoding) {
    case TextEncoding::Ansi: return {};
    case TextEncoding::Utf8: return "\xEF\xBB\xBF";
    case TextEncoding::Utf16LE: return "\xFF\xFE";
    case TextEncoding::Utf16BE: return "\xFE\xFF";
  }
  return {};
}

TextEncoding MarkedEncoding(std::string_view Bytes) {
  // Ansi is left out because its empty mark would match everything. substr stops at the end, so
  // input shorter than a mark just compares unequal.
  for (const TextEncoding Encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE})
    if (Bytes.substr(0, ByteOrderMark(Encoding).size()) == ByteOrderMark(Encoding)) return Encoding;
  return TextEncoding::Ansi;
}

std::u16string DecodeAs(std::string_view Bytes, TextEncoding Encoding, bool* Lossy) {
  bool Replaced = false;
  std::u16string Text;
  switch (Encoding) {
    case TextEncoding::Ansi: Text = AnsiToText(Bytes, &Replaced); break;
    case TextEncoding::Utf8: Text = Utf8ToText(Bytes, &Replaced); break;
    case TextEncoding::Utf16LE: Text = DecodeUtf16(Bytes, false, Replaced); break;
    case TextEncoding::Utf16BE: Text = DecodeUtf16(Bytes, true, Replaced); break;
  }
  if (Lossy != nullptr) *Lossy = Replaced;
  return Text;
}

DecodedText DecodeText(std::string_view Bytes) {
  DecodedText Decoded;
  Decoded.Encoding = MarkedEncoding(Bytes);
  // The mark's length is 0 for Ansi, so unmarked bytes are decoded whole. The encoding must be set
  // first, as both arguments depend on it.
  Decoded.Text = DecodeAs(Bytes.substr(ByteOrderMark(Decoded.Encoding).size()), Decoded.Encoding, &Decoded.Lossy);
  return Decoded;
}

std::string EncodeAs(std::u16string_view Text, TextEncoding Encoding) {
  std::string Bytes;
  switch (Encoding) {
    case TextEncoding::Ansi: return TextToAnsi(Text);
    case TextEncoding::Utf8: return TextToUtf8(Text);
    case TextEncoding::Utf16LE: AppendUtf16(Bytes, Text, false); break;
    case TextEncoding::Utf16BE: AppendUtf16(Bytes, Text, true); break;
  }
  return Bytes;
}

std::string EncodeText(std::u16string_view Text, TextEncoding Encoding) {
  std::string Bytes(ByteOrderMark(Encoding));
  Bytes += EncodeAs(Text, Encoding);
  return Bytes;
}

bool CanEncodeExactly(std::u16string_view Text, TextEncoding Encoding) {
  switch (Encoding) {
    case TextEncoding::Ansi: return AnsiHoldsExactly(Text);
    case TextEncoding::Utf8: return !HasLoneSurrogate(Text);
    case TextEncoding::Utf16LE:
    // AppendUtf16 writes each unit as it is, even a lone surrogate.
    case TextEncoding::Utf16BE: return true;
  }
  return false;
}

std::u16string NormalizeLineBreaks(std::u16string_view Text) {
  std::u16string Result;
  Result.reserve(Text.size() + Text.size() / 16);
  // Whole runs between the breaks: a memo may hold tens of megabytes.
  std::size_t Run = 0;
  // Run is the start of the text not yet copied. For a, CR, b, CR, LF the break at 1 copies a and
  // sets Run to 2; the one at 3 copies b, skips its LF and sets Run to 5, so the last append adds
  // nothing.
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (C != u'\r' && C != u'\n') continue;
    Result.append(Text.substr(Run, I - Run)).append(u"\r\n");
    if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
    Run = I + 1;
  }
  Result.append(Text.substr(Run));
  return Result;
}

void NormalizeLineBreaksInPlace(std::u16string& Text) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == u'\n' || (Text[I] == u'\r' && (I + 1 == Text.size() || Text[I + 1] != u'\n'))) {
      Text = NormalizeLineBreaks(Text);
      return;
    }
    // Without this step the LF of the pair would count as a lone one on the next turn and force a
    // copy.
    if (Text[I] == u'\r') ++I;  // a CR LF stays
  }
}

}  // namespace orvane::platform
