/*
 * Turns a resource script into the C++ source of its tables. ParseFile loads the script and passes
 * it to ParseText, where Lexer cuts the text into tokens and Parser descends through them, filling
 * the caller's Script with strings, dialogs and pictures. Directives are carried out while the
 * parser looks ahead, so an #include puts its tokens in at the current position. Faults travel as
 * ParseError and come out as false with a message. EmitModuleSource and DependencyLine only read
 * the Script, so parsing has to succeed before they are called.
 */
#include "ResourceScript.h"

#include <algorithm>
#include <deque>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "win/WinMessages.h"

namespace vesk::rc {

namespace {

namespace fs = std::filesystem;

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which bytes above 127 can be.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Only `word` is raised, so `keyword` must be given in capitals or it cannot match.
bool IsKeyword(const std::string& word, const char* keyword) { return Upper(word) == keyword; }

// Style and id names a script may use without defining them.
const std::map<std::string, int64_t>& BuiltinSymbols() {
  // Built on the first call. SYM takes the key from the constant's spelling and the number from
  // the header, so both stay in step. Names are looked up in their exact case, unlike keywords.
  static const std::map<std::string, int64_t> symbols = {
#define SYM(name) {#name, static_cast<int64_t>(name)}
      SYM(WS_OVERLAPPED), SYM(WS_POPUP), SYM(WS_CHILD), SYM(WS_MINIMIZE), SYM(WS_VISIBLE),
      SYM(WS_DISABLED), SYM(WS_CLIPSIBLINGS), SYM(WS_CLIPCHILDREN), SYM(WS_MAXIMIZE),
      SYM(WS_CAPTION), SYM(WS_BORDER), SYM(WS_DLGFRAME), SYM(WS_VSCROLL), SYM(WS_HSCROLL),
      SYM(WS_SYSMENU), SYM(WS_THICKFRAME), SYM(WS_GROUP), SYM(WS_TABSTOP),
      SYM(WS_MINIMIZEBOX), SYM(WS_MAXIMIZEBOX), SYM(WS_OVERLAPPEDWINDOW),
      SYM(WS_EX_DLGMODALFRAME), SYM(WS_EX_NOPARENTNOTIFY), SYM(WS_EX_TOPMOST),
      SYM(WS_EX_ACCEPTFILES), SYM(WS_EX_TRANSPARENT), SYM(WS_EX_CLIENTEDGE),
      SYM(WS_EX_CONTROLPARENT), SYM(DS_ABSALIGN), SYM(DS_SYSMODAL), SYM(DS_3DLOOK),
      SYM(DS_SETFONT), SYM(DS_MODALFRAME), SYM(DS_NOIDLEMSG), SYM(DS_SETFOREGROUND),
      SYM(DS_CONTROL), SYM(DS_CENTER), SYM(BS_PUSHBUTTON), SYM(BS_DEFPUSHBUTTON),
      SYM(BS_CHECKBOX), SYM(BS_AUTOCHECKBOX), SYM(BS_RADIOBUTTON), SYM(BS_3STATE),
      SYM(BS_AUTO3STATE), SYM(BS_GROUPBOX), SYM(BS_USERBUTTON), SYM(BS_AUTORADIOBUTTON),
      SYM(BS_OWNERDRAW), SYM(BS_LEFTTEXT), SYM(BS_ICON), SYM(BS_BITMAP), SYM(BS_NOTIFY),
      SYM(LBS_NOTIFY), SYM(LBS_SORT), SYM(LBS_NOREDRAW), SYM(LBS_MULTIPLESEL),
      SYM(LBS_OWNERDRAWFIXED), SYM(LBS_OWNERDRAWVARIABLE), SYM(LBS_HASSTRINGS),
      SYM(LBS_USETABSTOPS), SYM(LBS_NOINTEGRALHEIGHT), SYM(LBS_MULTICOLUMN),
      SYM(LBS_WANTKEYBOARDINPUT), SYM(LBS_EXTENDEDSEL), SYM(LBS_DISABLENOSCROLL),
      SYM(LBS_NODATA), SYM(LBS_NOSEL), SYM(LBS_STANDARD), SYM(CBS_SIMPLE),
      SYM(CBS_DROPDOWN), SYM(CBS_DROPDOWNLIST), SYM(CBS_OWNERDRAWFIXED),
      SYM(CBS_OWNERDRAWVARIABLE), SYM(CBS_AUTOHSCROLL), SYM(CBS_SORT), SYM(CBS_HASSTRINGS),
      SYM(CBS_NOINTEGRALHEIGHT), SYM(CBS_DISABLENOSCROLL), SYM(ES_LEFT), SYM(ES_CENTER),
      SYM(ES_RIGHT), SYM(ES_MULTILINE), SYM(ES_UPPERCASE), SYM(ES_LOWERCASE),
      SYM(ES_PASSWORD), SYM(ES_AUTOVSCROLL), SYM(ES_AUTOHSCROLL), SYM(ES_NOHIDESEL),
      SYM(ES_OEMCONVERT), SYM(ES_READONLY), SYM(ES_WANTRETURN), SYM(ES_NUMBER), SYM(SS_LEFT),
      SYM(SS_CENTER), SYM(SS_RIGHT), SYM(SS_ICON), SYM(SS_BLACKRECT), SYM(SS_GRAYRECT),
      SYM(SS_WHITERECT), SYM(SS_BLACKFRAME), SYM(SS_GRAYFRAME), SYM(SS_WHITEFRAME),
      SYM(SS_SIMPLE), SYM(SS_LEFTNOWORDWRAP), SYM(SS_OWNERDRAW), SYM(SS_BITMAP),
      SYM(SS_ETCHEDHORZ), SYM(SS_ETCHEDVERT), SYM(SS_ETCHEDFRAME), SYM(SS_NOPREFIX),
      SYM(SS_NOTIFY), SYM(SS_CENTERIMAGE), SYM(SS_SUNKEN), SYM(IDOK), SYM(IDCANCEL),
      SYM(IDABORT), SYM(IDRETRY), SYM(IDIGNORE), SYM(IDYES), SYM(IDNO), SYM(IDCLOSE),
      SYM(IDHELP),
#undef SYM
      {"IDC_STATIC", -1},
  };
  return symbols;
}

// Standard class names, by the spellings a script may use.
std::string CanonicalClass(const std::string& name) {
  // Compared without regard to case, so BUTTON and button both become "Button"; any other class
  // keeps the script's spelling.
  static const char* const kClasses[] = {"Button", "Edit", "Static", "ListBox", "ComboBox",
                                         "ScrollBar"};
  for (const char* known : kClasses)
    if (Upper(name) == Upper(known)) return known;
  return name;
}

// A Directive holds a whole # line. End closes each token list, and the parser relies on finding
// it there.
enum class TokenKind { End, Identifier, Number, String, Punct, Directive };

// The file a token came from: its name for messages and the folder that file names in it
// are relative to.
struct Source {
  std::string origin;
  std::string baseDir;
};

// `number` counts only for Number tokens. `line` and `source` serve the messages and the lookup of
// relative file names.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // identifier, string value, punctuation or directive line
  int64_t number = 0;
  int line = 0;
  const Source* source = nullptr;
};

// Carries a finished message that already begins with file and line. It is not a std::exception,
// so ParseText catches it by its own type.
class ParseError {
 public:
  explicit ParseError(std::string what) : what_(std::move(what)) {}
  const std::string& what() const { return what_; }

