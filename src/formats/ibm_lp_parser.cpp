#include "formats/ibm_lp_parser.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "core/base_time.hpp"
#include "core/input_text.hpp"
#include "core/log.hpp"
#include "core/math/value_text.hpp"
#include "formats/detail/storage_ops.hpp"
#include "formats/format_log.hpp"

namespace zr::ulmo {

namespace {

using zr::lp::ineq_type;
constexpr double c_inf = std::numeric_limits<double>::infinity();
constexpr const char* c_constant_marker = "_obj_c0";
constexpr size_t c_npos = std::string_view::npos;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign_char(char c) { return c == '<' || c == '=' || c == '>'; }

size_t first_nonblank(std::string_view s, size_t pos) {
  while (pos < s.size() && is_blank(s[pos])) ++pos;
  return pos < s.size() ? pos : c_npos;
}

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

// Text without leading and trailing blanks, line feeds and carriage returns.
std::string_view trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}

// strtod of the text: the longest valid prefix, 0 when no number starts it.
double prefix_value(std::string_view text, size_t* used = nullptr, bool* range_error = nullptr) {
  std::string t(text);
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (used != nullptr) *used = static_cast<size_t>(end - t.c_str());
  if (range_error != nullptr) *range_error = errno == ERANGE;
  return v;
}

// A name keeps its first 250 characters.
std::string_view name_part(std::string_view s) { return cut_name(s); }

struct keyword_entry {
  const char* word;
  lp_data_section section;
};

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

// The sign text of a run of '<', '=' and '>' starting at `at`: its first two characters.
// `run_end` gets the first character after the run.
std::string_view sign_run(std::string_view line, size_t at, size_t& run_end) {
  run_end = at;
  while (run_end < line.size() && is_sign_char(line[run_end])) ++run_end;
  return line.substr(at, at + 1 < run_end ? 2 : 1);
}

// strtod also takes hexadecimal texts; the format has none.
bool hexadecimal(std::string_view text) { return text.find_first_of("xX") != std::string_view::npos; }

// The text of one more line of an expression: a blank keeps the last name of the previous line
// from running into the first name of this one ("x + y" / "z <= 3" is no term "yz").
void append_line(std::string& pending, std::string_view text) {
  if (!pending.empty()) pending += ' ';
  pending.append(text);
}

// A line that holds a section keyword and nothing else (two words for "subject to", "such that").
bool lone_keyword(std::string_view line, size_t pos, std::string& word) {
  // Every keyword begins with one of these letters and has at most 15 characters: most lines end
  // the test here.
  const char c0 = static_cast<char>(line[pos] | 0x20);
  if (std::strchr("msbige", c0) == nullptr || c0 == 0) return false;
  size_t e = pos;
  while (e < line.size() && line[e] != ':' && !is_blank(line[e])) ++e;
  if (e - pos > 15) return false;
  word = lower(line.substr(pos, e - pos));
  bool found = false;
  for (const auto& k : c_keywords)
    if (word == k.word) found = true;
  if (!found) return false;
  size_t r = first_nonblank(line, e);
  if (r == c_npos) return true;
  if (word != "subject" && word != "such") return false;
  while (r < line.size() && !is_blank(line[r])) ++r;
  return first_nonblank(line, r) == c_npos;
}

// Whether an expression could have named a column so: not beginning like a number and holding no
// character that ends a term or a comparison.
bool could_be_name(std::string_view name) {
  if (name.empty() || is_digit(name[0]) || name[0] == '.' || name[0] == ',') return false;
  return name.find_first_of("+-<>=,") == std::string_view::npos;
}

// A decimal text whose value lies beyond the largest double ("1e309"): strtod reads it as infinite.
bool out_of_range(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty() || hexadecimal(t)) return false;
  size_t used = 0;
  bool range_error = false;
  const double v = prefix_value(t, &used, &range_error);
  return range_error && std::isinf(v) && used == t.size();
}

// The text a section keyword line holds after its keyword (and after the "to" of "subject to", "subj to" or the
// "that" of "such that"); empty when the keyword stands alone.
std::string_view text_after_keyword(std::string_view line, std::string_view word, size_t word_end) {
  size_t r = first_nonblank(line, word_end);
  if (r == c_npos) return {};
  if (word == "subject" || word == "subj" || word == "such") {
    size_t e = r;
    while (e < line.size() && !is_blank(line[e])) ++e;
    const std::string second = lower(line.substr(r, e - r));
    const std::string own = word == "such" ? "that" : "to";
    // "Subject To:" alone: the colon ends the heading, it labels no column named To. With text after
    // it ("Subject To: c1") the line stays a label with its text.
    if (second == own + ":" && first_nonblank(line, e) == c_npos) return {};
    if (second == own) {
      r = first_nonblank(line, e);
      if (r == c_npos) return {};
    }
  }
  return line.substr(r);
}

// Text after a section keyword that belongs to the model whatever the columns are: a comparison (a
// row or a bound) or a label with text after it ("c1: x").
bool model_text(std::string_view rest) {
  if (rest.find_first_of("<=>") != std::string_view::npos) return true;
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  const size_t b = first_nonblank(rest, 0);
  return b < colon && first_nonblank(rest, colon + 1) != c_npos;
}

// The words of a text as names: blanks, colons and the characters that end a term separate them.
std::vector<std::string> name_words(std::string_view text) {
  std::vector<std::string> words;
  size_t b = 0;
  while (b < text.size()) {
    while (b < text.size() && std::strchr(" \t:+-<=>*^[]/", text[b]) != nullptr) ++b;
    size_t e = b;
    while (e < text.size() && std::strchr(" \t:+-<=>*^[]/", text[e]) == nullptr) ++e;
    if (e > b) words.emplace_back(text.substr(b, e - b));
    b = e;
  }
  return words;
}

// Whether a word of the text begins like a number (a coefficient or a constant).
bool holds_number(std::string_view text) {
  for (size_t b = first_nonblank(text, 0); b != c_npos;) {
    if (is_digit(text[b]) || text[b] == '.') return true;
    while (b < text.size() && !is_blank(text[b])) ++b;
    b = first_nonblank(text, b);
  }
  return false;
}

size_t find_sign(std::string_view line, size_t pos) {
  for (; pos < line.size(); ++pos)
    if (is_sign_char(line[pos])) return pos;
  return c_npos;
}

}  // namespace

ibm_lp_parser::ibm_lp_parser() {
  current_line = &zr::s_dummy_line<ibm_lp_parser>;
  format_tag = "CPLX_LP";
  comment_char = '\\';
  row_cells.reserve(16);
}

ibm_lp_parser::~ibm_lp_parser() = default;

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

