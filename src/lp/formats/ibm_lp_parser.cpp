/*
 * Reads a linear or quadratic model from LP text into the storage object. parse_file_data walks
 * the lines: a keyword at the line start switches the section, other lines go to the handler of
 * the current section. Objective and row text is gathered in pending_text until finish_objective
 * or finish_row turns it into tokens, terms and storage calls, while bounds and type lists are
 * handled line by line. Columns are created by get_new_var at their first mention, whichever
 * section that is in. Errors set read_failed and reading goes on, so one pass can report several
 * of them before the final result is false.
 */
#include "lp/formats/ibm_lp_parser.hpp"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/base_time.hpp"
#include "core/input_text.hpp"
#include "core/log.hpp"
#include "lp/formats/format_log.hpp"
#include "core/math/decimal_text.hpp"
#include "core/math/value_text.hpp"
#include "lp/formats/detail/storage_ops.hpp"

namespace zr::ulmo {

namespace {

using zr::lp::ineq_type;
constexpr double c_inf = std::numeric_limits<double>::infinity();
constexpr std::string_view c_constant_marker = "_obj_c0";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign_char(char c) { return c == '<' || c == '=' || c == '>'; }

// A row's text is complete once a sense has a right side that does not end in an operator (a right
// side may go on in the next line after "+", "-", "*" or a sense).
bool row_complete(std::string_view text) {
  // Searches from the back, so the last sense decides: "x + y <= 4 +" is still open and "x + y <=
  // 4" is complete. "1 <= x" is complete too, hence a range must have its second sense on the same
  // line as its variables.
  size_t last = text.size();
  while (last > 0 && !is_sign_char(text[last - 1])) --last;
  // No sense so far: the left side may still go on in the next line.
  if (last == 0) return false;
  --last;  // the last sense character
  size_t e = text.size();
  while (e > last + 1 && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
  // Nothing but blanks after the sense, so the right side is expected on a later line.
  if (e <= last + 1) return false;
  const char c = text[e - 1];
  return c != '+' && c != '-' && c != '*' && c != '^' && c != '/';
}

// First position at or after `pos` whose character passes `pred` (npos when none); a plain
// loop, since find_first_of calls memchr once per character for short sets.
template <class P>
size_t find_if_from(std::string_view s, size_t pos, P pred) {
  for (; pos < s.size(); ++pos)
    if (pred(s[pos])) return pos;
  return std::string_view::npos;
}

size_t first_nonblank(std::string_view s, size_t pos) {
  while (pos < s.size() && is_blank(s[pos])) ++pos;
  return pos < s.size() ? pos : std::string_view::npos;
}

// Folds ASCII letters alone, independent of the locale; other bytes stay as they are.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string_view strip_final_colon(std::string_view w) {
  if (!w.empty() && w.back() == ':') w.remove_suffix(1);
  return w;
}

struct keyword_entry {
  const char* word;
  lp_data_section section;
};

// Entries are compared with the whole first word of a line in lower case, so they must be lower
// case themselves. One word is enough for phrases: "subject" stands for "subject to" and "such"
// for "such that", as the rest of such a line is not read.
constexpr keyword_entry c_keywords[] = {
    {"max", lp_data_section::objective},        {"maximize", lp_data_section::objective},
    {"maximum", lp_data_section::objective},    {"min", lp_data_section::objective},
    {"minimize", lp_data_section::objective},   {"minimum", lp_data_section::objective},
    {"subj", lp_data_section::subject_to},      {"subject", lp_data_section::subject_to},
    {"s.t.", lp_data_section::subject_to},      {"st.", lp_data_section::subject_to},
    {"st", lp_data_section::subject_to},        {"such", lp_data_section::subject_to},
    {"bound", lp_data_section::bounds},         {"bounds", lp_data_section::bounds},
    {"int", lp_data_section::integers},         {"integer", lp_data_section::integers},
    {"integers", lp_data_section::integers},    {"gen", lp_data_section::generals},
    {"general", lp_data_section::generals},     {"generals", lp_data_section::generals},
    {"bin", lp_data_section::binaries},         {"binary", lp_data_section::binaries},
    {"binaries", lp_data_section::binaries},    {"semi", lp_data_section::semi_continuous},
    {"semis", lp_data_section::semi_continuous}, {"semi-continuous", lp_data_section::semi_continuous},
    {"semi-integer", lp_data_section::semi_integer}, {"sos", lp_data_section::sos},
    {"end", lp_data_section::end},
};

}  // namespace

ibm_lp_parser::ibm_lp_parser() {
  format_tag = "CPLX_LP";
  comment_char = '\\';
  row_cells.reserve(16);
}

ibm_lp_parser::~ibm_lp_parser() = default;

// The objective's name depends on the direction held in storage, so that case tests the pointer
// first; without storage it reads as minimization.
const char* ibm_lp_parser::get_section_name(lp_data_section section) const {
  switch (section) {
    case lp_data_section::objective:
      return storage && storage->get_maximization() ? c_sense_max2 : c_sense_min2;
    case lp_data_section::subject_to: return "subject to";
    case lp_data_section::bounds: return "bounds";
    case lp_data_section::integers: return "integers";
    case lp_data_section::generals: return "generals";
    case lp_data_section::binaries: return "binaries";
    case lp_data_section::semi_continuous: return "semi-continuous";
    case lp_data_section::semi_integer: return "semi-integer";
    case lp_data_section::sos: return "sos";
    case lp_data_section::end: return "end";
    default: return "";
  }
}

// Knows the plain spellings; "=<", "=>" and "==" give unknown here and are understood by tokenize
// instead.
ineq_type ibm_lp_parser::get_inequality_sign_type(std::string_view sign) {
  if (sign == "<=" || sign == "<") return ineq_type::less_equal;
  if (sign == ">=" || sign == ">") return ineq_type::greater_equal;
  if (sign == "=") return ineq_type::equality;
  return ineq_type::unknown;
}

const char* ibm_lp_parser::get_inequality_str(ineq_type t) {
  switch (t) {
    case ineq_type::less_equal: return "<=";
    case ineq_type::greater_equal: return ">=";
    case ineq_type::equality: return "=";
    default: return "";
  }
}

// On success pos is left just behind the word, which for "c1: x" is the colon itself. The first
// character is taken whatever it is, so a word is never empty on success. If only blanks remain,
// pos moves to the end and the result is false.
bool ibm_lp_parser::get_word(std::string_view& word, std::string_view line, size_t& pos) const {
  size_t b = first_nonblank(line, pos);
  if (b == std::string_view::npos) {
    pos = line.size();
    word = {};
    return false;
  }
  size_t e = b + 1;
  while (e < line.size() && line[e] != ':' && !is_blank(line[e])) ++e;
  word = line.substr(b, e - b);
  pos = e;
  return true;
}

bool ibm_lp_parser::parse_file_data(const std::string& file_name) {
  const int64_t t0 = now_microseconds();
  if (!load_data(file_name)) return false;
  reset_position();
  // The fields from here on carry state from line to line; resetting them lets the same parser
  // object read another file.
  read_failed = false;
  row_index_map.clear();
  column_index_map.clear();
  row_cells.clear();
  pending_text.clear();
  pending_row_name.clear();
  pending_row_named = false;
  current_section = lp_data_section::none;

  size_t offset = 0;
  std::string_view line;
  bool objective_seen = false;
  while (next_content_line(offset, line)) {
    const size_t p = line_pos;
    if (line[p] == comment_char) continue;
    // Cuts a trailing comment. The line is a view, so shortening it copies nothing and leaves the
    // file data alone.
    size_t cut = line.find(comment_char, p);
    if (cut != std::string_view::npos) line = line.substr(0, cut);
    if (line_pos >= line.size()) continue;
    const size_t colon = line.find(':', line_pos);

    if (line_pos == 0) {
      size_t we = 1;
      while (we < line.size() && line[we] != ':' && !is_blank(line[we])) ++we;
      size_t q = first_nonblank(line, we);
      // A first word followed by ':' is a label, even if it is a keyword: "bin: x + y <= 1" and
      // "bin : x + y <= 1" are rows named "bin", whereas "bin" alone opens the section of
      // binaries. Keywords count only at position 0 of the line; an indented one is treated as
      // data.
      if (!(q != std::string_view::npos && line[q] == ':')) {
        std::string word = lower(line.substr(0, we));
        const keyword_entry* kw = nullptr;
        for (const auto& k : c_keywords)
          if (word == k.word) kw = &k;
        if (kw != nullptr) {
          if (kw->section == lp_data_section::objective) {
            // A second objective would be merged into the first: the file says nothing clear.
            if (objective_seen) {
              ZR_FORMAT_LOG(error, "%s file has a second objective section <%s>. \t__ Info: %s", format_tag, word,
                     position_text());
              read_failed = true;
            }
            objective_seen = true;
            storage->set_maximization(!(word == "min" || word == "minimize" || word == "minimum"));
            if (we < line.size()) {
              // Whatever follows the objective keyword on its line becomes the model name:
              // "Minimize diet" sets "diet". The terms must therefore start on a later line.
              size_t r = first_nonblank(line, we + 1);
              if (r != std::string_view::npos) {
                line_pos = r;
                std::string model(line.substr(r));
                storage->set_model_name(model);
                if (show_load_info) ZR_FORMAT_LOG(info, "Model name from %s file = <%s>", format_tag, model);
              }
            }
            set_new_data_section(word, lp_data_section::objective);
          } else if (kw->section == lp_data_section::subject_to) {
            // Leaving the objective section parses the gathered objective here, before the first
            // row is read, so the objective's variables get the lowest column indexes.
            set_new_data_section(word, lp_data_section::subject_to);
            // Row estimate: '=' signs up to the bounds keyword, bounded by the file itself.
            size_t stop = file_data.find("ound", offset + 1);
            // "ound" matches both "Bounds" and "bounds" without folding case. Without a match the
            // count runs to the end of the file. A poor estimate costs only memory or rehashing,
            // since it feeds nothing but the reserve call below.
            if (stop == std::string::npos) stop = file_data.size();
            size_t count = 0;
            // The maximum keeps the end from falling before the start. After a hit p moves one
            // further; at the end memchr gets length 0, returns null and stops the loop.
            for (const char* p = file_data.data() + line_offset, *const e = file_data.data() + std::max(stop, line_offset);
                 (p = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(e - p)))) != nullptr; ++p)
              ++count;
            row_index_map.reserve(std::max<size_t>(8, count));
          } else {
            set_new_data_section(word, kw->section);
          }
          continue;
        }
      }
    }

