#include "encoder/generate_constraint_iteration.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/log.hpp"
#include "core/ssb.hpp"

namespace zr::enc {

namespace {

constexpr int64_t c_int_max = std::numeric_limits<int32_t>::max();

// Index expressions of a variable text: integers, loop names, + - * / with the usual
// precedence, unary signs and parentheses; the result is affine in the loop slots.
class index_reader {
 public:
  index_reader(const std::string& t, const std::vector<std::string>& l, const int64_t* v) : text(t), loops(l), values(v) {}

  bool read(affine& out, std::string& err) {
    if (!sum(out) || (skip(), pos != text.size())) {
      err = error.empty() ? "cannot read the index '" + text + "'" : error;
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
  bool fits(int64_t v) { return v >= -c_int_max - 1 && v <= c_int_max ? true : fail("an index value does not fit 32 bits in '" + text + "'"); }
  bool add(affine& a, const affine& b, int64_t sign) {
    a.c += sign * b.c;
    if (!fits(a.c)) return false;
    for (auto [s, c] : b.terms) {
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
        if (!out.terms.empty() && !b.terms.empty()) return fail("a product of loop indexes in '" + text + "'");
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
        if (!b.terms.empty() || !out.terms.empty()) return fail("a division of loop indexes in '" + text + "'");
        if (b.c == 0) return fail("division by zero in '" + text + "'");
        out.c /= b.c;
        if (!fits(out.c)) return false;
      }
    }
  }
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
    if (pos >= text.size()) return fail("an index ends early in '" + text + "'");
    if (text[pos] == '(') {
      ++pos;
      if (!sum(out)) return false;
      skip();
      if (pos >= text.size() || text[pos] != ')') return fail("an unclosed parenthesis in '" + text + "'");
      ++pos;
      return true;
    }
    if (text[pos] >= '0' && text[pos] <= '9') {
      int64_t v = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        v = v * 10 + (text[pos++] - '0');
        if (v > c_int_max + 1) return fail("an index value does not fit 32 bits in '" + text + "'");
      }
      out.c = v;
      return true;
    }
    const size_t start = pos;
    while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
    if (pos == start) return fail("cannot read the index '" + text + "'");
    const std::string name = text.substr(start, pos - start);
    for (size_t s = 0; s < loops.size(); ++s)
      if (loops[s] == name) {
        if (values != nullptr) out.c = values[s];
        else out.terms.emplace_back(static_cast<uint32_t>(s), 1);
        return true;
      }
    return fail("unknown index name '" + name + "'");
  }

  const std::string& text;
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
    size_t end = text.find(sep, start + 1);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == sep) ++start;
  }
}

