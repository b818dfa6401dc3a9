#include "lisp_reader.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <variant>
#include <vector>

#include "unicode/utf8.h"

namespace orvane::cad::sim {

namespace {

struct Failure {
  LoadError Error;
};

[[noreturn]] void Fail(int Line, int Column, const std::string& Message) { throw Failure{{Line, Column, Message}}; }

// A parsed expression: an atom or a list, with where it starts.
struct Node {
  enum Kind { Number, String, Symbol, List } Type;
  double Value = 0;
  bool Integer = false;
  std::u16string Text;
  std::vector<Node> Items;
  int Line = 0, Column = 0;
  // Given as '(...): read as it stands, not evaluated.
  bool Quoted = false;
};

std::string Narrow(const std::u16string& Text) { return std::string(Text.begin(), Text.end()); }

class Parser {
public:
  explicit Parser(const std::u16string& Text) : FText(Text) {}

  // True when nothing but blanks and comments is left.
  bool AtEnd() {
    SkipSpace();
    return FAt >= FText.size();
  }
  // The next top-level form; raises a Failure where it is malformed.
  Node ParseNext() {
    SkipSpace();
    return ParseNode(1);
  }

  // Deeper than any form the block files hold, and shallow enough that the recursive parser
  // never runs out of stack.
  static constexpr int MaxDepth = 32;

private:
  char16_t Peek() const { return FAt < FText.size() ? FText[FAt] : u'\0'; }
  char16_t Next() {
    const char16_t C = FText[FAt++];
    if (C == u'\n') {
      ++FLine;
      FColumn = 1;
    } else if (C != u'\r') {
      ++FColumn;
    }
    return C;
  }
  void SkipSpace() {
    while (FAt < FText.size()) {
      const char16_t C = Peek();
      if (C == u';') {
        while (FAt < FText.size() && Peek() != u'\n') Next();
      } else if (C == u' ' || C == u'\r' || C == u'\n' || C == u'\t') {
        Next();
      } else {
        break;
      }
    }
  }

  Node ParseNode(int Depth) {
    Node N;
    N.Line = FLine;
    N.Column = FColumn;
    const char16_t C = Peek();
    if (C == u'\'') {
      Next();
      if (Peek() != u'(') Fail(N.Line, N.Column, "a quote takes a list here");
      Node Quoted = ParseNode(Depth);
      Quoted.Line = N.Line;
      Quoted.Column = N.Column;
      Quoted.Quoted = true;
      return Quoted;
    }
    if (C == u'.') {
      // The dot of a dotted pair, (code . value).
      Next();
      N.Type = Node::Symbol;
      N.Text = u".";
    } else if (C == u'(') {
      if (Depth > MaxDepth) Fail(N.Line, N.Column, "lists nested too deeply");
      Next();
      N.Type = Node::List;
      for (SkipSpace(); Peek() != u')'; SkipSpace()) {
        if (FAt >= FText.size()) Fail(N.Line, N.Column, "unbalanced parenthesis");
        N.Items.push_back(ParseNode(Depth + 1));
      }
      Next();
    } else if (C == u')') {
      Fail(N.Line, N.Column, "unexpected )");
    } else if (C == u'"') {
      Next();
      N.Type = Node::String;
      for (;;) {
        if (FAt >= FText.size() || Peek() == u'\n' || Peek() == u'\r') Fail(N.Line, N.Column, "unterminated string");
        const int At = FColumn;
        const char16_t S = Next();
        if (S == u'"') break;
        if (S == u'\\') {
          const char16_t Escaped = FAt < FText.size() ? Next() : u'\0';
          if (Escaped != u'"' && Escaped != u'\\') Fail(FLine, At, "unknown escape in string");
          N.Text.push_back(Escaped);
        } else {
          N.Text.push_back(S);
        }
      }
    } else if (C == u'-' || (C >= u'0' && C <= u'9')) {
      std::string Digits;
      while (FAt < FText.size() && (Peek() == u'-' || Peek() == u'.' || (Peek() >= u'0' && Peek() <= u'9')))
        Digits.push_back(static_cast<char>(Next()));
      std::size_t Used = 0;
      try {
        N.Value = std::stod(Digits, &Used);
      } catch (...) {
        Used = 0;
      }
      if (Used != Digits.size() || Digits == "-") Fail(N.Line, N.Column, "bad number " + Digits);
      N.Type = Node::Number;
      N.Integer = Digits.find('.') == std::string::npos;
      N.Text.assign(Digits.begin(), Digits.end());
    } else if ((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || C == u'_') {
      N.Type = Node::Symbol;
      while (FAt < FText.size() && ((Peek() >= u'a' && Peek() <= u'z') || (Peek() >= u'A' && Peek() <= u'Z') ||
                                    (Peek() >= u'0' && Peek() <= u'9') || Peek() == u'_' || Peek() == u'-'))
        N.Text.push_back(Next());
    } else {
      Fail(N.Line, N.Column, "unexpected character");
    }
    if (N.Type != Node::List && FAt < FText.size() && Peek() != u' ' && Peek() != u')' && Peek() != u'(' &&
        Peek() != u'\r' && Peek() != u'\n' && Peek() != u'\t')
      Fail(FLine, FColumn, "unexpected character after an atom");
    return N;
  }

  const std::u16string& FText;
  std::size_t FAt = 0;
  int FLine = 1, FColumn = 1;
};

// What a group code carries: a number, a text or a point.
using Value = std::variant<double, std::u16string, Point3>;

// One (cons code value) of an entmake list, in the order given.
struct EntityGroup {
  int Code;
  Value Data;
  const Node* Pair;
};

class Loader {
public:
  Loader(Drawing& Target, FileLookup Lookup) : FTarget(Target), FLookup(std::move(Lookup)) {}

