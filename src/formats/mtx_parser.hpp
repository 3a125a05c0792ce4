#pragma once
// Reader of sparse matrices in coordinate form (extension "mtx"); it cannot write.
#include <string>

#include "formats/lp_parser_base.hpp"

namespace zr::ulmo {

class mtx_parser : public lp_parser_base {
 public:
  mtx_parser();
  ~mtx_parser() override;

  bool parse_file_data(const std::string& file_name) override;
  bool save_data_to_file(const std::string& file_name) override;
};

}  // namespace zr::ulmo
