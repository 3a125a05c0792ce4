/*
 * Turns the clause template of one constraint into numbered literals for one loop iteration.
 * generate() loads the loop values into two parallel lists, walks the template parts and passes
 * each literal's text to parse_var, which computes auxiliary numbers from offsets and finds
 * declared elements through the mission's dictionary. Index expressions go through index_reader, a
 * small recursive parser that yields plain numbers when loop values are given and affine forms
 * when they are not; parse_ref uses the same reader. A mission must be set before generate() or
 * the member parse_var can succeed.
 */
#include "encoder/generate_constraint_iteration.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "encoder/mission.hpp"
#include <stdexcept>
#include <string_view>

namespace zr::enc {

namespace {

constexpr int64_t c_int_max = std::numeric_limits<int32_t>::max();

// Index expressions of a variable text: integers, loop names, + - * / with the usual
// precedence, unary signs and parentheses; the result is affine in the loop slots.
class index_reader {
 public:
  // Keeps a view of the text, a reference to the names and a bare pointer to the values, so all
  // three must outlive the reader. Values, when given, must number at least as many as the names.
  index_reader(std::string_view t, const std::vector<std::string>& l, const int64_t* v) : text(t), loops(l), values(v) {}

  // The whole text must be consumed: "i)" reads i, stops at the parenthesis and fails. The
  // position is not rewound, so a reader is good for one call.
  bool read(affine& out, std::string& err) {
    if (!sum(out) || (skip(), pos != text.size())) {
      err = error.empty() ? "cannot read the index '" + std::string(text) + "'" : error;
      return false;
    }
    return true;
  }