 private:
  std::string what_;
};

// Cuts one text into tokens. The text is only viewed and must stay alive until All returns; the
// tokens hold copies of their parts.
class Lexer {
 public:
  Lexer(std::string_view text, const Source* source) : text_(text), source_(source) {}

  // The result is never empty: its last token is End, even for an empty text.
  std::vector<Token> All() {
    std::vector<Token> tokens;
    for (;;) {
      Token token = Next();
      token.source = source_;
      tokens.push_back(token);
      if (token.kind == TokenKind::End) return tokens;
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw ParseError(source_->origin + ":" + std::to_string(line_) + ": " + what);
  }

  // Gives a zero character past the end, so looking ahead needs no bounds check. A zero byte in
  // the text looks the same, which is why loops also compare `pos_`.
  char Peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  void SkipSpaceAndComments() {
    for (;;) {
      char c = Peek();
      // Tested before the general space check, because a line break also advances the line count
      // and allows a directive to follow.
      if (c == '\n') {
        ++line_;
        ++pos_;
        atLineStart_ = true;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '/' && Peek(1) == '/') {
        while (pos_ < text_.size() && Peek() != '\n') ++pos_;
      } else if (c == '/' && Peek(1) == '*') {
        int start = line_;
        pos_ += 2;
        while (pos_ < text_.size() && !(Peek() == '*' && Peek(1) == '/')) {
          if (Peek() == '\n') ++line_;
          ++pos_;
        }
        if (pos_ >= text_.size()) {
          // Reports the line where the comment was opened instead of the end of the text.
          line_ = start;
          Fail("comment is not closed");
        }
        pos_ += 2;
      } else {
        return;
      }
    }
  }

  Token Next() {
    SkipSpaceAndComments();
    Token token;
    token.line = line_;
    if (pos_ >= text_.size()) return token;
    char c = Peek();
    // The flag is read and cleared for each token, so '#' starts a directive only as the first
    // token on its line. Spaces before it are allowed; later in a line it is an unexpected
    // character.
    bool lineStart = atLineStart_;
    atLineStart_ = false;
    if (c == '#' && lineStart) {
      // Takes the rest of the line unread, without the '#'. The line break stays for
      // SkipSpaceAndComments, which counts it. A backslash at the end does not continue the
      // directive.
      size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      token.kind = TokenKind::Directive;
      token.text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end;
      return token;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = pos_;
      while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_') ++pos_;
      token.kind = TokenKind::Identifier;
      token.text = std::string(text_.substr(start, pos_ - start));
      return token;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return Number();
    if (c == '"') return String();
    if (std::string_view(",|&+-~()").find(c) != std::string_view::npos || c == '{' || c == '}') {
      ++pos_;
      token.kind = TokenKind::Punct;
      token.text = std::string(1, c);
      return token;
    }
    Fail(std::string("unexpected character '") + c + "'");
  }

  // Reads decimal and 0x numbers. A leading zero does not mean octal, so 010 is 10. Trailing L and
  // U letters are skipped.
  Token Number() {
    Token token;
    token.kind = TokenKind::Number;
    token.line = line_;
    size_t start = pos_;
    int base = 10;
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      base = 16;
      pos_ += 2;
    }
    while (std::isxdigit(static_cast<unsigned char>(Peek()))) {
      // Stops a decimal number at a letter such as A: 12AB yields the digits 12, and the check
      // after the suffixes then reports it as malformed.
      if (base == 10 && !std::isdigit(static_cast<unsigned char>(Peek()))) break;
      ++pos_;
    }
    std::string digits(text_.substr(start, pos_ - start));
    if (base == 16 && digits.size() == 2) Fail("hexadecimal number without digits");
    // A number beyond 64 bits makes stoull throw, which ParseText turns into a message without a
    // line.
    token.number = static_cast<int64_t>(std::stoull(digits, nullptr, base));
    while (Peek() == 'L' || Peek() == 'l' || Peek() == 'U' || Peek() == 'u') ++pos_;
    if (std::isalnum(static_cast<unsigned char>(Peek()))) Fail("malformed number " + digits);
    token.text = digits;
    return token;
  }

  // A string must end on the line it began on. Inside it a doubled quote stands for one, so "a""b"
  // gives a"b.
  Token String() {
    Token token;
    token.kind = TokenKind::String;
    token.line = line_;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size() || Peek() == '\n') Fail("string is not closed");
      char c = text_[pos_++];
      if (c == '"') {
        if (Peek() == '"') {  // "" is a quote inside the string
          token.text += '"';
          ++pos_;
          continue;
        }
        return token;
      }
      if (c != '\\') {
        token.text += c;
        continue;
      }
      char e = text_[pos_++];
      // These are all the escapes known. There are no octal ones: \012 gives a zero byte followed
      // by the characters 12.
      switch (e) {
        case 'n': token.text += '\n'; break;
        case 't': token.text += '\t'; break;
        case 'r': token.text += '\r'; break;
        case 'a': token.text += '\a'; break;
        case '\\': token.text += '\\'; break;
        case '"': token.text += '"'; break;
        case '0': token.text += '\0'; break;
        default: Fail(std::string("unknown escape \\") + e);
      }
    }
  }