bool ibm_lp_parser::get_word(std::string_view& word, std::string_view line, size_t& pos) const {
  size_t b = first_nonblank(line, pos);
  if (b == c_npos) {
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
  row_index_map.clear();
  column_index_map.clear();
  row_cells.clear();
  pending_text.clear();
  pending_row_name.clear();
  pending_row_sign = ineq_type::unknown;
  range_open = false;
  current_section = lp_data_section::none;
  dropped_words.clear();
  objective_text_note = SIZE_MAX;

  size_t offset = 0;
  std::string_view line;
  bool objective_seen = false;
  while (next_content_line(offset, line)) {
    if (line[line_pos] == comment_char) continue;
    const size_t cut = line.find(comment_char, line_pos);
    if (cut != c_npos) line = line.substr(0, cut);
    if (line_pos >= line.size()) continue;
    const size_t colon = line.find(':', line_pos);

    if (line_pos == 0) {
      size_t we = 1;
      while (we < line.size() && line[we] != ':' && !is_blank(line[we])) ++we;
      const size_t q = first_nonblank(line, we);
      if (!(q != c_npos && line[q] == ':')) {
        const std::string word = lower(line.substr(0, we));
        const keyword_entry* kw = nullptr;
        for (const auto& k : c_keywords)
          if (word == k.word) kw = &k;
        if (kw != nullptr) {
          // The rest of a keyword line is dropped; where it is part of the model (a row or bound with
          // its sign, a label with text after it, a word naming a column) the model read would be
          // another one. Nothing after end is read, and no line of sos.
          if (kw->section != lp_data_section::objective && kw->section != lp_data_section::end &&
              kw->section != lp_data_section::sos) {
            const std::string_view rest = text_after_keyword(line, word, we);
            if (!rest.empty()) {
              const std::string text(trim(rest));
              std::vector<std::string> words = name_words(rest);
              // "Semi Integer" read as semi-continuous would drop the integrality its second word gives.
              const bool semi_integer = kw->section == lp_data_section::semi_continuous && !words.empty() &&
                                        (lower(words[0]) == "int" || lower(words[0]) == "integer" ||
                                         lower(words[0]) == "integers");
              if (model_text(rest) || semi_integer) {
                parse_status = false;
                ZR_FORMAT_LOG(error,
                              "%s file: the section keyword <%s> is followed by the text <%s> on its line; a "
                              "section keyword must stand alone on its line. \t__ Info: %s",
                              format_tag, word, text, position_text());
              } else if (!words.empty()) {
                note_dropped(dropped_kind::keyword_text, std::move(words), word, text);
              }
            }
          }
          if (kw->section == lp_data_section::objective) {
            size_t objective_text_at = SIZE_MAX;
            // A second objective would be merged into the first under the last sense: another model.
            if (objective_seen) {
              parse_status = false;
              ZR_FORMAT_LOG(error, "%s file has a second objective section <%s>. \t__ Info: %s", format_tag, word,
                            position_text());
            }
            objective_seen = true;
            storage->set_maximization(!(word == "min" || word == "minimize" || word == "minimum"));
            if (we < line.size()) {
              const size_t r = first_nonblank(line, we + 1);
              if (r != c_npos) {
                line_pos = r;
                const std::string model(line.substr(r));
                const std::string name(trim(model));
                if (model.find(':') != std::string::npos) {
                  // "Maximize obj: x + y": taken as the model name, the objective would be lost, unless a
                  // labelled objective line follows ("maximize a:b" / " o: x" is the model a:b). A label
                  // with nothing after it ("Maximize obj:") loses nothing.
                  if (!trim(model.substr(model.find(':') + 1)).empty()) {
                    note_dropped(dropped_kind::objective_label, {}, word, model);
                    objective_text_at = dropped_words.size() - 1;
                  }
                } else if (name.find_first_of("+-<=>") != std::string::npos || holds_number(name)) {
                  // "Maximize x + y", "Minimize 2 x": terms, which as the model name leave the
                  // objective without them.
                  note_dropped(dropped_kind::objective_terms, {}, word, name);
                  objective_text_at = dropped_words.size() - 1;
                } else {
                  // Names are the model name unless one of them names a column ("Maximize x").
                  note_dropped(dropped_kind::model_name, name_words(name), word, name);
                  objective_text_at = dropped_words.size() - 1;
                }
                storage->set_model_name(model);
                if (show_load_info) ZR_FORMAT_LOG(info, "Model name from %s file = <%s>", format_tag, model);
              }
            }
            set_new_data_section(word, lp_data_section::objective);
            objective_text_note = objective_text_at;
          } else if (kw->section == lp_data_section::subject_to) {
            set_new_data_section(word, lp_data_section::subject_to);
            // Row estimate: the '=' characters up to the bounds keyword.
            size_t stop = file_data.find("ound", offset + 1);
            if (stop == std::string::npos) stop = file_data.size();
            size_t count = 0;
            for (size_t k = line_offset; k < stop; ++k)
              if (file_data[k] == '=') ++count;
            row_index_map.reserve(std::max<size_t>(8, count));
          } else {
            set_new_data_section(word, kw->section);
          }
          continue;
        }
      }
    }

    // Data line. A keyword alone on an indented line is no keyword, and read as data it would join
    // the next line's name ("   Bounds" / " x <= 1" made a row of a column "Boundsx").
    std::string keyword;
    if (line_pos > 0 && colon == c_npos && current_section != lp_data_section::none &&
        current_section != lp_data_section::sos && current_section != lp_data_section::end &&
        lone_keyword(line, line_pos, keyword)) {
      parse_status = false;
      const std::string text(trim(line));
      ZR_FORMAT_LOG(error,
                    "%s file: the section keyword <%s> stands after a blank; a section keyword must begin its line. "
                    "\t__ Info: %s",
                    format_tag, text, position_text());
      continue;
    }
    std::string_view word;
    if (colon != c_npos) {
      size_t pos = line_pos;
      get_word(word, line, pos);
      line_pos = pos;
      const size_t q = first_nonblank(line, line_pos);
      if (q != c_npos && line[q] == ':') line_pos = q + 1;
      if (current_section == lp_data_section::subject_to &&
          (!pending_text.empty() || pending_row_sign != ineq_type::unknown || range_open)) {
        // A new label while a row still waits for its sign or right part: continuing that row
        // under the old name would read another model.
        close_open_row(strip_final_colon(word));
      }
      pending_text.clear();
    }
    switch (current_section) {
      case lp_data_section::none:
        // Text before the objective keyword would be lost (with it the objective of a file that
        // forgot its keyword).
        parse_status = false;
        ZR_FORMAT_LOG(error, "%s file has a line before any section. \t__ Info: %s", format_tag, position_text());
        break;
      case lp_data_section::sos:
        break;
      case lp_data_section::end:
        offset = file_data.size();  // stop reading
        break;
      case lp_data_section::objective: {
        if (objective_text_note != SIZE_MAX) {
          if (!word.empty()) dropped_words.erase(dropped_words.begin() + static_cast<ptrdiff_t>(objective_text_note));
          objective_text_note = SIZE_MAX;
        }
        if (!word.empty()) {
          const std::string name(name_part(strip_final_colon(word)));
          storage->set_objective_name(name);
          if (show_load_info)
            ZR_FORMAT_LOG(info, "   %s file : Objective function name = <%s> in line %d", format_tag, name,
                          static_cast<int>(line_number));
        }
        const size_t sign = find_sign(line, line_pos + 1);
        if (sign != c_npos)
          ZR_FORMAT_LOG(warning, "Equal or inequality sign found in pos <%zd>. \t__ Info: %s", sign, position_text());
        const size_t b = first_nonblank(line, line_pos);
        if (b != c_npos) append_line(pending_text, line.substr(b));
        break;
      }
      case lp_data_section::subject_to: {
        if (pending_text.empty() && pending_row_name.empty()) {
          if (word.empty())
            pending_row_name = zr::ssb("r_%zd", storage->get_row_count()).c_str();
          else
            pending_row_name.assign(name_part(strip_final_colon(word)));
        }
        const size_t b = first_nonblank(line, line_pos);
        if (b == c_npos) break;
        line_pos = b;
        size_t pos = line_pos;
        if (!parse_row(line, pos)) {
          error_text = "Constraint (row) parsing error";
          parse_status = false;
        }
        break;
      }
      case lp_data_section::bounds: {
        const size_t b = first_nonblank(line, line_pos);
        if (b == c_npos) break;
        line_pos = b;
        size_t pos = line_pos;
        if (!parse_bound(line, pos)) {
          error_text = "Bound parsing error";
          parse_status = false;
        }
        break;
      }
      default: {
        const size_t b = first_nonblank(line, line_pos);
        if (!word.empty() && b == c_npos) {
          // A label gets no type: a label alone that names a column ("x:") would leave that column
          // without the type the line gives it.
          const std::string l(strip_final_colon(word));
          note_dropped(dropped_kind::type_label, {l}, get_section_name(current_section), l);
          break;
        }
        if (b == c_npos) break;
        line_pos = b;
        size_t pos = line_pos;
        parse_var_type(current_section, line, pos);
        break;
      }
    }
  }
  const bool ended = current_section == lp_data_section::end;
  // A file that stops inside its objective or a row still has them read: dropping them would
  // answer another model.
  if (!ended) set_new_data_section("(end of file)", lp_data_section::none);
  check_dropped_words();

  line_offset = std::min(offset, file_data.size());
  const int64_t t1 = now_microseconds();
  storage->update_objective_size(storage->get_col_count());
  storage->validate_data();
  bool result = true;
  if (!storage->check_column_infos()) {
    result = false;
    ZR_FORMAT_LOG(warning, "%s format: invalid column infos (column names are empty)", format_tag);
  }
  check_for_empty_rows();
  const size_t data_size = file_data.size();
  std::string().swap(file_data);
  current_line->clear();
  ZR_FORMAT_LOG(notice, " %s parser : {%s} parsed <%zd> cells (data size = %zd bytes). Parsing duration = %s",
                format_tag, ended ? "OK" : "no <END>", storage->get_cell_count(), data_size, elapsed_text(t1 - t0));
  if (result && parse_status && storage->get_col_count() == 0)
    ZR_FORMAT_LOG(error, "%s file holds no column: there is no model in it.", format_tag);
  return result && parse_status && !storage->is_empty();
}

void ibm_lp_parser::set_new_data_section(std::string_view keyword, lp_data_section section) {
  const std::string key(keyword);
  objective_text_note = SIZE_MAX;  // the objective section ends before a labelled line: the text stays refused
  if (show_load_info)
    ZR_FORMAT_LOG(info, "   %s file : tag <%s>[code=%d] in line %d", format_tag, key, static_cast<int>(section),
                  static_cast<int>(line_number));
  if (section == lp_data_section::sos) {
    // Its constraints would be dropped: the model read would be another one.
    parse_status = false;
    ZR_FORMAT_LOG(error, "%s section <%s> is not supported: SOS constraints cannot be read. \t__ Info: %s", format_tag,
                  "sos", position_text());
  }
  if (pending_text.empty() && pending_row_sign == ineq_type::unknown && !range_open) {
    current_section = section;
    return;
  }
  if (current_section == lp_data_section::objective) {
    size_t estimate = 32, signs = 0;
    for (char c : pending_text)
      if (c == '+' || c == '-') ++signs;
    estimate = std::max(estimate, signs);
    column_index_map.reserve(estimate);
    if (!parse_full_expression(pending_text, std::string(name_part(storage->get_objective_name())), true)) {
      ZR_FORMAT_LOG(error, "Error parsing objective function in %s file. \t__ Info: %s", format_tag, position_text());
      error_text = "Objective function parsing error";
      parse_status = false;
    }
  } else if (current_section == lp_data_section::subject_to) {
    close_open_row(key);
  }
  pending_text.clear();
  current_section = section;
}

void ibm_lp_parser::note_dropped(dropped_kind kind, std::vector<std::string> words, std::string_view text,
                                 std::string_view rest) {
  dropped_words.push_back({kind, std::move(words), std::string(text), std::string(rest), *current_line, error_text,
                           line_number, line_pos, line_offset});
}

void ibm_lp_parser::check_dropped_words() {
  const std::string line = *current_line, error = error_text;
  const uint64_t number = line_number;
  const size_t pos = line_pos, offset = line_offset;
  for (const auto& d : dropped_words) {
    bool names_column = d.kind == dropped_kind::objective_terms || d.kind == dropped_kind::objective_label;
    for (const auto& w : d.words)
      if (find_name(column_index_map, name_part(w)) != nullptr) names_column = true;
    if (!names_column) continue;
    parse_status = false;
    current_line->assign(d.line);
    error_text = d.error;
    line_number = d.line_number;
    line_pos = d.line_pos;
    line_offset = d.line_offset;
    switch (d.kind) {
      case dropped_kind::keyword_text:
        ZR_FORMAT_LOG(error,
                      "%s file: the section keyword <%s> is followed by the text <%s> on its line; a section keyword "
                      "must stand alone on its line. \t__ Info: %s",
                      format_tag, d.text, d.rest, position_text());
        break;
      case dropped_kind::model_name:
      case dropped_kind::objective_terms:
        ZR_FORMAT_LOG(error,
                      "%s file: the objective keyword line holds the text <%s>, which reads as objective terms; the "
                      "keyword must stand alone on its line. \t__ Info: %s",
                      format_tag, d.rest, position_text());
        break;
      case dropped_kind::objective_label:
        ZR_FORMAT_LOG(error,
                      "%s file: the objective keyword line holds the labelled text <%s>; the keyword must stand alone "
                      "on its line. \t__ Info: %s",
                      format_tag, d.rest, position_text());
        break;
      case dropped_kind::type_label:
        error_text = "Variable type parsing error";
        ZR_FORMAT_LOG(error,
                      "%s file: the line in section <%s> holds the label <%s> and no variable after it; a label gets "
                      "no type. \t__ Info: %s",
                      format_tag, d.text, d.rest, position_text());
        break;
    }
  }
  dropped_words.clear();
  current_line->assign(line);
  error_text = error;
  line_number = number;
  line_pos = pos;
  line_offset = offset;
}

void ibm_lp_parser::close_open_row(std::string_view tag) {
  const std::string key(tag);
  if (range_open && pending_row_sign == ineq_type::unknown) {
    // "a <= expression" and no second sign: the right part is no number ("3 >= x").
    const std::string t(trim(pending_text));
    ZR_FORMAT_LOG(error, "Right part <%s> of row <%s> is not one number in %s file. \t__ Info: %s", t,
                  pending_row_name, format_tag, position_text());
  } else if (pending_row_sign != ineq_type::unknown) {
    ZR_FORMAT_LOG(warning, "Row <%s> has no right part before tag <%s>. \t__ Info: %s", pending_row_name, key,
                  position_text());
  } else {
    // A row without a sign would be dropped: the model read would be another one.
    ZR_FORMAT_LOG(error, "Row <%s> has no sign (<=, >=, =) before tag <%s>. \t__ Info: %s", pending_row_name, key,
                  position_text());
  }
  pending_row_sign = ineq_type::unknown;
  range_open = false;
  pending_row_name.clear();
  pending_text.clear();
  parse_status = false;
}

bool ibm_lp_parser::parse_row(std::string_view line, size_t& pos) {
  if (pending_row_sign != ineq_type::unknown) return complete_row(line, pos, pending_row_sign);
  const size_t sign_pos = find_sign(line, pos);
  if (sign_pos == c_npos) {
    append_line(pending_text, line.substr(pos));
    return true;
  }
  append_line(pending_text, line.substr(pos, sign_pos - pos));
  size_t run_end = 0;
  const std::string sign(sign_run(line, sign_pos, run_end));
  const ineq_type type = get_inequality_sign_type(sign);
  if (type == ineq_type::unknown) {
    ZR_FORMAT_LOG(warning, "Incorrect sign (%s) in equation. \t__ Info: %s", sign, position_text());
    // The row is reported: its text is dropped, so that no second message names it again.
    pending_text.clear();
    pending_row_name.clear();
    range_open = false;
    return false;
  }
  if (!range_open && type != ineq_type::equality) {
    // A left part that is one number opens the ranged form; its expression and second sign may
    // follow on later lines (a long row is written over several).
    const std::string_view left = trim(pending_text);
    size_t used = 0;
    const double a = prefix_value(left, &used);
    if (!left.empty() && used == left.size() && !std::isnan(a) && !hexadecimal(left)) {
      range_open = true;
      range_sign = type;
      range_left = a;
      pending_text.clear();
      size_t rest = run_end;
      return rest >= line.size() || parse_row(line, rest);
    }
  }
  if (range_open && type != range_sign) {
    // "a <= expression >= b": no ranged row, and the right part is no number.
    const std::string t(trim(std::string(trim(pending_text)) + " " + std::string(line.substr(sign_pos, 250))));
    ZR_FORMAT_LOG(error, "Right part <%s> of row <%s> is not one number in %s file. \t__ Info: %s", t,
                  pending_row_name, format_tag, position_text());
    pending_text.clear();
    pending_row_name.clear();
    range_open = false;
    return false;
  }
  const size_t rhs_pos = first_nonblank(line, run_end);
  if (rhs_pos != c_npos) return complete_row(line, rhs_pos, type);
  pending_row_sign = type;
  return true;
}

bool ibm_lp_parser::complete_row(std::string_view line, size_t pos, ineq_type sign) {
  pending_row_sign = ineq_type::unknown;
  // The ranged form "a <= expression <= b" (or "a >= expression >= b"), as the writer gives a row
  // with two finite borders: `range_left` is a, the expression is pending, this is b.
  const bool ranged = range_open;
  range_open = false;
  if (pos >= line.size()) {
    ZR_FORMAT_LOG(warning, "Line has no right part. \t__ Info: %s", position_text());
    return false;
  }
  const std::string_view rhs_text = trim(line.substr(pos, 250));
  size_t used = 0;
  bool range_error = false;
  const double value = prefix_value(rhs_text, &used, &range_error);
  if (range_error && std::isinf(value) && used == rhs_text.size()) {
    // strtod's infinity for a finite text ("1e309"): the border would be no border at all.
    const std::string t(rhs_text);
    ZR_FORMAT_LOG(error, "Right part <%s> of row <%s> in %s file is out of the range of a double. \t__ Info: %s", t,
                  pending_row_name, format_tag, position_text());
    pending_text.clear();
    pending_row_name.clear();
    return false;
  }
  // The right part is one decimal number: text the conversion does not take ("- 5", "3 >= x",
  // "5 7") would be read as another row, and so would a hexadecimal text ("0x10" is no number
  // of the format).
  if (used == 0 || used != rhs_text.size() || std::isnan(value) || hexadecimal(rhs_text)) {
    const std::string t(rhs_text);
    ZR_FORMAT_LOG(error, "Right part <%s> of row <%s> is not one number in %s file. \t__ Info: %s", t,
                  pending_row_name, format_tag, position_text());
    pending_text.clear();
    pending_row_name.clear();
    return false;
  }
  if (const uint64_t* idx = find_name(row_index_map, pending_row_name)) {
    ZR_FORMAT_LOG(warning, "Equation (row) name <%s> (index = %zd) is duplicated in %s file! \t__ Info: %s",
                  pending_row_name, *idx, format_tag, position_text());
    // The row is reported: left pending, its name would fail every later row and its text end in a
    // second, wrong error ("no sign before tag <end>").
    pending_text.clear();
    pending_row_name.clear();
    return false;
  }
  const uint64_t index = detail::append_row(*storage, pending_row_name, sign);
  if (!ranged) {
    storage->set_row_rhs(index, value);
  } else if (sign == ineq_type::less_equal) {
    storage->set_row_borders(index, range_left, value);
  } else {
    storage->set_row_borders(index, value, range_left);
  }
  row_index_map.try_emplace(pending_row_name, index);
  const std::string name = pending_row_name;
  const bool result = parse_full_expression(pending_text, name, false);
  flush_row_cells(index);
  pending_text.clear();
  pending_row_name.clear();
  return result;
}

void ibm_lp_parser::flush_row_cells(uint64_t row) {
  for (const auto& c : row_cells) {
    if (row >= storage->get_row_count()) break;
    if (c.idx >= storage->get_col_count() || near_zero(c.value)) continue;
    storage->add_cell(row, c.idx, c.value);
  }
  row_cells.clear();
}

bool ibm_lp_parser::parse_full_expression(std::string& text, const std::string& name, bool is_objective) {
  if (is_objective) {
    objective_text = text;
    current_line->assign(objective_text);
    if (line_number > 0) --line_number;
  }
  double factor = 1;
  std::string quad_text;
  const size_t open = text.find('[');
  if (open != std::string::npos) {
    const size_t close = text.find(']', open + 1);
    if (close == std::string::npos) {
      ZR_FORMAT_LOG(warning, "Symbol ']' after symbol '[' (pos = %zd) not found!", open);
    } else {
      if (close - open > 3) quad_text = text.substr(open + 1, close - open - 1);
      const size_t slash = text.find('/', close + 1);
      const size_t star = text.find('*', close + 1);
      auto run_after = [&](size_t at) {
        size_t e = at + 1;
        while (e < text.size() && (is_digit(text[e]) || text[e] == '.' || text[e] == ' ')) ++e;
        return e;
      };
      size_t run_end = close;
      if (slash != std::string::npos) {
        run_end = run_after(slash);
        const double v = prefix_value(trim(std::string_view(text).substr(slash + 1, std::min<size_t>(42, run_end - slash - 1))));
        if (!near_zero(v)) factor = 1 / v;
      } else if (star != std::string::npos) {
        run_end = run_after(star);
        factor = prefix_value(trim(std::string_view(text).substr(star + 1, std::min<size_t>(42, run_end - star - 1))));
      }
      if (run_end < text.size() && text[run_end] == ']') ++run_end;
      // The sign before the group is the group's: left behind, it would turn the next term.
      size_t from = open;
      size_t b = open;
      while (b > 0 && is_blank(text[b - 1])) --b;
      if (b > 0 && (text[b - 1] == '+' || text[b - 1] == '-')) {
        if (text[b - 1] == '-') factor = -factor;
        from = b - 1;
      }
      text.erase(from, run_end - from);
    }
  }
  bool result;
  if (is_objective) {
    result = parsing_expression(text, [this](const expr_unit& item) { return add_new_objective_item(item); });
  } else {
    result = parsing_expression(text, [this, &name](const expr_unit& item) { return add_new_cell(name, item); });
  }
  if (!quad_text.empty()) {
    if (is_objective) {
      // A pair (or square) named twice in the group adds up, as a repeated linear term does:
      // the later copy replacing the earlier would give another objective.
      quad_sums.clear();
      bool ok = parsing_expression(quad_text, [this, factor](const expr_unit& item) {
        expr_unit scaled = item;
        scaled.coef *= factor;
        return add_new_quad_objective_item(scaled);
      });
      for (const auto& [pair, value] : quad_sums)
        if (!near_zero(value)) ok = storage->set_objective_quad_item(pair.first, pair.second, value) && ok;
      quad_sums.clear();
      if (!ok) ZR_FORMAT_LOG(error, "Error parsing quadratic expression: \"%s\". Row name <%s>", quad_text, name);
      result = result && ok;
    } else {
      ZR_FORMAT_LOG(warning, "Quadratic coefficients in constraint <%s> is not supported. Expression: \"%s\"", name,
                    quad_text);
      result = false;  // the row without its group would be another one
    }
  }
  return result;
}

bool ibm_lp_parser::parsing_expression(const std::string& text, const item_handler& handler) {
  const size_t comma = text.find(',');
  if (comma != std::string::npos) {
    // the line too: a row's expression fails with no message of its own
    ZR_FORMAT_LOG(error, "Commas ',' are not allowed in variable names and numbers. (pos = %zd) \t__ Info: %s", comma,
                  position_text());
    return false;
  }
  const std::string_view t(text);
  const size_t n = t.size();
  bool result = true;
  size_t cursor = 0;
  while (cursor < n) {
    size_t start = first_nonblank(t, cursor);
    if (start == c_npos) break;
    // One sign a term: after a second one the format reads on from it, so "x - -5 y" would be
    // x - 5 y. Refused, the file is not read as another model.
    double sign = 1;
    if (t[start] == '+' || t[start] == '-') {
      if (t[start] == '-') sign = -1;
      start = first_nonblank(t, start + 1);
      if (start != c_npos && (t[start] == '+' || t[start] == '-')) {
        const std::string s(1, t[start]);
        ZR_FORMAT_LOG(error, "Unexpected sign [%s] (pos: %zd) in expression \"%s\". \t__ Info: %s", s, start, text,
                      position_text());
        return false;
      }
    }
    if (start == c_npos) break;  // a sign at the very end
    const size_t begin = start;
    size_t end = begin;
    while (end < n && t[end] != '+' && t[end] != '-') ++end;
    bool has_exponent = false;
    if (end > 1 && end + 1 < n && (t[end - 1] == 'e' || t[end - 1] == 'E') && is_digit(t[end + 1]) &&
        (is_digit(t[end - 2]) || t[end - 2] == '.')) {
      has_exponent = true;
      end = end + 1;
      while (end < n && t[end] != '+' && t[end] != '-') ++end;
    }
    const std::string_view term = t.substr(begin, end - begin);
    cursor = end;

    auto numeric = [&](char c) {
      if (is_digit(c) || c == '.' || c == ',' || is_blank(c)) return true;
      return has_exponent && (c == 'e' || c == 'E' || c == '-' || c == '+');
    };
    size_t k = 0;
    if (has_exponent) {
      // The number ends with its exponent's digits: a name after it may begin with e or E
      // ("2e-5 EHRP81" is 2e-5 times EHRP81, not times HRP81).
      size_t used = 0;
      prefix_value(term, &used);
      k = used;
      while (k < term.size() && (is_blank(term[k]) || term[k] == ',')) ++k;
    } else {
      while (k < term.size() && numeric(term[k])) ++k;
    }
    // A coefficient that is not one number in full ("1..2 x", "2 3 x", an exponent letter
    // without digits as in "1e x") would be read as another number: it is refused.
    auto bad_number = [&]() {
      const std::string tt(term);
      ZR_FORMAT_LOG(error, "Coefficient <%s> of %s file is not a number. \t__ Info: %s", tt, format_tag,
                    position_text());
      return false;
    };
    auto finite = [&](double value) {
      if (std::isfinite(value)) return true;
      // An overflowing number ("1e400") would be an infinite coefficient: no model.
      const std::string tt(term);
      ZR_FORMAT_LOG(error, "Coefficient <%s> of %s file is not a finite number. \t__ Info: %s", tt, format_tag,
                    position_text());
      return false;
    };
    auto constant = [&](double value) {
      if (!finite(value)) {
        result = false;
        return;
      }
      expr_unit item;
      item.coef = sign * value;
      item.second_var = c_constant_marker;
      result = handler(item) && result;
    };
    if (k == term.size()) {
      const std::string_view number = trim(term);
      size_t used = 0;
      const double value = prefix_value(number, &used);
      if (used == 0 || used != number.size() || hexadecimal(number)) return bad_number();
      constant(value);
      continue;
    }
    double coef = sign;
    if (k > 0) {
      if ((term[k] == 'e' || term[k] == 'E') && (is_digit(term[k - 1]) || term[k - 1] == '.')) {
        const std::string_view mantissa = trim(term.substr(0, std::min<size_t>(k, 42)));
        size_t used = 0;
        double value = prefix_value(mantissa, &used);
        if (used == 0 || used != mantissa.size()) return bad_number();
        ++k;
        while (k < term.size() && is_blank(term[k])) ++k;
        const size_t d0 = k;
        while (k < term.size() && is_digit(term[k])) ++k;
        if (k == d0) return bad_number();
        // The number of the joined text: mantissa times a power of ten in floating point misses
        // the nearest double (0.070e2 would be 7.000000000000001).
        std::string joined(mantissa);
        joined += 'e';
        joined += term.substr(d0, std::min<size_t>(k - d0, 42));
        // A second exponent ("2.5e-1e3 x") is no number: read, it lost its "e3".
        size_t joined_used = 0;
        value = prefix_value(joined, &joined_used);
        if (joined_used != joined.size()) return bad_number();
        while (k < term.size() && is_blank(term[k])) ++k;
        if (k >= term.size()) {
          constant(value);
          continue;
        }
        coef = sign * value;
      } else if (!has_exponent) {
        const std::string_view number = trim(term.substr(0, std::min<size_t>(k, 42)));
        size_t used = 0;
        const double value = prefix_value(number, &used);
        if (used == 0 || used != number.size() || hexadecimal(number)) return bad_number();
        coef = sign * value;
      } else {
        coef = sign * prefix_value(trim(term.substr(0, std::min<size_t>(k, 42))));
      }
    }
    if (!finite(coef)) return false;
    // Variable part.
    size_t name_end = k + 1;
    while (name_end < term.size() && !is_blank(term[name_end]) && term[name_end] != '^' && term[name_end] != '*')
      ++name_end;
    int power = 1;
    const size_t caret = term.find('^', k + 1);
    if (caret != c_npos) {
      const size_t p = first_nonblank(term, caret + 1);
      if (p == c_npos || !is_digit(term[p])) {
        const std::string tt(term);
        ZR_FORMAT_LOG(error, "Power of variable after symbol '^' (pos: %zd) is not a number. String \"%s\" \t__ Info: %s",
                      caret, tt, position_text());
        return false;
      }
      size_t pe = p;
      while (pe < term.size() && !is_blank(term[pe])) ++pe;
      const std::string_view ptext = trim(term.substr(p, std::min<size_t>(pe - p, 42)));
      size_t q = 0;
      bool negative = false;
      if (q < ptext.size() && (ptext[q] == '+' || ptext[q] == '-')) negative = ptext[q++] == '-';
      int64_t v = 0;
      size_t digits = 0;
      bool overflow = false;
      while (q < ptext.size() && is_digit(ptext[q])) {
        v = v * 10 + (ptext[q++] - '0');
        ++digits;
        if (v > std::numeric_limits<int32_t>::max()) overflow = true;
      }
      const int value = digits == 0 || overflow ? 0 : static_cast<int>(negative ? -v : v);
      if (value != 2) {
        const std::string tt(term);
        ZR_FORMAT_LOG(error, "Power of variable (%d) is not equal to 2. String \"%s\" (pos: %zd) \t__ Info: %s", value,
                      tt, p, position_text());
        return false;
      }
      power = 2;
    }
    expr_unit item;
    item.coef = coef;
    const std::string_view first = term.substr(k, name_end - k);
    if (first.size() > c_name_limit) {
      // Cut alike, two long names would become one column: the name is refused.
      const std::string rest(term.substr(k));
      ZR_FORMAT_LOG(warning, "Variable name is too long (%d > %d limit): %s", static_cast<int>(first.size()),
                    static_cast<int>(c_name_limit), rest);
      return name_fits(first);
    }
    item.first_var.assign(first);
    check_var_name(item.first_var);
    if (power == 2) {
      item.second_var = item.first_var;
      for (size_t x = name_end; x < term.size(); ++x) {
        const char c = term[x];
        if (!(is_digit(c) || c == '*' || c == '^' || is_blank(c))) {
          const std::string tt(term), rest(term.substr(x));
          ZR_FORMAT_LOG(warning,
                        "Too many variables in one item {%s} of %s file: <%s>^2 and {%s} (pos: %zd) are ignored. \t__ Info: %s",
                        tt, format_tag, item.first_var, rest, x, position_text());
          result = false;  // the rest of the term left out would give another model
          break;
        }
      }
    } else if (name_end < term.size()) {
      size_t s = name_end + 1;
      while (s < term.size() && (term[s] == '*' || term[s] == '^' || is_blank(term[s]))) ++s;
      if (s < term.size()) {
        size_t se = s;
        while (se < term.size() && term[se] != '*' && term[se] != '^' && !is_blank(term[se])) ++se;
        const std::string_view second = term.substr(s, se - s);
        if (second.size() > c_name_limit) {
          const std::string rest(term.substr(s));
          ZR_FORMAT_LOG(warning, "Second variable name is too long (%d > %d): %s", static_cast<int>(second.size()),
                        static_cast<int>(c_name_limit), rest);
          return name_fits(second);
        }
        item.second_var.assign(second);
        check_var_name(item.second_var);
        for (size_t x = se; x < term.size(); ++x) {
          const char c = term[x];
          if (!(c == '*' || is_blank(c))) {
            const std::string tt(term), rest(term.substr(x));
            ZR_FORMAT_LOG(warning,
                          "Too many variables in one item {%s} of %s file: <%s>, <%s> and {%s} (pos: %zd) are ignored. \t__ Info: %s",
                          tt, format_tag, item.first_var, item.second_var, rest, x, position_text());
            result = false;  // the rest of the term left out would give another model
            break;
          }
        }
      }
    }
    result = handler(item) && result;
  }
  return result;
}

void ibm_lp_parser::check_var_name(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (std::strchr("^*[]<>=:/+-", c) != nullptr && c != 0) {
      const std::string n(name);
      ZR_FORMAT_LOG(warning,
                    "Variable name <%s> has invalid character [%c] (pos: %d) for %s format. Name is used as is. \t__ Info: %s",
                    n, c, static_cast<int>(i), format_tag, position_text());
      return;
    }
  }
}