    // Data line.
    std::string_view word;
    // word stays empty on a line without a colon, and the objective case below relies on that to
    // tell whether a name was given.
    if (colon != std::string_view::npos) {
      size_t pos = line_pos;
      get_word(word, line, pos);
      line_pos = pos;
      size_t q = first_nonblank(line, line_pos);
      // Also accepts blanks before the colon, as in "c1 : x". Afterwards line_pos stands behind
      // the colon, so the handlers see the expression alone.
      if (q != std::string_view::npos && line[q] == ':') line_pos = q + 1;
    }
    switch (current_section) {
      case lp_data_section::none:
        read_failed = true;
        ZR_FORMAT_LOG(error, "%s file has a line before any section. \t__ Info: %s", format_tag, position_text());
        break;
      case lp_data_section::sos:
        break;
      case lp_data_section::end:
        // The first data line after the end keyword finishes the loop: an offset beyond the data
        // leaves nothing to read. It is brought back into range after the loop.
        offset = file_data.size() + 1;  // stop reading
        break;
      case lp_data_section::objective: {
        {
          // Only a warning at this point. The sense stays in the gathered text, and
          // finish_objective refuses the objective when it meets the token.
          const size_t sign = line.find_first_of("<=>", line_pos + 1);
          if (sign != std::string_view::npos)
            ZR_FORMAT_LOG(warning, "Equal or inequality sign found in pos <%zd>. \t__ Info: %s", sign, position_text());
        }
        if (!word.empty()) {
          std::string name(strip_final_colon(word));
          storage->set_objective_name(name);
          if (show_load_info)
            ZR_FORMAT_LOG(info, "   %s file : Objective function name = <%s> in line %d", format_tag, name,
                   static_cast<int>(line_number));
        }
        size_t b = first_nonblank(line, line_pos);
        if (b != std::string_view::npos) {
          // An objective has no end mark of its own, so its lines are gathered until the section
          // changes. The blank added after each piece keeps the last token of one line from
          // growing into the first of the next.
          pending_text.append(line.substr(b));
          pending_text.push_back(' ');
        }
        break;
      }
      case lp_data_section::subject_to: {
        if (colon != std::string_view::npos) {
          // A new name starts a new row; one still open has lost its right side.
          if (!pending_text.empty() && !finish_row()) read_failed = true;
          // Both checks must come before the new name is stored: finish_row takes its name from
          // pending_row_name, and this call reports an earlier name that never got any text.
          if (!close_named_empty_row()) read_failed = true;
          pending_row_name.assign(strip_final_colon(word));
          pending_row_named = true;
        } else if (pending_text.empty() && !pending_row_named) {
          // An unnamed row is named after the current row count, so with three rows stored it
          // becomes "r_3". The condition keeps a continuation line from renaming an open row, and
          // keeps a name that stood alone on the line before.
          pending_row_name = zr::ssb("r_%zd", storage->get_row_count()).c_str();
        }
        size_t b = first_nonblank(line, line_pos);
        // A label alone on its line: the named flag stays set, and the next line supplies the
        // row's text.
        if (b == std::string_view::npos) break;
        line_pos = b;
        pending_row_named = false;
        pending_text.append(line.substr(b));
        pending_text.push_back(' ');
        // A row is parsed as soon as it looks complete; otherwise the text stays open and the next
        // line is appended to it.
        if (row_complete(pending_text) && !finish_row()) read_failed = true;
        break;
      }
      case lp_data_section::bounds: {
        size_t b = first_nonblank(line, line_pos);
        if (b == std::string_view::npos) break;
        line_pos = b;
        // A colon is refused before parsing, since bounds carry no names. parse_bound then is not
        // called, and the specific message follows below.
        if (colon != std::string_view::npos || !parse_bound(line.substr(b))) {
          error_text = "Bound parsing error";
          read_failed = true;
          if (colon != std::string_view::npos)
            ZR_FORMAT_LOG(error, "Bound of %s file has a ':'. \t__ Info: %s", format_tag, position_text());
        }
        break;
      }
      default: {
        size_t b = first_nonblank(line, line_pos);
        if (b == std::string_view::npos) break;
        line_pos = b;
        // Serves the lists of integers, generals, binaries and both semi kinds; the section passed
        // along selects the type.
        if (!parse_var_type(current_section, line.substr(b))) read_failed = true;
        break;
      }
    }
  }
  // Must be read before the closing call below, which sets the section to none. After an end
  // keyword nothing is left open, as that keyword already closed the previous section.
  const bool ended = current_section == lp_data_section::end;
  // A file that stops inside a section still has its collected objective or row closed.
  if (!ended) set_new_data_section("(end of file)", lp_data_section::none);

  line_offset = std::min(offset, file_data.size());
  const int64_t t1 = now_microseconds();
  // Columns first met in rows, bounds or type lists came after the objective was stored, so its
  // size is brought up to the final column count.
  storage->update_objective_size(storage->get_col_count());
  storage->validate_data();
  bool result = true;
  if (!storage->check_column_infos()) {
    result = false;
    ZR_FORMAT_LOG(warning, "%s format: invalid column infos (column names are empty)", format_tag);
  }
  check_for_empty_rows();
  const size_t data_size = file_data.size();
  // Swapping with an empty string releases the buffer, which clear() would not have to do. The
  // size was saved above for the log line.
  std::string().swap(file_data);
  // Reset so that no view is left on text that has been released.
  current_line = {};
  ZR_FORMAT_LOG(notice, " %s parser : {%s} parsed <%zd> cells (data size = %zd bytes). Parsing duration = %s", format_tag,
         ended ? "OK" : "no <END>", storage->get_cell_count(), data_size, elapsed_text(t1 - t0));
  // A file without an end keyword can still succeed; it changes just the log text. An empty model
  // counts as failure.
  return result && !read_failed && !storage->is_empty();
}

