#include "vavo/io/LpReader.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "core/math/decimal_text.hpp"
#include "core/input_text.hpp"
#include "core/name_index.hpp"
#include "core/ssb.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/io/TextLines.hpp"

namespace vavo {
namespace lpfile {

const char* const kLpReaderError = "File not existent or illegal file format.";

namespace {

// The reader error, carrying the line where reading stopped (0: the end of the file) for the error
// line that names it.
struct ReadError : std::invalid_argument {
  explicit ReadError(int at) : std::invalid_argument(kLpReaderError), line(at) {}
  int line;
};

[[noreturn]] void fail(int line) { throw ReadError(line); }

enum class RawTokenType {
  none,
  name,
  number,
  less,
  greater,
  equal,
  colon,
  fileend,
  bracketopen,
  bracketclose,
  plus,
  minus,
  caret,
  slash,
  asterisk,
};

struct RawToken {
  RawTokenType type = RawTokenType::none;
  std::string_view text;  // into the file's text, which outlives the reading
  double value = 0;
  int line = 0;
};

enum class ProcessedTokenType {
  none,
  section,
  variablename,
  constraintname,
  constant,
  free,
  bracketopen,
  bracketclose,
  comparison,
  slash,
  asterisk,
  caret,
  sostype,
};

enum class LpSectionKeyword { none, minimize, maximize, constraints, bounds, general, binary, semicontinuous, sos, end };
enum class LpComparisonType { lessequal, less, equal, greater, greaterequal };
enum class SosType { sos1, sos2 };

struct ProcessedToken {
  ProcessedTokenType type = ProcessedTokenType::none;
  int line = 0;  // where the token starts: a right side ends with its line
  bool signed_term = false;  // a constant or bracket that a + or - introduced: the start of a further term
  LpSectionKeyword keyword = LpSectionKeyword::none;
  LpComparisonType comparison = LpComparisonType::equal;
  SosType sostype = SosType::sos1;
  double value = 0;
  std::string_view name;  // into the file's text
};

const std::unordered_map<std::string, LpSectionKeyword>& sectionkeywordmap() {
  static const std::unordered_map<std::string, LpSectionKeyword> map = {
      {"minimize", LpSectionKeyword::minimize},
      {"min", LpSectionKeyword::minimize},
      {"minimum", LpSectionKeyword::minimize},
      {"maximize", LpSectionKeyword::maximize},
      {"max", LpSectionKeyword::maximize},
      {"maximum", LpSectionKeyword::maximize},
      {"subject to", LpSectionKeyword::constraints},
      {"such that", LpSectionKeyword::constraints},
      {"st", LpSectionKeyword::constraints},
      {"s.t.", LpSectionKeyword::constraints},
      {"bounds", LpSectionKeyword::bounds},
      {"bound", LpSectionKeyword::bounds},
      {"binary", LpSectionKeyword::binary},
      {"binaries", LpSectionKeyword::binary},
      {"bin", LpSectionKeyword::binary},
      {"general", LpSectionKeyword::general},
      {"generals", LpSectionKeyword::general},
      {"gen", LpSectionKeyword::general},
      {"integer", LpSectionKeyword::general},
      {"integers", LpSectionKeyword::general},
      {"semi-continuous", LpSectionKeyword::semicontinuous},
      {"semi", LpSectionKeyword::semicontinuous},
      {"semis", LpSectionKeyword::semicontinuous},
      {"sos", LpSectionKeyword::sos},
      {"end", LpSectionKeyword::end},
  };
  return map;
}

const std::array<std::string, 2> LP_KEYWORD_INF = {"infinity", "inf"};
const std::array<std::string, 1> LP_KEYWORD_FREE = {"free"};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The section keyword the tokens spell from t0 on (two words joined by a minus, two words, or one)
// and how many tokens it takes; 0 where they spell none.
std::pair<LpSectionKeyword, int> sectionHead(const RawToken& t0, const RawToken& t1, const RawToken& t2) {
  const auto& keywords = sectionkeywordmap();
  const std::string low = lower(t0.text);
  if (t1.type == RawTokenType::minus && t2.type == RawTokenType::name) {
    if (const auto it = keywords.find(low + "-" + lower(t2.text)); it != keywords.end()) return {it->second, 3};
  } else if (t1.type == RawTokenType::name) {
    if (const auto it = keywords.find(low + " " + lower(t1.text)); it != keywords.end()) return {it->second, 2};
  }
  if (const auto it = keywords.find(low); it != keywords.end()) return {it->second, 1};
  return {LpSectionKeyword::minimize, 0};
}

bool isInfWord(const std::string& low) { return low == LP_KEYWORD_INF[0] || low == LP_KEYWORD_INF[1]; }

// The characters that end a name, as a table: the name scan tests one per character.
struct NameDelimiters {
  bool is[256] = {};
  constexpr NameDelimiters() {
    for (const char c : {'\t', '\n', '\\', ':', '+', '<', '>', '^', '=', ' ', '/', '-', '*', '[', ']'})
      is[static_cast<unsigned char>(c)] = true;
  }
};
constexpr NameDelimiters kNameDelimiters;

bool isNameDelimiter(char c) { return kNameDelimiters.is[static_cast<unsigned char>(c)]; }

bool isDigit(char c) { return static_cast<unsigned>(c - '0') < 10u; }

// The value of a checked decimal text (digits, at most one point, an optional exponent), rounded as
// strtod rounds it; false when the text does not read whole.
bool readNumber(std::string_view text, double& value) {
  bool decimal = false;
  if (zr::math::read_decimal_quick(text, value, decimal)) return true;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return true;
  const std::string number(text);  // out of range: strtod's infinity or denormal, as before
  char* end = nullptr;
  value = std::strtod(number.c_str(), &end);
  return end == number.c_str() + number.size() && !std::isnan(value);
}

// Section words, "free", "inf", "infinity" and "nan" all start with one of these letters; any other
// name is a plain name whatever follows it.
bool mayBeWord(std::string_view name) {
  if (name.empty()) return false;
  switch (name[0] | 0x20) {
    case 'b': case 'e': case 'f': case 'g': case 'i': case 'm': case 'n': case 's': return true;
    default: return false;
  }
}

class Builder {
 public:
  Model model;
  const std::shared_ptr<Variable>& getvarbyname(std::string_view name) {
    const auto [index, inserted] = namedvariables.try_emplace(name, model.variables.size());
    if (inserted) model.variables.push_back(std::make_shared<Variable>(std::string(name), static_cast<int>(*index)));
    return model.variables[*index];
  }

