#include "kept_code.h"

#include "qrcode/qr_standard.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace orvane::cad {

namespace {

constexpr std::string_view LevelNames[] = {"L", "M", "Q", "H"};
constexpr std::string_view GeometryNames[] = {"modules", "merged", "hatch"};
constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsStringCode(int Code) { return Code == 1000 || Code == 1001 || Code == 1002 || Code == 1003; }
bool IsIntegerCode(int Code) { return Code == 1070 || Code == 1071; }
bool IsRealCode(int Code) { return Code >= 1040 && Code <= 1042; }

std::string Real(double Value) {
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  std::string Text(Buffer, Result.ptr);
  if (Text.find_first_of(".en") == std::string::npos) Text += ".0";
  return Text;
}

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The text's UTF-8 bytes; a lone surrogate as the three bytes its code would have, so that
// every UTF-16 text has bytes and comes back exactly.
std::string Utf8Bytes(std::u16string_view Text) {
  std::string Bytes;
  Bytes.reserve(Text.size() * 3);
  for (std::size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    if (unicode::PairStartsAt(Text, I)) {
      C = unicode::CodePointOfPair(Text[I], Text[I + 1]);
      ++I;
    }
    if (C < 0x80) {
      Bytes += static_cast<char>(C);
    } else if (C < 0x800) {
      Bytes += static_cast<char>(0xC0 | (C >> 6));
      Bytes += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
      Bytes += static_cast<char>(0xE0 | (C >> 12));
      Bytes += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Bytes += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      Bytes += static_cast<char>(0xF0 | (C >> 18));
      Bytes += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
      Bytes += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Bytes += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Bytes;
}

// The text of UTF-8 bytes as Utf8Bytes writes them; U+FFFD for a byte that starts no sequence.
std::u16string Utf8Text(std::string_view Bytes) {
  std::u16string Text;
  Text.reserve(Bytes.size());
  for (std::size_t I = 0; I < Bytes.size();) {
    const auto B = static_cast<unsigned char>(Bytes[I]);
    const int Length = B < 0x80 ? 1 : (B & 0xE0) == 0xC0 ? 2 : (B & 0xF0) == 0xE0 ? 3 : (B & 0xF8) == 0xF0 ? 4 : 0;
    char32_t C = Length == 1 ? B : Length == 2 ? (B & 0x1F) : Length == 3 ? (B & 0x0F) : (B & 0x07);
    bool Valid = Length > 0 && I + Length <= Bytes.size();
    for (int K = 1; Valid && K < Length; ++K) {
      const auto Next = static_cast<unsigned char>(Bytes[I + K]);
      Valid = (Next & 0xC0) == 0x80;
      C = (C << 6) | (Next & 0x3F);
    }
    if (!Valid || C > 0x10FFFF) {
      Text += u'\uFFFD';
      ++I;
      continue;
    }
    I += Length;
    unicode::AppendCodePoint(Text, C);
  }
  return Text;
}

// The string parts of a kept form: at most XDataStringBytes each, cut only where IsUnitStart says a
// unit of the form starts (an escape or a hex byte pair stays whole).
template <typename UnitStart>
std::vector<std::string> Parts(const std::string& Form, UnitStart IsUnitStart) {
  std::vector<std::string> Result;
  std::size_t Start = 0;
  while (Start < Form.size()) {
    std::size_t End = std::min(Form.size(), Start + XDataStringBytes);
    while (End < Form.size() && !IsUnitStart(End)) --End;
    Result.push_back(Form.substr(Start, End - Start));
    Start = End;
  }
  return Result;
}

std::vector<XDataGroup> GroupsWithText(const KeptCode& Code, std::string_view TextLabel,
                                       const std::vector<std::string>& TextParts) {
  std::vector<XDataGroup> G;
  auto Label = [&](std::string_view Name, int ValueCode, std::string Value) {
    G.push_back({1000, std::string(Name)});
    G.push_back({ValueCode, std::move(Value)});
  };
  G.push_back({1001, KeptCodeApplication});
  Label("FORMAT", 1070, std::to_string(KeptCodeFormat));
  Label("VERSION", 1070, std::to_string(Code.Version));
  Label("LEVEL", 1000, std::string(LevelNames[Code.Level & 3]));
  Label("ENCODING", 1070, std::to_string(Code.Encoding));
  Label("QUIETZONE", 1070, std::to_string(Code.QuietZone));
  Label("GEOMETRY", 1000, std::string(GeometryNames[static_cast<int>(Code.Geometry)]));
  Label("MODULE", 1040, Real(Code.ModuleSize));
  Label("BACKGROUND", 1070, Code.Background ? "1" : "0");
  if (!Code.Token.empty()) {
    std::string Token = EscapeKeptText(Code.Token);
    if (Token.size() > XDataStringBytes) throw std::invalid_argument("the kept token is longer than one xdata string");
    Label("TOKEN", 1000, std::move(Token));
  }
  G.push_back({1000, std::string(TextLabel)});
  G.push_back({1002, "{"});
  for (const std::string& Part : TextParts) G.push_back({1000, Part});
  G.push_back({1002, "}"});
  return G;
}

}  // namespace

std::string EscapeKeptText(std::u16string_view Text) {
  std::string Escaped;
  Escaped.reserve(Text.size());
  for (char16_t C : Text) {
    if (C >= 0x20 && C < 0x7F && C != u'\\') {
      Escaped += static_cast<char>(C);
    } else {
      Escaped += "\\U+";
      for (int Shift = 12; Shift >= 0; Shift -= 4) Escaped += HexDigits[(C >> Shift) & 0xF];
    }
  }
  return Escaped;
}

std::u16string UnescapeKeptText(std::string_view Escaped) {
  // Escapes are ASCII, so they are found in the bytes before the rest is read as UTF-8.
  std::u16string Text;
  Text.reserve(Escaped.size());
  std::size_t Plain = 0;
  for (std::size_t I = 0; I < Escaped.size(); ++I) {
    if (Escaped[I] != '\\' || I + 7 > Escaped.size() || (Escaped[I + 1] != 'U' && Escaped[I + 1] != 'u') ||
        Escaped[I + 2] != '+')
      continue;
    int Value = 0;
    bool Hex = true;
    for (int K = 3; K < 7 && Hex; ++K) {
      const int Digit = HexValue(Escaped[I + K]);
      Hex = Digit >= 0;
      Value = Value * 16 + Digit;
    }
    if (!Hex) continue;
    Text += Utf8Text(Escaped.substr(Plain, I - Plain));
    Text += static_cast<char16_t>(Value);
    I += 6;
    Plain = I + 1;
  }
  Text += Utf8Text(Escaped.substr(Plain));
  return Text;
}

std::vector<XDataGroup> XDataGroups(const KeptCode& Code) {
  const std::string Escaped = EscapeKeptText(Code.Text);
  std::vector<XDataGroup> Groups = GroupsWithText(Code, "TEXT", Parts(Escaped, [&](std::size_t At) {
                                                    // Inside an escape when a backslash stands within the six bytes
                                                    // before.
                                                    for (std::size_t Back = 1; Back <= 6 && Back <= At; ++Back)
                                                      if (Escaped[At - Back] == '\\') return false;
                                                    return true;
                                                  }));
  if (XDataSize(Groups) <= XDataBudget) return Groups;
  std::string Hex;
  const std::string Bytes = Utf8Bytes(Code.Text);
  Hex.reserve(Bytes.size() * 2);
  for (unsigned char B : Bytes) {
    Hex += HexDigits[B >> 4];
    Hex += HexDigits[B & 0xF];
  }
  Groups = GroupsWithText(Code, "TEXTHEX", Parts(Hex, [](std::size_t At) { return At % 2 == 0; }));
  if (XDataSize(Groups) > XDataBudget) throw std::length_error("the kept text does not fit one object's xdata");
  return Groups;
}

std::string XDataLispList(const std::vector<XDataGroup>& Groups) {
  std::string List = "'(-3 (";
  for (const XDataGroup& G : Groups) {
    auto Quoted = [](const std::string& Value) {
      std::string Q = "\"";
      for (char C : Value) {
        if (C == '"' || C == '\\') Q += '\\';
        Q += C;
      }
      return Q + "\"";
    };
    if (G.Code == 1001) {
      List += Quoted(G.Value);
    } else {
      List += " (" + std::to_string(G.Code) + " . " + (IsStringCode(G.Code) ? Quoted(G.Value) : G.Value) + ")";
    }
  }
  return List + "))";
}

KeptCode KeptCodeOf(const TQRCodeGenerator& Symbol, const BlockStyle& Style) {
  KeptCode Code;
  Code.Text = Symbol.FilteredData();
  Code.Version = Symbol.Version();
  Code.Level = Symbol.ErrorCorrectionOrdinal();
  Code.Encoding = Symbol.Encoding();
  Code.QuietZone = Symbol.QuietZone();
  Code.Geometry = Style.Geometry;
  Code.Background = Style.Background;
  return Code;
}

std::size_t XDataSize(const std::vector<XDataGroup>& Groups) {
  std::size_t Size = 0;
  for (const XDataGroup& G : Groups) {
    Size += 4;
    if (IsIntegerCode(G.Code))
      Size += G.Code == 1070 ? 2 : 4;
    else if (IsRealCode(G.Code))
      Size += 8;
    else
      Size += G.Value.size();
  }
  return Size;
}

namespace {

std::string Trimmed(std::string_view Value) {
  const std::size_t Start = Value.find_first_not_of(" \t");
  if (Start == std::string_view::npos) return {};
  const std::size_t End = Value.find_last_not_of(" \t");
  return std::string(Value.substr(Start, End - Start + 1));
}

bool SameLabel(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    const char X = A[I] >= 'a' && A[I] <= 'z' ? static_cast<char>(A[I] - 32) : A[I];
    if (X != B[I]) return false;
  }
  return true;
}

std::optional<long> Integer(const XDataGroup& G) {
  if (!IsIntegerCode(G.Code)) return std::nullopt;
  const std::string Text = Trimmed(G.Value);
  long Value = 0;
  const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Result.ec != std::errc() || Result.ptr != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

std::optional<double> RealValue(const XDataGroup& G) {
  if (!IsRealCode(G.Code)) return std::nullopt;
  const std::string Text = Trimmed(G.Value);
  double Value = 0;
  const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Result.ec != std::errc() || Result.ptr != Text.data() + Text.size() || !std::isfinite(Value)) return std::nullopt;
  return Value;
}

KeptCodeReading Refused(KeptCodeFault Fault, std::string Reason) { return {std::nullopt, Fault, std::move(Reason)}; }

std::optional<std::u16string> HexText(const std::string& Hex) {
  if (Hex.size() % 2 != 0) return std::nullopt;
  std::string Bytes;
  Bytes.reserve(Hex.size() / 2);
  for (std::size_t I = 0; I < Hex.size(); I += 2) {
    const int High = HexValue(Hex[I]), Low = HexValue(Hex[I + 1]);
    if (High < 0 || Low < 0) return std::nullopt;
    Bytes += static_cast<char>(High * 16 + Low);
  }
  return Utf8Text(Bytes);
}

}  // namespace

KeptCodeReading ReadKeptCode(const std::vector<XDataGroup>& Groups) {
  // Our groups run from (1001 . "ORVANE") to the next 1001 or the end.
  std::size_t Begin = 0, End = Groups.size();
  bool Found = false;
  for (std::size_t I = 0; I < Groups.size(); ++I) {
    if (Groups[I].Code != 1001) continue;
    if (Found) {
      End = I;
      break;
    }
    Found = SameLabel(Trimmed(Groups[I].Value), KeptCodeApplication);
    Begin = I + 1;
  }
  if (!Found) return Refused(KeptCodeFault::NotOurs, "no ORVANE xdata");

  KeptCode Code;
  bool HaveFormat = false, HaveVersion = false, HaveLevel = false, HaveEncoding = false, HaveGeometry = false,
       HaveText = false;
  for (std::size_t I = Begin; I < End;) {
    const XDataGroup& LabelGroup = Groups[I];
    if (LabelGroup.Code != 1000) return Refused(KeptCodeFault::Malformed, "a value where a label belongs");
    const std::string Label = Trimmed(LabelGroup.Value);
    if (I + 1 >= End) return Refused(KeptCodeFault::Malformed, "label " + Label + " without a value");
    const XDataGroup& V = Groups[I + 1];
    I += 2;
    if (!HaveFormat && !SameLabel(Label, "FORMAT")) return Refused(KeptCodeFault::Malformed, "FORMAT is not first");
    auto Bad = [&] { return Refused(KeptCodeFault::Malformed, "the value of " + Label + " is not valid"); };
    if (SameLabel(Label, "TEXT") || SameLabel(Label, "TEXTHEX")) {
      if (V.Code != 1002 || Trimmed(V.Value) != "{") return Bad();
      std::string Form;
      for (;; ++I) {
        if (I >= End) return Refused(KeptCodeFault::Malformed, "the text's list is not closed");
        if (Groups[I].Code == 1002 && Trimmed(Groups[I].Value) == "}") break;
        if (Groups[I].Code != 1000) return Bad();
        Form += Groups[I].Value;
      }
      ++I;
      if (SameLabel(Label, "TEXT")) {
        Code.Text = UnescapeKeptText(Form);
      } else {
        std::optional<std::u16string> Text = HexText(Form);
        if (!Text) return Bad();
        Code.Text = std::move(*Text);
      }
      HaveText = true;
    } else if (SameLabel(Label, "FORMAT")) {
      const std::optional<long> Format = Integer(V);
      if (!Format || *Format < 1) return Bad();
      if (*Format > KeptCodeFormat)
        return Refused(KeptCodeFault::NewerFormat,
                       "format " + std::to_string(*Format) + " is newer than this program reads");
      HaveFormat = true;
    } else if (SameLabel(Label, "VERSION")) {
      const std::optional<long> Version = Integer(V);
      if (!Version || *Version < MinVersion || *Version > MaxVersion) return Bad();
      Code.Version = static_cast<int>(*Version);
      HaveVersion = true;
    } else if (SameLabel(Label, "LEVEL")) {
      const std::string Level = V.Code == 1000 ? Trimmed(V.Value) : std::string();
      int Found = -1;
      for (int K = 0; K < 4; ++K)
        if (SameLabel(Level, LevelNames[K])) Found = K;
      if (Found < 0) return Bad();
      Code.Level = static_cast<TErrorCorrectionOrdinal>(Found);
      HaveLevel = true;
    } else if (SameLabel(Label, "ENCODING")) {
      const std::optional<long> Encoding = Integer(V);
      if (!Encoding || *Encoding < 0 || *Encoding > 32767) return Bad();
      Code.Encoding = static_cast<int>(*Encoding);
      HaveEncoding = true;
    } else if (SameLabel(Label, "QUIETZONE")) {
      const std::optional<long> Zone = Integer(V);
      if (!Zone || *Zone < 0 || *Zone > 100) return Bad();
      Code.QuietZone = static_cast<int>(*Zone);
    } else if (SameLabel(Label, "GEOMETRY")) {
      const std::optional<BlockGeometry> Geometry =
          V.Code == 1000 ? ParseBlockGeometry(std::u16string(V.Value.begin(), V.Value.end())) : std::nullopt;
      if (!Geometry) return Bad();
      Code.Geometry = *Geometry;
      HaveGeometry = true;
    } else if (SameLabel(Label, "MODULE")) {
      const std::optional<double> Size = RealValue(V);
      if (!Size || !(*Size > 0)) return Bad();
      Code.ModuleSize = *Size;
    } else if (SameLabel(Label, "BACKGROUND")) {
      const std::optional<long> Background = Integer(V);
      if (!Background || (*Background != 0 && *Background != 1)) return Bad();
      Code.Background = *Background == 1;
    } else if (SameLabel(Label, "TOKEN")) {
      if (V.Code != 1000) return Bad();
      Code.Token = UnescapeKeptText(V.Value);
    } else if (V.Code == 1002 && Trimmed(V.Value) == "{") {
      // A field of a later program with a list: skipped to its matching close.
      for (int Depth = 1; Depth > 0; ++I) {
        if (I >= End) return Refused(KeptCodeFault::Malformed, "the list of " + Label + " is not closed");
        if (Groups[I].Code == 1002)
          Depth += Trimmed(Groups[I].Value) == "{" ? 1 : Trimmed(Groups[I].Value) == "}" ? -1 : 0;
      }
    }
  }
  if (!HaveFormat) return Refused(KeptCodeFault::Malformed, "no FORMAT");
  if (!HaveVersion || !HaveLevel || !HaveEncoding || !HaveGeometry)
    return Refused(KeptCodeFault::Malformed, "VERSION, LEVEL, ENCODING or GEOMETRY is missing");
  if (!HaveText) return Refused(KeptCodeFault::Malformed, "no TEXT");
  return {std::move(Code), KeptCodeFault::NotOurs, {}};
}

}  // namespace orvane::cad
