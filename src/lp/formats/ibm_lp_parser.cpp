#include "lp/formats/ibm_lp_parser.hpp"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/math/value_text.hpp"
#include "lp/formats/detail/storage_ops.hpp"

namespace zr::ulmo {

namespace {

using zr::lp::ineq_type;
constexpr double c_inf = std::numeric_limits<double>::infinity();
constexpr std::string_view c_constant_marker = "_obj_c0";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign_char(char c) { return c == '<' || c == '=' || c == '>'; }

// First position at or after `pos` whose character passes `pred` (npos when none); a plain
// loop, since find_first_of calls memchr once per character for short sets.
template <class P>
size_t find_if_from(std::string_view s, size_t pos, P pred) {
  for (; pos < s.size(); ++pos)
    if (pred(s[pos])) return pos;
  return std::string_view::npos;
}
bool is_pm(char c) { return c == '+' || c == '-'; }
bool is_name_stop(char c) { return c == ' ' || c == '\t' || c == '^' || c == '*'; }

size_t first_nonblank(std::string_view s, size_t pos) {
  while (pos < s.size() && is_blank(s[pos])) ++pos;
  return pos < s.size() ? pos : std::string_view::npos;
}

std::string_view trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// The longest valid decimal prefix (sign, digits, point, exponent, or an infinity word),
// 0 when no number starts the text; "." is the decimal point whatever the locale.
double scan_double(std::string_view s, size_t limit = 42) {
  s = trim(s.substr(0, limit));
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] == '+' || s[0] == '-') return 0;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ptr == s.data()) return 0;
  if (r.ec == std::errc::result_out_of_range) {
    // Keep strtod's answer for out-of-range texts: +-HUGE_VAL or a tiny value.
    std::string copy(s.substr(0, static_cast<size_t>(r.ptr - s.data())));
    v = std::strtod(copy.c_str(), nullptr);
  }
  return neg ? -v : v;
}

std::string_view strip_final_colon(std::string_view w) {
  if (!w.empty() && w.back() == ':') w.remove_suffix(1);
  return w;
}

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

}  // namespace