bool ibm_lp_parser::add_new_objective_item(const expr_unit& item) {
  if (item.first_var.empty()) {
    storage->add_objective_offset(item.coef);
    return true;
  }
  if (!item.second_var.empty()) {
    if (item.second_var == item.first_var)
      ZR_FORMAT_LOG(warning,
                    "Objective item has squared variable <%s> outside [ ] brackets in %s file. Power is ignored. \t__ Info: %s",
                    item.first_var, format_tag, position_text());
    else
      ZR_FORMAT_LOG(warning,
                    "Objective item has more than one variable: <%s> and <%s> outside [ ] brackets in %s file. Only <%s> is "
                    "used. \t__ Info: %s",
                    item.first_var, item.second_var, format_tag, item.first_var, position_text());
    // Read as its first variable alone, the objective would be another one.
    ZR_FORMAT_LOG(error,
                  "The objective of %s file holds <%s> and <%s> with no sign between them outside [ ] (a product, or a "
                  "line that does not begin with the sign of its term): the objective is refused. \t__ Info: %s",
                  format_tag, item.first_var, item.second_var, position_text());
    return false;
  }
  bool existed = false;
  const uint64_t col = get_new_var(item.first_var, existed);
  double coef = item.coef;
  if (existed && col < storage->get_objective_count() && col < storage->get_col_count()) {
    const double prev = storage->get_objective_coef(col);
    if (!near_zero(prev)) {
      ZR_FORMAT_LOG(warning, "Variable <%s> is duplicated in objective function! Prev coef = %f __ Info: %s",
                    item.first_var, prev, position_text());
      coef += prev;
      if (near_zero(coef)) {
        detail::set_objective_coef(*storage, col, 0.0);
        return true;
      }
    }
  }
  if (near_zero(coef)) return true;
  if (col >= storage->get_col_count()) return false;
  storage->update_objective_size(col + 1);
  return storage->add_objective_item(col, coef);
}

