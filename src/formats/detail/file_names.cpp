#include "formats/detail/file_names.hpp"

#include <cctype>
#include <string_view>
#include <unordered_set>

namespace zr::ulmo::detail {

namespace {

// Words the LP format reads as section heads, senses or infinities wherever they stand.
bool lp_keyword(const std::string& name) {
  static const char* const words[] = {"st",      "s.t.",     "st.",      "subject", "such",      "bound",     "bounds",
                                      "free",    "end",      "inf",      "infinity", "nan", "min",      "max",       "minimize",
                                      "maximize", "minimise", "maximise", "minimum", "maximum",   "gen",       "general",
                                      "generals", "int",      "integer",  "integers", "bin",      "binary",    "binaries",
                                      "semi",    "semis",    "semi-continuous", "sos", "sos1",    "sos2"};
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* w : words)
    if (lower == w) return true;
  return false;
}

}  // namespace

bool name_fits(const std::string& name, name_format format, bool row) {
  // Longer names are cut by the storage's readers.
  if (name.empty() || name.size() > 250) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127) return false;  // blanks, control bytes and beyond ASCII
  }
  if (format == name_format::mps) {
    // Comment marks, and the quotes of the integer markers.
    return name[0] != '*' && name[0] != '$' && name.find_first_of("'\"") == std::string::npos;
  }
  // LP: a row name stands before its colon; it holds no colon, comment mark or operator (either LP
  // reader must find it one word).
  if (row) return name.find_first_of(":\\+-*/^<>=[]") == std::string::npos;
  // A column name stands among numbers and operators: letters, digits and marks that no operator or
  // separator uses, not starting like a number (a digit or a point), no keyword. (The writer puts a
  // blank between a coefficient and its name, so a name such as "e1" cannot join a number.)
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("_.!#$%&?@{}~|").find(c) == std::string_view::npos)
      return false;
  if (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '.') return false;
  return !lp_keyword(name);
}

file_names writable_names(const zr::lp::lp_storage& s, name_format format) {
  file_names out;
  const size_t cols = s.get_col_count(), rows = s.get_row_count();
  out.objective = s.get_objective_name().c_str();
  if (!name_fits(out.objective, format, true)) out.objective = "obj";
  out.cols.resize(cols);
  out.rows.resize(rows);
  // First the names kept (the first holder of each name that fits), then new ones for the rest,
  // clear of every name in use. Rows share their names with the objective.
  std::unordered_set<std::string> col_taken, row_taken{out.objective};
  std::vector<size_t> col_new, row_new;
  for (size_t j = 0; j < cols; ++j) {
    std::string name = s.get_col_info(j).get_name().c_str();
    if (name_fits(name, format, false) && col_taken.insert(name).second)
      out.cols[j] = std::move(name);
    else
      col_new.push_back(j);
  }
  for (size_t i = 0; i < rows; ++i) {
    std::string name = s.get_row_info(i).get_name().c_str();
    if (name_fits(name, format, true) && row_taken.insert(name).second)
      out.rows[i] = std::move(name);
    else
      row_new.push_back(i);
  }
  auto fresh = [](std::unordered_set<std::string>& taken, const char* stem, size_t index) {
    std::string name = stem + std::to_string(index);
    for (size_t k = 1; !taken.insert(name).second; ++k) name = stem + std::to_string(index) + "_" + std::to_string(k);
    return name;
  };
  for (size_t j : col_new) out.cols[j] = fresh(col_taken, "C", j);
  for (size_t i : row_new) out.rows[i] = fresh(row_taken, "R", i);
  out.renamed_cols = col_new.size();
  out.renamed_rows = row_new.size();
  return out;
}

}  // namespace zr::ulmo::detail