  // Carries out one form; the forms a guard lets through go to the front of Next, in order, to
  // be carried out each in a turn of its own.
  void Carry(const Node& Form, std::deque<const Node*>& Next) {
    if (Form.Type != Node::List || Form.Items.empty() || Form.Items[0].Type != Node::Symbol)
      Fail(Form.Line, Form.Column, "expected a function call");
    const std::u16string& Function = Form.Items[0].Text;
    if (Function == u"setq")
      Setq(Form);
    else if (Function == u"entmake")
      Entmake(Form);
    else if (Function == u"regapp")
      Regapp(Form);
    else if (Function == u"if")
      If(Form, Next);
    else
      Fail(Form.Line, Form.Column, "unknown function " + Narrow(Function));
  }

  // The file has ended: a BLOCK left open is an error.
  void Finish() const {
    if (FOpenBlock) Fail(FBlockLine, FBlockColumn, "BLOCK without ENDBLK");
  }

private:
  void Setq(const Node& Form) {
    if (Form.Items.size() % 2 != 1) Fail(Form.Line, Form.Column, "setq needs pairs");
    for (std::size_t I = 1; I < Form.Items.size(); I += 2) {
      const Node& Name = Form.Items[I];
      const Node& Number = Form.Items[I + 1];
      if (Name.Type != Node::Symbol) Fail(Name.Line, Name.Column, "setq needs a symbol");
      if (Number.Type != Node::Number) Fail(Number.Line, Number.Column, "setq takes numbers here");
      FVariables[Name.Text] = Number.Value;
    }
  }

