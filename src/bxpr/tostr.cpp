// Text form and Graphviz output.
#include "bxpr/iter.hpp"

namespace bxpr {

namespace {
// Quotes and backslashes in names would break the DOT quoting.
void append_escaped(std::string& s, const std::string& text) {
  for (char c : text) {
    // The name a"b is written as a\"b.
    if (c == '"' || c == '\\') s += '\\';
    s += c;
  }
}

// The id is the letter n followed by the node's full text, not its address. Nodes with the same
// text therefore share one id and appear as one vertex, and each id costs a rendering of the whole
// subexpression.
void append_id(std::string& s, const BaseExpr& e) {
  std::string text;
  e.op_lsh(text);
  s += "\"n";
  append_escaped(s, text);
  s += '"';
}

void append_node(std::string& s, const BaseExpr& e, const std::string& label, const char* shape) {
  s += ' ';
  append_id(s, e);
  s += " [label=\"";
  append_escaped(s, label);
  s += "\",shape=";
  s += shape;
  s += "];";
}

std::string lit_text(const Literal& l, bool comp) {
  std::string t = comp ? "~" : "";
  l.append_name(t);
  return t;
}
}  // namespace

void Zero::op_lsh(std::string& s) const { s += '0'; }
void One::op_lsh(std::string& s) const { s += '1'; }
void Logical::op_lsh(std::string& s) const { s += 'X'; }
void Illogical::op_lsh(std::string& s) const { s += '?'; }
void Variable::op_lsh(std::string& s) const { append_name(s); }
void Complement::op_lsh(std::string& s) const {
  s += '~';
  append_name(s);
}

void Operator::op_lsh(std::string& s) const {
  // Operands are rendered through op_lsh again, so each nesting level enters the guard. The
  // returned 0 is only a placeholder result.
  deep::guarded([&] {
    op_lsh_body(s);
    return 0;
  });
}

void Operator::op_lsh_body(std::string& s) const {
  s += opname_camel();
  s += '(';
  for (size_t i = 0; i < args.size(); ++i) {
    // Separators go before every operand but the first, giving the form Name(x, y, z).
    if (i) s += ", ";
    args[i]->op_lsh(s);
  }
  s += ')';
}

void Zero::dot_node(std::string& s) const { append_node(s, *this, "0", "box"); }
void One::dot_node(std::string& s) const { append_node(s, *this, "1", "box"); }
void Logical::dot_node(std::string& s) const { append_node(s, *this, "X", "box"); }
void Illogical::dot_node(std::string& s) const { append_node(s, *this, "?", "box"); }
void Variable::dot_node(std::string& s) const { append_node(s, *this, lit_text(*this, false), "box"); }
void Complement::dot_node(std::string& s) const { append_node(s, *this, lit_text(*this, true), "box"); }
void Operator::dot_node(std::string& s) const { append_node(s, *this, opname_compact(), "circle"); }

void Operator::dot_edge(std::string& s) const {
  // Writes one edge per argument position, so an operand used twice by this operator gets two
  // edges.
  for (const auto& a : args) {
    s += ' ';
    append_id(s, *a);
    s += " -- ";
    append_id(s, *this);
    s += ';';
  }
}

bool BaseExpr::to_string(std::string& s) const {
  op_lsh(s);
  // Text is appended, so the result is also true when the caller's string already had content.
  return !s.empty();
}

std::string BaseExpr::to_string_bind() const {
  std::string s;
  op_lsh(s);
  return s;
}

bool BaseExpr::to_dot(std::string& s) const {
  s += "graph { rankdir=BT;";
  // The walk yields a shared node once, so it is declared once however many operators use it. All
  // declarations are written before the second walk adds the edges.
  for (dfs_iter it(self()), end; it != end; ++it) (*it)->dot_node(s);
  for (dfs_iter it(self()), end; it != end; ++it) (*it)->dot_edge(s);
  s += " }";
  return !s.empty();
}

}  // namespace bxpr