bool generate_constraint_iteration::parse_ref(const std::string& text, const var_dictionary& dict,
                                              const std::vector<std::string>& loops, var_ref& out, std::string& error,
                                              const int64_t* loop_values) {
  out = var_ref{};
  if (text.empty()) return error = "Unknown variable string: <>", false;
  const size_t paren = text.find('(');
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

generate_constraint_iteration::generate_constraint_iteration(const indexes_of_range& d, const var_dictionary& dy,
                                                             uint64_t id)
    : data(d), dict(dy), constraint_id(id) {}

void generate_constraint_iteration::set_iteration(uint64_t number, const std::vector<int64_t>& v) {
  iteration = number;
  values = v;
}

bool generate_constraint_iteration::number_of(const var_ref& r, const int64_t* loop, uint64_t d, int64_t& number,
                                              std::string& error) const {
  if (r.kind != var_ref::kind_t::business) {
    const uint64_t per = data.aux_per_iteration();
    uint64_t n = r.aux + (r.kind == var_ref::kind_t::bx ? data.pb_vars : 0);
    uint64_t x = explicit_first;
    const bool bad = has_explicit_first ? false : (__builtin_mul_overflow(per, d, &x) || __builtin_add_overflow(x, data.offset_bx, &x));
    if (bad || __builtin_add_overflow(x, n, &x) || __builtin_add_overflow(x, dict.business_var_count(), &x) ||
        x > static_cast<uint64_t>(c_int_max)) {
      error = "variable numbers exceed the 32-bit literal range";
      return false;
    }
    number = static_cast<int64_t>(x);
    return true;
  }
  const var_specification& spec = dict.specifications[r.array];
  int64_t idx[var_specification::max_dims];
  for (size_t k = 0; k < r.index.size(); ++k) {
    int64_t x = r.index[k].c;
    for (auto [s, c] : r.index[k].terms) x += c * loop[s];
    idx[k] = x;
  }
  uint64_t serial;
  if (!spec.serial_of(idx, r.index.size(), serial)) {
    error = "element out of range: " + element_text(spec, std::vector<int64_t>(idx, idx + r.index.size()));
    return false;
  }
  number = static_cast<int64_t>(spec.first_index + serial);
  if (number > c_int_max) {
    error = "variable numbers exceed the 32-bit literal range";
    return false;
  }
  return true;
}

bool generate_constraint_iteration::generate(generated_block& out) {
  const clause_template& t = data.tmpl;
  global.resize(t.vars.size());
  std::shared_ptr<constraint_iteration_metric> metric;
  if (metrics_level > 0) {
    metric = std::make_shared<constraint_iteration_metric>();
    metric->id = static_cast<int32_t>(iteration);
    if (metrics_level >= 5)
      for (size_t s = 0; s < data.ranges.size() && s < values.size(); ++s)
        metric->known_indexes[data.ranges[s].name] = static_cast<int32_t>(values[s]);
  }
  for (size_t v = 0; v < t.vars.size(); ++v) {
    std::string error;
    if (!number_of(t.vars[v], values.data(), iteration, global[v], error)) {
      if (out.error.empty()) {
        out.error = error;
        if (!data.ranges.empty()) {
          out.error += " at ";
          for (size_t s = 0; s < data.ranges.size(); ++s)
            out.error += (s ? ", " : "") + data.ranges[s].name + "=" + std::to_string(values[s]);
        }
      }
      return false;
    }
  }
  if (aux_names)
    for (size_t v = 0; v < t.vars.size(); ++v)
      if (t.vars[v].kind != var_ref::kind_t::business)
        out.aux_names.emplace_back(ssb("%s[%zd,%zd,%zd]", t.vars[v].kind == var_ref::kind_t::pb ? "_pbct_aux" : "_bxpr_aux",
                                       static_cast<size_t>(constraint_id), static_cast<size_t>(iteration),
                                       static_cast<size_t>(t.vars[v].aux))
                                       .c_str(),
                                   global[v]);
  size_t clause_start = out.hard.size();
  std::string text;
  for (int32_t l : t.hard) {
    if (l == 0) {
      // Literals of a clause in variable order: the output does not depend on template order.
      std::sort(out.hard.begin() + static_cast<std::ptrdiff_t>(clause_start), out.hard.end(),
                [](int32_t a, int32_t b) { return std::abs(a) < std::abs(b); });
      if (metric) {
        metric->clause_metrics.append_len_clause(static_cast<int32_t>(out.hard.size() - clause_start), 1);
        if (metrics_level >= 5) metric->clauses.push_back(std::move(text)), text.clear();
      }
      out.hard.push_back(0);
      clause_start = out.hard.size();
      continue;
    }
    const auto g = static_cast<int32_t>(global[std::abs(l) - 1]);
    out.hard.push_back(l < 0 ? -g : g);
    if (metric) {
      const var_ref& r = t.vars[std::abs(l) - 1];
      const int kind = static_cast<int>(r.kind);  // business, pb, bx
      const int slot = kind == 0 ? 0 : kind == 1 ? 4 : 2;
      metric->var_metrics.counters[slot + (l < 0 ? 1 : 0)] += 1;
      if (metrics_level >= 5)
        text += std::to_string(l < 0 ? -g : g) + "(" + (l < 0 ? "~" : "") + t.names[std::abs(l) - 1] + ") ";
    }
  }
  for (auto [l, w] : t.soft) {
    const auto g = static_cast<int32_t>(global[std::abs(l) - 1]);
    out.soft.emplace_back(l < 0 ? -g : g, w);
    if (metric) metric->clause_metrics.append_len_clause(1, 1);
  }
  if (metric) out.metrics.push_back(std::move(metric));
  return true;
}

int64_t generate_constraint_iteration::parse_var(const std::string& text,
                                                 const std::unordered_map<std::string, int32_t>& loop_values,
                                                 uint64_t d, bool) {
  std::string body = text;
  int64_t sign = 1;
  if (!body.empty() && body[0] == '-') {
    body.erase(0, 1);
    sign = -1;
  }
  std::vector<std::string> loops;
  std::vector<int64_t> vals;
  for (const auto& [name, value] : loop_values) {
    loops.push_back(name);
    vals.push_back(value);
  }
  var_ref r;
  std::string error;
  int64_t number = -1;
  if (!parse_ref(body, dict, loops, r, error, vals.data()) || !number_of(r, vals.data(), d, number, error)) {
    ZR_LOGF(error, encd, "parse_var", "%s", error.c_str());
    return -1;
  }
  return sign * number;
}

uint64_t generate_constraint_iteration::get_global_index(const std::string& name, const index_pack& indexes) const {
  if (name.empty()) {
    ZR_LOGF(error, encd, "get_global_index", "%s", "var name is empty!");
    return ~0ULL;
  }
  const var_specification* spec = dict.find(name);
  if (spec == nullptr) return ~0ULL;
  if (indexes.empty()) {
    ZR_LOGF(error, encd, "get_inner_serial_index", "%s", "Indexes dims is empty.");
    return ~0ULL;
  }
  std::vector<int64_t> idx(indexes.begin(), indexes.end());
  uint64_t serial;
  if (!spec->serial_of(idx.data(), idx.size(), serial)) return ~0ULL;
  return spec->first_index + serial;
}

}  // namespace zr::enc