// Closes the section being left before entering the next one. current_section must keep its old
// value until the gathered text is parsed, because it decides whether that text is an objective or
// a row and appears in messages.
void ibm_lp_parser::set_new_data_section(std::string_view keyword, lp_data_section section) {
  if (show_load_info) {
    std::string k(keyword);
    ZR_FORMAT_LOG(info, "   %s file : tag <%s>[code=%d] in line %d", format_tag, k, static_cast<int>(section),
           static_cast<int>(line_number));
  }
  if (section == lp_data_section::sos) {
    // Dropping the constraints would answer another problem.
    read_failed = true;
    ZR_FORMAT_LOG(error, "%s section <%s> is not supported: SOS constraints cannot be read. \t__ Info: %s", format_tag, "sos",
           position_text());
  }
  // Without gathered text there is still one thing to check: a row name that was followed by
  // nothing.
  if (pending_text.empty()) {
    if (current_section == lp_data_section::subject_to && !close_named_empty_row()) read_failed = true;
    current_section = section;
    return;
  }
  if (current_section == lp_data_section::objective) {
    const std::string text = pending_text;
    if (!finish_objective(text)) {
      ZR_FORMAT_LOG(error, "Error parsing objective function in %s file. \t__ Info: %s", format_tag, position_text());
      error_text = "Objective function parsing error";
      read_failed = true;
    }
  } else if (current_section == lp_data_section::subject_to) {
    // Lets the message about a row without a right side name the keyword that cut it off. It is
    // reset right after the call so that later rows do not report an old keyword.
    closing_tag = keyword;
    if (!finish_row()) read_failed = true;
    closing_tag = {};
  }
  // Needed after an objective, whose text finish_objective leaves in place; otherwise the first
  // row would begin with it.
  pending_text.clear();
  current_section = section;
}

// ---- tokens of expressions, rows and bounds ----------------------------------------------------

namespace {

enum class tok_kind : uint8_t { number, name, plus, minus, times, caret, slash, open, close, sense, colon, bad };

// text is a view into the parsed string, so tokens are valid only while that string is unchanged.
// Several checks subtract these pointers to get positions or to rebuild the source of a whole
// term, which works only for tokens of the same string.
struct lp_token {
  tok_kind kind;
  std::string_view text;
  double value = 0;                 // number: its value (names "inf"/"infinity" read as numbers)
  ineq_type sense = ineq_type::unknown;
};

// '/' is left out because it may stand inside a name; tokenize treats it as an operator where a
// token begins. constexpr lets the table below be filled at compile time.
constexpr bool is_operator_char(char c) {
  switch (c) {
    case '+': case '-': case '*': case '^': case '[': case ']': case ':': case '<': case '>': case '=': return true;
    default: return false;
  }
}
// Name characters: anything printable but blanks and the operators; "/" only inside a name. A table,
// since the name scan asks once per character.
struct name_chars {
  bool is[256] = {};
  constexpr name_chars() {
    // Starts after the blank (32) and skips 127. Bytes from 128 up are allowed, so names with
    // UTF-8 letters pass.
    for (int u = 33; u < 256; ++u) is[u] = u != 127 && !is_operator_char(static_cast<char>(u));
  }
};
constexpr name_chars c_name_chars;
// The cast is needed where char is signed: a byte above 127 would otherwise be a negative index.
bool is_name_char(char c) { return c_name_chars.is[static_cast<unsigned char>(c)]; }

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Splits `text` into tokens; false with `bad` set at the first byte that starts none. The reader's
// own token record (its kind as a byte) is filled directly.
template <class Token>
bool tokenize(std::string_view text, std::vector<Token>& out, std::string_view& bad) {
  out.clear();
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    lp_token t{tok_kind::bad, text.substr(i, 1)};
    if (c == '<' || c == '>' || c == '=') {
      size_t e = i + 1;
      // Joins "<=", ">=", "==", "=<" and "=>" into one token. Other pairs such as "<>" become two
      // tokens that touch, which refuse_joined_senses detects later.
      if (e < n && (text[e] == '=' || (c == '=' && (text[e] == '<' || text[e] == '>')))) ++e;
      std::string_view s = text.substr(i, e - i);
      t.kind = tok_kind::sense;
      t.text = s;
      // A strict "<" or ">" is read like "<=" or ">=". "=<" is named explicitly because its first
      // character does not show the direction; "=>" falls through to the last case.
      t.sense = s == "=" || s == "==" ? ineq_type::equality
                : (s[0] == '<' || s == "=<") ? ineq_type::less_equal
                                               : ineq_type::greater_equal;
      out.push_back({static_cast<uint8_t>(t.kind), t.text, t.value, t.sense});
      i = e;
      continue;
    }
    // '/' becomes an operator here only at the start of a token: "] / 2" gives a slash, while
    // "x/2" is scanned below as one name.
    switch (c) {
      case '+': t.kind = tok_kind::plus; break;
      case '-': t.kind = tok_kind::minus; break;
      case '*': t.kind = tok_kind::times; break;
      case '^': t.kind = tok_kind::caret; break;
      case '/': t.kind = tok_kind::slash; break;
      case '[': t.kind = tok_kind::open; break;
      case ']': t.kind = tok_kind::close; break;
      case ':': t.kind = tok_kind::colon; break;
      default: break;
    }
    // Still bad means that no operator matched, so the number and name branches get their turn.
    if (t.kind != tok_kind::bad) {
      out.push_back({static_cast<uint8_t>(t.kind), t.text, t.value, t.sense});
      ++i;
      continue;
    }
    // A point starts a number only if a digit follows: ".5" is a number, a lone "." ends in the
    // error at the bottom. The scan stops at the first character that cannot belong to the number,
    // so "2x" gives 2 and then x.
    if (is_digit(c) || (c == '.' && i + 1 < n && is_digit(text[i + 1]))) {
      size_t e = i;
      while (e < n && is_digit(text[e])) ++e;
      if (e < n && text[e] == '.') ++e;
      while (e < n && is_digit(text[e])) ++e;
      size_t digits_end = e;
      // An exponent counts only with digits: "2e3" and "2e+3" are single numbers. In "2e+x" the
      // sign has no digits behind it, so the tokens are 2, the name e, '+' and x.
      if (e < n && (text[e] == 'e' || text[e] == 'E')) {
        size_t x = e + 1;
        if (x < n && (text[x] == '+' || text[x] == '-')) ++x;
        if (x < n && is_digit(text[x])) {
          while (x < n && is_digit(text[x])) ++x;
          e = digits_end = x;
        } else if (x == e + 1) {
          e = x;  // "2ex": an exponent mark without digits is dropped, as "2 x"
        }
      }
      double v = 0;
      bool decimal = false;
      // Tries the quick reader first and falls back to from_chars for what it declines.
      if (!math::read_decimal_quick(text.substr(i, digits_end - i), v, decimal)) {
        auto r = std::from_chars(text.data() + i, text.data() + digits_end, v, std::chars_format::general);
        // from_chars leaves v untouched when the value is out of range, so strtod decides: "1e400"
        // becomes infinity and "1e-400" becomes 0. The copy is needed because strtod wants a
        // terminated string.
        if (r.ec == std::errc::result_out_of_range)
          v = std::strtod(std::string(text.substr(i, digits_end - i)).c_str(), nullptr);
      }
      t.kind = tok_kind::number;
      // Uses e, not digits_end: for "2ex" the value comes from "2", but the token covers "2e", so
      // scanning resumes at x.
      t.text = text.substr(i, e - i);
      t.value = v;
      out.push_back({static_cast<uint8_t>(t.kind), t.text, t.value, t.sense});
      i = e;
      continue;
    }
    if (is_name_char(c) && c != '.' && c != '/') {
      size_t e = i + 1;
      while (e < n && is_name_char(text[e])) ++e;
      t.text = text.substr(i, e - i);
      // The whole token must match, so "info" remains a name. A sign is a token of its own: "-inf"
      // is a minus followed by an infinite number.
      if (iequal(t.text, "inf") || iequal(t.text, "infinity")) {
        t.kind = tok_kind::number;
        t.value = c_inf;
      } else if (iequal(t.text, "nan")) {
        bad = t.text;  // never a number, and too easily taken for one to be a name
        return false;
      } else {
        t.kind = tok_kind::name;
      }
      out.push_back({static_cast<uint8_t>(t.kind), t.text, t.value, t.sense});
      i = e;
      continue;
    }
    bad = text.substr(i, 1);
    return false;
  }
  return true;
}

}  // namespace