  // (if (not (tblsearch "STYLE" "NAME")) (entmake ...)): the entmake only when the drawing has
  // no text style of that name. (if (not (findfile "PATH")) (progn FORM ...)): the forms only
  // while no file is at PATH, a full path as findfile takes it (a bare name would be looked for
  // along the CAD's support path).
  void If(const Node& Form, std::deque<const Node*>& Next) {
    auto Is = [](const Node& N, std::u16string_view Function, std::size_t Items) {
      return N.Type == Node::List && N.Items.size() == Items && N.Items[0].Type == Node::Symbol &&
             N.Items[0].Text == Function;
    };
    const bool Shaped = Is(Form, u"if", 3) && Is(Form.Items[1], u"not", 2);
    const Node* Test = Shaped ? &Form.Items[1].Items[1] : nullptr;
    if (Test && Is(*Test, u"tblsearch", 3) && Test->Items[1].Type == Node::String && Test->Items[1].Text == u"STYLE" &&
        Test->Items[2].Type == Node::String && Is(Form.Items[2], u"entmake", 2)) {
      if (!FTarget.TextStyles.count(Test->Items[2].Text)) Entmake(Form.Items[2]);
      return;
    }
    if (Test && Is(*Test, u"findfile", 2) && Test->Items[1].Type == Node::String && Form.Items[2].Type == Node::List &&
        !Form.Items[2].Items.empty() && Form.Items[2].Items[0].Type == Node::Symbol &&
        Form.Items[2].Items[0].Text == u"progn") {
      const std::u16string& Path = Test->Items[1].Text;
      const std::string Utf8 = unicode::TextToUtf8(Path);
      if (!std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end())).is_absolute())
        Fail(Test->Items[1].Line, Test->Items[1].Column, "findfile is given no full path");
      if (FLookup(Path)) return;
      const std::vector<Node>& Forms = Form.Items[2].Items;
      for (std::size_t I = Forms.size(); I-- > 1;) Next.push_front(&Forms[I]);
      return;
    }
    Fail(Form.Line, Form.Column,
         "only (if (not (tblsearch \"STYLE\" name)) (entmake ...)) and (if (not (findfile path)) (progn ...)) are read "
         "here");
  }

  void Regapp(const Node& Form) {
    if (Form.Items.size() != 2 || Form.Items[1].Type != Node::String || Form.Items[1].Text.empty())
      Fail(Form.Line, Form.Column, "regapp takes one application name");
    FTarget.Applications.insert(unicode::TextToUtf8(Form.Items[1].Text));
  }

  // The groups of a quoted -3 list: '(-3 ("APP" (code . value) ...) ...), each application's
  // groups after its (1001 . name), strings as UTF-8 and numbers as written. A list of any other
  // shape makes entmake answer nil.
  std::vector<XDataGroup> ReadXData(const Node& List) {
    auto Refuse = [](const Node& Where, const std::string& Why) {
      Fail(Where.Line, Where.Column, "entmake answers nil: malformed -3 list: " + Why);
    };
    std::vector<XDataGroup> Groups;
    if (List.Items.size() < 2) Refuse(List, "no application");
    for (std::size_t I = 1; I < List.Items.size(); ++I) {
      const Node& Application = List.Items[I];
      if (Application.Type != Node::List || Application.Items.empty() || Application.Items[0].Type != Node::String)
        Refuse(Application, "expected (\"APP\" groups...)");
      Groups.push_back({1001, unicode::TextToUtf8(Application.Items[0].Text)});
      for (std::size_t K = 1; K < Application.Items.size(); ++K) {
        const Node& Pair = Application.Items[K];
        if (Pair.Type != Node::List || Pair.Items.size() != 3 || Pair.Items[0].Type != Node::Number ||
            !Pair.Items[0].Integer || Pair.Items[1].Type != Node::Symbol || Pair.Items[1].Text != u"." ||
            (Pair.Items[2].Type != Node::String && Pair.Items[2].Type != Node::Number))
          Refuse(Pair, "expected (code . value)");
        const double Code = Pair.Items[0].Value;
        if (!(Code >= 1000 && Code <= 1071) || Code == 1001) Refuse(Pair, "group code out of range");
        const bool Text = Code <= 1005;
        if (Text != (Pair.Items[2].Type == Node::String)) Refuse(Pair, "value of the wrong type");
        Groups.push_back({static_cast<int>(Code), unicode::TextToUtf8(Pair.Items[2].Text)});
      }
    }
    return Groups;
  }

