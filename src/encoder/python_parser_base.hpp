#pragma once
// Base of the generated parser: the language version the grammar's predicates test.
#include <antlr4-runtime.h>

namespace antlr_pp {

class PythonParserBase : public antlr4::Parser {
 public:
  explicit PythonParserBase(antlr4::TokenStream* input) : antlr4::Parser(input) {}

  bool CheckVersion(int v) const { return v == version; }
  void SetVersion(int v) { version = v; }

 protected:
  // A place where the generated rule would throw logs one encd error line instead.
  static void log_logged_place(const char* rule, int line, const char* text);

  int version = 3;
};

}  // namespace antlr_pp

namespace antlr4 {
// The runtime's diagnostics reach the framework log under the component antl.
void log_e(const std::string& text);
void log_i(const std::string& text);
}  // namespace antlr4
