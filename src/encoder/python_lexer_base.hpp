#pragma once
// What the lexer grammar cannot say: bracket depth, the indentation stack and the
// synthetic LINE_BREAK / INDENT / DEDENT tokens. Emitted tokens wait in a ring until
// nextToken hands them out one per call, in emission order.
#include <antlr4-runtime.h>

#include <memory>
#include <stack>
#include <string>
#include <vector>

namespace antlr_pp {

// As ParserSimulator: the lexer's own DFAs are read without the runtime's global lock.
class LexerSimulator : public antlr4::atn::LexerATNSimulator {
 public:
  using antlr4::atn::LexerATNSimulator::LexerATNSimulator;

 protected:
  antlr4::dfa::DFAState* getExistingTargetState(antlr4::dfa::DFAState* s, size_t t) override {
    if (t > MAX_DFA_EDGE) return nullptr;
    auto it = s->edges.find(t - MIN_DFA_EDGE);
    return it == s->edges.end() ? nullptr : it->second;
  }
};

class PythonLexerBase : public antlr4::Lexer {
 public:
  explicit PythonLexerBase(antlr4::CharStream* input);

  std::unique_ptr<antlr4::Token> nextToken() override;
  void emit(std::unique_ptr<antlr4::Token> token) override;
  using antlr4::Lexer::emit;

  void Emit1(int type, int channel, const std::string& text);
  void ProcessNewLine(int width);
  void HandleNewLine();
  void HandleSpaces();
  void IncIndentLevel() { ++opened_brackets; }
  void DecIndentLevel() {
    if (opened_brackets > 0) --opened_brackets;
  }
  bool IsNotNewLineOrComment(size_t c) const;
  void IncTokenInd(int& index) const { index = (index + 1) % buffer_size; }

 protected:
  int tab_size = 8;
  int opened_brackets = 0;
  int first_token_ind = 0;
  int last_token_ind = 0;
  bool no_token_yet = true;
  int last_token_type = 0;
  int buffer_size = 32;
  std::stack<int> indents;
  std::vector<std::unique_ptr<antlr4::Token>> pending_tokens;
};

}  // namespace antlr_pp