  Value Evaluate(const Node& N) {
    switch (N.Type) {
      case Node::Number: return N.Value;
      case Node::String: return N.Text;
      case Node::Symbol: {
        const auto Found = FVariables.find(N.Text);
        if (Found == FVariables.end()) Fail(N.Line, N.Column, "unbound symbol " + Narrow(N.Text));
        return Found->second;
      }
      case Node::List: {
        if (N.Items.size() < 3 || N.Items.size() > 4 || N.Items[0].Type != Node::Symbol || N.Items[0].Text != u"list")
          Fail(N.Line, N.Column, "expected (list x y z) or (list x y)");
        Point3 P{};
        for (std::size_t I = 0; I + 1 < N.Items.size(); ++I) {
          if (N.Items[I + 1].Type != Node::Number) Fail(N.Items[I + 1].Line, N.Items[I + 1].Column, "coordinate");
          P[I] = N.Items[I + 1].Value;
        }
        return P;
      }
    }
    Fail(N.Line, N.Column, "bad value");
  }

  void Entmake(const Node& Form) {
    if (Form.Items.size() != 2) Fail(Form.Line, Form.Column, "entmake takes one list");
    const Node& List = Form.Items[1];
    if (List.Type != Node::List || List.Items.empty() || List.Items[0].Type != Node::Symbol ||
        List.Items[0].Text != u"list")
      Fail(List.Line, List.Column, "entmake takes (list ...)");
    std::vector<EntityGroup> Sequence;
    std::map<int, Value> Groups;
    std::vector<XDataGroup> XData;
    for (std::size_t I = 1; I < List.Items.size(); ++I) {
      const Node& Pair = List.Items[I];
      if (Pair.Quoted && Pair.Type == Node::List && !Pair.Items.empty() && Pair.Items[0].Type == Node::Number &&
          Pair.Items[0].Value == -3) {
        if (I + 1 != List.Items.size()) Fail(Pair.Line, Pair.Column, "the -3 list must end the entmake list");
        XData = ReadXData(Pair);
        if (const std::optional<std::string> Refusal = FTarget.XDataRefusal(XData))
          Fail(Pair.Line, Pair.Column, "entmake answers nil: " + *Refusal);
        continue;
      }
      if (Pair.Type != Node::List || Pair.Items.size() != 3 || Pair.Items[0].Type != Node::Symbol ||
          Pair.Items[0].Text != u"cons" || Pair.Items[1].Type != Node::Number || !Pair.Items[1].Integer)
        Fail(Pair.Line, Pair.Column, "expected (cons code value)");
      // The group codes of the drawing format run from 0 to 1071.
      const double CodeValue = Pair.Items[1].Value;
      if (!(CodeValue >= 0 && CodeValue <= 1071))
        Fail(Pair.Items[1].Line, Pair.Items[1].Column, "group code out of range");
      const int Code = static_cast<int>(CodeValue);
      Sequence.push_back({Code, Evaluate(Pair.Items[2]), &Pair});
      // A HATCH repeats its codes for each boundary path and vertex; it is read in order.
      const auto First = Groups.find(0);
      if (Groups.count(Code) && First != Groups.end() && First->second == Value(std::u16string(u"HATCH"))) continue;
      // Subclass markers (100) follow one another in a record's list.
      if (Code == 100 && Groups.count(Code)) continue;
      if (Groups.count(Code)) Fail(Pair.Line, Pair.Column, "group code given twice");
      Groups[Code] = Sequence.back().Data;
    }
    const std::u16string Type = Text(Groups, 0, Form);
    if (!XData.empty() && Type != u"SOLID" && Type != u"HATCH" && Type != u"INSERT")
      Fail(Form.Line, Form.Column, "extended data on a " + Narrow(Type) + " is not kept here");
    if (Type == u"HATCH") {
      if (!FOpenBlock) Fail(Form.Line, Form.Column, "HATCH outside a block definition");
      FBlock.Solids.push_back(ReadHatch(Sequence, Form));
      FBlock.Solids.back().XData = std::move(XData);
    } else if (Type == u"BLOCK") {
      if (FOpenBlock) Fail(Form.Line, Form.Column, "BLOCK inside a BLOCK");
      FName = Text(Groups, 2, Form);
      if (!CadAcceptsBlockName(FName)) Fail(Form.Line, Form.Column, "entmake answers nil: the CAD refuses the block name");
      FBlock = BlockDefinition{Point(Groups, 10, Form), {}};
      FOpenBlock = true;
      FBlockLine = Form.Line;
      FBlockColumn = Form.Column;
    } else if (Type == u"SOLID") {
      if (!FOpenBlock) Fail(Form.Line, Form.Column, "SOLID outside a block definition");
      Solid S;
      for (int Corner = 0; Corner < 4; ++Corner) S.Corners[Corner] = Point(Groups, 10 + Corner, Form);
      if (!CornersInZOrder(S.Corners)) Fail(Form.Line, Form.Column, "entmake answers nil: SOLID corners not in Z order");
      S.Layer = Text(Groups, 8, Form);
      // A colour index is 0..256 and a true colour 24 bits of red, green and blue.
      if (Groups.count(62)) S.ColorIndex = static_cast<int>(WholeNumberOf(Groups, 62, 0, 256, Form));
      if (Groups.count(420)) S.TrueColor = static_cast<long>(WholeNumberOf(Groups, 420, 0, 0xFFFFFF, Form));
      S.XData = std::move(XData);
      FBlock.Solids.push_back(S);
    } else if (Type == u"STYLE") {
      if (FOpenBlock) Fail(Form.Line, Form.Column, "STYLE inside a block definition");
      FTarget.TextStyles[Text(Groups, 2, Form)] = Groups.count(3) ? Text(Groups, 3, Form) : u"";
    } else if (Type == u"INSERT") {
      if (!FOpenBlock) Fail(Form.Line, Form.Column, "INSERT outside a block definition is not read here");
      const std::u16string Name = Text(Groups, 2, Form);
      if (!FTarget.Blocks.count(Name)) Fail(Form.Line, Form.Column, "entmake answers nil: no block " + Narrow(Name));
      if (Name == FName) Fail(Form.Line, Form.Column, "entmake answers nil: a block inside itself");
      Solid S;
      BlockReference Reference{Name, Point(Groups, 10, Form)};
      Reference.XScale = Groups.count(41) ? NumberOf(Groups, 41, Form) : 1;
      Reference.YScale = Groups.count(42) ? NumberOf(Groups, 42, Form) : 1;
      Reference.ZScale = Groups.count(43) ? NumberOf(Groups, 43, Form) : 1;
      Reference.Layer = S.Layer = Text(Groups, 8, Form);
      S.Reference = Reference;
      S.XData = std::move(XData);
      FBlock.Solids.push_back(S);
    } else if (Type == u"TEXT") {
      if (!FOpenBlock) Fail(Form.Line, Form.Column, "TEXT outside a block definition is not read here");
      Solid S;
      S.Layer = Text(Groups, 8, Form);
      S.Text = Text(Groups, 1, Form);
      S.TextStyle = Groups.count(7) ? Text(Groups, 7, Form) : u"STANDARD";
      if (S.TextStyle != u"STANDARD" && !FTarget.TextStyles.count(S.TextStyle))
        Fail(Form.Line, Form.Column, "entmake answers nil: no text style " + Narrow(S.TextStyle));
      S.TextHeight = NumberOf(Groups, 40, Form);
      // Centred (72 = 1) on the alignment point 11.
      S.Corners[0] = Groups.count(72) && NumberOf(Groups, 72, Form) == 1 ? Point(Groups, 11, Form) : Point(Groups, 10, Form);
      FBlock.Solids.push_back(S);
    } else if (Type == u"ENDBLK") {
      if (!FOpenBlock) Fail(Form.Line, Form.Column, "ENDBLK without BLOCK");
      FTarget.DefineBlock(FName, FBlock);
      FOpenBlock = false;
    } else {
      Fail(Form.Line, Form.Column, "unsupported entity " + Narrow(Type));
    }
  }

