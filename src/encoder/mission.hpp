#pragma once
// The parsed form of one constraint text: its formula statement, its Foralls statement and
// the errors the analysis found. Built by mission creation, read by the later stages.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encoder/expression.hpp"
#include "encoder/var_dictionary.hpp"

namespace zr::enc {

class mission {
 public:
  mission(uint64_t identifier, std::shared_ptr<var_dictionary> dict) : id(identifier), dictionary(std::move(dict)) {}

  bool is_declared(const std::string& name) const { return dictionary && dictionary->find(name) != nullptr; }
  void add_error(const std::string& text) {
    if (errors.size() < 16) errors.push_back(short_message(text));
  }

  uint64_t id;
  std::shared_ptr<var_dictionary> dictionary;
  std::shared_ptr<foralls_stmt> formula;  // the statement with the main expression
  std::shared_ptr<foralls_stmt> foralls;  // the statement with the Foralls ranges
  std::vector<std::string> errors;        // what the analysis could not read
};

}  // namespace zr::enc