 private:
  void skip() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  bool fail(const std::string& e) {
    if (error.empty()) error = e;
    return false;
  }
  // Tested after the arithmetic: the product of two 32-bit operands still fits 64 bits, so the
  // result can be examined before anything is lost.
  bool fits(int64_t v) { return v >= -c_int_max - 1 && v <= c_int_max ? true : fail("an index value does not fit 32 bits in '" + std::string(text) + "'"); }
  // Merges b into a, whose terms stay sorted by slot with no zero coefficients: 2*i plus i becomes
  // 3*i, and i minus i leaves no term at all.
  bool add(affine& a, const affine& b, int64_t sign) {
    a.c += sign * b.c;
    if (!fits(a.c)) return false;
    for (auto [s, c] : b.terms) {
      // The smallest possible coefficient makes the search land on the slot's own term, whatever
      // its coefficient is.
      auto it = std::lower_bound(a.terms.begin(), a.terms.end(), std::make_pair(s, std::numeric_limits<int64_t>::min()));
      if (it != a.terms.end() && it->first == s) {
        it->second += sign * c;
        if (!fits(it->second)) return false;
        if (it->second == 0) a.terms.erase(it);
      } else {
        a.terms.insert(it, {s, sign * c});
      }
    }
    return true;
  }
  // Folds from the left, so 5-2-1 gives 3 and then 2. Stopping at another character is not an
  // error here; the caller decides whether it may follow.
  bool sum(affine& out) {
    if (!product(out)) return false;
    for (;;) {
      skip();
      if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return true;
      const int64_t sign = text[pos++] == '+' ? 1 : -1;
      affine b;
      if (!product(b) || !add(out, b, sign)) return false;
    }
  }
  bool product(affine& out) {
    if (!unary(out)) return false;
    for (;;) {
      skip();
      if (pos >= text.size() || (text[pos] != '*' && text[pos] != '/')) return true;
      const char op = text[pos++];
      affine b;
      if (!unary(b)) return false;
      if (op == '*') {
        if (!out.terms.empty() && !b.terms.empty()) return fail("a product of loop indexes in '" + std::string(text) + "'");
        // Whichever side has no terms is the factor k: 3*(i+2) and (i+2)*3 both give 3*i+6.
        const affine& var = out.terms.empty() ? b : out;
        const int64_t k = out.terms.empty() ? out.c : b.c;
        affine r;
        r.c = var.c * k;
        if (!fits(r.c)) return false;
        if (k != 0)
          for (auto [s, c] : var.terms) {
            r.terms.emplace_back(s, c * k);
            if (!fits(c * k)) return false;
          }
        out = std::move(r);
      } else {
        // Division is for constants alone and truncates toward zero: 7/2 is 3 and -7/2 is -3.
        if (!b.terms.empty() || !out.terms.empty()) return fail("a division of loop indexes in '" + std::string(text) + "'");
        if (b.c == 0) return fail("division by zero in '" + std::string(text) + "'");
        out.c /= b.c;
        if (!fits(out.c)) return false;
      }
    }
  }
  // Signs may be stacked, so --3 recurses twice and gives 3. A minus is done as 0 - out, which
  // flips each coefficient along with the constant.
  bool unary(affine& out) {
    skip();
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
      const bool neg = text[pos++] == '-';
      if (!unary(out)) return false;
      if (neg) {
        affine z;
        if (!add(z, out, -1)) return false;
        out = std::move(z);
      }
      return true;
    }
    return primary(out);
  }
  bool primary(affine& out) {
    skip();
    out = affine{};
    if (pos >= text.size()) return fail("an index ends early in '" + std::string(text) + "'");
    if (text[pos] == '(') {
      ++pos;
      if (!sum(out)) return false;
      skip();
      if (pos >= text.size() || text[pos] != ')') return fail("an unclosed parenthesis in '" + std::string(text) + "'");
      ++pos;
      return true;
    }
    if (text[pos] >= '0' && text[pos] <= '9') {
      int64_t v = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        v = v * 10 + (text[pos++] - '0');
        // One past the 32-bit maximum is let through because the sign is applied later:
        // -2147483648 reaches this point as 2147483648.
        if (v > c_int_max + 1) return fail("an index value does not fit 32 bits in '" + std::string(text) + "'");
      }
      out.c = v;
      return true;
    }
    const size_t start = pos;
    while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
    if (pos == start) return fail("cannot read the index '" + std::string(text) + "'");
    const std::string_view name = text.substr(start, pos - start);
    // An index given twice is the later one, whose loop runs inside the other's.
    for (size_t s = loops.size(); s-- > 0;)
      if (loops[s] == name) {
        // With values the name turns into a number at once, so i*j with i=2 and j=3 reads as 6;
        // without them it becomes a term with coefficient 1, and that product is refused.
        if (values != nullptr) out.c = values[s];
        else out.terms.emplace_back(static_cast<uint32_t>(s), 1);
        return true;
      }
    return fail("unknown index name '" + std::string(name) + "'");
  }

  std::string_view text;
  const std::vector<std::string>& loops;
  const int64_t* values;  // known loop values, or null for symbolic loops
  size_t pos = 0;
  std::string error;
};

std::string element_text(const var_specification& spec, const std::vector<int64_t>& idx) {
  std::string text = spec.name + "[";
  for (size_t k = 0; k < idx.size(); ++k) text += (k ? "," : "") + std::to_string(idx[k]);
  return text + "]";
}

}  // namespace

// Writes the form back as text: coefficients -1 and 2 for i and j with constant 3 give -i+2*j+3. A
// form without terms and with constant 0 gives "0", not an empty text.
std::string affine_text(const affine& a, const std::vector<range_data>& loops) {
  std::string s;
  for (auto [slot, c] : a.terms) {
    const std::string& name = slot < loops.size() ? loops[slot].name : std::string("?");
    if (c < 0) s += "-";
    else if (!s.empty()) s += "+";
    const int64_t m = c < 0 ? -c : c;
    if (m != 1) s += std::to_string(m) + "*";
    s += name;
  }
  if (a.c != 0 || s.empty()) {
    if (a.c > 0 && !s.empty()) s += "+";
    s += std::to_string(a.c);
  }
  return s;
}

