/*
 * Reads a sparse matrix in coordinate form and stores it as a model of equality rows with
 * generated names. The first content line that is not a comment gives rows, columns and entry
 * count; it must pass its limits before rows and variables are created. Each later line places one
 * cell, with one-based indexes in the file and zero-based ones in the storage. A bad size line
 * stops the loop, while a bad entry is logged and skipped and still fails the read at the end.
 * Finally the declared count is compared with the cells actually stored.
 */
#include "formats/mtx_parser.hpp"

#include <limits>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "formats/format_log.hpp"
#include "formats/detail/storage_ops.hpp"

namespace zr::ulmo {

mtx_parser::mtx_parser() {
  current_line = &zr::s_dummy_line<mtx_parser>;
  format_tag = "MTX";
  comment_char = '%';
}

mtx_parser::~mtx_parser() = default;

bool mtx_parser::save_data_to_file(const std::string& file_name) {
  ZR_FORMAT_LOG(error, "Unable to save data to %s file : %s", format_tag, file_name);
  return false;
}

bool mtx_parser::parse_file_data(const std::string& file_name) {
  const int64_t t0 = now_microseconds();
  if (!load_data(file_name)) return false;
  reset_position();
  parse_status = false;
  bool size_read = false;
  int64_t R = 0, C = 0, N = 0;
  bool bad_size = false;
  // An entry that could not be read as written fails the read even when the count check passes
  // (a further entry line can make up for the skipped one, and the model would be another one).
  bool bad_entry = false;
  // Declared sizes are bounded by the file: R + C rows and columns cost a fixed record each,
  // so a tiny file cannot make the reader allocate gigabytes.
  const int64_t dim_limit = static_cast<int64_t>(file_data.size()) * 16 + 1024;
  // The shortest entry, such as "1 1" with its line end, takes 4 bytes. The added 1 allows for a
  // last line without a line end.
  const int64_t entry_limit = static_cast<int64_t>(file_data.size()) / 4 + 1;

  size_t offset = 0;
  std::string_view line;
  while (!bad_size && next_content_line(offset, line)) {
    std::string_view l = line.substr(line_pos);
    if (l.size() >= 2 && l[0] == '/' && l[1] == '/') continue;
    if (l[0] == '%') {
      // The character after '%' is not looked at, so "% name: abc" yields "abc". The name is
      // logged and not stored in the model.
      if (l.size() >= 6 && l.substr(2, 4) == "name") {
        std::string_view rest = l.substr(6);
        if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
        if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
        std::string r(rest);
        ZR_FORMAT_LOG(info, "Field <name> from %s file: <%s>", format_tag, r);
      }
      continue;
    }
    size_t pos = line_pos;
    bool err = false;
    if (!size_read) {
      const char* texts[] = {"%s format parsing error: incorrect number of rows (%zd). \t__ Info: %s",
                             "%s format parsing error: incorrect number of columns (%zd). \t__ Info: %s",
                             "%s format parsing error: incorrect number of cells (%zd). \t__ Info: %s"};
      int64_t* dest[] = {&R, &C, &N};
      // The order of the three numbers matters: R is stored before the columns are tested, because
      // the limit also applies to R + C. Zero is refused for each of them.
      for (int k = 0; k < 3; ++k) {
        int64_t v = 0;
        bool ok = parse_integer(v, line, pos, err);
        const int64_t limit = k == 2 ? entry_limit : dim_limit;
        if (!ok || v < 1 || v > limit || (k == 1 && R + v > dim_limit)) {
          if (ok && v > limit) error_text = "declared size exceeds what the file can hold";
          ZR_FORMAT_LOG(error, texts[k], format_tag, static_cast<size_t>(ok ? v : (err ? v : 0)), position_text());
          bad_size = true;
          break;
        }
        *dest[k] = v;
      }
      if (bad_size) break;
      // Rows and variables must exist before the first cell refers to them by index. Names count
      // from zero, so a 2 by 3 matrix gets row_0, row_1 and x_0 to x_2.
      storage->resize_row_infos_memory(0);
      for (int64_t r = 0; r < R; ++r) {
        uint64_t i = detail::append_row(*storage, zr::ssb("row_%zd", static_cast<size_t>(r)).c_str(),
                                        zr::lp::ineq_type::equality);
        (void)i;
      }
      for (int64_t c = 0; c < C; ++c) storage->add_var(zr::lp::name_string(zr::ssb("x_%zd", static_cast<size_t>(c)).c_str()));
      detail::reserve_cells(*storage, static_cast<size_t>(N + 1));
      // From here on each content line is taken as an entry.
      size_read = true;
      continue;
    }
    int64_t i = 0, j = 0;
    // Only the lower limit is tested here; the upper one follows once the value has been read. The
    // message shows the zero-based index.
    if (!parse_integer(i, line, pos, err) || i < 1) {
      bad_entry = true;
      ZR_FORMAT_LOG(warning, "%s format parsing error: incorrect row index (%zd). \t__ Info: %s", format_tag,
             static_cast<size_t>(i - 1), position_text());
      parse_status = true;
      continue;
    }
    if (!parse_integer(j, line, pos, err) || j < 1) {
      bad_entry = true;
      ZR_FORMAT_LOG(warning, "%s format parsing error: incorrect column index (%zd). \t__ Info: %s", format_tag,
             static_cast<size_t>(j - 1), position_text());
      parse_status = true;
      continue;
    }
    double v = 1.0;
    size_t vpos = line_pos;
    // A false result has two meanings: with err set the token is not a number, otherwise the line
    // has no value.
    if (!parse_double(v, line, vpos, err)) {
      if (err) {
        // A value token that is not a number is reported like a bad index.
        bad_entry = true;
        ZR_FORMAT_LOG(warning, "%s format parsing error: incorrect value. \t__ Info: %s", format_tag, position_text());
        parse_status = true;
        continue;
      }
      // A line with two indexes only marks a position and counts as 1, so "3 4" sets cell (2, 3)
      // to 1.0.
      v = 1.0;
    }
    // Values near zero are refused together with indexes beyond the matrix, so an explicit zero
    // entry fails the read.
    if (i > R || j > C || near_zero(v)) {
      bad_entry = true;
      ZR_FORMAT_LOG(warning,
             "%s format parsing error: incorrect row or column indexes [%d, %d]. Matrix resolution = {%zd, %zd} \t__ "
             "Info: %s",
             format_tag, static_cast<int>(i - 1), static_cast<int>(j - 1), static_cast<size_t>(R), static_cast<size_t>(C),
             position_text());
      continue;
    }
    // The entry "1 1 5" becomes cell (0, 0) with value 5.
    storage->add_cell(static_cast<uint64_t>(i - 1), static_cast<uint64_t>(j - 1), v);
  }
  // Taken here, so the logged duration leaves out the checks below.
  const int64_t t1 = now_microseconds();
  storage->update_objective_size(storage->get_col_count());
  bool result = !bad_size;
  const size_t M = storage->get_cell_count();
  const size_t O = storage->calc_non_zero_objective_cell_count();
  // Without a size line there is no count to compare, and the return below fails the read. With N
  // = 10 and one skipped line, 9 cells are found and the message shows a difference of 1.
  if (size_read && static_cast<size_t>(N) != M + O) {
    error_text = zr::ssb("wrong number of non-zero cells: read cells from lines(%d) != common cell count{ all(%zd) = "
                         "mat(%zd) + objs(%zd) } _ Difference = %d.",
                         static_cast<int>(N), M + O, M, O, static_cast<int>(N - static_cast<int64_t>(M + O)))
                     .c_str();
    ZR_FORMAT_LOG(warning, "%s format parsing warning: %s", format_tag, error_text);
    result = false;
  }
  if (!storage->check_column_infos()) {
    ZR_FORMAT_LOG(warning, "%s format: invalid column infos (column names are empty)", format_tag);
    result = false;
  }
  // The size is kept for the log line, since the swap releases the file buffer.
  const size_t data_size = file_data.size();
  std::string().swap(file_data);
  current_line->clear();
  ZR_FORMAT_LOG(notice, "%s parser: parsed <%zd> cells (data size = %zd bytes). Parsing duration = %s", format_tag, M,
         data_size, elapsed_text(t1 - t0));
  // A file of comments alone fails through size_read. bad_entry is tested apart from result
  // because the count can match in spite of a skipped line.
  return result && !bad_entry && size_read && !storage->is_empty();
}

}  // namespace zr::ulmo