bool ibm_lp_parser::read_tokens(std::string_view text, std::vector<lp_token_ref>& out) {
  std::string_view bad;
  if (!tokenize(text, out, bad)) {
    std::string b = printable_text(bad);
    ZR_FORMAT_LOG(error, "%s file: <%s> is neither a number, a name nor an operator. \t__ Info: %s", format_tag, b,
           position_text());
    return false;
  }
  return true;
}

// Linear terms of tokens [b, e): "[sign...] [number] [*] [name]", each after the first led by a sign.
bool ibm_lp_parser::read_linear(const std::vector<lp_token_ref>& t, size_t b, size_t e, linear_part& out) {
  // out is reused from row to row, so it is reset first. An empty token range is accepted and
  // gives no terms and constant 0; callers that need something there must check the positions
  // themselves. "3 x - 2 y + 4" gives the terms (3, x) and (-2, y) and the constant 4.
  out.terms.clear();
  out.constant = 0;
  out.infinite_constant = false;
  bool first = true;
  size_t i = b;
  auto fail = [&](const char* what) {
    std::string near = i < e ? std::string(t[i].text) : std::string("(end)");
    ZR_FORMAT_LOG(error, "%s file: %s at <%s>. \t__ Info: %s", format_tag, what, printable_text(near), position_text());
    return false;
  };
  while (i < e) {
    double sign = 1;
    size_t signs = 0;
    // Signs may pile up and multiply: "- - 3 x" is 3 x.
    while (i < e && (t[i].kind == uint8_t(tok_kind::plus) || t[i].kind == uint8_t(tok_kind::minus))) {
      if (t[i].kind == uint8_t(tok_kind::minus)) sign = -sign;
      ++signs;
      ++i;
    }
    // Also catches "3 4 x": the 3 is closed as a constant because no name follows it, and the 4
    // then starts a term without a sign.
    if (!first && signs == 0) return fail("a term must be joined by '+' or '-'");
    if (i >= e) return fail("an expression ends with a sign");
    first = false;
    double coef = sign;
    bool has_number = false;
    if (t[i].kind == uint8_t(tok_kind::number)) {
      coef = sign * t[i].value;
      has_number = true;
      ++i;
      if (i < e && t[i].kind == uint8_t(tok_kind::times)) {
        // After a star only a variable is accepted, so "3 * 4" is refused rather than computed.
        ++i;
        if (i >= e || t[i].kind != uint8_t(tok_kind::name)) return fail("a variable must follow '*'");
      }
    }
    if (i < e && t[i].kind == uint8_t(tok_kind::name)) {
      const std::string_view name = t[i].text;
      ++i;
      // A square or a product outside the objective's [ ] is refused: reading its first variable
      // alone would give another model.
      if (i < e && t[i].kind == uint8_t(tok_kind::caret)) {
        // Either way the expression is refused. power_two logs its own message for a bad power,
        // and a proper square gets one of the messages below.
        if (!power_two(t, i, e)) return false;
        std::string v(name);
        // An empty expression_row stands for the objective; finish_row_text and finish_objective
        // set it before they call this function.
        if (expression_row.empty())
          ZR_FORMAT_LOG(warning,
                        "Objective item has squared variable <%s> outside [ ] brackets in %s file. Power is ignored. "
                        "\t__ Info: %s",
                        v, format_tag, position_text());
        else
          ZR_FORMAT_LOG(warning,
                        "Item of row <%s> has squared variable <%s> in %s file. Quadratic constraints are not supported, "
                        "power is ignored. \t__ Info: %s",
                        std::string(expression_row), v, format_tag, position_text());
        return false;
      }
      // Finds a product written "x * y" or "x y". A star followed by anything else is left to the
      // checks below.
      size_t second = i;
      if (second < e && t[second].kind == uint8_t(tok_kind::times)) ++second;
      if (second < e && t[second].kind == uint8_t(tok_kind::name) && (second > i || t[i].kind == uint8_t(tok_kind::name))) {
        std::string v(name), w(t[second].text);
        if (expression_row.empty())
          ZR_FORMAT_LOG(warning,
                        "Objective item has more than one variable: <%s> and <%s> outside [ ] brackets in %s file. Only "
                        "<%s> is used. \t__ Info: %s",
                        v, w, format_tag, v, position_text());
        else
          ZR_FORMAT_LOG(warning,
                        "Item of row <%s> has more than one variable: <%s> and <%s> in %s file. Only <%s> is used. \t__ "
                        "Info: %s",
                        std::string(expression_row), v, w, format_tag, v, position_text());
        return false;
      }
      if (i < e && t[i].kind == uint8_t(tok_kind::number))
        return fail("two operands without an operator between them (a product of variables is not linear)");
      if (i < e && t[i].kind == uint8_t(tok_kind::times))
        return fail("a variable must follow '*'");
      // Stops "inf x" as well as a coefficient that overflowed while being read.
      if (!std::isfinite(coef)) return fail("a coefficient is not finite");
      if (!var_name_fits(name, false)) return false;
      out.terms.push_back({coef, name});
      continue;
    }
    if (!has_number) return fail("a number or a variable is expected");
    // The flag is kept apart from the sum so that the callers can refuse an infinite value mixed
    // with variables.
    if (std::isinf(coef)) out.infinite_constant = true;
    out.constant += coef;
  }
  return true;
}

// Both expressions and bounds reach columns through here, which gives each name one index, in
// order of first mention. existed tells the caller whether the name was known already. The name
// check runs at the first mention only, so its warning is not repeated for each use.
uint64_t ibm_lp_parser::get_new_var(std::string_view name, bool& existed) {
  if (const uint64_t* idx = find_name(column_index_map, name)) {
    existed = true;
    return *idx;
  }
  check_var_name(name);
  name_t n;
  n.setn(name.data(), static_cast<uint32_t>(name.size()));
  uint64_t index = storage->add_var(n);
  column_index_map.try_emplace(name, index);
  existed = false;
  return index;
}

// Gathers the terms in row_cells, which must be empty on entry and is kept sorted by column so
// that a repeated variable is found by binary search. "2 x + y + 3 x" leaves 5 for x and 1 for y.
bool ibm_lp_parser::add_row_terms(uint64_t row, const std::vector<linear_term>& terms, double factor,
                                  std::string_view row_name) {
  for (const auto& term : terms) {
    bool existed = false;
    const uint64_t col = get_new_var(term.name, existed);
    const double coef = factor * term.coef;
    auto it = std::lower_bound(row_cells.begin(), row_cells.end(), col,
                               [](const zr::math::sparse_cell_t<double>& c, uint64_t v) { return c.idx < v; });
    const bool present = it != row_cells.end() && it->idx == col;
    if (present) {
      std::string r(row_name), v(term.name);
      ZR_FORMAT_LOG(warning,
             "Variable <%s> is duplicated in row <%s> of %s file: coefficients are summed (%s + %s). \t__ Info: %s", v,
             r, format_tag, math::value_to_exact_string(it->value), math::value_to_exact_string(coef), position_text());
      it->value += coef;
    } else {
      row_cells.insert(it, zr::math::sparse_cell_t<double>(static_cast<size_t>(col), coef));
    }
  }
  // Written out only after all terms are summed, so the storage gets at most one cell per column
  // of this row.
  flush_row_cells(row);
  return true;
}