  std::string_view text_;
  const Source* source_;
  size_t pos_ = 0;
  int line_ = 1;
  // Starts as true so that a directive may stand on the very first line.
  bool atLineStart_ = true;
};

// Reads one script by recursive descent with one token of lookahead. Results go straight into the
// caller's Script, so after a fault it keeps whatever was finished before.
class Parser {
 public:
  explicit Parser(Script& script) : script_(script) {}

  void Run(std::string_view text, const std::string& origin, const std::string& baseDir) {
    // The source is stored first because the tokens keep its address.
    sources_.push_back({origin, baseDir});
    tokens_ = Lexer(text, &sources_.back()).All();
    pos_ = 0;
    while (PeekToken().kind != TokenKind::End) TopLevel();
  }

 private:
  // Faults are reported at the line of the last token read, the one that was wrong.
  [[noreturn]] void Fail(const std::string& what) const {
    // Before the first token is read `last_` has no source, so the current token gives the place.
    const Token& at = last_.source != nullptr ? last_ : Current();
    throw ParseError(at.source->origin + ":" + std::to_string(at.line) + ": " + what);
  }

  // Never goes past the last token, so reading on at the end keeps giving End.
  const Token& Current() const { return tokens_[std::min(pos_, tokens_.size() - 1)]; }

  // The next token; directives met on the way are carried out first.
  const Token& PeekToken() {
    // A loop, since an included file may itself begin with a directive. The position moves on
    // before the directive runs, because Include inserts at `pos_`. The reference returned points
    // into `tokens_` and is lost when tokens are inserted, so it must not be kept across another
    // read.
    while (Current().kind == TokenKind::Directive) {
      last_ = Current();
      ++pos_;
      Directive(last_.text);
    }
    return Current();
  }

  // Returns a copy, which stays valid when a later #include changes the list. The closing End is
  // never stepped over.
  Token Take() {
    Token token = PeekToken();
    if (pos_ < tokens_.size() - 1) ++pos_;
    last_ = token;
    return token;
  }

  bool IsPunct(const char* p) {
    const Token& t = PeekToken();
    return t.kind == TokenKind::Punct && t.text == p;
  }
  bool IsWord(const char* keyword) {
    const Token& t = PeekToken();
    return t.kind == TokenKind::Identifier && IsKeyword(t.text, keyword);
  }
  bool TakePunct(const char* p) {
    if (!IsPunct(p)) return false;
    Take();
    return true;
  }
  void ExpectComma() {
    if (!TakePunct(",")) Fail("expected ','");
  }
  void OptionalComma() { TakePunct(","); }

  std::string Describe(const Token& t) const {
    switch (t.kind) {
      case TokenKind::End: return "end of file";
      case TokenKind::String: return "\"" + t.text + "\"";
      default: return "'" + t.text + "'";
    }
  }