bool ibm_lp_parser::add_new_quad_objective_item(const expr_unit& item) {
  if (near_zero(item.coef)) return true;
  if (item.first_var.empty()) {
    storage->add_objective_offset(item.coef);
    return true;
  }
  if (!item.second_var.empty()) {
    bool existed = false;
    const uint64_t i = get_new_var(item.first_var, existed);
    const uint64_t j = item.second_var == item.first_var ? i : get_new_var(item.second_var, existed);
    if (std::max(i, j) >= storage->get_col_count()) return false;
    quad_sums[{std::max(i, j), std::min(i, j)}] += item.coef;
    return true;
  }
  ZR_FORMAT_LOG(warning,
                "Quad item with variable <%s> inside [ ] brackets has no second variable in %s file. Item is skipped. \t__ "
                "Info: %s",
                item.first_var, format_tag, position_text());
  return false;
}

bool ibm_lp_parser::add_new_cell(const std::string& row_name, const expr_unit& item) {
  const uint64_t* idx = find_name(row_index_map, row_name);
  if (idx == nullptr) {
    ZR_FORMAT_LOG(error, "There is no row (equation) with this name <%s> in %s file! \t__ Info: %s", row_name,
                  format_tag, position_text());
    return false;
  }
  const uint64_t row = *idx;
  if (item.first_var.empty()) {
    const auto& r = storage->get_row_info(row);
    storage->set_row_borders(row, r.get_left_border() - item.coef, r.get_right_border() - item.coef);
    return true;
  }
  if (!item.second_var.empty()) {
    if (item.second_var == item.first_var)
      ZR_FORMAT_LOG(warning,
                    "Item of row <%s> has squared variable <%s> in %s file. Quadratic constraints are not supported, power "
                    "is ignored. \t__ Info: %s",
                    row_name, item.first_var, format_tag, position_text());
    else
      ZR_FORMAT_LOG(warning,
                    "Item of row <%s> has more than one variable: <%s> and <%s> in %s file. Only <%s> is used. \t__ Info: %s",
                    row_name, item.first_var, item.second_var, format_tag, item.first_var, position_text());
    // Read as its first variable alone, the row would be another one.
    ZR_FORMAT_LOG(error,
                  "Row <%s> of %s file holds <%s> and <%s> with no sign between them (a product, or a line that does "
                  "not begin with the sign of its term): the row is refused. \t__ Info: %s",
                  row_name, format_tag, item.first_var, item.second_var, position_text());
    return false;
  }
  bool existed = false;
  const uint64_t col = get_new_var(item.first_var, existed);
  double coef = item.coef;
  if (near_zero(coef)) return true;
  auto it = std::lower_bound(row_cells.begin(), row_cells.end(), col,
                             [](const zr::math::sparse_cell_t<double>& c, uint64_t v) { return c.idx < v; });
  const bool present = it != row_cells.end() && it->idx == col;
  if (present) {
    ZR_FORMAT_LOG(warning,
                  "Variable <%s> is duplicated in row <%s> of %s file: coefficients are summed (%s + %s). \t__ Info: %s",
                  item.first_var, row_name, format_tag, math::value_to_string(it->value, "%g"), math::value_to_string(coef, "%g"),
                  position_text());
    coef += it->value;
  }
  if (near_zero(coef)) {
    if (present) row_cells.erase(it);
    return true;
  }
  if (present) {
    it->value = coef;
  } else {
    row_cells.insert(it, zr::math::sparse_cell_t<double>(static_cast<size_t>(col), coef));
  }
  return true;
}