void ibm_lp_parser::flush_row_cells(uint64_t row) {
  if (row < storage->get_row_count()) {
    for (const auto& c : row_cells) {
      // Drops coefficients that are zero or cancelled out, as in "x + y - x". The column itself
      // stays, since get_new_var has already created it.
      if (c.idx >= storage->get_col_count() || near_zero(c.value)) continue;
      storage->add_cell(row, c.idx, c.value);
    }
  }
  row_cells.clear();
}

// A row: "left sense right" (variables on either side, the right side's move left with their sign),
// or the ranged form "constant sense expression sense constant" with two senses of one direction.
// A row name followed by no constraint at all (the next name, a section or the end of the file) is
// refused rather than dropped.
bool ibm_lp_parser::close_named_empty_row() {
  if (!pending_row_named) return true;
  // Cleared before reporting, so the same empty row is reported once.
  pending_row_named = false;
  ZR_FORMAT_LOG(error, "Row <%s> of %s file has a name and no constraint. \t__ Info: %s", pending_row_name, format_tag,
         position_text());
  pending_row_name.clear();
  return false;
}

bool ibm_lp_parser::finish_row() {
  if (finish_row_text()) return true;
  error_text = "Constraint (row) parsing error";
  return false;
}

// Checks the token after a '^' and accepts exactly the value 2, so "x ^ 2.0" passes. caret must be
// at least 1, because the term is quoted from the token before it. The caller still has to move
// past the two tokens.
bool ibm_lp_parser::power_two(const std::vector<lp_token_ref>& t, size_t caret, size_t e) {
  const char* begin = t[caret - 1].text.data();
  const bool has_number = caret + 1 < e && t[caret + 1].kind == uint8_t(tok_kind::number);
  const std::string_view last = has_number ? t[caret + 1].text : t[caret].text;
  // Rebuilds the source text of the term, blanks included, from the first and last token, as both
  // point into one string.
  const std::string term(begin, static_cast<size_t>(last.data() + last.size() - begin));
  const size_t at = static_cast<size_t>(t[caret].text.data() - begin);
  if (!has_number) {
    ZR_FORMAT_LOG(error, "Power of variable after symbol '^' (pos: %zd) is not a number. String \"%s\" \t__ Info: %s", at,
                  term, position_text());
    return false;
  }
  const double v = t[caret + 1].value;
  if (v == 2) return true;
  // Converts to int only a whole value that fits, because casting any other double is undefined.
  // "x ^ 2.5" is therefore logged with power 0.
  const int power = std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 2147483648.0 ? static_cast<int>(v) : 0;
  ZR_FORMAT_LOG(error, "Power of variable (%d) is not equal to 2. String \"%s\" (pos: %zd) \t__ Info: %s", power, term,
                static_cast<size_t>(t[caret + 1].text.data() - begin), position_text());
  return false;
}

bool ibm_lp_parser::var_name_fits(std::string_view name, bool second) {
  if (name.size() <= c_name_limit) return true;
  const std::string n(name);
  if (second)
    ZR_FORMAT_LOG(warning, "Second variable name is too long (%d > %d): %s", static_cast<int>(name.size()),
                  static_cast<int>(c_name_limit), n);
  else
    ZR_FORMAT_LOG(warning, "Variable name is too long (%d > %d limit): %s", static_cast<int>(name.size()),
                  static_cast<int>(c_name_limit), n);
  return false;
}

// Returns true when the text is refused. It has to run before tokenize, which counts ',' as a name
// character: "1,5" would otherwise be read as 1 times a variable called ",5".
bool ibm_lp_parser::refuse_commas(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  ZR_FORMAT_LOG(error, "Commas ',' are not allowed in variable names and numbers. (pos = %zd)", comma);
  return true;
}

// Returns true when two sense tokens touch, as in "<>" or "=<=". With a blank between them they
// pass here and are judged as two separate senses, where "< =" fails because the directions
// differ.
bool ibm_lp_parser::refuse_joined_senses(const std::vector<lp_token_ref>& t) {
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].kind != uint8_t(tok_kind::sense) || t[i + 1].kind != uint8_t(tok_kind::sense)) continue;
    if (t[i + 1].text.data() != t[i].text.data() + t[i].text.size()) continue;
    std::string sign(t[i].text.substr(0, 1));
    sign += t[i + 1].text[0];
    ZR_FORMAT_LOG(warning, "Incorrect sign (%s) in equation. \t__ Info: %s", sign, position_text());
    return true;
  }
  return false;
}