  // A solid-filled HATCH read group by group in the order of the drawing format: the entity's
  // groups, the hatch's, the number of boundary paths and each path (a closed polyline: its
  // vertex count and vertices), then the style, pattern type and seed points. Any group missing,
  // out of order or left over, a count that disagrees with the groups after it, an open path or
  // a pattern fill makes entmake answer nil, as the CAD does with a HATCH it cannot build.
  Solid ReadHatch(const std::vector<EntityGroup>& Sequence, const Node& Form) {
    std::size_t At = 0;
    auto Refuse = [&](const std::string& Why) -> void {
      const Node* Where = At < Sequence.size() ? Sequence[At].Pair : &Form;
      Fail(Where->Line, Where->Column, "entmake answers nil: HATCH " + Why);
    };
    auto Has = [&](int Code) { return At < Sequence.size() && Sequence[At].Code == Code; };
    auto Take = [&](int Code) -> const Value& {
      if (!Has(Code)) Refuse("group " + std::to_string(Code) + " missing or out of order");
      return Sequence[At++].Data;
    };
    auto TakeText = [&](int Code) {
      const Value& V = Take(Code);
      if (!std::holds_alternative<std::u16string>(V)) Refuse("group " + std::to_string(Code) + " is not text");
      return std::get<std::u16string>(V);
    };
    auto TakeWhole = [&](int Code, double Lowest, double Highest) {
      const Value& V = Take(Code);
      const double* Number = std::get_if<double>(&V);
      if (!Number || !(*Number >= Lowest && *Number <= Highest) || *Number != std::floor(*Number))
        Refuse("group " + std::to_string(Code) + " out of range");
      return static_cast<long>(*Number);
    };
    auto TakePoint = [&](int Code) {
      const Value& V = Take(Code);
      if (!std::holds_alternative<Point3>(V)) Refuse("group " + std::to_string(Code) + " is not a point");
      return std::get<Point3>(V);
    };

    Solid H;
    TakeText(0);
    if (TakeText(100) != u"AcDbEntity") Refuse("subclass AcDbEntity expected");
    H.Layer = TakeText(8);
    if (Has(62)) H.ColorIndex = static_cast<int>(TakeWhole(62, 0, 256));
    if (Has(420)) H.TrueColor = TakeWhole(420, 0, 0xFFFFFF);
    if (TakeText(100) != u"AcDbHatch") Refuse("subclass AcDbHatch expected");
    TakePoint(10);
    if (Has(210) && TakePoint(210) != Point3{0, 0, 1}) Refuse("not in the drawing's plane");
    const std::u16string Pattern = TakeText(2);
    if (TakeWhole(70, 0, 1) != 1 || Pattern != u"SOLID") Refuse("with a pattern: only solid fill is drawn here");
    TakeWhole(71, 0, 1);
    const long Paths = TakeWhole(91, 1, 1 << 30);
    for (long Path = 0; Path < Paths; ++Path) {
      if (!Has(92)) Refuse("has fewer boundary paths than group 91 says");
      if (!(TakeWhole(92, 0, 31) & 2)) Refuse("boundary path is not a polyline");
      if (TakeWhole(72, 0, 1) != 0) Refuse("bulges are not drawn here");
      const bool Closed = TakeWhole(73, 0, 1) == 1;
      const long Vertices = TakeWhole(93, 0, 1 << 30);
      HatchLoop Loop;
      for (long Vertex = 0; Vertex < Vertices; ++Vertex) {
        if (!Has(10)) Refuse("path has fewer vertices than group 93 says");
        const Point3 P = TakePoint(10);
        Loop.push_back({P[0], P[1]});
      }
      if (Has(10)) Refuse("path has more vertices than group 93 says");
      if (!Closed && (Loop.empty() || Loop.front() != Loop.back())) Refuse("boundary path is open");
      if (!Closed) Loop.pop_back();
      if (Loop.size() < 3) Refuse("boundary path encloses nothing");
      if (TakeWhole(97, 0, 0) != 0) Refuse("source boundary objects");
      H.HatchLoops.push_back(std::move(Loop));
    }
    if (Has(92)) Refuse("has more boundary paths than group 91 says");
    if (TakeWhole(75, 0, 2) != 0) Refuse("style other than odd parity is not drawn here");
    TakeWhole(76, 0, 2);
    if (Has(47)) Take(47);
    const long Seeds = TakeWhole(98, 0, 1 << 30);
    for (long Seed = 0; Seed < Seeds; ++Seed) TakePoint(10);
    if (At < Sequence.size()) Refuse("group " + std::to_string(Sequence[At].Code) + " unexpected");
    return H;
  }

