/*
 * Reads a pseudo-Boolean problem in OPB format and turns it into PBConstraint objects in one pass.
 * PBParser::parseFile opens the file and runs SimpleParser, which takes the header, comments, an
 * optional objective and then the constraints, in that order. Terms gather in the DefaultCallback
 * member and become a constraint once the right-hand side is read; products are first replaced by
 * fresh variables numbered after the declared ones. An error clears parse_ok and sets failbit,
 * which ends the reading loops. The collision check runs last, when the highest product variable
 * is known.
 */
#include "pb/pbparser.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <set>

#include "pb/pbconfig.hpp"

using PBL::Comparator;
using PBL::PBConstraint;
using PBL::WeightedLit;

namespace {

// Collects what the parser recognises; products of literals become fresh variables.
struct DefaultCallback {
  std::vector<WeightedLit> constraint_terms;
  int64_t max_var = 0;
  std::vector<PBConstraint> constraints;
  PBConstraint objective;
  bool has_objective = false;
  Comparator relation = Comparator::LEQ;
  int64_t bound1 = 0;
  int64_t bound2 = 0;
  std::vector<int32_t> term_lits;
  std::vector<int64_t> term_coefs;
  std::vector<WeightedLit> product_terms;

  // Ties y to the product of lits. For y = 6 and lits 1 and 2 the constraints are ~x6 + x1 + x2 <=
  // 2, which forces y once both literals hold, then x6 + ~x1 <= 1 and x6 + ~x2 <= 1, which forbid
  // y when a literal is false. An empty lits leaves just ~y <= 0, so y is fixed to true and its
  // coefficient counts as a constant.
  void linearizeProduct(int32_t y, const std::vector<int32_t>& lits) {
    product_terms.clear();
    product_terms.emplace_back(-y, 1);
    for (int32_t l : lits) product_terms.emplace_back(l, 1);
    constraints.emplace_back(product_terms, Comparator::LEQ, static_cast<int64_t>(lits.size()));
    for (int32_t l : lits) {
      product_terms.clear();
      product_terms.emplace_back(y, 1);
      product_terms.emplace_back(-l, 1);
      constraints.emplace_back(product_terms, Comparator::LEQ, 1);
    }
  }
};

class SimpleParser {
 public:
  // The stream is held by reference and has to outlive the parser.
  explicit SimpleParser(std::istream& in) : in(in) {}

  DefaultCallback cb;
  bool parse_ok = true;

  void parse() {
    std::string word;
    // Drops the leading '*' of the header line, so that the next word is the variable label.
    in.get();
    if (!(in >> word >> nb_var >> word >> nb_constraints) || nb_var < 0) {
      fail("c error: malformed OPB header");
      PBL::log_e("c error during parsing .. stoped");
      return;
    }
    while (in.peek() == ' ' || in.peek() == '\t') in.get();
    // "#variable=", "#constraint=", "#product=" and "sizeproduct=": the words are read, not checked.
    if (in.peek() == '#') in >> word >> nb_product >> word >> size_product;
    std::string rest;
    std::getline(in, rest);
    cb.max_var = nb_var;
    skip_comments();
    readObjective();
    int count = 0;
    while (in) {
      if (!parse_ok) break;
      in >> std::ws;
      if (in.peek() == EOF) break;
      if (in.peek() == '*') {
        skip_comments();
        if (in.peek() == EOF) break;
      }
      ++count;
      readConstraint();
    }
    if (parse_ok) check_product_collisions();
    if (!parse_ok) {
      PBL::log_e("c error during parsing .. stoped");
    } else if (count != nb_constraints) {
      // A wrong count is only a warning: parse_ok stays true and the constraints are kept.
      PBL::log_e("c warning: number of constraints header dismatch");
    }
  }

 private:
  void fail(const char* text) {
    if (text) PBL::log_e(text);
    parse_ok = false;
    // With failbit set, later reads fail too, so loops that test the stream end without looking at
    // parse_ok.
    in.setstate(std::ios::failbit);
  }