  // Acts on the first word, in lower case only. Spaces after the '#' do no harm, because the
  // stream skips them.
  void Directive(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "define") {
      std::string name;
      in >> name;
      if (name.empty()) Fail("#define needs a name");
      std::string rest;
      std::getline(in, rest);
      // The value is worked out at once: after #define A 1 and #define B A+1, B stays 2 even if A
      // is defined anew. Defining a name again replaces its value, and a name without a value is
      // refused.
      symbols_[name] = EvaluateText(rest);
    } else if (word == "include") {
      std::string rest;
      std::getline(in, rest);
      size_t open = rest.find('"');
      size_t close = rest.rfind('"');
      if (open == std::string::npos || close <= open) Fail("#include needs a \"file\"");
      Include(rest.substr(open + 1, close - open - 1));
    } else if (word == "pragma" || word.empty()) {
      // nothing: code pages and the like do not matter here
    } else {
      Fail("unknown directive #" + word);
    }
  }

  // The value of a #define line, read with the symbols known so far.
  int64_t EvaluateText(const std::string& text) {
    // Lets Expression work on the directive's text by putting its tokens in place of the main list
    // for a while. They are given the directive's line first, since this lexer counts from 1
    // again. A fault leaves the lists exchanged, which does no harm because it ends the whole
    // parse.
    std::vector<Token> line = Lexer(text, last_.source).All();
    for (Token& t : line) t.line = last_.line;
    std::swap(line, tokens_);
    size_t resume = pos_;
    pos_ = 0;
    int64_t value = Expression();
    bool complete = PeekToken().kind == TokenKind::End;
    std::swap(line, tokens_);
    pos_ = resume;
    // Reported only after the main list is back. It catches leftovers, as in #define A 1 2.
    if (!complete) Fail("#define value is not a number");
    return value;
  }

  // The included file's tokens take the directive's place, so an #include may stand
  // wherever its contents could: between resources or among a dialog's controls.
  void Include(const std::string& name) {
    // Counts all #include lines of the run, not their depth: 256 are accepted and the next one
    // fails, even without a loop.
    if (++includes_ > 256) Fail("too many #include lines (an #include loop?)");
    // The path is relative to the file holding the #include, which `last_` still names here. An
    // absolute name replaces the folder.
    fs::path path = fs::path(last_.source->baseDir) / name;
    std::ifstream file(path, std::ios::binary);
    if (!file) Fail("cannot read included file " + path.string());
    std::ostringstream text;
    text << file.rdbuf();
    // Noted here so that DependencyLine lists the included file too.
    script_.files.push_back(path.string());
    texts_.push_back(text.str());
    sources_.push_back({path.string(), path.parent_path().string()});
    std::vector<Token> included = Lexer(texts_.back(), &sources_.back()).All();
    // Left in, this token would end the parse in the middle of the including file.
    included.pop_back();  // its end of file
    // PeekToken has already stepped past the directive, so the included tokens are the next ones
    // read.
    tokens_.insert(tokens_.begin() + static_cast<std::ptrdiff_t>(pos_), included.begin(),
                   included.end());
  }

  // expression: and-terms joined by '|'; and-term: sums joined by '&'; sum: unary terms
  // joined by '+' or '-'.
  int64_t Expression() {
    // '|' binds loosest, then '&', then the sums: 1|6&3 is 1|2, which is 3.
    int64_t value = AndTerm();
    while (TakePunct("|")) value |= AndTerm();
    return value;
  }
  int64_t AndTerm() {
    int64_t value = Sum();
    while (TakePunct("&")) value &= Sum();
    return value;
  }
  int64_t Sum() {
    int64_t value = Unary();
    // Works from left to right, so 10-3-2 is 5.
    for (;;) {
      if (TakePunct("+"))
        value += Unary();
      else if (TakePunct("-"))
        value -= Unary();
      else
        return value;
    }
  }
  int64_t Unary() {
    if (TakePunct("-")) return -Unary();
    if (TakePunct("~")) return ~Unary();
    // Here NOT means the same as '~'. In style lists Style takes a leading NOT itself, before it
    // can get this far.
    if (IsWord("NOT")) {
      Take();
      return ~Unary();
    }
    return Primary();
  }
  int64_t Primary() {
    Token t = Take();
    if (t.kind == TokenKind::Number) return t.number;
    if (t.kind == TokenKind::Identifier) {
      if (std::optional<int64_t> value = Symbol(t.text)) return *value;
      // An unknown name is a fault and does not count as 0, so a misspelt style is noticed.
      Fail("unknown name " + t.text);
    }
    if (t.kind == TokenKind::Punct && t.text == "(") {
      int64_t value = Expression();
      if (!TakePunct(")")) Fail("expected ')'");
      return value;
    }
    Fail("expected a number, found " + Describe(t));
  }

  // The script's own definitions come first and can therefore replace a built-in name. Case
  // matters in both tables.
  std::optional<int64_t> Symbol(const std::string& name) const {
    if (auto found = symbols_.find(name); found != symbols_.end()) return found->second;
    if (auto found = BuiltinSymbols().find(name); found != BuiltinSymbols().end())
      return found->second;
    return std::nullopt;
  }

  // A style list: terms joined by '|', where "NOT x" takes x away from the defaults.
  uint32_t Style(uint32_t defaults) {
    // Terms apply from left to right: with WS_TABSTOP among the defaults, NOT WS_TABSTOP |
    // WS_GROUP clears the first and adds the second. Each term is read with Sum, which leaves the
    // '|' to this loop; Expression would swallow the rest of the list into one term.
    uint64_t set = defaults;
    do {
      if (IsWord("NOT")) {
        Take();
        set &= ~static_cast<uint64_t>(Sum());
      } else {
        set |= static_cast<uint64_t>(Sum());
      }
    } while (TakePunct("|"));
    return static_cast<uint32_t>(set);
  }

  int Coordinate() {
    int64_t value = Expression();
    // Accepts what fits a signed 16-bit number, for sizes as well as positions.
    if (value < -32768 || value > 32767) Fail("coordinate out of range");
    return static_cast<int>(value);
  }

  std::string StringLiteral() {
    // Joining goes on over line breaks and into included files, until a token that is not a
    // string. In a string table the next id ends the text.
    Token t = Take();
    if (t.kind != TokenKind::String) Fail("expected a string, found " + Describe(t));
    std::string text = t.text;
    while (PeekToken().kind == TokenKind::String) text += Take().text;  // adjacent literals join
    return text;
  }

  // A resource named by number, by a defined name, or by a plain name.
  struct ResourceName {
    // Exactly one of the two is set. Since 0 is refused as a number, an id of 0 means that the
    // resource goes by its name.
    uint32_t id = 0;
    std::string name;
  };
  // An identifier with a known value becomes that number; otherwise it is a name in capitals, so
  // names match whatever their case. A quoted "12" is a name and not the number 12.
  ResourceName NameOrId(const Token& t) {
    ResourceName result;
    if (t.kind == TokenKind::Number) {
      if (t.number <= 0 || t.number > 0xFFFF) Fail("resource number out of range");
      result.id = static_cast<uint32_t>(t.number);
    } else if (t.kind == TokenKind::Identifier) {
      if (std::optional<int64_t> value = Symbol(t.text)) {
        if (*value <= 0 || *value > 0xFFFF) Fail("resource number out of range");
        result.id = static_cast<uint32_t>(*value);
      } else {
        result.name = Upper(t.text);
      }
    } else if (t.kind == TokenKind::String) {
      if (t.text.empty()) Fail("empty resource name");
      result.name = Upper(t.text);
    } else {
      Fail("expected a resource name or number, found " + Describe(t));
    }
    return result;
  }

  void SkipMemoryOptions() {
    static const char* const kOptions[] = {"DISCARDABLE", "MOVEABLE", "PURE", "IMPURE",
                                           "LOADONCALL", "PRELOAD", "FIXED", "SHARED",
                                           "NONSHARED"};
    // Goes round until a full pass finds nothing, so the options may come in any order and number.
    // They have no effect on the result.
    for (;;) {
      bool skipped = false;
      for (const char* option : kOptions)
        if (IsWord(option)) {
          Take();
          skipped = true;
        }
      if (!skipped) return;
    }
  }

  bool Begin() {
    // Either spelling is accepted, here and in End, and the two need not match: a block opened
    // with BEGIN may be closed with '}'.
    if (IsWord("BEGIN") || IsPunct("{")) {
      Take();
      return true;
    }
    return false;
  }
  bool End() {
    if (IsWord("END") || IsPunct("}")) {
      Take();
      return true;
    }
    return false;
  }

  void TopLevel() {
    // STRINGTABLE and LANGUAGE have no name in front, so they are tested before the pattern of
    // name, type and contents is assumed.
    if (IsWord("STRINGTABLE")) {
      Take();
      StringTable();
      return;
    }
    if (IsWord("LANGUAGE")) {
      Take();
      // Both values are read and dropped, but they still have to be numbers or known names.
      Expression();
      ExpectComma();
      Expression();
      return;
    }
    Token nameToken = Take();
    int line = nameToken.line;
    Token type = Take();
    if (type.kind != TokenKind::Identifier) Fail("expected a resource type after " + Describe(nameToken));
    ResourceName name = NameOrId(nameToken);
    std::string kind = Upper(type.text);
    SkipMemoryOptions();
    if (kind == "DIALOG" || kind == "DIALOGEX") {
      DialogResource(name, kind == "DIALOGEX", line);
    } else if (kind == "BITMAP" || kind == "ICON") {
      PictureResource(name, kind == "BITMAP" ? PictureKind::Bitmap : PictureKind::Icon);
    } else {
      Fail("resource type " + type.text + " is not supported");
    }
  }

  // Entries are an id, an optional comma and a text. All string tables of a script fill the same
  // map, so an id must be unique across them. Id 0 is allowed here, unlike for dialogs and
  // pictures.
  void StringTable() {
    SkipMemoryOptions();
    while (IsWord("LANGUAGE") || IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
      bool language = IsWord("LANGUAGE");
      Take();
      Expression();
      if (language) {
        ExpectComma();
        Expression();
      }
    }
    if (!Begin()) Fail("expected BEGIN after STRINGTABLE");
    while (!End()) {
      // Without this test a missing END would be reported as a missing number.
      if (PeekToken().kind == TokenKind::End) Fail("STRINGTABLE is not closed");
      int64_t id = Expression();
      if (id < 0 || id > 0xFFFF) Fail("string id out of range");
      OptionalComma();
      std::string text = StringLiteral();
      if (!script_.strings.emplace(static_cast<uint32_t>(id), text).second)
        Fail("string " + std::to_string(id) + " is defined twice");
    }
  }

  void PictureResource(const ResourceName& name, PictureKind kind) {
    // Remembered before the file name is read: StringLiteral looks one token further and may run
    // an #include, after which `last_` could belong to another file.
    const Source* source = PeekToken().source;
    std::string file = StringLiteral();
    fs::path path = fs::path(source->baseDir) / file;
    Picture picture;
    picture.id = name.id;
    picture.name = name.name;
    picture.kind = kind;
    picture.path = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read picture " + picture.path);
    picture.png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::vector<unsigned char>& png = picture.png;
    // 24 bytes are the signature (8), the length and type of the first chunk (4 each), and the
    // width and height (4 each). The size is tested first, which keeps the later reads within the
    // data.
    if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
        std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
      Fail(picture.path + " is not a PNG file");
    // PNG stores numbers with the highest byte first: 00 00 00 20 is 32.
    auto word = [&](size_t at) {
      return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 |
             uint32_t{png[at + 3]};
    };
    picture.width = word(16);
    picture.height = word(20);
    // The kind is part of the comparison, so a bitmap and an icon may share a number or name.
    for (const Picture& other : script_.pictures)
      if (other.kind == kind && other.id == picture.id && other.name == picture.name)
        Fail("picture " + (name.name.empty() ? std::to_string(name.id) : name.name) +
             " is defined twice");
    // Must come before the move below, which takes the path away with the picture.
    script_.files.push_back(picture.path);
    script_.pictures.push_back(std::move(picture));
  }

  void DialogResource(const ResourceName& name, bool extended, int line) {
    Dialog dialog;
    dialog.id = name.id;
    dialog.name = name.name;
    dialog.extended = extended;
    // Kept for the message about a second dialog of the same name or number.
    dialog.where = last_.source->origin + ":" + std::to_string(line);
    dialog.x = Coordinate();
    ExpectComma();
    dialog.y = Coordinate();
    ExpectComma();
    dialog.cx = Coordinate();
    ExpectComma();
    dialog.cy = Coordinate();
    // Only the extended form may have a fifth number here.
    if (extended && TakePunct(",")) dialog.helpId = static_cast<uint32_t>(Expression());
    bool styled = false;
    // The options may come in any order, and a repeated one replaces the earlier value. The first
    // word that is none of them ends the list.
    for (;;) {
      if (IsWord("STYLE")) {
        Take();
        // Starts from 0, so a STYLE line replaces the default style completely. `styled` tells
        // STYLE 0 apart from no STYLE line at all.
        dialog.style = Style(0);
        styled = true;
      } else if (IsWord("EXSTYLE")) {
        Take();
        dialog.exStyle = Style(0);
      } else if (IsWord("CAPTION")) {
        Take();
        dialog.caption = StringLiteral();
      } else if (IsWord("CLASS")) {
        Take();
        dialog.className = StringLiteral();
      } else if (IsWord("FONT")) {
        Take();
        int64_t size = Expression();
        if (size <= 0 || size > 72) Fail("font size out of range");
        dialog.fontSize = static_cast<uint16_t>(size);
        ExpectComma();
        dialog.fontFace = StringLiteral();
        while (TakePunct(",")) Expression();  // weight, italic, character set
      } else if (IsWord("MENU")) {
        Take();
        // Drops the menu's name, which must be a single token.
        Take();
      } else if (IsWord("LANGUAGE")) {
        Take();
        Expression();
        ExpectComma();
        Expression();
      } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
        Take();
        Expression();
      } else {
        break;
      }
    }
    // Done after the loop, because CAPTION or FONT may stand before STYLE, which would wipe out
    // bits set earlier. A caption or font therefore forces its bit even where the script's style
    // leaves it out.
    if (!styled) dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    if (!dialog.caption.empty()) dialog.style |= WS_CAPTION;
    if (!dialog.fontFace.empty()) dialog.style |= DS_SETFONT;
    if (!Begin()) Fail("expected BEGIN in dialog " + (name.name.empty() ? std::to_string(name.id) : name.name));
    while (!End()) {
      if (PeekToken().kind == TokenKind::End) Fail("dialog is not closed");
      Control control = ControlStatement(extended);
      // Id -1 (IDC_STATIC) may be used any number of times. 65535 is a different id here and must
      // be unique.
      for (const Control& other : dialog.controls)
        if (control.id != -1 && other.id == control.id)
          Fail("control id " + std::to_string(control.id) + " is used twice in this dialog");
      dialog.controls.push_back(std::move(control));
    }
    // Numbered dialogs have an empty name and named ones the id 0, so comparing both fields covers
    // either case.
    for (const Dialog& other : script_.dialogs)
      if (other.id == dialog.id && other.name == dialog.name)
        Fail("dialog " + (name.name.empty() ? std::to_string(name.id) : name.name) +
             " is defined twice (first at " + other.where + ")");
    script_.dialogs.push_back(std::move(dialog));
  }

  // One short control statement. `style` is combined with WS_CHILD and WS_VISIBLE, and `hasText`
  // says whether the statement begins with a text before its id.
  struct ControlKind {
    const char* keyword;
    const char* className;
    uint32_t style;
    bool hasText;
  };

  // Gives null for an unknown word. Radio buttons, group boxes, static controls and scroll bars
  // have no WS_TABSTOP here, so a script that wants it must name it.
  static const ControlKind* FindKind(const std::string& word) {
    static const ControlKind kKinds[] = {
        {"LTEXT", "Static", SS_LEFT | WS_GROUP, true},
        {"RTEXT", "Static", SS_RIGHT | WS_GROUP, true},
        {"CTEXT", "Static", SS_CENTER | WS_GROUP, true},
        {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, true},
        {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
        {"GROUPBOX", "Button", BS_GROUPBOX, true},
        {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, true},
        {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
        {"STATE3", "Button", BS_3STATE | WS_TABSTOP, true},
        {"AUTO3STATE", "Button", BS_AUTO3STATE | WS_TABSTOP, true},
        {"RADIOBUTTON", "Button", BS_RADIOBUTTON, true},
        {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON, true},
        {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
        {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER | WS_TABSTOP, false},
        {"COMBOBOX", "ComboBox", CBS_SIMPLE | WS_TABSTOP, false},
        {"SCROLLBAR", "ScrollBar", 0, false},
        {"ICON", "Static", SS_ICON, true},
    };
    std::string upper = Upper(word);
    for (const ControlKind& kind : kKinds)
      if (upper == kind.keyword) return &kind;
    return nullptr;
  }

  // The text of a control: a string, or for pictures a number ("#n") or a name.
  std::string ControlText() {
    // The number 12 becomes "#12", the same text as the quoted string "#12" would give; a plain
    // name is put in capitals.
    const Token& t = PeekToken();
    if (t.kind == TokenKind::String) return StringLiteral();
    if (t.kind == TokenKind::Number || t.kind == TokenKind::Identifier) {
      ResourceName name = NameOrId(Take());
      return name.name.empty() ? "#" + std::to_string(name.id) : name.name;
    }
    Fail("expected a control text, found " + Describe(t));
  }

  int32_t ControlId() {
    int64_t id = Expression();
    // -1 is allowed for controls that need no id of their own.
    if (id < -1 || id > 0xFFFF) Fail("control id out of range");
    return static_cast<int32_t>(id);
  }

  void Rectangle(Control& c, bool sizeOptional) {
    c.x = Coordinate();
    ExpectComma();
    c.y = Coordinate();
    // Without a comma after y the size keeps the values it had in `c`. Once there is a comma both
    // numbers must follow, so an ICON with a style has to state its size as well.
    if (sizeOptional && !IsPunct(",")) return;
    ExpectComma();
    c.cx = Coordinate();
    ExpectComma();
    c.cy = Coordinate();
  }

  // Two layouts are read: CONTROL has text, id, class, style, rectangle and extended style, while
  // the short forms have text (where the kind takes one), id, rectangle, style and extended style,
  // the last two optional.
  Control ControlStatement(bool extended) {
    Token word = Take();
    if (word.kind != TokenKind::Identifier) Fail("expected a control, found " + Describe(word));
    Control c;
    constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
    if (IsKeyword(word.text, "CONTROL")) {
      c.text = ControlText();
      ExpectComma();
      c.id = ControlId();
      ExpectComma();
      Token cls = Take();
      if (cls.kind != TokenKind::String && cls.kind != TokenKind::Identifier)
        Fail("expected a control class, found " + Describe(cls));
      c.className = CanonicalClass(cls.text);
      ExpectComma();
      // The style is required here but starts from child and visible, so NOT WS_VISIBLE gives a
      // hidden control.
      c.style = Style(kChild);
      ExpectComma();
      Rectangle(c, false);
      if (TakePunct(",")) c.exStyle = Style(0);
      if (extended && TakePunct(",")) Expression();  // help id
      return c;
    }
    const ControlKind* kind = FindKind(word.text);
    if (kind == nullptr) Fail("unknown control " + word.text);
    c.className = kind->className;
    if (kind->hasText) {
      c.text = ControlText();
      ExpectComma();
    }
    c.id = ControlId();
    ExpectComma();
    bool picture = std::string(kind->keyword) == "ICON";
    Rectangle(c, picture);
    c.style = kChild | kind->style;
    // Starts from the kind's own style, so the script only adds or removes bits: NOT WS_TABSTOP on
    // a PUSHBUTTON leaves the rest in place.
    if (TakePunct(",")) c.style = Style(c.style);
    if (TakePunct(",")) c.exStyle = Style(0);
    if (extended && TakePunct(",")) Expression();  // help id
    return c;
  }

  Script& script_;
  // The script's #define values, known from their directive onwards.
  std::map<std::string, int64_t> symbols_;
  std::deque<Source> sources_;    // stable addresses: tokens point at them
  std::deque<std::string> texts_;  // included files' text, alive while their tokens are
  std::vector<Token> tokens_;
  // Index of the next token to read; Include inserts at this place.
  size_t pos_ = 0;
  Token last_;  // the token read last, where faults are reported
  int includes_ = 0;
};

}  // namespace

bool ParseText(std::string_view text, const std::string& origin, const std::string& baseDir,
               Script& script, std::string& error) {
  // No exception from the parser gets out as long as it is a ParseError or a std::exception. On
  // false the Script may be partly filled.
  try {
    Parser(script).Run(text, origin, baseDir);
  } catch (const ParseError& e) {
    error = e.what();
    return false;
  } catch (const std::exception& e) {  // numbers too large for stoull and the like
    error = origin + ": " + e.what();
    return false;
  }
  return true;
}

bool ParseFile(const std::string& path, Script& script, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // Puts the script itself at the head of the dependencies, before the files it includes and the
  // pictures it names.
  script.files.push_back(path);
  return ParseText(text.str(), path, fs::path(path).parent_path().string(), script, error);
}

namespace {

// Makes a C++ literal in plain ASCII. Octal escapes always have three digits, so a digit that
// follows is not drawn in: byte 1 before a '2' becomes \0012. Reading bytes as unsigned keeps
// those above 127 to three digits, and '?' becomes \077.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {  // '?' would start trigraph-like pairs
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out += escaped;
    }
  }
  return out + "\"";
}

