#pragma once
// Base of the generated parser: the language version the grammar's predicates test.
#include <antlr4-runtime.h>

#include <stdexcept>

namespace antlr_pp {

// The runtime guards every DFA edge lookup with a process-wide lock. A recognizer here owns
// its DFAs alone (see grammar/postprocess.py), so the lookup reads the edges directly and
// parsers on different threads do not queue on that lock.
class ParserSimulator : public antlr4::atn::ParserATNSimulator {
 public:
  using antlr4::atn::ParserATNSimulator::ParserATNSimulator;

 protected:
  antlr4::dfa::DFAState* getExistingTargetState(antlr4::dfa::DFAState* previous, size_t t) override {
    auto it = previous->edges.find(t);
    return it == previous->edges.end() ? nullptr : it->second;
  }
};

// Thrown when a rule would be entered deeper than the parser's limit.
struct rule_depth_exceeded : std::runtime_error {
  rule_depth_exceeded() : std::runtime_error("the parser's rule depth limit was reached") {}
};

class PythonParserBase : public antlr4::Parser {
 public:
  explicit PythonParserBase(antlr4::TokenStream* input) : antlr4::Parser(input) {}

  void enterRule(antlr4::ParserRuleContext* ctx, size_t state, size_t rule) override {
    check_depth(ctx);
    antlr4::Parser::enterRule(ctx, state, rule);
  }
  void enterRecursionRule(antlr4::ParserRuleContext* ctx, size_t state, size_t rule, int precedence) override {
    check_depth(ctx);
    antlr4::Parser::enterRecursionRule(ctx, state, rule, precedence);
  }
  using antlr4::Parser::enterRecursionRule;

  bool CheckVersion(int v) const { return v == version; }
  void SetVersion(int v) { version = v; }

 protected:
  // A place where the generated rule would throw logs one encd error line instead.
  void log_logged_place(const char* rule, int line, const char* text);

 private:
  void check_depth(const antlr4::RuleContext* ctx) const {
    if (max_rule_depth == 0) return;
    size_t depth = 0;
    for (const antlr4::tree::ParseTree* p = ctx; p != nullptr; p = p->parent)
      if (++depth > max_rule_depth) throw rule_depth_exceeded();
  }

 public:
  size_t max_rule_depth = 0;  // 0: no limit
  int version = 3;
};

}  // namespace antlr_pp

namespace antlr4 {
// The runtime's diagnostics reach the framework log under the component antl.
void log_e(const std::string& text);
void log_i(const std::string& text);
}  // namespace antlr4