  static const Value& Group(const std::map<int, Value>& Groups, int Code, const Node& Form) {
    const auto Found = Groups.find(Code);
    if (Found == Groups.end()) Fail(Form.Line, Form.Column, "group " + std::to_string(Code) + " missing");
    return Found->second;
  }
  static std::u16string Text(const std::map<int, Value>& Groups, int Code, const Node& Form) {
    const Value& V = Group(Groups, Code, Form);
    if (!std::holds_alternative<std::u16string>(V)) Fail(Form.Line, Form.Column, "group " + std::to_string(Code) + " is not text");
    return std::get<std::u16string>(V);
  }
  static Point3 Point(const std::map<int, Value>& Groups, int Code, const Node& Form) {
    const Value& V = Group(Groups, Code, Form);
    if (!std::holds_alternative<Point3>(V)) Fail(Form.Line, Form.Column, "group " + std::to_string(Code) + " is not a point");
    return std::get<Point3>(V);
  }
  static double NumberOf(const std::map<int, Value>& Groups, int Code, const Node& Form) {
    const Value& V = Group(Groups, Code, Form);
    if (!std::holds_alternative<double>(V)) Fail(Form.Line, Form.Column, "group " + std::to_string(Code) + " is not a number");
    return std::get<double>(V);
  }