uint64_t ibm_lp_parser::get_new_var(std::string_view name, bool& existed) {
  name = name_part(name);
  if (const uint64_t* idx = find_name(column_index_map, name)) {
    existed = true;
    return *idx;
  }
  name_t n;
  n.setn(name.data(), static_cast<uint32_t>(name.size()));
  const uint64_t index = storage->add_var(n);
  column_index_map.try_emplace(name, index);
  existed = false;
  return index;
}

// ---- bounds and types -----------------------------------------------------------------------------------

bool ibm_lp_parser::parse_bound(std::string_view line, size_t& pos) {
  const size_t p = first_nonblank(line, pos);
  if (p == c_npos) return false;
  pos = p;
  size_t tok_end = pos + 1;
  while (tok_end < line.size() && !is_blank(line[tok_end])) ++tok_end;
  const size_t sign_pos = find_sign(line, pos + 1);
  // The statements the reader cannot take are reported with their line: the registry's own
  // message names only the file.
  const std::string statement(trim(line.substr(pos)));
  bound_reported = false;
  auto refused = [&]() {
    if (!bound_reported)
      ZR_FORMAT_LOG(error,
                    "Bound <%s> of %s file is neither <name free> nor a comparison of a name with numbers. \t__ Info: %s",
                    statement, format_tag, position_text());
    bound_reported = true;
    return false;
  };
  if (sign_pos == c_npos) {
    const std::string_view name = line.substr(pos, tok_end - pos);
    pos = tok_end;
    const size_t r = first_nonblank(line, std::min(tok_end + 1, line.size()));
    if (r == c_npos) return refused();
    const std::string rest = lower(line.substr(r, 250));
    if (rest != "free") {
      if (rest.size() > 4 && rest.compare(0, 4, "free") == 0 && trim(rest).size() == 4) {
        // The rule takes the word free only as the end of its line.
        ZR_FORMAT_LOG(error, "Bound <%s> of %s file has blanks after the word free, which must end its line. \t__ Info: %s",
                      statement, format_tag, position_text());
        bound_reported = true;
      }
      return refused();
    }
    return add_bound_info(ineq_type::unknown, name, c_inf);
  }
  const std::string_view first = line.substr(pos, std::min(tok_end, sign_pos) - pos);
  // A bound compares one name with numbers: text between the first token and the sign ("r1: - 2 x
  // >= -6", a row placed here) would be dropped.
  if (tok_end < sign_pos && first_nonblank(line.substr(0, sign_pos), tok_end) != c_npos) return refused();
  size_t after = 0;
  const std::string sign1(sign_run(line, sign_pos, after));
  if (after >= line.size()) {
    ZR_FORMAT_LOG(warning, "Line <bounds> has no right part. \t__ Info: %s", position_text());
    return false;
  }
  const ineq_type type1 = get_inequality_sign_type(sign1);
  if (type1 == ineq_type::unknown) {
    ZR_FORMAT_LOG(warning, "Incorrect sign (%s) in equation. \t__ Info: %s", sign1, position_text());
    return false;
  }
  size_t s2 = first_nonblank(line, after);
  if (s2 == c_npos) s2 = line.size();
  size_t e2 = s2;
  while (e2 < line.size() && !is_blank(line[e2]) && !is_sign_char(line[e2])) ++e2;
  const std::string_view second = line.substr(s2, e2 - s2);
  const bool ok = set_bound(type1, first, second);
  if (!ok) refused();
  const size_t sign2_pos = s2 < line.size() ? find_sign(line, s2 + 1) : c_npos;
  if (sign2_pos == c_npos) return ok && nothing_after(line, e2);
  if (first_nonblank(line.substr(0, sign2_pos), e2) != c_npos) {
    if (ok) refused();
    return false;
  }
  size_t after2 = 0;
  const std::string sign2(sign_run(line, sign2_pos, after2));
  if (after2 >= line.size()) {
    ZR_FORMAT_LOG(warning, "Line <bounds> has no second right part. \t__ Info: %s", position_text());
    return false;
  }
  const ineq_type type2 = get_inequality_sign_type(sign2);
  if (type2 == ineq_type::unknown) {
    ZR_FORMAT_LOG(warning, "Incorrect sign (%s) in equation. \t__ Info: %s", sign2, position_text());
    return false;
  }
  size_t s3 = first_nonblank(line, after2);
  if (s3 == c_npos) s3 = line.size();
  size_t e3 = s3;
  while (e3 < line.size() && !is_blank(line[e3])) ++e3;
  const bool ok2 = set_bound(type2, second, line.substr(s3, e3 - s3));
  if (ok && !ok2) refused();
  return ok && ok2 && nothing_after(line, e3);
}