// Turns one gathered row into borders lo <= row <= up. All checks run on local data first and
// storage is touched only at the end, so a refused row leaves neither a row nor new columns
// behind.
bool ibm_lp_parser::finish_row_text() {
  // The row's text moves to a scratch string so that both keep their capacity from row to row.
  row_text.swap(pending_text);
  pending_text.clear();
  const std::string_view text = row_text;
  const std::string name = std::move(pending_row_name);
  // A string that was moved from has an unspecified value, so it is cleared explicitly for the
  // next row.
  pending_row_name.clear();
  std::vector<lp_token_ref>& t = row_tokens;
  if (refuse_commas(text) || !read_tokens(text, t) || refuse_joined_senses(t)) return false;
  expression_row = name;
  std::vector<size_t> senses;
  // Collects the positions of the senses and refuses tokens that no linear row can hold. '^' is
  // let through on purpose of the next step: read_linear names the squared variable in its
  // message.
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == uint8_t(tok_kind::sense)) senses.push_back(i);
    else if (t[i].kind == uint8_t(tok_kind::open)) {
      // The quadratic group of a constraint would be dropped: the row would be another one.
      std::string rest(text.substr(static_cast<size_t>(t[i].text.data() - text.data())));
      ZR_FORMAT_LOG(warning, "Quadratic coefficients in constraint <%s> is not supported. Expression: \"%s\"", name,
                    rest);
      return false;
    } else if (t[i].kind != uint8_t(tok_kind::number) && t[i].kind != uint8_t(tok_kind::name) &&
             t[i].kind != uint8_t(tok_kind::plus) && t[i].kind != uint8_t(tok_kind::minus) &&
             t[i].kind != uint8_t(tok_kind::times) && t[i].kind != uint8_t(tok_kind::caret)) {
      std::string w(t[i].text);
      ZR_FORMAT_LOG(error, "Row <%s> of %s file: <%s> has no place in a linear constraint. \t__ Info: %s", name, format_tag, w,
             position_text());
      return false;
    }
  }
  if (senses.empty() || senses.size() > 2) {
    ZR_FORMAT_LOG(error, "Row <%s> of %s file needs one sense (<=, >=, =) or two for a range; it has %zd. \t__ Info: %s",
           name, format_tag, senses.size(), position_text());
    return false;
  }
  // Checked before the row is appended, so the first row with a name keeps it and the second is
  // refused.
  if (const uint64_t* idx = find_name(row_index_map, name)) {
    ZR_FORMAT_LOG(warning, "Equation (row) name <%s> (index = %zd) is duplicated in %s file! \t__ Info: %s", name, *idx,
           format_tag, position_text());
    return false;
  }
  if (!name_fits(name)) return false;
  linear_part& left = row_left;
  linear_part& middle = row_middle;
  linear_part& right = row_right;
  double lo = -c_inf, up = c_inf;
  ineq_type type;
  std::vector<linear_term>& terms = row_terms;
  terms.clear();
  if (senses.size() == 1) {
    // An empty left side is a row without coefficients (as written for one); an empty right side is a cut row.
    if (senses[0] + 1 == t.size()) {
      if (closing_tag.empty()) {
        ZR_FORMAT_LOG(warning, "Line has no right part. \t__ Info: %s", position_text());
      } else {
        std::string k(closing_tag);
        ZR_FORMAT_LOG(warning, "Row <%s> has no right part before tag <%s>. \t__ Info: %s", name, k, position_text());
      }
      return false;
    }
    if (!read_linear(t, 0, senses[0], left) || !read_linear(t, senses[0] + 1, t.size(), right)) return false;
    // Infinity plus other terms cannot be moved across the sense, so "x + inf <= 3" is refused
    // while "x >= -inf" is fine.
    if ((left.infinite_constant && !left.terms.empty()) || (right.infinite_constant && !right.terms.empty()) ||
        (left.infinite_constant && right.infinite_constant)) {
      ZR_FORMAT_LOG(error, "Row <%s> of %s file: an infinite value must stand alone on its side. \t__ Info: %s", name,
             format_tag, position_text());
      return false;
    }
    type = t[senses[0]].sense;
    if (left.terms.empty() && !right.terms.empty()) {
      // "4 <= x + y" reads as "x + y >= 4".
      std::swap(left, right);
      if (type != ineq_type::equality)
        type = type == ineq_type::less_equal ? ineq_type::greater_equal : ineq_type::less_equal;
    }
    // left - right (sense) 0, constants to the right.
    terms.assign(left.terms.begin(), left.terms.end());
    // Variables from the right side change sign. One that stands on both sides ends up twice in
    // terms and is summed by add_row_terms.
    for (const auto& r : right.terms) terms.push_back({-r.coef, r.name});
    // "2 x + 1 <= y + 5" becomes 2 x - y <= 4: the terms are (2, x) and (-1, y), and rhs is 5 - 1.
    double rhs = right.constant - left.constant;
    if (left.infinite_constant) {
      // "inf >= x" reads as "x <= inf": the sense turns with the sides.
      rhs = -left.constant;
      for (auto& x : terms) x.coef = -x.coef;
      type = type == ineq_type::less_equal ? ineq_type::greater_equal
             : type == ineq_type::greater_equal ? ineq_type::less_equal
                                                 : type;
    }
    // The side that is not set keeps its infinite start value, meaning no limit; an equality sets
    // both to the same number.
    if (type == ineq_type::equality) lo = up = rhs;
    else if (type == ineq_type::less_equal) up = rhs;
    else lo = rhs;
    // Tells a missing limit from an impossible one: "x <= inf" passes as a row without limit, "x
    // >= inf" and "x = inf" are refused.
    if ((type == ineq_type::equality && std::isinf(rhs)) || lo == c_inf || up == -c_inf) {
      ZR_FORMAT_LOG(error, "Row <%s> of %s file can never hold (its bound is infinite the wrong way). \t__ Info: %s",
             name, format_tag, position_text());
      return false;
    }
  } else {
    const ineq_type s1 = t[senses[0]].sense, s2 = t[senses[1]].sense;
    if (s1 != s2 || s1 == ineq_type::equality) {
      ZR_FORMAT_LOG(error, "Row <%s> of %s file: a range needs two senses of one direction (<= <= or >= >=). \t__ Info: %s",
             name, format_tag, position_text());
      return false;
    }
    if (!read_linear(t, 0, senses[0], left) || !read_linear(t, senses[0] + 1, senses[1], middle) ||
        !read_linear(t, senses[1] + 1, t.size(), right))
      return false;
    // The position tests are needed because read_linear reads an empty part as 0: without them "<=
    // x <= 4" would pass as "0 <= x <= 4".
    if (!left.terms.empty() || !right.terms.empty() || middle.infinite_constant || senses[0] == 0 ||
        senses[1] + 1 == t.size()) {
      ZR_FORMAT_LOG(error, "Row <%s> of %s file: a range has constants outside and the variables between. \t__ Info: %s",
             name, format_tag, position_text());
      return false;
    }
    terms.assign(middle.terms.begin(), middle.terms.end());
    // A constant in the middle moves to both ends: "2 <= x + 1 <= 6" gives a = 1 and b = 5.
    const double a = left.constant - middle.constant, b = right.constant - middle.constant;
    // With ">=" the larger value is written first: "6 >= x >= 2" has a = 6 and b = 2, so the ends
    // trade places.
    lo = s1 == ineq_type::less_equal ? a : b;
    up = s1 == ineq_type::less_equal ? b : a;
    if (lo == c_inf || up == -c_inf) {
      ZR_FORMAT_LOG(error, "Row <%s> of %s file can never hold (its bound is infinite the wrong way). \t__ Info: %s",
             name, format_tag, position_text());
      return false;
    }
    // The row carries one type although the borders hold the full range. greater_equal is chosen
    // only for a finite lower and an infinite upper limit, as in "1 <= x <= inf"; a range with two
    // finite ends is typed less_equal.
    type = std::isinf(lo) || !std::isinf(up) ? ineq_type::less_equal : ineq_type::greater_equal;
  }
  // The row must exist before its cells, because flush_row_cells drops cells whose row index is
  // not below the row count.
  const uint64_t index = detail::append_row(*storage, name, type);
  storage->set_row_borders(index, lo, up);
  row_index_map.try_emplace(name, index);
  return add_row_terms(index, terms, 1.0, name);
}

