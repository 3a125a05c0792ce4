#pragma once
// The parsed form of one constraint text: its formula statement, its Foralls statement and
// the errors the analysis found. Built by mission creation, read by the later stages.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "encoder/expression.hpp"
#include "encoder/var_dictionary.hpp"

namespace antlr4 {
class Parser;
}

namespace zr::enc {

class metrics_store;

class mission {
 public:
  // The parser is only lent while the mission is being filled.
  mission(antlr4::Parser* p, const std::shared_ptr<metrics_store>& store) : parser(p), metrics(store) {}

  // The mission as JSON text: "global_const" (when there are constants) and "formulas", the full
  // dumps of the formula and the Foralls statement. The argument is not read.
  std::string to_string(int unused = 0) const;

  bool is_declared(const std::string& name) const { return var_dict && var_dict->find(name) != nullptr; }
  void add_error(const std::string& text) {
    if (errors.size() < 16) errors.push_back(short_message(text));
  }

  uint64_t id = 0;
  antlr4::Parser* parser;
  std::shared_ptr<metrics_store> metrics;
  std::shared_ptr<foralls_stmt> formula;  // the statement with the main expression
  std::shared_ptr<foralls_stmt> foralls;  // the statement with the Foralls ranges
  // Named integer constants, which a name in constant arithmetic reads.
  std::map<std::string, std::shared_ptr<var_stmt>> global_consts;
  std::shared_ptr<var_dictionary> var_dict;
  std::vector<std::string> errors;  // what the analysis could not read
};

}  // namespace zr::enc