bool ibm_lp_parser::nothing_after(std::string_view line, size_t pos) {
  const size_t rest = first_nonblank(line, pos);
  if (rest == c_npos) return true;
  // Text after the bound would be dropped (a bound cannot go on in the next line).
  const std::string t(line.substr(rest));
  ZR_FORMAT_LOG(error, "Bound of %s file has text after its value: <%s>. \t__ Info: %s", format_tag, t, position_text());
  return false;
}

bool ibm_lp_parser::set_bound(ineq_type sign, std::string_view left, std::string_view right) {
  double lv = 0, rv = 0;
  const bool left_number = string_to_value(left, lv);
  const bool right_number = string_to_value(right, rv);
  // A number beyond the range of a double is no name either: said so, not "no comparison".
  for (const auto& [side, number] : {std::pair{left, left_number}, std::pair{right, right_number}}) {
    if (number || !out_of_range(side)) continue;
    const std::string t(trim(side));
    ZR_FORMAT_LOG(error, "Number <%s> of a bound in %s file is out of the range of a double. \t__ Info: %s", t,
                  format_tag, position_text());
    bound_reported = true;
    return false;
  }
  switch (sign) {
    case ineq_type::equality:
      if (!left_number && right_number) return add_bound_info(ineq_type::equality, left, rv);
      return false;
    case ineq_type::less_equal:
      if (!left_number && right_number) return add_bound_info(ineq_type::less_equal, left, rv);
      if (left_number && !right_number) return add_bound_info(ineq_type::greater_equal, right, lv);
      return false;
    case ineq_type::greater_equal:
      if (!left_number && right_number) return add_bound_info(ineq_type::greater_equal, left, rv);
      if (left_number && !right_number) return add_bound_info(ineq_type::less_equal, right, lv);
      return false;
    default:
      return false;
  }
}