void generate_constraint_iteration::split_by_char(std::vector<std::string>& out, const std::string& text, char sep) {
  size_t start = 0;
  while (start < text.size()) {
    // Searching from start + 1 makes each piece at least one character long, so the loop always
    // advances: "a,,b," gives a and b.
    size_t end = text.find(sep, start + 1);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == sep) ++start;
  }
}

// Logs nothing itself: on failure it returns false with the reason in error, and out may be partly
// filled.
bool generate_constraint_iteration::parse_ref(const std::string& text, const var_dictionary& dict,
                                              const std::vector<std::string>& loops, var_ref& out, std::string& error,
                                              const int64_t* loop_values) {
  out = var_ref{};
  if (text.empty()) return error = "Unknown variable string: <>", false;
  const size_t paren = text.find('(');
  // The parenthesis has precedence, so an array name with an underscore, as in my_var(1), is not
  // cut at the underscore.
  const size_t split = paren != std::string::npos ? paren : text.find('_');
  if (split == std::string::npos) return error = "Unknown format variable (-1): <" + text + ">", false;
  const std::string prefix = text.substr(0, split);
  const std::string rest = text.substr(split + 1);
  // pb_n and bx_n are auxiliaries; pb(n) and bx(n) too, unless an array of that name exists.
  if ((prefix == "pb" || prefix == "bx") && (paren == std::string::npos || dict.find(prefix) == nullptr)) {
    std::string digits = rest;
    if (paren != std::string::npos) {
      if (digits.empty() || digits.back() != ')') return error = "Unknown format variable: <" + text + ">", false;
      digits.pop_back();
    }
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
      return error = "Unknown format variable: <" + text + ">", false;
    out.kind = prefix == "pb" ? var_ref::kind_t::pb : var_ref::kind_t::bx;
    out.aux = std::strtoull(digits.c_str(), nullptr, 10);
    return true;
  }
  if (paren == std::string::npos || rest.empty() || rest.back() != ')')
    return error = "Unknown format variable: <" + text + ">", false;
  out.array = dict.find_index(cut_name(prefix));
  if (out.array < 0) return error = "Invalid var index (-1): '" + prefix + "' is not a declared variable array", false;
  const std::string list = rest.substr(0, rest.size() - 1);
  if (list.empty()) return error = "Indexes dims is empty: <" + text + ">", false;
  size_t start = 0;
  // The <= gives a trailing comma its own empty item: "1," is read as 1 and an empty index, which
  // the reader refuses.
  while (start <= list.size()) {
    // Commas inside parentheses belong to the index expression.
    size_t end = start;
    int depth = 0;
    while (end < list.size() && (list[end] != ',' || depth > 0)) {
      depth += list[end] == '(' ? 1 : list[end] == ')' ? -1 : 0;
      ++end;
    }
    affine a;
    const std::string item = list.substr(start, end - start);
    if (!index_reader(item, loops, loop_values).read(a, error)) return false;
    out.index.push_back(std::move(a));
    start = end + 1;
  }
  const var_specification& spec = dict.specifications[out.array];
  if (out.index.size() > var_specification::max_dims || out.index.size() < spec.key_dims)
    return error = "'" + spec.name + "' needs " + std::to_string(spec.key_dims) + " indexes: <" + text + ">", false;
  return true;
}

// Both arguments are kept as references and must outlive this object.
generate_constraint_iteration::generate_constraint_iteration(const indexes_of_range& d, const bxpr::Context& c)
    : data(d), context(c) {}

const var_dictionary* generate_constraint_iteration::dictionary() const {
  return mission_ != nullptr ? mission_->var_dict.get() : nullptr;
}