 private:
  zr::basic_name_index<size_t> namedvariables;  // name to its place in model.variables
};

class Reader {
 public:
  explicit Reader(TextLines& input) : input_(input) {}
  Model read();

 private:
  using Range = std::pair<size_t, size_t>;

  TextLines& input_;
  std::string_view line_;  // the current line, a view into input_'s text
  int line_number_ = 0;
  size_t linepos_ = 0;
  bool at_end_ = false;
  std::array<RawToken, 3> window_;  // a ring: the current token is window_[head_]
  size_t head_ = 0;
  RawToken& win(size_t k) { return window_[(head_ + k) % window_.size()]; }
  std::deque<ProcessedToken> tokens_;  // grows in blocks: no copy of millions of tokens on growth
  std::map<LpSectionKeyword, Range> sections_;
  Builder builder_;

  bool readnexttoken(RawToken& t);
  // A number text beyond the range of a double reads as infinite: refused, naming its line.
  void checkFinite(std::string_view text, double value) const {
    if (std::isfinite(value)) return;
    inner_log_e(zr::ssb("Number <%s> in line %d of LP file is out of the range of a double", std::string(text),
                        line_number_)
                    .c_str());
    fail(line_number_);
  }
  void nextrawtoken(size_t n);
  void processtokens();
  void splittokens();
  void processsections();
  void processNameToken();
  void emit(ProcessedTokenType type) {
    ProcessedToken t;
    t.type = type;
    t.line = win(0).line;
    tokens_.push_back(std::move(t));
  }
  void emitName(ProcessedTokenType type, std::string_view name) {
    ProcessedToken t;
    t.type = type;
    t.line = win(0).line;
    t.name = name;
    tokens_.push_back(std::move(t));
  }
  void emitConstant(double value, bool signed_term = false) {
    ProcessedToken t;
    t.type = ProcessedTokenType::constant;
    t.line = win(0).line;
    t.value = value;
    t.signed_term = signed_term;
    tokens_.push_back(std::move(t));
  }
  void emitSection(LpSectionKeyword keyword) {
    ProcessedToken t;
    t.type = ProcessedTokenType::section;
    t.line = win(0).line;
    t.keyword = keyword;
    tokens_.push_back(std::move(t));
  }
  void emitComparison(LpComparisonType comparison) {
    ProcessedToken t;
    t.type = ProcessedTokenType::comparison;
    t.line = win(0).line;
    t.comparison = comparison;
    tokens_.push_back(std::move(t));
  }