bool ibm_lp_parser::section_column(std::string_view name, uint64_t& col) {
  if (name.empty() || !name_fits(name)) return false;
  if (find_name(column_index_map, name) == nullptr && !could_be_name(name)) {
    // A token no expression reads as a name ("-" of "- 2 x >= -6", "<=" or "3" of a bound in a type
    // section): a column of that name would be another model.
    if (current_section != lp_data_section::bounds) {
      const std::string n(name);
      ZR_FORMAT_LOG(error, "%s file: <%s> in section <%s> is no variable name. \t__ Info: %s", format_tag, n,
                    get_section_name(current_section), position_text());
    }
    return false;
  }
  bool existed = false;
  col = get_new_var(name, existed);
  if (!existed) {
    const std::string n(name);
    ZR_FORMAT_LOG(warning, "Variable <%s> of %s file first appears in section <%s>: it is a column of its own.", n,
                  format_tag, get_section_name(current_section));
  }
  return true;
}

bool ibm_lp_parser::add_bound_info(ineq_type kind, std::string_view name, double value) {
  // A name that neither the objective nor a row holds is a column of its own: skipping its
  // bound would leave it at [0, +inf), another model.
  uint64_t col = 0;
  if (!section_column(name, col)) return false;
  if (value >= 1e20) value = c_inf;
  if (value <= -1e20) value = -c_inf;
  if (col >= storage->get_col_count()) return true;
  switch (kind) {
    case ineq_type::greater_equal: storage->set_lower_var_bound(col, value); break;
    case ineq_type::less_equal: storage->set_upper_var_bound(col, value); break;
    case ineq_type::equality: storage->set_var_bound_info(col, value, value); break;
    case ineq_type::unknown: storage->set_var_bound_info(col, -c_inf, c_inf); break;
    default: return false;
  }
  return true;
}