// Appends to out without clearing it, so several iterations can share one block. Rows written
// before a false return stay in it.
bool generate_constraint_iteration::generate(generated_block& out) {
  using K = bxpr::BaseExpr::Kind;
  if (mission_ == nullptr) {
    ZR_LOGF(error, encd, "generate", "%s", "Generate: mission is null!");
    return false;
  }
  out_block = &out;
  loop_names.clear();
  loop_values.clear();
  for (const auto& [name, value] : known_indexes) {
    // Both lists are filled in the same order, which lets the reader use a name's position to
    // fetch its value.
    loop_names.push_back(name);
    loop_values.push_back(value);
  }
  named_aux.clear();
  metric.reset();
  if (metrics_level > 0) {
    metric = std::make_shared<constraint_iteration_metric>();
    metric->id = iteration;
    if (metrics_level >= 5) metric->known_indexes = known_indexes;
  }
  const bool deep = metrics_level >= 5;
  // A literal that does not read is left out and reported once more; the block keeps the first
  // such text as the constraint's error (the clause without it is not the constraint written).
  auto invalid = [&](const char* format, const std::string& text) {
    ZR_LOGF(error, encd, "generate", format, text.c_str());
    if (out.error.empty()) {
      out.error = zr::ssb_text(format, text.c_str());
      // Adds the loop values in the order of the ranges, for example " at i=2, j=0"; a loop
      // without a known value shows as "?".
      if (!ranges.empty()) {
        out.error += " at ";
        for (size_t s = 0; s < ranges.size(); ++s) {
          auto it = known_indexes.find(ranges[s].name);
          out.error += (s ? ", " : "") + ranges[s].name + "=" + (it != known_indexes.end() ? std::to_string(it->second) : "?");
        }
      }
    }
  };
  std::string text, clause_text;
  auto add_literal_text = [&](int64_t number, const bxpr::bx_t& operand) {
    if (!deep) return;
    clause_text += std::to_string(number) + "(";
    // Reuses the shared text buffer, so it may run only after the literal's text has been parsed.
    text.clear();
    operand->to_string(text);
    clause_text += text + ") ";
  };
  // A literal: false when it did not read.
  auto literal = [&](const bxpr::bx_t& operand, const char* var_message, const char* comp_message, int32_t& lit) {
    text.clear();
    // A complement is read through its positive text and negated afterwards. This keeps -1 free as
    // the failure value: variable 1 becomes literal -1 only after the check.
    if (operand->kind == K::COMP) {
      (~operand)->to_string(text);
      const int64_t n = parse_var(text, iteration, false);
      if (n == -1) return invalid(comp_message, text), false;
      lit = static_cast<int32_t>(-n);
    } else {
      operand->to_string(text);
      const int64_t n = parse_var(text, iteration, true);
      if (n == -1) return invalid(var_message, text), false;
      lit = static_cast<int32_t>(n);
    }
    add_literal_text(lit, operand);
    return true;
  };
  for (const auto& part : template_parts) {
    if (deep) clause_text.clear(), clause_text.reserve(128);
    int32_t lit = 0;
    switch (part->kind) {
      // One clause: operands numbered 12 and 7, the second complemented, add 12 -7 0.
      case K::OR: {
        const auto* op = dynamic_cast<const bxpr::Operator*>(part.get());
        if (op == nullptr) break;
        for (const auto& a : op->args) {
          if (a->kind != K::VAR && a->kind != K::COMP) continue;
          if (literal(a, "Generating constraint iteration (IS_VAR): invalid index for var: %s",
                      "Generating constraint iteration (IS_COMP): invalid index for var: %s", lit))
            out.hard.push_back(lit);
        }
        // Written even if a literal was left out, or the next clause's literals would run into
        // this one.
        out.hard.push_back(0);
        if (metric) {
          metric->clause_metrics.append_len_clause(static_cast<int32_t>(op->args.size()), 1);
          if (deep) metric->clauses.push_back(clause_text);
        }
        break;
      }
      // A lone literal is a unit clause. If it does not read, no row is added at all, not even the
      // closing 0.
      case K::VAR:
      case K::COMP:
        if (literal(part, "Generating constraint iteration (IS_VAR arg): invalid index for var: %s",
                    "Generating constraint iteration (IS_COMP arg): invalid index for var: %s", lit)) {
          out.hard.push_back(lit);
          out.hard.push_back(0);
          if (metric) {
            metric->clause_metrics.append_len_clause(1, 1);
            if (deep) metric->clauses.push_back(clause_text);
          }
        }
        break;
      // A constant false cannot be satisfied, so the iteration stops here and the soft parts are
      // not reached; its metric is handed over first.
      case K::ZERO:
        if (metric) out.metrics.push_back(std::move(metric));
        return false;
      default:
        break;
    }
  }
  // Soft unit clauses (a target's terms, a soft constraint's relaxation) read the same way.
  for (const auto& [part, weight] : soft_parts) {
    if (deep) clause_text.clear();
    int32_t lit = 0;
    if ((part->kind == K::VAR || part->kind == K::COMP) &&
        literal(part, "Generating constraint iteration (IS_VAR arg): invalid index for var: %s",
                "Generating constraint iteration (IS_COMP arg): invalid index for var: %s", lit)) {
      out.soft.emplace_back(lit, weight);
      if (metric) {
        metric->clause_metrics.append_len_clause(1, 1);
        if (deep) metric->clauses.push_back(clause_text);
      }
    }
  }
  // The move leaves metric null, so a parse_var called between two generates counts into nothing.
  if (metric) out.metrics.push_back(std::move(metric));
  return true;
}

