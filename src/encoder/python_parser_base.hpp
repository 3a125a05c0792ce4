#pragma once
// Base of the generated parser: the language version the grammar's predicates test.
#include <antlr4-runtime.h>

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

class PythonParserBase : public antlr4::Parser {
 public:
  explicit PythonParserBase(antlr4::TokenStream* input) : antlr4::Parser(input) {}

  bool CheckVersion(int v) const { return v == version; }
  void SetVersion(int v) { version = v; }

 protected:
  // A place where the generated rule would throw logs one encd error line instead.
  void log_logged_place(const char* rule, int line, const char* text);

 public:
  int version = 3;
  bool quiet = false;       // a first, fast attempt logs nothing
  int logged_places = 0;    // places reached, logged or not
};

}  // namespace antlr_pp

namespace antlr4 {
// The runtime's diagnostics reach the framework log under the component antl.
void log_e(const std::string& text);
void log_i(const std::string& text);
}  // namespace antlr4