bool ibm_lp_parser::string_to_value(std::string_view text, double& value) {
  const std::string t = lower(text.substr(0, 250));
  if (t == "inf" || t == "+inf" || t == "infinity" || t == "+infinity") {
    value = c_inf;
    return true;
  }
  if (t == "-inf" || t == "-infinity") {
    value = -c_inf;
    return true;
  }
  for (char c : text.substr(0, 250)) {
    if (static_cast<unsigned char>(c) >= 'A' && c != 'e' && c != 'E') {
      value = 0;
      return false;
    }
  }
  const std::string_view s = trim(text.substr(0, 250));
  size_t used = 0;
  bool range_error = false;
  value = prefix_value(s, &used, &range_error);
  return used > 0 && used == s.size() && !range_error;
}

void ibm_lp_parser::parse_var_type(lp_data_section section, std::string_view line, size_t& pos) {
  size_t p = first_nonblank(line, pos);
  while (p != c_npos && p < line.size()) {
    size_t e = p + 1;
    while (e < line.size() && line[e] != ':' && !is_blank(line[e])) ++e;
    const std::string_view word = line.substr(p, e - p);
    pos = e;
    p = first_nonblank(line, e);
    uint64_t col = 0;
    // A colon ends the name before it and begins the next word: ":" or ":y" of "x: y" in a list is
    // no variable the file named.
    const bool colon_word = word[0] == ':' && find_name(column_index_map, word) == nullptr;
    if (colon_word) {
      const std::string n(word);
      ZR_FORMAT_LOG(error, "%s file: <%s> in section <%s> is no variable name. \t__ Info: %s", format_tag, n,
                    get_section_name(current_section), position_text());
    }
    if (colon_word || !section_column(word, col)) {
      error_text = "Variable type parsing error";
      parse_status = false;
      continue;
    }
    if (col >= storage->get_col_count()) continue;
    // A column listed under generals (integers) and under semi-continuous is semi-integer, in
    // either order: the later list alone would drop the other half of its type.
    const zr::lp::var_type was = storage->get_var_type(col);
    switch (section) {
      case lp_data_section::integers:
      case lp_data_section::generals:
        if (was == zr::lp::var_type::semi || was == zr::lp::var_type::semi_int)
          storage->set_var_as_semi_int(col);
        else
          storage->set_var_as_integer(col);
        break;
      case lp_data_section::binaries: make_binary(storage->col_info(col)); break;
      case lp_data_section::semi_continuous:
        if (was == zr::lp::var_type::integer || was == zr::lp::var_type::semi_int)
          storage->set_var_as_semi_int(col);
        else
          storage->set_var_as_semi(col);
        break;
      case lp_data_section::semi_integer: storage->set_var_as_semi_int(col); break;
      default: break;
    }
  }
}

}  // namespace zr::ulmo