ibm_lp_parser::ibm_lp_parser() {
  tag = "CPLX_LP";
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
  if (b == std::string_view::npos) {
    pos = line.size();
    word = {};
    return false;
  }
  size_t e = b + 1;
  while (e < line.size() && line[e] != ':' && !is_blank(line[e])) ++e;
  word = cut_name(line.substr(b, e - b));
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
  current_section = lp_data_section::none;

  size_t offset = 0;
  std::string_view line;
  while (next_content_line(offset, line)) {
    const size_t p = pos_in_line;
    if (line[p] == comment_char) continue;
    size_t cut = line.find(comment_char, p);
    if (cut != std::string_view::npos) line = line.substr(0, cut);
    if (pos_in_line >= line.size()) continue;
    const size_t colon = line.find(':', pos_in_line);

    if (pos_in_line == 0) {
      size_t we = 1;
      while (we < line.size() && line[we] != ':' && !is_blank(line[we])) ++we;
      size_t q = first_nonblank(line, we);
      if (!(q != std::string_view::npos && line[q] == ':')) {
        std::string word = lower(line.substr(0, we));
        const keyword_entry* kw = nullptr;
        for (const auto& k : c_keywords)
          if (word == k.word) kw = &k;
        if (kw != nullptr) {
          if (kw->section == lp_data_section::objective) {
            storage->set_maximization(!(word == "min" || word == "minimize" || word == "minimum"));
            if (we < line.size()) {
              size_t r = first_nonblank(line, we + 1);
              if (r != std::string_view::npos) {
                pos_in_line = r;
                std::string model(line.substr(r));
                storage->set_model_name(model);
                if (show_file_load_info) ZR_LOG(info, ulmo, "Model name from %s file = <%s>", tag, model);
              }
            }
            set_new_data_section(word, lp_data_section::objective);
          } else if (kw->section == lp_data_section::subject_to) {
            set_new_data_section(word, lp_data_section::subject_to);
            // Row estimate: '=' signs up to the bounds keyword, bounded by the file itself.
            size_t stop = file_data.find("ound", offset + 1);
            if (stop == std::string::npos) stop = file_data.size();
            size_t count = static_cast<size_t>(
                std::count(file_data.begin() + static_cast<std::ptrdiff_t>(line_start),
                           file_data.begin() + static_cast<std::ptrdiff_t>(std::max(stop, line_start)), '='));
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
    if (colon != std::string_view::npos) {
      size_t pos = pos_in_line;
      get_word(word, line, pos);
      pos_in_line = pos;
      size_t q = first_nonblank(line, pos_in_line);
      if (q != std::string_view::npos && line[q] == ':') pos_in_line = q + 1;
      pending_text.clear();
    }
    switch (current_section) {
      case lp_data_section::none:
      case lp_data_section::sos:
        break;
      case lp_data_section::end:
        offset = file_data.size() + 1;  // stop reading
        break;
      case lp_data_section::objective: {
        if (!word.empty()) {
          std::string name(strip_final_colon(word));
          storage->set_objective_name(name);
          if (show_file_load_info)
            ZR_LOG(info, ulmo, "   %s file : Objective function name = <%s> in line %d", tag, name,
                   static_cast<int>(line_number));
        }
        if (pos_in_line + 1 < line.size()) {
          size_t s = find_if_from(line, pos_in_line + 1, is_sign_char);
          if (s != std::string_view::npos)
            ZR_LOG(warning, ulmo, "Equal or inequality sign found in pos <%zd>. \t__ Info: %s", s, position_text());
        }
        size_t b = first_nonblank(line, pos_in_line);
        if (b != std::string_view::npos) pending_text.append(line.substr(b));
        break;
      }
      case lp_data_section::subject_to: {
        if (pending_text.empty() && pending_row_name.empty()) {
          if (!word.empty() || colon != std::string_view::npos) {
            pending_row_name.assign(strip_final_colon(word));
          } else {
            pending_row_name = zr::ssb("r_%zd", storage->get_row_count()).c_str();
          }
        }
        size_t b = first_nonblank(line, pos_in_line);
        if (b == std::string_view::npos) break;
        pos_in_line = b;
        size_t pos = b;
        if (!parse_row(line, pos)) {
          error_text = "Constraint (row) parsing error";
          parse_ok = false;
        }
        break;
      }
      case lp_data_section::bounds: {
        size_t b = first_nonblank(line, pos_in_line);
        if (b == std::string_view::npos) break;
        pos_in_line = b;
        size_t pos = b;
        if (!parse_bound(line, pos)) {
          error_text = "Bound parsing error";
          parse_ok = false;
        }
        break;
      }
      default: {
        size_t b = first_nonblank(line, pos_in_line);
        if (b == std::string_view::npos) break;
        pos_in_line = b;
        size_t pos = b;
        parse_var_type(current_section, line, pos);
        break;
      }
    }
  }
  const bool ended = current_section == lp_data_section::end;
  // A file that stops inside a section still has its collected objective or row closed.
  if (!ended) set_new_data_section("(end of file)", lp_data_section::none);

  line_start = std::min(offset, file_data.size());
  const int64_t t1 = now_microseconds();
  storage->update_objective_size(storage->get_col_count());
  storage->validate_data();
  bool result = true;
  if (!storage->check_column_infos()) {
    result = false;
    ZR_LOG(warning, ulmo, "%s format: invalid column infos (column names are empty)", tag);
  }
  check_for_empty_rows();
  const size_t data_size = file_data.size();
  std::string().swap(file_data);
  current_line = {};
  ZR_LOG(notice, ulmo, " %s parser : {%s} parsed <%zd> cells (data size = %zd bytes). Parsing duration = %s", tag,
         ended ? "OK" : "no <END>", storage->get_cell_count(), data_size, elapsed_text(t1 - t0));
  return result && parse_ok && !storage->is_empty();
}

void ibm_lp_parser::set_new_data_section(std::string_view keyword, lp_data_section section) {
  if (show_file_load_info) {
    std::string k(keyword);
    ZR_LOG(info, ulmo, "   %s file : tag <%s>[code=%d] in line %d", tag, k, static_cast<int>(section),
           static_cast<int>(line_number));
  }
  if (pending_text.empty()) {
    current_section = section;
    return;
  }
  if (current_section == lp_data_section::objective) {
    size_t estimate = std::max<size_t>(32, static_cast<size_t>(std::count_if(
                                               pending_text.begin(), pending_text.end(),
                                               [](char c) { return c == '+' || c == '-'; })));
    column_index_map.reserve(estimate);
    std::string name(storage->get_objective_name().c_str());
    if (!parse_full_expression(pending_text, cut_name(name), true)) {
      ZR_LOG(error, ulmo, "Error parsing objective function in %s file. \t__ Info: %s", tag, position_text());
      error_text = "Objective function parsing error";
      parse_ok = false;
    }
  } else if (current_section == lp_data_section::subject_to && pending_row_sign == ineq_type::unknown) {
    // A constraint that never reached its sign is reported rather than silently dropped.
    std::string k(keyword);
    ZR_LOG(warning, ulmo, "Row <%s> has no sign before tag <%s>. \t__ Info: %s", pending_row_name, k,
           position_text());
    pending_row_name.clear();
    error_text = "Constraint (row) parsing error";
    parse_ok = false;
  } else if (current_section == lp_data_section::subject_to && pending_row_sign != ineq_type::unknown) {
    std::string k(keyword);
    ZR_LOG(warning, ulmo, "Row <%s> has no right part before tag <%s>. \t__ Info: %s", pending_row_name, k,
           position_text());
    pending_row_sign = ineq_type::unknown;
    pending_row_name.clear();
    parse_ok = false;
  }
  pending_text.clear();
  current_section = section;
}

bool ibm_lp_parser::parse_row(std::string_view line, size_t& pos) {
  if (pending_row_sign != ineq_type::unknown) return complete_row(line, pos, pending_row_sign);
  size_t sign_pos = find_if_from(line, pos, is_sign_char);
  if (sign_pos == std::string_view::npos) {
    pending_text.append(line.substr(pos));
    return true;
  }
  pending_text.append(line.substr(pos, sign_pos - pos));
  size_t run_end = sign_pos + 1;
  while (run_end < line.size() && is_sign_char(line[run_end])) ++run_end;
  std::string_view sign = line.substr(sign_pos, sign_pos + 1 < run_end ? 2 : 1);
  ineq_type t = get_inequality_sign_type(sign);
  if (t == ineq_type::unknown) {
    std::string st(sign);
    ZR_LOG(warning, ulmo, "Incorrect sign (%s) in equation. \t__ Info: %s", st, position_text());
    return false;
  }
  size_t rhs_pos = first_nonblank(line, run_end);
  if (rhs_pos != std::string_view::npos) return complete_row(line, rhs_pos, t);
  pending_row_sign = t;
  return true;
}

bool ibm_lp_parser::complete_row(std::string_view line, size_t pos, ineq_type sign) {
  pending_row_sign = ineq_type::unknown;
  if (pos >= line.size()) {
    ZR_LOG(warning, ulmo, "Line has no right part. \t__ Info: %s", position_text());
    return false;
  }
  double value = scan_double(line.substr(pos), 250);
  std::string_view name = cut_name(pending_row_name);
  if (const uint64_t* idx = find_name(row_index_map, name)) {
    ZR_LOG(warning, ulmo, "Equation (row) name <%s> (index = %zd) is duplicated in %s file! \t__ Info: %s",
           pending_row_name, *idx, tag, position_text());
    return false;
  }
  uint64_t index = detail::append_row(*storage, name, sign);
  storage->set_row_rhs(index, value);
  row_index_map.emplace(std::string(name), index);
  current_row_ = index;
  bool result = parse_full_expression(pending_text, name, false);
  current_row_ = UINT64_MAX;
  flush_row_cells(index);
  pending_text.clear();
  pending_row_name.clear();
  return result;
}

void ibm_lp_parser::flush_row_cells(uint64_t row) {
  if (row < storage->get_row_count()) {
    for (const auto& c : row_cells) {
      if (c.idx >= storage->get_col_count() || near_zero(c.value)) continue;
      storage->add_cell(row, c.idx, c.value);
    }
  }
  row_cells.clear();
}

bool ibm_lp_parser::parse_full_expression(std::string& text, std::string_view name, bool is_objective) {
  if (is_objective) {
    objective_text_ = text;
    current_line = objective_text_;
    if (line_number > 0) --line_number;
  }
  double factor = 1;
  std::string quad;
  size_t open = text.find('[');
  if (open != std::string::npos) {
    size_t close = text.find(']', open + 1);
    if (close == std::string::npos) {
      ZR_LOG(warning, ulmo, "Symbol ']' after symbol '[' (pos = %zd) not found!", open);
    } else {
      if (close - open > 3) quad = text.substr(open + 1, close - open - 1);
      size_t slash = text.find('/', close + 1);
      size_t star = text.find('*', close + 1);
      size_t run_end;
      auto run_after = [&](size_t at) {
        size_t e = at + 1;
        while (e < text.size() && (is_digit(text[e]) || text[e] == '.' || text[e] == ' ')) ++e;
        return e;
      };
      if (slash != std::string::npos) {
        run_end = run_after(slash);
        double v = scan_double(std::string_view(text).substr(slash + 1, run_end - slash - 1));
        if (!near_zero(v)) factor = 1 / v;
      } else if (star != std::string::npos) {
        run_end = run_after(star);
        factor = scan_double(std::string_view(text).substr(star + 1, run_end - star - 1));
      } else {
        run_end = close;
      }
      if (run_end < text.size() && text[run_end] == ']') ++run_end;
      text.erase(open, run_end - open);
    }
  }
  bool result = parsing_expression(text, is_objective ? item_target::objective : item_target::row, name, 1.0);
  if (!quad.empty()) {
    if (is_objective) {
      bool ok = parsing_expression(quad, item_target::quad_objective, name, factor);
      if (!ok) {
        std::string n(name);
        ZR_LOG(error, ulmo, "Error parsing quadratic expression: \"%s\". Row name <%s>", quad, n);
      }
      result = result && ok;
    } else {
      std::string n(name);
      ZR_LOG(warning, ulmo, "Quadratic coefficients in constraint <%s> is not supported. Expression: \"%s\"", n, quad);
    }
  }
  return result;
}

bool ibm_lp_parser::handle_item(item_target target, std::string_view row_name, lp_expr_unit& item, double factor) {
  switch (target) {
    case item_target::objective: return add_new_objective_item(item);
    case item_target::quad_objective:
      item.coef *= factor;
      return add_new_quad_objective_item(item);
    default: return add_new_cell(row_name, item);
  }
}

bool ibm_lp_parser::parsing_expression(std::string_view text, item_target target, std::string_view row_name,
                                       double factor) {
  if (size_t comma = text.find(','); comma != std::string_view::npos) {
    ZR_LOG(error, ulmo, "Commas ',' are not allowed in variable names and numbers. (pos = %zd)", comma);
    return false;
  }
  bool result = true;
  const size_t n = text.size();
  size_t cursor = 0;
  lp_expr_unit item;
  while (cursor < n) {
    size_t start = first_nonblank(text, cursor);
    if (start == std::string_view::npos) break;
    double sign = 1;
    if (text[start] == '-') {
      sign = -1;
      ++start;
    } else if (text[start] == '+') {
      ++start;
    }
    size_t begin = first_nonblank(text, start);
    if (begin == std::string_view::npos) begin = n;
    size_t end = find_if_from(text, begin, is_pm);
    if (end == std::string_view::npos) end = n;
    bool has_exp = false;
    if (end > 1 && end + 1 < n && (text[end - 1] == 'e' || text[end - 1] == 'E') && is_digit(text[end + 1]) &&
        (is_digit(text[end - 2]) || text[end - 2] == '.')) {
      has_exp = true;
      end = find_if_from(text, end + 1, is_pm);
      if (end == std::string_view::npos) end = n;
    }
    if (end == begin) {
      if (end < n) {
        char c[2] = {text[end], 0};
        std::string t(text);
        ZR_LOG(error, ulmo, "Unexpected sign [%s] (pos: %zd) in expression \"%s\". \t__ Info: %s", c, begin, t,
               position_text());
        cursor = begin;
        continue;
      }
      break;
    }
    std::string_view term = text.substr(begin, end - begin);
    cursor = end;

    // Coefficient. Exponent letters and signs count as numeric only inside the leading number.
    size_t k = 0;
    bool seen_blank_after_number = false;
    for (; k < term.size(); ++k) {
      char c = term[k];
      if (is_digit(c) || c == '.' || c == ',') continue;
      if (is_blank(c)) {
        if (k > 0) seen_blank_after_number = true;
        continue;
      }
      if (has_exp && !seen_blank_after_number && (c == 'e' || c == 'E' || c == '+' || c == '-')) continue;
      break;
    }
    double coef;
    if (k >= term.size()) {
      item.coef = sign * scan_double(term, 250);
      item.first_var.clear();
      item.second_var.set(c_constant_marker.data());
      result = handle_item(target, row_name, item, factor) && result;
      continue;
    }
    if (k == 0) {
      coef = sign;
    } else if ((term[k] == 'e' || term[k] == 'E') && (is_digit(term[k - 1]) || term[k - 1] == '.')) {
      double mantissa = scan_double(term.substr(0, k));
      ++k;
      while (k < term.size() && is_blank(term[k])) ++k;
      size_t ds = k;
      while (k < term.size() && is_digit(term[k])) ++k;
      double value = mantissa;
      if (k > ds) value = mantissa * std::pow(10.0, scan_double(term.substr(ds, k - ds)));
      size_t nb = first_nonblank(term, k);
      if (nb == std::string_view::npos) {
        item.coef = sign * value;
        item.first_var.clear();
        item.second_var.set(c_constant_marker.data());
        result = handle_item(target, row_name, item, factor) && result;
        continue;
      }
      k = nb;
      coef = sign * value;
    } else {
      size_t sp = find_if_from(term, 0, is_blank);
      coef = sign * scan_double(term.substr(0, sp == std::string_view::npos ? term.size() : sp));
    }

    // Variable part.
    size_t name_end = find_if_from(term, k + 1, is_name_stop);
    if (name_end == std::string_view::npos) name_end = term.size();
    int power = 1;
    size_t caret = term.find('^', k + 1);
    if (caret != std::string_view::npos) {
      size_t pp = first_nonblank(term, caret + 1);
      std::string t(term);
      if (pp == std::string_view::npos || !is_digit(term[pp])) {
        ZR_LOG(error, ulmo, "Power of variable after symbol '^' (pos: %zd) is not a number. String \"%s\" \t__ Info: %s",
               caret, t, position_text());
        return false;
      }
      size_t pe = term.find_first_of(" \t", pp);
      std::string_view ptxt = trim(term.substr(pp, std::min<size_t>(42, (pe == std::string_view::npos ? term.size() : pe) - pp)));
      long pw = 0;
      bool ok = !ptxt.empty();
      for (char c : ptxt) {
        if (!is_digit(c) || pw > 100000000) {
          ok = false;
          break;
        }
        pw = pw * 10 + (c - '0');
      }
      if (!ok || pw != 2) {
        ZR_LOG(error, ulmo, "Power of variable (%d) is not equal to 2. String \"%s\" (pos: %zd) \t__ Info: %s",
               ok ? static_cast<int>(pw) : 0, t, pp, position_text());
        return false;
      }
      power = 2;
    }
    std::string_view first = term.substr(k, name_end - k);
    if (first.size() > 250) {
      std::string rest(term.substr(k));
      ZR_LOG(warning, ulmo, "Variable name is too long (%d > %d limit): %s", static_cast<int>(first.size()), 250, rest);
      first = first.substr(0, 250);
    }
    check_var_name(first);
    item.coef = coef;
    item.first_var.setn(first.data(), static_cast<uint32_t>(first.size()));
    item.second_var.clear();
    if (power == 2) {
      item.second_var = item.first_var;
      size_t bad = name_end;
      while (bad < term.size() && (is_digit(term[bad]) || term[bad] == '*' || term[bad] == '^' || is_blank(term[bad])))
        ++bad;
      if (bad < term.size()) {
        std::string t(term), rest(term.substr(bad));
        ZR_LOG(warning, ulmo,
               "Too many variables in one item {%s} of %s file: <%s>^2 and {%s} (pos: %zd) are ignored. \t__ Info: %s",
               t, tag, item.first_var, rest, bad, position_text());
      }
    } else if (name_end < term.size()) {
      size_t s = name_end + 1;
      while (s < term.size() && (term[s] == '*' || term[s] == '^' || is_blank(term[s]))) ++s;
      if (s < term.size()) {
        size_t se = find_if_from(term, s, is_name_stop);
        if (se == std::string_view::npos) se = term.size();
        std::string_view second = term.substr(s, se - s);
        if (second.size() > 250) {
          std::string rest(term.substr(s));
          ZR_LOG(warning, ulmo, "Second variable name is too long (%d > %d): %s", static_cast<int>(second.size()), 250,
                 rest);
          second = second.substr(0, 250);
        }
        check_var_name(second);
        item.second_var.setn(second.data(), static_cast<uint32_t>(second.size()));
        size_t more = se;
        while (more < term.size() && (term[more] == '*' || is_blank(term[more]))) ++more;
        if (more < term.size()) {
          std::string t(term), rest(term.substr(more));
          ZR_LOG(warning, ulmo,
                 "Too many variables in one item {%s} of %s file: <%s>, <%s> and {%s} (pos: %zd) are ignored. \t__ "
                 "Info: %s",
                 t, tag, item.first_var, item.second_var, rest, more, position_text());
        }
      }
    }
    result = handle_item(target, row_name, item, factor) && result;
  }
  return result;
}

void ibm_lp_parser::check_var_name(std::string_view name) {
  size_t bad = find_if_from(name, 0, [](char c) {
    switch (c) {
      case '^': case '*': case '[': case ']': case '<': case '>': case '=': case ':': case '/': case '+': case '-':
        return true;
      default:
        return false;
    }
  });
  if (bad == std::string_view::npos) return;
  std::string n(name);
  ZR_LOG(warning, ulmo, "Variable name <%s> has invalid character [%c] (pos: %d) for %s format. Name is used as is. \t__ Info: %s",
         n, name[bad], static_cast<int>(bad), tag, position_text());
}

uint64_t ibm_lp_parser::get_new_var(std::string_view name, bool& existed) {
  name = cut_name(name);
  if (const uint64_t* idx = find_name(column_index_map, name)) {
    existed = true;
    return *idx;
  }
  name_t n;
  n.setn(name.data(), static_cast<uint32_t>(name.size()));
  uint64_t index = storage->add_var(n);
  column_index_map.emplace(std::string(name), index);
  existed = false;
  return index;
}

bool ibm_lp_parser::add_new_objective_item(const lp_expr_unit& item) {
  if (item.first_var.empty()) {
    storage->add_objective_offset(item.coef);
    return true;
  }
  if (!item.second_var.empty()) {
    if (item.second_var == item.first_var)
      ZR_LOG(warning, ulmo, "Objective item has squared variable <%s> outside [ ] brackets in %s file. Power is ignored. \t__ Info: %s",
             item.first_var, tag, position_text());
    else
      ZR_LOG(warning, ulmo,
             "Objective item has more than one variable: <%s> and <%s> outside [ ] brackets in %s file. Only <%s> is "
             "used. \t__ Info: %s",
             item.first_var, item.second_var, tag, item.first_var, position_text());
  }
  bool existed = false;
  uint64_t col = get_new_var(std::string_view(item.first_var.c_str(), item.first_var.size()), existed);
  double coef = item.coef;
  if (existed && col < storage->get_objective_count() && col < storage->get_col_count()) {
    double prev = storage->get_objective_coef(col);
    if (!near_zero(prev)) {
      ZR_LOG(warning, ulmo, "Variable <%s> is duplicated in objective function! Prev coef = %f __ Info: %s",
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

bool ibm_lp_parser::add_new_quad_objective_item(const lp_expr_unit& item) {
  if (near_zero(item.coef)) return true;
  if (item.first_var.empty()) {
    storage->add_objective_offset(item.coef);
    return true;
  }
  if (!item.second_var.empty()) {
    bool existed = false;
    uint64_t i = get_new_var(std::string_view(item.first_var.c_str(), item.first_var.size()), existed);
    uint64_t j = item.second_var == item.first_var
                     ? i
                     : get_new_var(std::string_view(item.second_var.c_str(), item.second_var.size()), existed);
    return storage->set_objective_quad_item(i, j, item.coef);
  }
  ZR_LOG(warning, ulmo, "Quad item with variable <%s> inside [ ] brackets has no second variable in %s file. Item is skipped. \t__ Info: %s",
         item.first_var, tag, position_text());
  return false;
}

bool ibm_lp_parser::add_new_cell(std::string_view row_name, const lp_expr_unit& item) {
  const uint64_t* row = current_row_ != UINT64_MAX ? &current_row_ : find_name(row_index_map, row_name);
  if (row == nullptr) {
    std::string r(row_name);
    ZR_LOG(error, ulmo, "There is no row (equation) with this name <%s> in %s file! \t__ Info: %s", r, tag,
           position_text());
    return false;
  }
  if (item.first_var.empty()) {
    const auto& ri = storage->get_row_info(*row);
    storage->set_row_borders(*row, ri.get_left_border() - item.coef, ri.get_right_border() - item.coef);
    return true;
  }
  if (!item.second_var.empty()) {
    std::string r(row_name);
    if (item.second_var == item.first_var)
      ZR_LOG(warning, ulmo,
             "Item of row <%s> has squared variable <%s> in %s file. Quadratic constraints are not supported, power is "
             "ignored. \t__ Info: %s",
             r, item.first_var, tag, position_text());
    else
      ZR_LOG(warning, ulmo, "Item of row <%s> has more than one variable: <%s> and <%s> in %s file. Only <%s> is used. \t__ Info: %s",
             r, item.first_var, item.second_var, tag, item.first_var, position_text());
  }
  bool existed = false;
  uint64_t col = get_new_var(std::string_view(item.first_var.c_str(), item.first_var.size()), existed);
  double coef = item.coef;
  if (near_zero(coef)) return true;
  auto it = std::lower_bound(row_cells.begin(), row_cells.end(), col,
                             [](const zr::math::sparse_cell_t<double>& c, uint64_t v) { return c.idx < v; });
  const bool present = it != row_cells.end() && it->idx == col;
  if (present) {
    std::string r(row_name);
    ZR_LOG(warning, ulmo, "Variable <%s> is duplicated in row <%s> of %s file: coefficients are summed (%s + %s). \t__ Info: %s",
           item.first_var, r, tag, math::value_to_exact_string(it->value), math::value_to_exact_string(coef), position_text());
    coef += it->value;
  }
  if (near_zero(coef)) {
    if (present) row_cells.erase(it);
    return true;
  }
  if (present) it->value = coef;
  else row_cells.insert(it, zr::math::sparse_cell_t<double>(static_cast<size_t>(col), coef));
  return true;
}

bool ibm_lp_parser::string_to_value(std::string_view text, double& value) {
  std::string t = lower(text.substr(0, 250));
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
  std::string_view tr = trim(text.substr(0, 250));
  std::string buf(tr);
  if (buf.empty()) return false;
  char* endp = nullptr;
  errno = 0;
  double v = std::strtod(buf.c_str(), &endp);
  if (endp != buf.c_str() + buf.size() || errno == ERANGE) return false;
  value = v;
  return true;
}

bool ibm_lp_parser::add_bound_info(ineq_type kind, std::string_view name, double value) {
  const uint64_t* idx = find_name(column_index_map, cut_name(name));
  if (idx == nullptr) {
    std::string n(name);
    ZR_LOG(warning, ulmo,
           "Variable <%s> of section <%s> is not used in the objective function or in constraints of %s file: bound "
           "is skipped. \t__ Info: %s",
           n, "bounds", tag, position_text());
    return true;
  }
  if (value >= 1e20) value = c_inf;
  if (value <= -1e20) value = -c_inf;
  if (*idx >= storage->get_col_count()) return true;
  switch (kind) {
    case ineq_type::greater_equal: storage->set_lower_var_bound(*idx, value); break;
    case ineq_type::less_equal: storage->set_upper_var_bound(*idx, value); break;
    case ineq_type::equality: storage->set_var_bound_info(*idx, value, value); break;
    case ineq_type::unknown: storage->set_var_bound_info(*idx, -c_inf, c_inf); break;
    default: return false;
  }
  return true;
}

bool ibm_lp_parser::set_bound(ineq_type sign, std::string_view left, std::string_view right) {
  double lv = 0, rv = 0;
  bool ln = string_to_value(left, lv), rn = string_to_value(right, rv);
  switch (sign) {
    case ineq_type::equality:
      if (!ln && rn) return add_bound_info(ineq_type::equality, left, rv);
      return false;
    case ineq_type::less_equal:
      if (!ln && rn) return add_bound_info(ineq_type::less_equal, left, rv);
      if (ln && !rn) return add_bound_info(ineq_type::greater_equal, right, lv);
      return false;
    case ineq_type::greater_equal:
      if (!ln && rn) return add_bound_info(ineq_type::greater_equal, left, rv);
      if (ln && !rn) return add_bound_info(ineq_type::less_equal, right, lv);
      return false;
    default: return false;
  }
}

bool ibm_lp_parser::parse_bound(std::string_view line, size_t& pos) {
  size_t p = first_nonblank(line, pos);
  if (p == std::string_view::npos) return false;
  size_t tok_end = line.find_first_of(" \t", p + 1);
  if (tok_end == std::string_view::npos) tok_end = line.size();
  size_t sign_pos = line.find_first_of("<=>", p + 1);
  if (sign_pos == std::string_view::npos) {
    std::string_view name = line.substr(p, tok_end - p);
    pos = tok_end;
    if (tok_end + 1 > line.size()) return false;
    size_t r = first_nonblank(line, tok_end + 1);
    if (r == std::string_view::npos) return false;
    if (lower(line.substr(r, 250)) != "free") return false;
    return add_bound_info(ineq_type::unknown, name, c_inf);
  }
  auto read_sign = [&](size_t at, ineq_type& t, size_t& after) -> int {
    after = at + 1;
    while (after < line.size() && is_sign_char(line[after])) ++after;
    std::string_view s = line.substr(at, at + 1 < after ? 2 : 1);
    if (after >= line.size()) return 1;  // nothing after the sign
    t = get_inequality_sign_type(s);
    if (t == ineq_type::unknown) {
      std::string st(s);
      ZR_LOG(warning, ulmo, "Incorrect sign (%s) in equation. \t__ Info: %s", st, position_text());
      return 2;
    }
    return 0;
  };
  std::string_view first = line.substr(p, std::min(tok_end, sign_pos) - p);
  ineq_type t1 = ineq_type::unknown;
  size_t after = 0;
  int r1 = read_sign(sign_pos, t1, after);
  if (r1 == 1) {
    ZR_LOG(warning, ulmo, "Line <bounds> has no right part. \t__ Info: %s", position_text());
    return false;
  }
  if (r1 == 2) return false;
  size_t s2 = first_nonblank(line, after);
  if (s2 == std::string_view::npos) {
    ZR_LOG(warning, ulmo, "Line <bounds> has no right part. \t__ Info: %s", position_text());
    return false;
  }
  size_t e2 = line.find_first_of(" \t<=>", s2);
  if (e2 == std::string_view::npos) e2 = line.size();
  std::string_view second = line.substr(s2, e2 - s2);
  bool ok = set_bound(t1, first, second);
  size_t sign2 = line.find_first_of("<=>", s2 + 1);
  pos = line.size();
  if (sign2 == std::string_view::npos) return ok;
  ineq_type t2 = ineq_type::unknown;
  int r2 = read_sign(sign2, t2, after);
  if (r2 == 1) {
    ZR_LOG(warning, ulmo, "Line <bounds> has no second right part. \t__ Info: %s", position_text());
    return false;
  }
  if (r2 == 2) return false;
  size_t s3 = first_nonblank(line, after);
  if (s3 == std::string_view::npos) {
    ZR_LOG(warning, ulmo, "Line <bounds> has no second right part. \t__ Info: %s", position_text());
    return false;
  }
  size_t e3 = line.find_first_of(" \t", s3);
  if (e3 == std::string_view::npos) e3 = line.size();
  bool ok2 = set_bound(t2, second, line.substr(s3, e3 - s3));
  return ok && ok2;
}

void ibm_lp_parser::parse_var_type(lp_data_section section, std::string_view line, size_t& pos) {
  while (pos < line.size()) {
    size_t b = first_nonblank(line, pos);
    if (b == std::string_view::npos) {
      pos = line.size();
      break;
    }
    size_t e = b + 1;
    while (e < line.size() && line[e] != ':' && !is_blank(line[e])) ++e;
    pos = e;
    std::string_view word = cut_name(line.substr(b, e - b));
    const uint64_t* idx = find_name(column_index_map, word);
    if (idx == nullptr) {
      std::string w(word);
      ZR_LOG(warning, ulmo,
             "Variable <%s> of section <%s> is not used in the objective function or in constraints of %s file: type "
             "is skipped. \t__ Info: %s",
             w, get_section_name(section), tag, position_text());
      continue;
    }
    if (*idx >= storage->get_col_count()) continue;
    switch (section) {
      case lp_data_section::integers:
      case lp_data_section::generals: storage->set_var_as_integer(*idx); break;
      case lp_data_section::binaries: storage->set_var_as_binary(*idx); break;
      case lp_data_section::semi_continuous: storage->set_var_as_semi(*idx); break;
      case lp_data_section::semi_integer: storage->set_var_as_semi_int(*idx); break;
      default: break;
    }
  }
}

}  // namespace zr::ulmo