// The objective: linear terms and constants, and at most one "[ quadratic terms ]" with "/ number" or
// "* number" after it (a sign before "[" applies to the whole block).
bool ibm_lp_parser::finish_objective(const std::string& text) {
  // The tokens view this member rather than the argument, and the positions in the messages below
  // are offsets into it.
  objective_text_ = text;
  current_line = objective_text_;
  expression_row = {};
  std::vector<lp_token_ref> t;
  if (refuse_commas(objective_text_) || !read_tokens(objective_text_, t)) return false;
  // The token count serves as "not found" for both brackets.
  size_t open = t.size(), close = t.size();
  for (size_t i = 0; i < t.size(); ++i) {
    const uint8_t k = t[i].kind;
    if (k == uint8_t(tok_kind::sense) || k == uint8_t(tok_kind::colon) ||
        (k == uint8_t(tok_kind::open) && open != t.size()) || (k == uint8_t(tok_kind::close) && open == t.size()) ||
        (k == uint8_t(tok_kind::close) && close != t.size())) {
      std::string w(t[i].text);
      ZR_FORMAT_LOG(error, "Objective of %s file: <%s> has no place here. \t__ Info: %s", format_tag, w, position_text());
      return false;
    }
    if (k == uint8_t(tok_kind::open)) open = i;
    if (k == uint8_t(tok_kind::close)) close = i;
  }
  if (open != t.size() && close == t.size()) {
    ZR_FORMAT_LOG(warning, "Symbol ']' after symbol '[' (pos = %zd) not found!",
                  static_cast<size_t>(t[open].text.data() - objective_text_.data()));
    return false;
  }
  std::vector<lp_token_ref> lin;
  double block_sign = 1, factor = 1;
  size_t after = close + 1;
  if (open != t.size()) {
    // Walks back over the signs before '[' and takes them out of the linear part: in "x - [ y ^ 2
    // ]" the minus goes to block_sign and just "x" remains as linear tokens.
    size_t s = open;
    while (s > 0 && (t[s - 1].kind == uint8_t(tok_kind::plus) || t[s - 1].kind == uint8_t(tok_kind::minus))) {
      --s;
      if (t[s].kind == uint8_t(tok_kind::minus)) block_sign = -block_sign;
    }
    // No sign was found although something precedes the bracket, as in "x [ y ^ 2 ]".
    if (s == open && open != 0) {
      ZR_FORMAT_LOG(error, "Objective of %s file: '[' must follow a sign. \t__ Info: %s", format_tag, position_text());
      return false;
    }
    // The linear part is what stands before the block's signs joined with what follows its factor.
    // "3 x + [ x ^ 2 ] / 2 + y" leaves "3 x + y", which read_linear handles like any other
    // expression.
    lin.assign(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(s));
    if (after + 1 < t.size() && (t[after].kind == uint8_t(tok_kind::slash) || t[after].kind == uint8_t(tok_kind::times)) &&
        t[after + 1].kind == uint8_t(tok_kind::number)) {
      const double v = t[after + 1].value;
      if (!std::isfinite(v) || near_zero(v)) {
        ZR_FORMAT_LOG(error, "Objective of %s file: the factor of [ ] is not a finite non-zero number. \t__ Info: %s",
               format_tag, position_text());
        return false;
      }
      // "/ 2" gives 0.5 and "* 2" gives 2. Without a factor the block counts as written; no
      // halving is implied.
      factor = t[after].kind == uint8_t(tok_kind::slash) ? 1 / v : v;
      after += 2;
    }
    lin.insert(lin.end(), t.begin() + static_cast<std::ptrdiff_t>(std::min(after, t.size())), t.end());
  } else {
    lin = t;
  }
  linear_part part;
  if (!read_linear(lin, 0, lin.size(), part)) return false;
  if (part.infinite_constant) {
    ZR_FORMAT_LOG(error, "Objective of %s file has an infinite constant. \t__ Info: %s", format_tag, position_text());
    return false;
  }
  storage->add_objective_offset(part.constant);
  for (const auto& term : part.terms) {
    bool existed = false;
    const uint64_t col = get_new_var(term.name, existed);
    double coef = term.coef;
    // A repeated variable is merged by hand. For "2 x + 3 x" the second term finds the stored 2,
    // sets it to zero and goes on with 5. The size test comes first, since a known column need not
    // have an objective entry yet.
    if (existed && col < storage->get_objective_count()) {
      const double prev = storage->get_objective_coef(col);
      if (!near_zero(prev)) {
        std::string v(term.name);
        ZR_FORMAT_LOG(warning, "Variable <%s> is duplicated in objective function! Prev coef = %f __ Info: %s", v, prev,
               position_text());
        coef += prev;
        detail::set_objective_coef(*storage, col, 0.0);
      }
    }
    // The column exists by now even if nothing is stored, so "0 z" still fixes the place of z in
    // the column order. When a repeated variable cancels out, the entry has already been set to
    // zero above.
    if (near_zero(coef)) continue;
    // The objective must reach this column before an item can be added to it.
    storage->update_objective_size(col + 1);
    storage->add_objective_item(col, coef);
  }
  if (open == t.size()) return true;
  if (read_quadratic(t, open + 1, close, block_sign * factor)) return true;
  // Starts one past '[' so that the quoted expression comes without its brackets.
  const size_t b = static_cast<size_t>(t[open].text.data() - objective_text_.data()) + 1;
  const size_t e = static_cast<size_t>(t[close].text.data() - objective_text_.data());
  const std::string quad = objective_text_.substr(b, e - b);
  ZR_FORMAT_LOG(error, "Error parsing quadratic expression: \"%s\". Row name <%s>", quad, storage->get_objective_name());
  return false;
}

// Reads the tokens between the brackets, with e as the index of ']'. factor combines the block's
// sign and its divisor or multiplier and is applied to each term: "[ x ^ 2 - 4 x * y ] / 2" stores
// 0.5 for (x, x) and -2 for (x, y).
bool ibm_lp_parser::read_quadratic(const std::vector<lp_token_ref>& t, size_t b, size_t e, double factor) {
  size_t i = b;
  bool first = true;
  auto fail = [&](const char* what) {
    std::string near = i < e ? std::string(t[i].text) : std::string("]");
    ZR_FORMAT_LOG(error, "Quadratic objective of %s file: %s at <%s>. \t__ Info: %s", format_tag, what, printable_text(near),
           position_text());
    return false;
  };
  while (i < e) {
    double sign = 1;
    size_t signs = 0;
    while (i < e && (t[i].kind == uint8_t(tok_kind::plus) || t[i].kind == uint8_t(tok_kind::minus))) {
      if (t[i].kind == uint8_t(tok_kind::minus)) sign = -sign;
      ++signs;
      ++i;
    }
    if (!first && signs == 0) return fail("a term must be joined by '+' or '-'");
    first = false;
    double coef = sign;
    if (i < e && t[i].kind == uint8_t(tok_kind::number)) {
      coef = sign * t[i].value;
      ++i;
    }
    if (i >= e || t[i].kind != uint8_t(tok_kind::name)) return fail("a term needs \"x ^ 2\" or \"x * y\"");
    const std::string_view a = t[i++].text;
    std::string_view bname;
    const char* term_begin = a.data();
    // The rest of a term after its two factors; reading the term without it would give another objective.
    auto too_many = [&](bool squared) {
      // A term may end only at a sign or at the closing bracket. After "x * y" in "x * y * z" the
      // index stands on the second star, so "* z" is reported as the rest, at position 6 of the
      // term.
      if (i >= e || t[i].kind == uint8_t(tok_kind::plus) || t[i].kind == uint8_t(tok_kind::minus)) return false;
      size_t k = i;
      while (k < e && t[k].kind != uint8_t(tok_kind::plus) && t[k].kind != uint8_t(tok_kind::minus)) ++k;
      const std::string_view last = t[k - 1].text;
      const std::string term(term_begin, static_cast<size_t>(last.data() + last.size() - term_begin));
      const size_t at = static_cast<size_t>(t[i].text.data() - term_begin);
      const std::string rest = term.substr(at), first(a), second(bname);
      if (squared)
        ZR_FORMAT_LOG(warning,
                      "Too many variables in one item {%s} of %s file: <%s>^2 and {%s} (pos: %zd) are ignored. \t__ "
                      "Info: %s",
                      term, format_tag, first, rest, at, position_text());
      else
        ZR_FORMAT_LOG(warning,
                      "Too many variables in one item {%s} of %s file: <%s>, <%s> and {%s} (pos: %zd) are ignored. "
                      "\t__ Info: %s",
                      term, format_tag, first, second, rest, at, position_text());
      return true;
    };
    if (i < e && t[i].kind == uint8_t(tok_kind::caret)) {
      if (!power_two(t, i, e)) return false;
      // A square is treated as a product of the variable with itself. Skipping two tokens stays in
      // range because power_two has confirmed a number after the '^'.
      bname = a;
      i += 2;
      if (too_many(true)) return false;
    } else if (i < e && t[i].kind == uint8_t(tok_kind::times)) {
      if (i + 1 >= e || t[i + 1].kind != uint8_t(tok_kind::name)) return fail("a variable must follow '*'");
      bname = t[i + 1].text;
      i += 2;
      if (too_many(false)) return false;
    } else if (i < e && t[i].kind == uint8_t(tok_kind::name)) {
      bname = t[i].text;  // "x y" is the product, as "x * y"
      ++i;
      if (too_many(false)) return false;
    } else {
      // A single variable in the group: skipping it would give another objective.
      std::string v(a);
      ZR_FORMAT_LOG(warning,
                    "Quad item with variable <%s> inside [ ] brackets has no second variable in %s file. Item is "
                    "skipped. \t__ Info: %s",
                    v, format_tag, position_text());
      return false;
    }
    if (!std::isfinite(coef)) return fail("a coefficient is not finite");
    // Both names are checked before either column is created, so a refused term adds no column.
    if (!var_name_fits(a, false) || !var_name_fits(bname, true)) return false;
    const double value = coef * factor;
    // Skipped before get_new_var, so a term such as "0 x * y" creates no columns, unlike a zero
    // term in the linear part.
    if (near_zero(value)) continue;
    bool existed = false;
    const uint64_t ci = get_new_var(a, existed);
    // A square reuses the first index and saves the second lookup.
    const uint64_t cj = bname == a ? ci : get_new_var(bname, existed);
    storage->set_objective_quad_item(ci, cj, value);
  }
  return true;
}

