#pragma once
// Registry of the LP model file parsers: picks the parser by the file's extension.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "formats/lp_parser_base.hpp"

namespace zr::ulmo {

enum class parser_type : uint8_t { mtx = 0, mps = 1, mpsc = 2, lp = 3, zrlp = 4, unknown5 = 5, unknown = 6 };

// Format name of a type (also its default extension); "(unknown_LP_parser)" above 4.
const char* get_parser_name(parser_type t);
// Type of a file name's extension (lower-cased); false when no parser reads it.
bool get_parser_type_by_extension(const std::string& extension, parser_type& t);

class lp_parser_system {
 public:
  lp_parser_system() = default;
  ~lp_parser_system() = default;

  bool init();
  bool create_parser(parser_type t);
  // A new storage owned by the caller alone; empty on any failure (after its log lines).
  std::shared_ptr<zr::lp::lp_storage> load_file_data(const std::string& file_name);
  bool save_to_file(const std::shared_ptr<zr::lp::lp_storage>& storage, const std::string& file_name,
                    parser_type t);

  // "<name>[rows=..; cols=..]; ..." statistics text of a storage.
  static const char* storage_text(const zr::lp::lp_storage& s);

 private:
  std::map<parser_type, std::shared_ptr<lp_parser_base>> parsers;
};

}  // namespace zr::ulmo
