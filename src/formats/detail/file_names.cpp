#include "formats/detail/file_names.hpp"

#include <cctype>
#include <string_view>
#include <unordered_set>

namespace zr::ulmo::detail {

namespace {

std::string lower(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Words the LP readers take as section heads, senses, infinities or parts of two-word heads
// wherever they stand.
bool lp_keyword(const std::string& low) {
  static const char* const words[] = {
      "st",       "s.t.",     "st.",      "subj",     "subject",  "such",     "bound",
      "bounds",   "free",     "end",      "inf",      "infinity", "nan",      "min",     "max",      "minimize",
      "maximize", "minimise", "maximise", "minimum",  "maximum",  "gen",      "general", "generals", "int",
      "integer",  "integers", "bin",      "binary",   "binaries", "semi",     "semis",   "semi-continuous",
      "semi-integer", "sos", "sos1", "sos2"};
  for (const char* w : words)
    if (low == w) return true;
  return false;
}

// The section heads of VAVO's LP reader, in lower case.
bool section_word(const std::string& low) {
  static const char* const words[] = {"minimize", "min",     "minimum",  "maximize", "max",      "maximum",
                                      "st",       "s.t.",    "bounds",   "bound",    "binary",   "binaries",
                                      "bin",      "general", "generals", "gen",      "integer",  "integers",
                                      "semi",     "semis",   "sos",      "end"};
  for (const char* w : words)
    if (low == w) return true;
  return false;
}

}  // namespace

bool name_fits(const std::string& name, name_format format, bool row) {
  // Longer names are cut by the storage's readers.
  if (name.empty() || name.size() > 250) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u == 127) return false;  // blanks and control bytes end or break a word
  }
  if (format == name_format::mps) {
    // A row name that starts with an apostrophe makes its COLUMNS record an integer marker. A
    // column named like the writer's bound set ("bnd") would be taken for the column by a reader
    // that allows leaving the set name out.
    if (row) return name[0] != '\'';
    return name != "bnd";
  }
  // LP: a name is one word to both LP readers: none of the characters that end a name or make
  // an operator, no comma (an expression with one is refused), not starting like a number or a
  // comment, and no keyword. Row names stand before their colon and obey the same rule.
  if (name.find_first_of(",\\/:+-*^<>=[]") != std::string::npos) return false;
  const auto first = static_cast<unsigned char>(name[0]);
  if (std::isdigit(first) || first == '.' || first == ';') return false;
  const std::string low = lower(name);
  // Before its colon a label is a keyword only when written otherwise than in lower case ("end:"
  // names a row, "End:" opens the end section); words that are no section heads are labels.
  if (row) return low == name || !section_word(low);
  return !lp_keyword(low);
}

file_names writable_names(const zr::lp::lp_storage& s, name_format format) {
  file_names out;
  const size_t cols = s.get_col_count(), rows = s.get_row_count();
  out.cols.resize(cols);
  out.rows.resize(rows);
  // First the names kept (the first holder of each name that fits), then new ones for the rest,
  // clear of every name in use. The objective shares the row names (MPS lists it among the rows):
  // when a row holds its name, the objective gets a new one, so that no row loses its name.
  std::unordered_set<std::string> col_taken, row_taken;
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
  auto fresh = [](std::unordered_set<std::string>& taken, const std::string& stem, const std::string& first) {
    std::string name = first;
    for (size_t k = 1; !taken.insert(name).second; ++k) name = stem + "_" + std::to_string(k);
    return name;
  };
  std::string objective = s.get_objective_name().c_str();
  if (!name_fits(objective, format, true)) objective = "obj";
  out.objective = fresh(row_taken, objective, objective);
  for (size_t j : col_new) out.cols[j] = fresh(col_taken, "C" + std::to_string(j), "C" + std::to_string(j));
  for (size_t i : row_new) out.rows[i] = fresh(row_taken, "R" + std::to_string(i), "R" + std::to_string(i));
  out.renamed_cols = col_new.size();
  out.renamed_rows = row_new.size();
  return out;
}

}  // namespace zr::ulmo::detail