// ---- bounds and types -----------------------------------------------------------------------------------

bool ibm_lp_parser::bound_column(std::string_view name, uint64_t& col) {
  // Finds the column, or creates it when the name appears first in a bound or type list. Such a
  // variable belongs to no row read so far, so it is logged as a notice and accepted.
  if (!name_fits(name)) return false;
  bool existed = false;
  col = get_new_var(name, existed);
  if (!existed) {
    std::string n(name);
    ZR_FORMAT_LOG(notice, "Variable <%s> of %s file first appears in section <%s>: it is a column of its own.", n, format_tag,
           get_section_name(current_section));
  }
  return true;
}

// "x free", "x sense v", "v sense x", "v1 sense x sense v2" (v: a signed number or +-inf).
bool ibm_lp_parser::parse_bound(std::string_view line) {
  std::vector<lp_token_ref> t;
  if (!read_tokens(line, t) || refuse_joined_senses(t)) return false;
  auto fail = [&](const char* what) {
    ZR_FORMAT_LOG(error, "Bound of %s file: %s. \t__ Info: %s", format_tag, what, position_text());
    return false;
  };
  // Needs exactly two names, the second being "free" in any case of letters. Both bounds are set,
  // which replaces earlier ones.
  if (t.size() == 2 && t[0].kind == uint8_t(tok_kind::name) && t[1].kind == uint8_t(tok_kind::name) &&
      iequal(t[1].text, "free")) {
    uint64_t col = 0;
    if (!bound_column(t[0].text, col)) return false;
    storage->set_var_bound_info(col, -c_inf, c_inf);
    return true;
  }
  // Parts between senses: each a name or a signed number.
  struct part {
    bool is_name = false;
    std::string_view name;
    double value = 0;
  };
  std::vector<part> parts;
  std::vector<ineq_type> senses;
  size_t i = 0;
  while (i < t.size()) {
    part p;
    double sign = 1;
    size_t signs = 0;
    while (i < t.size() && (t[i].kind == uint8_t(tok_kind::plus) || t[i].kind == uint8_t(tok_kind::minus))) {
      if (t[i].kind == uint8_t(tok_kind::minus)) sign = -sign;
      ++signs;
      ++i;
    }
    if (i >= t.size()) return fail("a value is missing");
    if (t[i].kind == uint8_t(tok_kind::number)) {
      p.value = sign * t[i].value;
      // In bounds a magnitude of 1e20 or more means infinity: "x <= 1e30" leaves x without an
      // upper limit. Right sides of rows are not treated this way here and pass on the number as
      // read.
      if (p.value >= 1e20) p.value = c_inf;
      if (p.value <= -1e20) p.value = -c_inf;
    } else if (t[i].kind == uint8_t(tok_kind::name) && signs == 0) {
      // Taken only without a sign: "-x <= 3" ends in the error below instead of being turned into
      // a bound on x.
      p.is_name = true;
      p.name = t[i].text;
    } else {
      return fail("a number or a variable is expected");
    }
    parts.push_back(p);
    ++i;
    // Leaving the loop here, right after a part, means there is one sense fewer than parts. The
    // tests below rely on that when they read senses[0] for two parts and senses[1] for three.
    if (i >= t.size()) break;
    if (t[i].kind != uint8_t(tok_kind::sense)) return fail("a sense (<=, >=, =) is expected");
    senses.push_back(t[i].sense);
    ++i;
    if (i >= t.size()) {
      if (senses.size() == 1) ZR_FORMAT_LOG(warning, "Line <bounds> has no right part. \t__ Info: %s", position_text());
      else ZR_FORMAT_LOG(warning, "Line <bounds> has no second right part. \t__ Info: %s", position_text());
      return false;
    }
  }
  auto apply = [&](ineq_type sense, bool name_left, const part& var, double v) {
    // Turn "v sense x" into "x sense' v".
    if (!name_left && sense != ineq_type::equality)
      sense = sense == ineq_type::less_equal ? ineq_type::greater_equal : ineq_type::less_equal;
    uint64_t col = 0;
    if (!bound_column(var.name, col)) return false;
    // Refuses limits no value can meet, such as "x <= -inf" or "x = inf". Infinity in the harmless
    // direction goes on to storage and lifts the limit.
    if ((sense == ineq_type::less_equal && v == -c_inf) || (sense == ineq_type::greater_equal && v == c_inf) ||
        (sense == ineq_type::equality && std::isinf(v)))
      return fail("the bound can never hold");
    // A one-sided bound passes just its own side to storage, which is how a range can be applied
    // as two calls.
    if (sense == ineq_type::less_equal) storage->set_upper_var_bound(col, v);
    else if (sense == ineq_type::greater_equal) storage->set_lower_var_bound(col, v);
    else storage->set_var_bound_info(col, v, v);
    return true;
  };
  // One part must be the variable and the other a number. "x = 5" is accepted, but a leading
  // number needs an inequality, so "5 = x" is refused; "3 >= x" is turned into x <= 3.
  if (parts.size() == 2 && parts[0].is_name != parts[1].is_name &&
      (parts[0].is_name || senses[0] != ineq_type::equality)) {
    return parts[0].is_name ? apply(senses[0], true, parts[0], parts[1].value)
                            : apply(senses[0], false, parts[1], parts[0].value);
  }
  if (parts.size() == 3 && !parts[0].is_name && parts[1].is_name && !parts[2].is_name && senses[0] == senses[1] &&
      senses[0] != ineq_type::equality) {
    // The first call has the number on the left and is turned round: "1 <= x <= 9" sets the lower
    // bound 1 and then the upper bound 9. If the first call fails, the second is not made.
    return apply(senses[0], false, parts[1], parts[0].value) && apply(senses[1], true, parts[1], parts[2].value);
  }
  return fail("a bound is \"x <= v\", \"v <= x\", \"v1 <= x <= v2\" or \"x free\"");
}

bool ibm_lp_parser::parse_var_type(lp_data_section section, std::string_view line) {
  std::vector<lp_token_ref> t;
  if (!read_tokens(line, t)) return false;
  // A line may list several variables. They are handled one by one, so names before a bad token
  // have already received their type when the line is refused.
  for (const auto& w : t) {
    if (w.kind != uint8_t(tok_kind::name)) {
      std::string s(w.text);
      ZR_FORMAT_LOG(error, "Section <%s> of %s file lists variables only: <%s>. \t__ Info: %s",
             get_section_name(section), format_tag, s, position_text());
      return false;
    }
    uint64_t col = 0;
    if (!bound_column(w.text, col)) return false;
    switch (section) {
      // Both sections lead to the same integer type.
      case lp_data_section::integers:
      case lp_data_section::generals: storage->set_var_as_integer(col); break;
      case lp_data_section::binaries: storage->set_var_as_binary(col); break;
      case lp_data_section::semi_continuous: storage->set_var_as_semi(col); break;
      case lp_data_section::semi_integer: storage->set_var_as_semi_int(col); break;
      default: break;
    }
  }
  return true;
}

// Warns about the first '/' in a name and changes nothing. Such names arise because tokenize keeps
// "x/2" together as one variable instead of reading a division.
void ibm_lp_parser::check_var_name(std::string_view name) {
  size_t bad = find_if_from(name, 0, [](char c) { return c == '/'; });
  if (bad == std::string_view::npos) return;
  std::string n(name);
  ZR_FORMAT_LOG(warning, "Variable name <%s> has invalid character [%c] (pos: %d) for %s format. Name is used as is. \t__ Info: %s",
         n, name[bad], static_cast<int>(bad), format_tag, position_text());
}

}  // namespace zr::ulmo