int64_t generate_constraint_iteration::parse_var(const std::string& text, const index_values& values, zr_vector<int>&,
                                                 uint64_t, int32_t d, bool positive, bxpr::bx_t& expression) {
  expression.reset();
  loop_names.clear();
  loop_values.clear();
  for (const auto& [name, value] : values) {
    loop_names.push_back(name);
    loop_values.push_back(value);
  }
  return parse_var(text, d, positive);
}

int64_t generate_constraint_iteration::parse_var(const std::string& text, int32_t d, bool positive) {
  if (text.empty()) {
    ZR_LOGF(error, encd, "parse_var", "Unknown variable string: <%s>", text.c_str());
    return -1;
  }
  int64_t sign = 1;
  size_t from = 0;
  if (text[0] == '-') sign = -1, from = 1;
  size_t split = text.find('(', from);
  const bool paren = split != std::string::npos;
  if (!paren) split = text.find('_', from);
  if (split == std::string::npos) {
    ZR_LOGF(error, encd, "parse_var", "Unknown format variable (%zd)", static_cast<ptrdiff_t>(-1));
    return -1;
  }
  const var_dictionary* dict = dictionary();
  if (dict == nullptr) {
    ZR_LOGF(error, encd, "parse_var", "%s", "Parse variable: mission is null!");
    return -1;
  }
  const auto business = static_cast<int32_t>(dict->business_var_count());
  const std::string_view whole(text);
  const std::string_view prefix = whole.substr(from, split - from);
  const std::string_view rest = whole.substr(split + 1);
  name_buffer.assign(prefix.substr(0, c_name_capacity));
  // pb_n and bx_n are auxiliaries; pb(n) and bx(n) too, unless an array of that name exists.
  if ((prefix == "pb" || prefix == "bx") && (!paren || dict->find(name_buffer) == nullptr)) {
    const bool pb = prefix == "pb";
    // strtol stops at the first non-digit, so pb_3 and pb(3) both give 3.
    const auto n = static_cast<int32_t>(std::strtol(text.c_str() + split + 1, nullptr, 10));
    const auto per = static_cast<int32_t>(data.aux_per_iteration());
    // 32-bit arithmetic that wraps, as the numbering is defined.
    uint32_t number = has_explicit_first ? static_cast<uint32_t>(explicit_first)
                                         : static_cast<uint32_t>(data.offset_bx) + static_cast<uint32_t>(per) * static_cast<uint32_t>(d);
    number += static_cast<uint32_t>(business) + static_cast<uint32_t>(n) + (pb ? 0u : data.pb_vars);
    const auto value = static_cast<int32_t>(number);
    // An auxiliary may occur in many clauses, yet gets its name once per iteration. With mission
    // 4, iteration 3 and n = 1 a pb one is _pbct_aux[4,3,1].
    if (aux_names && out_block != nullptr &&
        std::find(named_aux.begin(), named_aux.end(), value) == named_aux.end()) {
      named_aux.push_back(value);
      out_block->aux_names.emplace_back(
          zr::ssb_text("%s[%zd,%d,%d]", pb ? "_pbct_aux" : "_bxpr_aux", static_cast<size_t>(mission_->id), d, n), value);
    }
    // Slots 0 and 1 count declared elements, 2 and 3 bx, 4 and 5 pb, the odd one of each pair
    // being the negated use.
    if (metric) metric->var_metrics.counters[(pb ? 4 : 2) + (positive ? 0 : 1)] += 1;
    return sign * static_cast<int64_t>(value);
  }
  // A declared element: the name, then its indexes (read with the usual precedence) over the loop values.
  if (rest.empty()) throw std::out_of_range("variable text ends at its split character: " + text);
  const std::string_view list = rest.substr(0, rest.size() - 1);
  indexes_buffer.clear();
  if (!list.empty()) {
    // The pieces are views into text and mean nothing once the text is gone; only the vector's
    // room is kept between calls.
    if (pieces.capacity() < 128) pieces.reserve(128);
    pieces.clear();
    // The pieces between runs of commas, as split_by_char cuts them.
    for (size_t start = 0; start < list.size();) {
      size_t end = list.find(',', start + 1);
      if (end == std::string_view::npos) end = list.size();
      pieces.push_back(list.substr(start, end - start));
      start = end;
      while (start < list.size() && list[start] == ',') ++start;
    }
    for (const std::string_view item : pieces) {
      affine a;
      std::string error;
      // The reader lets a bare 2147483648 through, so the range is tested again before the value
      // is narrowed to 32 bits.
      if (!index_reader(item, loop_names, loop_values.data()).read(a, error) || a.c < INT32_MIN || a.c > INT32_MAX) {
        ZR_LOGF(error, encd, "parse_var", "Invalid var index (%zd)", static_cast<ptrdiff_t>(-1));
        return -1;
      }
      indexes_buffer.push_back(static_cast<int32_t>(a.c));
    }
  }
  const uint64_t number = get_global_index(name_buffer, indexes_buffer);
  if (number == ~0ULL) {
    ZR_LOGF(error, encd, "parse_var", "Invalid var index (%zd)", static_cast<ptrdiff_t>(-1));
    return -1;
  }
  if (metric) metric->var_metrics.counters[positive ? 0 : 1] += 1;
  return sign * static_cast<int64_t>(static_cast<int32_t>(number));
}

