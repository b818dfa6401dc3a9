#include "block_file.h"

#include <charconv>

#include "platform/text_encoding.h"

namespace orvane::cad {

namespace {

std::u16string Widen(const std::string& Ascii) { return std::u16string(Ascii.begin(), Ascii.end()); }

// The name as the inside of an AutoLISP string.
std::u16string EscapeLispString(const std::u16string& Name) {
  std::u16string Escaped;
  for (char16_t C : Name) {
    if (C == u'"' || C == u'\\') Escaped.push_back(u'\\');
    Escaped.push_back(C);
  }
  return Escaped;
}

std::u16string Corner(const std::u16string& Open, double X, double Y, const char16_t* Close) {
  return Open + Widen(FormatCoordinate(X)) + u" " + Widen(FormatCoordinate(Y)) + u" " + Widen(FormatCoordinate(0)) +
         Close;
}

}  // namespace

SolidCorners BackgroundSolid(int Columns, int Rows) { return {0, 0, double(Columns), -double(Rows)}; }

SolidCorners ModuleSolid(int Row, int Column) {
  return {double(Column), -double(Row), double(Column + 1), -double(Row + 1)};
}

std::string FormatCoordinate(double Value) {
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value + 0.0, std::chars_format::fixed, 1);
  std::string Text(Buffer, Result.ptr);
  if (Text == "-0.0") Text = "0.0";
  return Text;
}

BlockFileWriter::BlockFileWriter(const std::u16string& BlockName) {
  FLines.push_back(u";;(defun makeQRblock(  / bk wh black white elast elast2)");
  FLines.push_back(u"  (setq bk 250 black 0 wh 255 white  16777215)");
  FLines.push_back(u"  (entmake (list (cons 0 \"BLOCK\") (cons 2 \"" + EscapeLispString(BlockName) +
                   u"\") (cons 8 \"0\") (cons 10 (list 0.0 0.0 0.0)) (cons 70 0)))");
}

void BlockFileWriter::AddSolid(const std::u16string& Head, const std::u16string& FirstCornerOpen,
                               const SolidCorners& C) {
  FLines.push_back(Head + Corner(FirstCornerOpen, C.X0, C.Y0, u"))") + Corner(u" (cons 11 (list ", C.X1, C.Y0, u"))") +
                   Corner(u" (cons 12 (list ", C.X0, C.Y1, u"))") + Corner(u" (cons 13 (list ", C.X1, C.Y1, u"))))"));
}

void BlockFileWriter::AddBackground(int Columns, int Rows) {
  AddSolid(u"  (entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 62 wh)(cons 420 white)", u"(cons 10 (list ",
           BackgroundSolid(Columns, Rows));
}

void BlockFileWriter::AddModule(int Row, int Column) {
  AddSolid(u"  (entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 62 bk) (cons 420 black)", u" (cons 10 (list ",
           ModuleSolid(Row, Column));
}

void BlockFileWriter::Finish() { FLines.push_back(u"  (entmake (list (cons 0 \"ENDBLK\")))"); }

std::string BlockFileWriter::Bytes() const {
  std::u16string Text;
  for (const std::u16string& Line : FLines) Text += Line + u"\r\n";
  return platform::EncodeText(Text, platform::TextEncoding::Ansi);
}

std::string BlockFileBytes(const TQRCodeGenerator& Symbol, const std::u16string& BlockName) {
  BlockFileWriter Writer(BlockName);
  Writer.AddBackground(Symbol.Columns(), Symbol.Rows());
  for (int Column = 0; Column < Symbol.Columns(); ++Column)
    for (int Row = 0; Row < Symbol.Rows(); ++Row)
      if (Symbol.IsBlack(Row, Column)) Writer.AddModule(Row, Column);
  Writer.Finish();
  return Writer.Bytes();
}

}  // namespace orvane::cad