  static double WholeNumberOf(const std::map<int, Value>& Groups, int Code, double Lowest, double Highest,
                              const Node& Form) {
    const double Number = NumberOf(Groups, Code, Form);
    if (!(Number >= Lowest && Number <= Highest) || Number != std::floor(Number))
      Fail(Form.Line, Form.Column, "group " + std::to_string(Code) + " out of range");
    return Number;
  }

  Drawing& FTarget;
  FileLookup FLookup;
  std::map<std::u16string, double> FVariables;
  bool FOpenBlock = false;
  std::u16string FName;
  BlockDefinition FBlock;
  int FBlockLine = 0, FBlockColumn = 0;
};

}  // namespace

bool FileOnDisk(const std::u16string& Path) {
  const std::string Utf8 = unicode::TextToUtf8(Path);
  std::error_code Failed;
  return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end())), Failed);
}

// The file's text, the form whose guarded forms are under way, those forms, and the loader.
struct LispLoad::State {
  State(std::u16string Source, Drawing& Target, FileLookup Lookup)
      : Text(std::move(Source)), Reader(Text), Run(Target, std::move(Lookup)) {}
  std::u16string Text;
  Parser Reader;
  Loader Run;
  Node Current;
  std::deque<const Node*> Next;
  bool Done = false;
};

LispLoad::LispLoad(std::u16string Text, Drawing& Target, FileLookup Lookup)
    : FState(std::make_unique<State>(std::move(Text), Target, std::move(Lookup))) {
  FState->Done = FState->Reader.AtEnd();
}

LispLoad::~LispLoad() = default;

bool LispLoad::Done() const { return FState->Done; }

std::optional<LoadError> LispLoad::Step() {
  State& S = *FState;
  if (S.Done) return std::nullopt;
  try {
    if (S.Next.empty()) {
      // Read only once the forms of the one before are through: they point into it.
      S.Current = S.Reader.ParseNext();
      S.Run.Carry(S.Current, S.Next);
    } else {
      const Node* Form = S.Next.front();
      S.Next.pop_front();
      S.Run.Carry(*Form, S.Next);
    }
    if (S.Next.empty() && S.Reader.AtEnd()) {
      S.Done = true;
      S.Run.Finish();
    }
  } catch (const Failure& Failed) {
    S.Done = true;
    return Failed.Error;
  }
  return std::nullopt;
}

std::optional<LoadError> LoadLispText(const std::u16string& Text, Drawing& Target, const FileLookup& Lookup) {
  LispLoad Load(Text, Target, Lookup);
  while (!Load.Done())
    if (std::optional<LoadError> Error = Load.Step()) return Error;
  return std::nullopt;
}

}  // namespace orvane::cad::sim