// Adds the element's serial within its array to the array's first number: first 10 and serial 4
// give 14. Each failure returns all ones, some of them without a log line here.
uint64_t generate_constraint_iteration::get_global_index(const std::string& name, const index_pack& indexes) const {
  const var_dictionary* dict = dictionary();
  if (dict == nullptr) {
    ZR_LOGF(error, encd, "get_global_index", "%s", "mission is empty!");
    return ~0ULL;
  }
  if (name.empty()) {
    ZR_LOGF(error, encd, "get_global_index", "%s", "var name is empty!");
    return ~0ULL;
  }
  const var_specification* spec = dict->find(name);
  if (spec == nullptr) return ~0ULL;
  if (indexes.empty()) {
    ZR_LOGF(error, encd, "get_inner_serial_index", "%s", "Indexes dims is empty.");
    return ~0ULL;
  }
  // A negative index names no element (it is not read as 0).
  int64_t idx[var_specification::max_dims];
  // Must come before the copy below, which writes into an array of fixed size.
  if (indexes.size() > var_specification::max_dims) return ~0ULL;
  for (size_t k = 0; k < indexes.size(); ++k) idx[k] = indexes[k];
  uint64_t serial;
  if (!spec->serial_of(idx, indexes.size(), serial)) return ~0ULL;
  const uint64_t number = spec->first_index + serial;
  // A number at or beyond the mapping's serial count is refused as well, even if the array itself
  // accepted the indexes.
  return number < dict->mapping->get_serial_count() ? number : ~0ULL;
}

}  // namespace zr::enc