  void skip_comments() {
    std::string line;
    while (in && in.peek() == '*') std::getline(in, line);
  }

  // Reads one coefficient and the literals behind it, up to the first character that starts no
  // literal, which goes back for the caller. lits may come back empty.
  void readTerm(int64_t& coef, std::vector<int32_t>& lits) {
    lits.clear();
    if (!(in >> coef)) {
      fail("error after reading 64bit value. Bigger coefficients cannot be handled yet.");
      return;
    }
    for (;;) {
      in >> std::ws;
      int c = in.get();
      if (!in) {
        // The end of input after a term is no error here: with just eofbit set the stream still
        // tests true, and the caller notices the end at its next get.
        in.clear(std::ios::eofbit);
        return;
      }
      bool neg = false;
      if (c == '~') {
        neg = true;
        c = in.get();
      }
      if (c != 'x') {
        if (in) in.putback(static_cast<char>(c));
        return;
      }
      int64_t v = 0;
      int digits = 0;
      while (std::isdigit(in.peek())) {
        v = v * 10 + (in.get() - '0');
        ++digits;
        // Testing after each digit keeps v far below the 64-bit limit however long the number is,
        // and makes the cast to int32_t below fit.
        if (v > INT32_MAX) {
          fail("c error: variable index too large");
          return;
        }
      }
      if (digits == 0 || v == 0) {
        fail("c error: variable index missing or 0");
        return;
      }
      // An index above the header's count is logged and accepted for now; check_product_collisions
      // decides on it once the products are numbered.
      if (v > nb_var) {
        PBL::log_e(std::to_string(v));
        undeclared.insert(v);
      }
      lits.push_back(static_cast<int32_t>(neg ? -v : v));
    }
  }

  void readObjective() {
    in >> std::ws;
    int c = in.get();
    if (c != 'm') {
      if (in) in.putback(static_cast<char>(c));
      in.clear(in.rdstate() & ~std::ios::failbit);
      return;
    }
    for (char want : {'i', 'n', ':'})
      if (in.get() != want) return;
    cb.has_objective = true;
    cb.term_lits.clear();
    cb.term_coefs.clear();
    cb.bound1 = 0;
    int64_t coef = 0;
    std::vector<int32_t> lits;
    while (in) {
      readTerm(coef, lits);
      if (!parse_ok) return;
      if (lits.size() == 1) {
        if (coef != 0) {
          cb.term_lits.push_back(lits[0]);
          cb.term_coefs.push_back(coef);
        }
      } else {
        PBL::log_e("c cannot handle objective products");
      }
      in >> std::ws;
      int d = in.get();
      if (!in) break;
      if (d == ';') break;
      // A sign or digit begins the next coefficient and must still be there for readTerm.
      if (d == '+' || d == '-' || std::isdigit(d)) in.putback(static_cast<char>(d));
    }
    std::vector<WeightedLit> terms;
    for (size_t i = 0; i < cb.term_lits.size(); ++i) terms.emplace_back(cb.term_lits[i], cb.term_coefs[i]);
    cb.objective = PBConstraint(terms, Comparator::LEQ, 0);
  }