  // The line of token k; past the last token, the last token's.
  int lineAt(size_t k) const {
    if (tokens_.empty()) return line_number_;
    return tokens_[std::min(k, tokens_.size() - 1)].line;
  }
  // The line where reading of a section stopped: at its end, its last token's (not the next head's).
  int lineIn(size_t first, size_t last) const { return lineAt(first < last || last == 0 ? first : last - 1); }
  int lineIn(const Range& r) const { return lineIn(r.first, r.second); }
  bool has(const Range& r, size_t n) const { return r.first + n < r.second; }
  const ProcessedToken& at(const Range& r, size_t n) const { return tokens_[r.first + n]; }
  void parseexpression(size_t& first, size_t last, Expression& expression, bool isobjective);
  void processobjsec();
  void processconsec();
  void processboundssec();
  void processgensec();
  void processbinsec();
  void processsemisec();
  void processsossec();
};

bool Reader::readnexttoken(RawToken& t) {
  if (linepos_ == line_.size()) {
    if (!at_end_) line_number_++;
    if (at_end_ || !input_.next(line_)) {
      at_end_ = true;
      line_ = {};
      linepos_ = 0;
      t.type = RawTokenType::fileend;
      return true;
    }
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    linepos_ = 0;
    if (line_.empty()) return false;
  }
  const char c = line_[linepos_];
  if (c == '\0') fail(line_number_);
  if (c == '\\' || c == ';') {
    linepos_ = line_.size();
    return false;
  }
  if (c == ' ' || c == '\t') {
    do linepos_++;
    while (linepos_ < line_.size() && (line_[linepos_] == ' ' || line_[linepos_] == '\t'));
    return false;
  }
  RawTokenType single = RawTokenType::none;
  switch (c) {
    case '<': single = RawTokenType::less; break;
    case '>': single = RawTokenType::greater; break;
    case '=': single = RawTokenType::equal; break;
    case ':': single = RawTokenType::colon; break;
    case '[': single = RawTokenType::bracketopen; break;
    case ']': single = RawTokenType::bracketclose; break;
    case '+': single = RawTokenType::plus; break;
    case '-': single = RawTokenType::minus; break;
    case '^': single = RawTokenType::caret; break;
    case '/': single = RawTokenType::slash; break;
    case '*': single = RawTokenType::asterisk; break;
    default: break;
  }
  t.line = line_number_;
  if (single != RawTokenType::none) {
    t.type = single;
    t.text = {};
    linepos_++;
    return true;
  }
  // Numbers start with a digit or a point; a word starting with a letter is always a name, so inflow
  // and nancy stay names (inf and infinity alone become +infinity later, nan alone is refused).
  const size_t n = line_.size();
  if (c == '0' && linepos_ + 2 < n && (line_[linepos_ + 1] == 'x' || line_[linepos_ + 1] == 'X') &&
      (std::isxdigit(static_cast<unsigned char>(line_[linepos_ + 2])) ||
       (line_[linepos_ + 2] == '.' && linepos_ + 3 < n && std::isxdigit(static_cast<unsigned char>(line_[linepos_ + 3]))))) {
    // A hexadecimal number, as strtod reads it ("0x10" is 16, "0x1p3" is 8).
    size_t e = linepos_;
    while (e < n && !isNameDelimiter(line_[e])) e++;
    if (e < n && (line_[e] == '+' || line_[e] == '-')) {
      e++;  // the sign of a binary exponent ("0x1p-2")
      while (e < n && !isNameDelimiter(line_[e])) e++;
    }
    const std::string text(line_.substr(linepos_, e - linepos_));
    char* end = nullptr;
    t.value = std::strtod(text.c_str(), &end);
    const size_t used = static_cast<size_t>(end - text.c_str());
    checkFinite(std::string_view(text).substr(0, used), t.value);
    t.type = RawTokenType::number;
    t.text = line_.substr(linepos_, used);
    linepos_ += used;
    return true;
  }
  if (isDigit(c) || c == '.') {
    // A decimal number: digits with at most one point and an optional exponent; "2x" is the number
    // 2 and the name x.
    size_t k = linepos_, digits = 0;
    while (k < n && isDigit(line_[k])) k++, digits++;
    if (k < n && line_[k] == '.') {
      k++;
      while (k < n && isDigit(line_[k])) k++, digits++;
    }
    if (digits > 0 && k < n && (line_[k] == 'e' || line_[k] == 'E')) {
      size_t e = k + 1;
      if (e < n && (line_[e] == '+' || line_[e] == '-')) e++;
      if (e < n && isDigit(line_[e])) {
        while (e < n && isDigit(line_[e])) e++;
        k = e;
      } else if (k + 1 >= n || isNameDelimiter(line_[k + 1])) {
        // An exponent without digits ("1e+ y", "1e x"): read as 1 times a column "e", it would be
        // another model. "2ex" stays 2 times ex.
        fail(line_number_);
      }
    }
    if (digits > 0 && readNumber(line_.substr(linepos_, k - linepos_), t.value)) {
      checkFinite(line_.substr(linepos_, k - linepos_), t.value);
      t.type = RawTokenType::number;
      t.text = line_.substr(linepos_, k - linepos_);
      linepos_ = k;
      return true;
    }
  }
  size_t end = linepos_;
  while (end < line_.size() && !isNameDelimiter(line_[end])) {
    if (line_[end] == '\0') fail(line_number_);
    end++;
  }
  t.type = RawTokenType::name;
  t.text = line_.substr(linepos_, end - linepos_);
  linepos_ = end;
  return true;
}

void Reader::nextrawtoken(size_t n) {
  head_ = (head_ + n) % window_.size();
  for (size_t k = window_.size() - n; k < window_.size(); k++) {
    while (!readnexttoken(win(k))) {
    }
  }
}

void Reader::processNameToken() {
  const RawToken& t0 = win(0);
  const RawToken& t1 = win(1);
  const RawToken& t2 = win(2);
  if (!mayBeWord(t0.text)) {
    emitName(t1.type == RawTokenType::colon ? ProcessedTokenType::constraintname : ProcessedTokenType::variablename,
             t0.text);
    nextrawtoken(t1.type == RawTokenType::colon ? 2 : 1);
    return;
  }
  if (t1.type == RawTokenType::colon && sectionkeywordmap().count(std::string(t0.text))) {
    emitName(ProcessedTokenType::constraintname, t0.text);
    nextrawtoken(2);
    return;
  }
  if (const auto [keyword, length] = sectionHead(t0, t1, t2); length > 0) {
    emitSection(keyword);
    nextrawtoken(static_cast<size_t>(length));
    return;
  }
  if (t1.type == RawTokenType::colon && t2.type == RawTokenType::colon) {
    const std::string_view s = t0.text;
    if (s.size() != 2 || (s[0] != 'S' && s[0] != 's') || (s[1] != '1' && s[1] != '2')) fail(t0.line);
    ProcessedToken token;
    token.type = ProcessedTokenType::sostype;
    token.line = t0.line;
    token.sostype = s[1] == '1' ? SosType::sos1 : SosType::sos2;
    tokens_.push_back(std::move(token));
    nextrawtoken(3);
    return;
  }
  if (t1.type == RawTokenType::colon) {
    emitName(ProcessedTokenType::constraintname, t0.text);
    nextrawtoken(2);
    return;
  }
  const std::string low = lower(t0.text);
  if (low == LP_KEYWORD_FREE[0]) {
    emit(ProcessedTokenType::free);
    nextrawtoken(1);
    return;
  }
  if (isInfWord(low)) {
    emitConstant(std::numeric_limits<double>::infinity());
    nextrawtoken(1);
    return;
  }
  if (low == "nan") fail(t0.line);
  emitName(ProcessedTokenType::variablename, t0.text);
  nextrawtoken(1);
}

void Reader::processtokens() {
  while (win(0).type != RawTokenType::fileend) {
    const RawToken& t0 = win(0);
    const RawToken& t1 = win(1);
    switch (t0.type) {
      case RawTokenType::slash:
        if (t1.type == RawTokenType::asterisk) {
          nextrawtoken(2);
          while (!(win(0).type == RawTokenType::asterisk && win(1).type == RawTokenType::slash) &&
                 win(0).type != RawTokenType::fileend)
            nextrawtoken(1);
          if (win(0).type != RawTokenType::fileend) nextrawtoken(2);
        } else {
          emit(ProcessedTokenType::slash);
          nextrawtoken(1);
        }
        break;
      case RawTokenType::name: processNameToken(); break;
      case RawTokenType::number:
        if (t1.type == RawTokenType::colon) {
          emitName(ProcessedTokenType::constraintname, t0.text);
          nextrawtoken(2);
        } else if (t1.type == RawTokenType::bracketopen) {
          fail(t0.line);
        } else {
          emitConstant(t0.value);
          nextrawtoken(1);
        }
        break;
      case RawTokenType::plus:
      case RawTokenType::minus: {
        double s = t0.type == RawTokenType::plus ? 1.0 : -1.0;
        const int sign_line = t0.line;  // a signed term starts where its sign stands
        const size_t emitted = tokens_.size();
        nextrawtoken(1);
        if (win(0).type == RawTokenType::plus || win(0).type == RawTokenType::minus) {
          s *= win(0).type == RawTokenType::plus ? 1.0 : -1.0;
          nextrawtoken(1);
        }
        const RawToken& u = win(0);
        if (u.type == RawTokenType::number) {
          emitConstant(s * u.value, true);
          nextrawtoken(1);
        } else if (u.type == RawTokenType::bracketopen) {
          if (s < 0) fail(u.line);
          emit(ProcessedTokenType::bracketopen);
          tokens_.back().signed_term = true;
          nextrawtoken(1);
        } else if (u.type == RawTokenType::name && isInfWord(lower(u.text))) {
          // A signed infinity is one constant, as a signed number is.
          emitConstant(s * std::numeric_limits<double>::infinity(), true);
          nextrawtoken(1);
        } else if (u.type == RawTokenType::name) {
          // A sign before a row name or a section head is left dangling: no term. A head of two
          // words ("subject to") counts too: read as a coefficient of 1 with no name after it, the
          // sign became the objective's constant.
          if (win(1).type == RawTokenType::colon || sectionHead(u, win(1), win(2)).second > 0) fail(u.line);
          emitConstant(s, true);
        } else if (u.type == RawTokenType::greater) {
          inner_log_w(zr::ssb("File appears to contain indicator constraints: cannot currently be handled by VAVO "
                              "System")
                          .c_str());
          fail(u.line);
        } else {
          fail(u.line);
        }
        if (tokens_.size() > emitted) tokens_[emitted].line = sign_line;
        break;
      }
      case RawTokenType::less:
        if (t1.type == RawTokenType::equal) {
          emitComparison(LpComparisonType::lessequal);
          nextrawtoken(2);
        } else {
          emitComparison(LpComparisonType::less);
          nextrawtoken(1);
        }
        break;
      case RawTokenType::greater:
        if (t1.type == RawTokenType::equal) {
          emitComparison(LpComparisonType::greaterequal);
          nextrawtoken(2);
        } else {
          emitComparison(LpComparisonType::greater);
          nextrawtoken(1);
        }
        break;
      case RawTokenType::equal:
        emitComparison(LpComparisonType::equal);
        nextrawtoken(1);
        break;
      case RawTokenType::bracketopen:
        emit(ProcessedTokenType::bracketopen);
        nextrawtoken(1);
        break;
      case RawTokenType::bracketclose:
        emit(ProcessedTokenType::bracketclose);
        nextrawtoken(1);
        break;
      case RawTokenType::asterisk:
        emit(ProcessedTokenType::asterisk);
        nextrawtoken(1);
        break;
      case RawTokenType::caret:
        emit(ProcessedTokenType::caret);
        nextrawtoken(1);
        break;
      default: fail(t0.line);
    }
  }
}

void Reader::splittokens() {
  LpSectionKeyword current = LpSectionKeyword::none;
  const size_t n = tokens_.size();
  auto open = [&](size_t k) {
    const LpSectionKeyword keyword = tokens_[k].keyword;
    if (sections_.count(keyword)) fail(tokens_[k].line);
    sections_[keyword] = {k + 1, k + 1};
    current = keyword;
  };
  // Everything belongs to a section: text before the first one is no part of the format.
  if (n > 0 && tokens_[0].type != ProcessedTokenType::section) fail(tokens_[0].line);
  for (size_t k = 0; k < n; k++) {
    if (tokens_[k].type != ProcessedTokenType::section) continue;
    const LpSectionKeyword keyword = tokens_[k].keyword;
    const bool last = k + 1 == n;
    const bool next_is_section = !last && tokens_[k + 1].type == ProcessedTokenType::section;
    if (current != LpSectionKeyword::none && keyword == current) {
      if (last) {
        sections_[current].second = k;
        current = LpSectionKeyword::none;
      } else if (next_is_section) {
        if (tokens_[k + 1].keyword == current) fail(tokens_[k + 1].line);
        sections_[current].second = k;
        current = LpSectionKeyword::none;
      }
      // Otherwise the repeated keyword stays inside the section's range.
      continue;
    }
    if (current != LpSectionKeyword::none) {
      sections_[current].second = k;
      current = LpSectionKeyword::none;
    }
    if (last) break;
    if (next_is_section) continue;
    open(k);
  }
  // Text after "end" is refused at its line; any other section open at the end, at the end.
  if (current == LpSectionKeyword::end) fail(tokens_[sections_[current].first].line);
  if (current != LpSectionKeyword::none) fail(0);
}

void Reader::parseexpression(size_t& first, size_t last, Expression& expression, bool isobjective) {
  auto type = [&](size_t k) { return k < last ? tokens_[k].type : ProcessedTokenType::none; };
  if (expression.name.empty() && first < last && tokens_[first].type == ProcessedTokenType::constraintname) {
    expression.name = tokens_[first].name;
    first++;
  }
  // Every term after the first starts with its sign: read one after the other, "- 1e x" would be
  // -1 e + x and "1..2 x" the constant 1 and 0.2 x. Every value is finite.
  bool first_term = true;
  auto finite = [&](double v) {
    if (!std::isfinite(v)) fail(lineIn(first, last));
    return v;
  };
  while (first < last) {
    const ProcessedTokenType t = tokens_[first].type;
    const ProcessedTokenType u = type(first + 1);
    if (!first_term && !tokens_[first].signed_term) break;
    first_term = false;
    if (t == ProcessedTokenType::constant && u == ProcessedTokenType::variablename) {
      expression.linear.push_back({builder_.getvarbyname(tokens_[first + 1].name), finite(tokens_[first].value)});
      first += 2;
    } else if (t == ProcessedTokenType::constant) {
      expression.constant += finite(tokens_[first].value);
      first++;
    } else if (t == ProcessedTokenType::variablename) {
      expression.linear.push_back({builder_.getvarbyname(tokens_[first].name), 1.0});
      first++;
    } else if (t == ProcessedTokenType::bracketopen && first + 1 < last) {
      first++;
      while (first < last && tokens_[first].type != ProcessedTokenType::bracketclose) {
        const ProcessedTokenType a = type(first), b = type(first + 1), c = type(first + 2), d = type(first + 3);
        if (a == ProcessedTokenType::constant && b == ProcessedTokenType::variablename &&
            c == ProcessedTokenType::caret && d == ProcessedTokenType::constant) {
          if (tokens_[first + 3].value != 2) fail(lineIn(first, last));
          auto v = builder_.getvarbyname(tokens_[first + 1].name);
          expression.quadratic.push_back({v, v, finite(tokens_[first].value)});
          first += 4;
        } else if (a == ProcessedTokenType::variablename && b == ProcessedTokenType::caret &&
                   c == ProcessedTokenType::constant) {
          if (tokens_[first + 2].value != 2) fail(lineIn(first, last));
          auto v = builder_.getvarbyname(tokens_[first].name);
          expression.quadratic.push_back({v, v, 1.0});
          first += 3;
        } else if (a == ProcessedTokenType::constant && b == ProcessedTokenType::variablename &&
                   c == ProcessedTokenType::asterisk && d == ProcessedTokenType::variablename) {
          auto v = builder_.getvarbyname(tokens_[first + 1].name);
          auto w = builder_.getvarbyname(tokens_[first + 3].name);
          expression.quadratic.push_back({v, w, finite(tokens_[first].value)});
          first += 4;
        } else if (a == ProcessedTokenType::variablename && b == ProcessedTokenType::asterisk &&
                   c == ProcessedTokenType::variablename) {
          auto v = builder_.getvarbyname(tokens_[first].name);
          auto w = builder_.getvarbyname(tokens_[first + 2].name);
          expression.quadratic.push_back({v, w, 1.0});
          first += 3;
        } else {
          break;
        }
      }
      if (type(first) != ProcessedTokenType::bracketclose) fail(lineIn(first, last));
      first++;
      if (isobjective) {
        if (type(first) != ProcessedTokenType::slash) fail(lineIn(first, last));
        if (type(first + 1) != ProcessedTokenType::constant || tokens_[first + 1].value != 2) fail(lineIn(first, last));
        first += 2;
      }
    } else {
      break;
    }
  }
}

void Reader::processobjsec() {
  Model& model = builder_.model;
  model.objective = std::make_shared<Expression>();
  // The minimize section when there is one, else the maximize section; without either the
  // objective is empty and minimised.
  for (const auto& [keyword, sense] : {std::pair{LpSectionKeyword::minimize, LpObjectiveSense::minimize},
                                      std::pair{LpSectionKeyword::maximize, LpObjectiveSense::maximize}}) {
    const auto it = sections_.find(keyword);
    if (it == sections_.end()) continue;
    model.sense = sense;
    Range& r = it->second;
    parseexpression(r.first, r.second, *model.objective, true);
    if (r.first != r.second) fail(lineIn(r));
    return;
  }
}

void Reader::processconsec() {
  const auto it = sections_.find(LpSectionKeyword::constraints);
  if (it == sections_.end()) return;
  Range& r = it->second;
  using T = ProcessedTokenType;
  auto is = [&](size_t k, T type) { return k < r.second && tokens_[k].type == type; };
  // Bounds a comparison of the terms with a constant sets (the constant on the side given).
  auto apply = [&](Constraint& c, LpComparisonType comparison, double value, bool constant_first) {
    if (comparison == LpComparisonType::less || comparison == LpComparisonType::greater) fail(lineIn(r));
    if (constant_first && comparison != LpComparisonType::equal)
      comparison = comparison == LpComparisonType::lessequal ? LpComparisonType::greaterequal : LpComparisonType::lessequal;
    switch (comparison) {
      case LpComparisonType::equal:
        c.lower = std::max(c.lower, value);
        c.upper = std::min(c.upper, value);
        break;
      case LpComparisonType::greaterequal: c.lower = value; break;
      default: c.upper = value; break;
    }
  };
  while (r.first < r.second) {
    auto constraint = std::make_shared<Constraint>();
    Expression& expression = *constraint->expression;
    if (is(r.first, T::constraintname)) {
      expression.name = tokens_[r.first].name;
      r.first++;
    } else if (is(r.first, T::comparison)) {
      // A comparison with neither a name nor terms before it is a second one of the row before
      // ("c1: x >= 3 <= 4"): read as a row of its own it would be a row without terms.
      fail(tokens_[r.first].line);
    }
    // "lower <= terms <= upper" and "upper >= terms >= lower", the form the framework's LP writer
    // gives a row with two finite borders.
    bool leading = false;
    LpComparisonType first_comparison = LpComparisonType::equal;
    double leading_value = 0;
    if (is(r.first, T::constant) && is(r.first + 1, T::comparison)) {
      leading = true;
      leading_value = tokens_[r.first].value;
      first_comparison = tokens_[r.first + 1].comparison;
      r.first += 2;
    }
    parseexpression(r.first, r.second, expression, false);
    if (expression.linear.empty() && expression.quadratic.empty() && leading) fail(lineIn(r));
    if (leading) apply(*constraint, first_comparison, leading_value, true);
    if (is(r.first, T::comparison)) {
      const LpComparisonType comparison = tokens_[r.first].comparison;
      // The other side is one constant: a constant with a variable on its line is a term (and terms
      // stay left); a variable on a later line starts the next row.
      if (!is(r.first + 1, T::constant) ||
          (is(r.first + 2, T::variablename) && tokens_[r.first + 2].line == tokens_[r.first + 1].line))
        fail(lineIn(r));
      // Both comparisons of a range point the same way.
      if (leading && (first_comparison == LpComparisonType::equal || comparison != first_comparison)) fail(lineIn(r));
      apply(*constraint, comparison, tokens_[r.first + 1].value, false);
      r.first += 2;
    } else {
      fail(lineIn(r));  // no comparison after the terms (a constant before them makes no row alone)
    }
    // A constant among the terms moves to the other side.
    if (expression.constant != 0) {
      constraint->lower -= expression.constant;
      constraint->upper -= expression.constant;
      expression.constant = 0;
    }
    if (!(constraint->lower <= constraint->upper) && leading) fail(lineIn(r));
    builder_.model.constraints.push_back(std::move(constraint));
  }
}

void Reader::processboundssec() {
  const auto it = sections_.find(LpSectionKeyword::bounds);
  if (it == sections_.end()) return;
  Range& r = it->second;
  using T = ProcessedTokenType;
  // A bound statement may span lines; statements need no separator.
  while (r.first < r.second) {
    if (!has(r, 1)) fail(lineIn(r));
    const ProcessedToken& t0 = at(r, 0);
    const ProcessedToken& t1 = at(r, 1);
    if (t0.type == T::variablename && t1.type == T::free) {
      auto v = builder_.getvarbyname(t0.name);
      v->lower = -std::numeric_limits<double>::infinity();
      v->upper = std::numeric_limits<double>::infinity();
      r.first += 2;
      continue;
    }
    if (!has(r, 2)) fail(lineIn(r));
    const ProcessedToken& t2 = at(r, 2);
    if (has(r, 4) && t0.type == T::constant && t1.type == T::comparison && t2.type == T::variablename &&
        at(r, 3).type == T::comparison && at(r, 4).type == T::constant) {
      if (t1.comparison != LpComparisonType::lessequal || at(r, 3).comparison != LpComparisonType::lessequal) fail(lineIn(r));
      auto v = builder_.getvarbyname(t2.name);
      v->lower = t0.value;
      v->upper = at(r, 4).value;
      r.first += 5;
      continue;
    }
    if (t0.type == T::constant) {
      if (t1.type != T::comparison || t2.type != T::variablename) fail(lineIn(r));
      auto v = builder_.getvarbyname(t2.name);
      const double value = t0.value;
      switch (t1.comparison) {
        case LpComparisonType::lessequal: v->lower = value; break;
        case LpComparisonType::greaterequal: v->upper = value; break;
        case LpComparisonType::equal: v->lower = v->upper = value; break;
        default: fail(lineIn(r));
      }
      r.first += 3;
      continue;
    }
    if (t0.type == T::variablename) {
      if (t1.type != T::comparison || t2.type != T::constant) fail(lineIn(r));
      auto v = builder_.getvarbyname(t0.name);
      const double value = t2.value;
      switch (t1.comparison) {
        case LpComparisonType::lessequal: v->upper = value; break;
        case LpComparisonType::greaterequal: v->lower = value; break;
        case LpComparisonType::equal: v->lower = v->upper = value; break;
        default: fail(lineIn(r));
      }
      r.first += 3;
      continue;
    }
    fail(lineIn(r));
  }
}

void Reader::processgensec() {
  const auto it = sections_.find(LpSectionKeyword::general);
  if (it == sections_.end()) return;
  for (size_t k = it->second.first; k < it->second.second; k++) {
    const ProcessedToken& t = tokens_[k];
    if (t.type == ProcessedTokenType::variablename) {
      builder_.getvarbyname(t.name)->kind = VariableKind::general;
    } else if (!(t.type == ProcessedTokenType::section && t.keyword == LpSectionKeyword::general)) {
      fail(t.line);
    }
  }
  it->second.first = it->second.second;
}

void Reader::processbinsec() {
  const auto it = sections_.find(LpSectionKeyword::binary);
  if (it == sections_.end()) return;
  for (size_t k = it->second.first; k < it->second.second; k++) {
    const ProcessedToken& t = tokens_[k];
    if (t.type == ProcessedTokenType::variablename) {
      auto v = builder_.getvarbyname(t.name);
      v->kind = VariableKind::binary;
      // Binary means 0 or 1: a bound of the bounds section that is neither keeps the variable binary
      // (kept, "x <= 3" made it an integer in [0, 3], another model than the framework's reader reads).
      const bool lower_ok = v->lower == 0.0 || v->lower == 1.0;
      const bool upper_ok = v->upper == 0.0 || v->upper == 1.0;
      if ((!lower_ok || (!upper_ok && v->upper != std::numeric_limits<double>::infinity())))
        inner_log_w(zr::ssb("Binary variable <%s> of LP file has the bounds [%g, %g]: it is read as binary, its "
                            "bounds neither 0 nor 1 set to [0, 1]",
                            std::string(v->name), v->lower, v->upper)
                        .c_str());
      if (!lower_ok) v->lower = 0.0;
      if (!upper_ok) v->upper = 1.0;
    } else if (!(t.type == ProcessedTokenType::section && t.keyword == LpSectionKeyword::binary)) {
      fail(t.line);
    }
  }
  it->second.first = it->second.second;
}

void Reader::processsemisec() {
  const auto it = sections_.find(LpSectionKeyword::semicontinuous);
  if (it == sections_.end()) return;
  for (size_t k = it->second.first; k < it->second.second; k++) {
    const ProcessedToken& t = tokens_[k];
    if (t.type == ProcessedTokenType::variablename) {
      auto v = builder_.getvarbyname(t.name);
      v->kind = v->kind == VariableKind::general ? VariableKind::semiinteger : VariableKind::semicontinuous;
    } else if (!(t.type == ProcessedTokenType::section && t.keyword == LpSectionKeyword::semicontinuous)) {
      fail(t.line);
    }
  }
  it->second.first = it->second.second;
}

void Reader::processsossec() {
  const auto it = sections_.find(LpSectionKeyword::sos);
  if (it == sections_.end()) return;
  Range& r = it->second;
  while (r.first < r.second) {
    if (at(r, 0).type != ProcessedTokenType::constraintname) fail(lineIn(r));
    auto set = std::make_shared<SOS>();
    set->name = at(r, 0).name;
    r.first++;
    if (r.first >= r.second || at(r, 0).type != ProcessedTokenType::sostype) fail(lineIn(r));
    set->type = at(r, 0).sostype == SosType::sos1 ? 1 : 2;
    r.first++;
    while (has(r, 1) && at(r, 0).type == ProcessedTokenType::constraintname &&
           at(r, 1).type == ProcessedTokenType::constant) {
      set->members.emplace_back(builder_.getvarbyname(at(r, 0).name), at(r, 1).value);
      r.first += 2;
    }
    builder_.model.sossets.push_back(std::move(set));
  }
}

void Reader::processsections() {
  processobjsec();
  processconsec();
  processboundssec();
  processgensec();
  processbinsec();
  processsemisec();
  processsossec();
}

Model Reader::read() {
  linepos_ = 0;
  for (RawToken& t : window_) {
    while (!readnexttoken(t)) {
    }
  }
  processtokens();
  line_ = {};
  splittokens();
  processsections();
  const auto end = sections_.find(LpSectionKeyword::end);
  if (end != sections_.end() && end->second.first != end->second.second) fail(lineAt(end->second.first));
  std::deque<ProcessedToken>().swap(tokens_);
  return std::move(builder_.model);
}

}  // namespace

Model readinstance(std::string filename) {
  TextLines input;
  if (!input.open(filename)) throw std::invalid_argument(kLpReaderError);
  Reader reader(input);
  try {
    return reader.read();
  } catch (const ReadError& e) {
    // The reader error names no place: this line names the line where reading stopped.
    if (e.line > 0)
      inner_log_e(zr::ssb("LP file %s is not read past line %d: \"%s\"", filename, e.line,
                          zr::printable_text(input.line(static_cast<size_t>(e.line)).substr(0, 200)))
                      .c_str());
    else
      inner_log_e(zr::ssb("LP file %s ends after line %d inside a section: the last section must be closed by a "
                          "section keyword, normally \"end\"",
                          filename, static_cast<int>(input.line_number()))
                      .c_str());
    throw;
  }
}

bool isReservedLpName(const std::string& name) {
  if (name.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(name[0]);
  if (std::isdigit(c) || c == '.' || c == ';') return true;
  const std::string low = lower(name);
  if (sectionkeywordmap().count(low) || isInfWord(low) || low == LP_KEYWORD_FREE[0] || low == "nan") return true;
  // The two-word keywords are built from adjacent names.
  return low == "subject" || low == "such" || low == "to" || low == "that";
}

}  // namespace lpfile
}  // namespace vavo