// An empty name marks a numbered resource, which the tables show as a null pointer.
std::string NameOrNull(const std::string& name) { return name.empty() ? "nullptr" : Quote(name); }

// Numbered records first by number, then named ones by name.
template <typename T>
std::vector<const T*> Ordered(const std::vector<T>& items) {
  // Returns pointers into `items`, which must not change while they are in use. The numbers 7 and
  // 3 with the names B and A come out as 3, 7, A, B. The stable sort keeps equal keys in script
  // order, such as a bitmap and an icon with the same number.
  std::vector<const T*> ordered;
  for (const T& item : items) ordered.push_back(&item);
  std::stable_sort(ordered.begin(), ordered.end(), [](const T* a, const T* b) {
    if (a->name.empty() != b->name.empty()) return a->name.empty();
    return a->name.empty() ? a->id < b->id : a->name < b->name;
  });
  return ordered;
}

}  // namespace

// Writes the arrays before the tables that point at them, and kTable last. The index in names such
// as kControls2 is the position in the sorted list, so both loops over a kind must use the same
// list.
std::string EmitModuleSource(const Script& script, const std::string& moduleName) {
  std::ostringstream out;
  out << "// Written by the resource compiler; edit the resource script instead.\n"
      << "#include \"owl/ResourceFormat.h\"\n\nnamespace {\n\n";
  // An empty array is not valid C++, so it is left out and kTable gets a null pointer and a count
  // of 0. Dialogs without controls are treated alike.
  if (!script.strings.empty()) {
    out << "const VeskResString kStrings[] = {\n";
    for (const auto& [id, text] : script.strings) out << "    {" << id << "u, " << Quote(text) << "},\n";
    out << "};\n\n";
  }
  std::vector<const Dialog*> dialogs = Ordered(script.dialogs);
  for (size_t i = 0; i < dialogs.size(); ++i) {
    if (dialogs[i]->controls.empty()) continue;
    out << "const VeskResControl kControls" << i << "[] = {\n";
    // std::hex stays in force on the stream, so it is set for the two style fields only and
    // std::dec follows at once; otherwise the next control's numbers would come out in
    // hexadecimal.
    for (const Control& c : dialogs[i]->controls)
      out << "    {" << c.id << ", " << Quote(c.className) << ", " << Quote(c.text) << ", " << c.x
          << ", " << c.y << ", " << c.cx << ", " << c.cy << ", 0x" << std::hex << c.style
          << "u, 0x" << c.exStyle << std::dec << "u},\n";
    out << "};\n\n";
  }
  if (!dialogs.empty()) {
    out << "const VeskResDialog kDialogs[] = {\n";
    for (size_t i = 0; i < dialogs.size(); ++i) {
      const Dialog& d = *dialogs[i];
      out << "    {" << d.id << "u, " << NameOrNull(d.name) << ", " << Quote(d.caption) << ", "
          << Quote(d.className) << ", " << Quote(d.fontFace) << ", " << d.fontSize << ", "
          << (d.extended ? 1 : 0) << ", " << d.x << ", " << d.y << ", " << d.cx << ", " << d.cy
          << ", 0x" << std::hex << d.style << "u, 0x" << d.exStyle << std::dec << "u, "
          << d.helpId << "u, "
          << (d.controls.empty() ? std::string("nullptr") : "kControls" + std::to_string(i))
          << ", " << d.controls.size() << "u},\n";
    }
    out << "};\n\n";
  }
  std::vector<const Picture*> pictures = Ordered(script.pictures);
  for (size_t i = 0; i < pictures.size(); ++i) {
    out << "// " << pictures[i]->path << "\nconst unsigned char kPng" << i << "[] = {";
    const std::vector<unsigned char>& png = pictures[i]->png;
    for (size_t b = 0; b < png.size(); ++b) {
      // Starts a new line after each 16 bytes.
      if (b % 16 == 0) out << "\n    ";
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x,", png[b]);
      out << hex;
    }
    out << "\n};\n\n";
  }
  if (!pictures.empty()) {
    out << "const VeskResPicture kPictures[] = {\n";
    for (size_t i = 0; i < pictures.size(); ++i) {
      const Picture& p = *pictures[i];
      out << "    {" << p.id << "u, " << NameOrNull(p.name) << ", "
          << (p.kind == PictureKind::Bitmap ? "kVeskResBitmap" : "kVeskResIcon") << ", "
          << p.width << "u, " << p.height << "u, kPng" << i << ", sizeof kPng" << i << "},\n";
    }
    out << "};\n\n";
  }
  auto array = [](bool any, const char* name) { return any ? std::string(name) : "nullptr"; };
  // The table itself has internal linkage and is reached only through the exported function, whose
  // C linkage keeps its name free of C++ decoration.
  out << "const VeskResourceTable kTable = {\n"
      << "    kVeskResourceMagic, kVeskResourceVersion, " << Quote(moduleName) << ",\n"
      << "    " << array(!script.strings.empty(), "kStrings") << ", " << script.strings.size()
      << "u,\n"
      << "    " << array(!dialogs.empty(), "kDialogs") << ", " << dialogs.size() << "u,\n"
      << "    " << array(!pictures.empty(), "kPictures") << ", " << pictures.size() << "u,\n"
      << "};\n\n}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"))) const VeskResourceTable* "
      << "VESK_RESOURCE_TABLE_FUNCTION() {\n  return &kTable;\n}\n";
  return out.str();
}

// Writes a make rule with one file to a line, each joined to the line before by a backslash. A
// space in a path gets a backslash too, so "a b.rc" stays one name.
std::string DependencyLine(const Script& script, const std::string& target) {
  auto escape = [](const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == ' ' || c == '#' || c == '$') out += '\\';
      out += c;
    }
    return out;
  };
  std::string line = escape(target) + ":";
  for (const std::string& file : script.files) line += " \\\n  " + escape(file);
  return line + "\n";
}

}  // namespace vesk::rc