  void readConstraint() {
    cb.term_lits.clear();
    cb.term_coefs.clear();
    cb.bound1 = 0;
    int64_t coef = 0;
    std::vector<int32_t> lits;
    while (in) {
      readTerm(coef, lits);
      if (!parse_ok) return;
      if (lits.size() == 1) {
        cb.term_lits.push_back(lits[0]);
      } else {
        // A term without exactly one literal gets a fresh variable, and that includes a bare
        // coefficient.
        int64_t y = ++cb.max_var;
        if (y > INT32_MAX) {
          fail("c error: too many product variables");
          return;
        }
        cb.linearizeProduct(static_cast<int32_t>(y), lits);
        cb.term_lits.push_back(static_cast<int32_t>(y));
      }
      // Pushed for both kinds of term, which keeps term_coefs and term_lits equally long for the
      // pairing by index below.
      cb.term_coefs.push_back(coef);
      in >> std::ws;
      int d = in.get();
      if (!in) break;
      // "<=" is no OPB relation: the "<" is dropped and the "=" then fails as a coefficient.
      if (d == '<' && in.peek() == '=') continue;
      if (d == '=' || d == '>' || d == '<' || d == 'B') {
        in.putback(static_cast<char>(d));
        break;
      }
      if (d == '+' || d == '-' || std::isdigit(d)) in.putback(static_cast<char>(d));
    }
    in >> std::ws;
    int r = in.get();
    bool is_b = false;
    if (r == '=') {
      cb.relation = Comparator::BOTH;
    } else if (r == '>' && in.peek() == '=') {
      in.get();
      cb.relation = Comparator::GEQ;
    } else if (r == 'B') {
      cb.relation = Comparator::BOTH;
      is_b = true;
    } else if (r == '<') {
      // A bare "<" would otherwise be dropped and its right-hand side read as the next term.
      fail("c error: relation \"<\" is not supported, expected \">=\" or \"=\"");
      return;
    } else {
      // A constraint without a relation (a bare ">" included) cannot be read safely.
      fail(r == '>' ? "c error: relation \">\" is not supported, expected \">=\"" : "c error: missing relation");
      return;
    }
    if (!(in >> cb.bound1)) {
      fail("c error: missing or unreadable right-hand side");
      return;
    }
    // For '=' both bounds are one number: "= 3" means 3 <= sum <= 3. After 'B' the upper bound
    // comes first, so "B 5 2" means 2 <= sum <= 5.
    cb.bound2 = cb.bound1;
    if (is_b && !(in >> cb.bound2)) {
      fail("c error: missing second right-hand side");
      return;
    }
    in >> std::ws;
    in.get();
    if (in.eof()) in.clear(std::ios::eofbit);
    cb.constraint_terms.clear();
    for (size_t i = 0; i < cb.term_lits.size(); ++i) cb.constraint_terms.emplace_back(cb.term_lits[i], cb.term_coefs[i]);
    if (cb.relation == Comparator::BOTH) {
      cb.constraints.emplace_back(cb.constraint_terms, Comparator::BOTH, cb.bound1, cb.bound2);
    } else {
      cb.constraints.emplace_back(cb.constraint_terms, cb.relation, cb.bound1);
    }
  }

  // Product variables are numbered after the declared ones; a literal that uses one of those
  // numbers would silently be merged with a product.
  void check_product_collisions() {
    // With 5 declared variables and two products max_var is 7: a literal x7 in the file fails
    // here, while x9 passes.
    for (int64_t v : undeclared) {
      if (v <= cb.max_var) {
        fail("c error: a product variable collides with a variable of the file");
        return;
      }
    }
  }

  std::istream& in;
  int64_t nb_var = 0;
  int nb_constraints = 0;
  int nb_product = 0;
  int size_product = 0;
  std::set<int64_t> undeclared;
};

}  // namespace

std::vector<PBConstraint> PBParser::parseFile(const std::string& path) {
  ok = true;
  std::ifstream file(path);
  if (!file) {
    PBL::log_e("error opening input file " + path);
    ok = false;
    return {};
  }
  SimpleParser parser(file);
  parser.parse();
  ok = parser.parse_ok;
  // An empty result can also come from a file without constraints, so isOk() tells the two apart.
  // On failure the largest index and the objective keep their earlier values.
  if (!ok) return {};
  max_var_id = parser.cb.max_var;
  // A literal above the declared count must not be reused as a fresh variable by the caller.
  for (const auto& c : parser.cb.constraints)
    for (const auto& wl : c.getWeightedLiterals()) max_var_id = std::max<int64_t>(max_var_id, std::abs(static_cast<int64_t>(wl.lit)));
  has_objective = parser.cb.has_objective;
  if (parser.cb.has_objective) objective = parser.cb.objective;
  return parser.cb.constraints;
}
