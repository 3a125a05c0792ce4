/*
 * Turns an assignment of literals into text for a printer and, if asked, a file with a short
 * header. print reports the status, derives the file name from the log file's name and calls
 * witness_to_string, which hands each finished line to the same printer while it gathers the text
 * for the file. check_witness tests the order of the literals separately, and print does not call
 * it.
 */
#include "model/witness_data.hpp"

#include <cstdlib>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "model/detail/services.hpp"

namespace zr::wit {

// Places the point by editing the digit string, so no floating-point rounding enters: 1250 with 2
// decimals becomes 12.50 and then 12.5.
std::string witness_data::decimal_text(int64_t value, int decimals) {
  const bool negative = value < 0;
  // Negating as unsigned also covers the smallest int64_t, whose magnitude does not fit in the
  // signed type.
  const uint64_t a = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(a);
  if (decimals > 0) {
    // Pads so that a digit remains before the point: 5 with 3 decimals becomes 0005 and then
    // 0.005.
    if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    while (digits.back() == '0') digits.pop_back();
    // The zero stripping stops at the point, so 300 with 2 decimals goes from 3.00 to 3. and loses
    // the bare point here.
    if (digits.back() == '.') digits.pop_back();
  }
  return negative ? "-" + digits : digits;
}

// Position i must hold variable i + 1 with either sign: 1 -2 3 passes, while 1 3, a zero or an
// empty list fails.
bool witness_data::check_witness() const {
  if (literals.empty()) return false;
  for (size_t i = 0; i < literals.size(); ++i)
    if (std::llabs(static_cast<long long>(literals[i])) != static_cast<long long>(i + 1)) return false;
  return true;
}

// Appends to text without clearing it. Returns false when there is nothing to write, and uses the
// smaller of variable_count and the number of literals.
bool witness_data::witness_to_string(std::string& text, const printer_type& printer, const char* prefix,
                                     bool line_breaks) const {
  const size_t n = std::min<size_t>(variable_count, literals.size());
  if (n == 0) return false;
  const std::string pre = prefix != nullptr ? prefix : "";
  std::string line;
  if (binary_format) {
    text.reserve(text.size() + n + 1);
    line.reserve(103);
  } else {
    const size_t w = std::to_string(n).size();
    text.reserve(text.size() + n * w);
    line.reserve(103 * w);
  }
  line = pre;
  size_t on_line = 0;
  // The longest entry, -2147483648 with a space and the terminator, takes 13 characters.
  char buf[16];
  for (size_t i = 0; i < n; ++i) {
    const int v = literals[i];
    if (v != 0) {
      if (binary_format) line += v > 0 ? "1" : "0";
      else {
        std::snprintf(buf, sizeof buf, "%d ", v);
        line += buf;
      }
      ++on_line;
    } else {
      // A zero is not counted towards the 100 values of a line, so a binary line with stars can be
      // longer.
      ZR_LOG(warning, core, "Variable value [index = %zd] is zero!", i);
      if (binary_format) line += "*";
    }
    if (on_line == 100) {
      if (log_output && printer) printer(line.c_str());
      text += line;
      if (line_breaks) {
        text += "\n";
        line = pre;
      } else {
        // Without line breaks the prefix stands only once, at the very start of the text.
        line.clear();
      }
      on_line = 0;
    }
  }
  // The index form ends with a 0, the usual end mark of a literal list in DIMACS output.
  if (!binary_format) line += "0";
  if (log_output && printer) printer(line.c_str());
  text += line;
  return true;
}

// With only log output on, the status and values are printed and the result is still false, since
// it tells whether a file was opened.
bool witness_data::print(const printer_type& printer) const {
  if (log_output) {
    if (variable_count == 0) return false;
    if (printer) {
      printer(zr::ssb("variable count = %d", static_cast<int>(variable_count)).c_str());
      printer(zr::ssb("s %s", zr::get_result_status_word(status)).c_str());
    }
  } else if (!file_output || variable_count == 0) {
    return false;
  }
  std::shared_ptr<zr::fs::i_file> file;
  std::string file_name;
  if (file_output) {
    const std::string log_name = model_detail::log_file_name();
    if (log_name.empty()) {
      ZR_LOG(warning, core, "Log file name is empty! Unable to create file name for witness.");
    } else {
      // With log name run, algorithm sls, input a.cnf and optimum 7 the name is
      // run_(sls)_a.cnf@optim=7.wd. An optimum_value of -1 stands for no optimum and leaves that
      // part out.
      file_name = log_name + "_(" + algorithm_name + ")_" + input_file_name;
      if (optimum_value != -1) file_name += "@optim=" + optimum_text();
      file_name += ".wd";
      file = model_detail::open_write_file(file_name);
      if (!file) {
        ZR_LOG(warning, core, "{%s} Failed to open witness file <%s> for writing", algorithm_name.c_str(),
               file_name.c_str());
      } else {
        std::string opt;
        if (optimum_value != -1) opt = "\nc optimum " + optimum_text();
        const std::string header = zr::ssb("c name %s %s\nc vars %d\ns %s\n", input_file_name.c_str(), opt.c_str(),
                                           static_cast<int>(variable_count), zr::get_result_status_word(status))
                                       .c_str();
        if (file->write_buf(header.data(), header.size()) != header.size()) {
          ZR_LOG(warning, core, "{%s} Writing header of witness to file <%s> failed.", algorithm_name.c_str(),
                 file_name.c_str());
        }
      }
    }
  }
  std::string text;
  // Runs even when no file is open, because this call also sends the value lines to the printer.
  const bool values = witness_to_string(text, printer, "v ", true);
  if (file && values) {
    if (!text.empty() && file->write_buf(text.data(), text.size()) != text.size()) {
      ZR_LOG(warning, core, "{%s} Writing witness to file <%s> failed.", algorithm_name.c_str(), file_name.c_str());
    }
    if (printer)
      printer(zr::ssb("Witness file successfully saved %s: <%s>",
                      binary_format ? "in binary format[0101]" : "as indexes(-1 2 -3 4)", file_name.c_str())
                  .c_str());
  }
  return file != nullptr;
}

}  // namespace zr::wit
