#pragma once
// Reader of compressed MPS files (extension "mpsc"): names written once and referred to by
// index, numbers in a base-92 code or from a number table, check lines every 71 data lines.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/mps_parser.hpp"

namespace zr::ulmo {

class mpsc_parser : public mps_parser {
 public:
  mpsc_parser();
  ~mpsc_parser() override;

  bool parse_file_data(const std::string& file_name) override;
  bool save_data_to_file(const std::string& file_name) override;

  // Decoders of the compressed fields; each consumes its characters from the front of `field`.
  uint32_t expand_index(std::string_view& field);
  std::string expand_form(std::string_view& field, double& value);
  // Check character of a line (the alphabet character of the line's running sum).
  char line_check_char(std::string_view line) const;
  int value_of(char c) const { return decode_table[static_cast<unsigned char>(c)]; }

 private:
  std::string_view read_line();
  bool check_line();
  void bad_check(std::string_view line);
  void record_check_char(std::string_view line);
  void scream(const std::string& message);
  void parse_rows();
  void parse_column(const char* section_word, uint32_t count, mps_data_section section);
  bool save_result_mps_file() const;
  // Appends one line of the plain MPS text through line_buffer: a line longer than the buffer is
  // cut, keeping its line end.
  void out(const std::string& text) {
    if (!save_mps_output) return;
    line_buffer.setn(text.data(), static_cast<uint32_t>(std::min<size_t>(text.size(), c_line_buffer_size)));
    if (text.size() > c_line_buffer_size && !text.empty() && text.back() == '\n') line_buffer.chars[c_line_buffer_size - 1] = '\n';
    mps_output.append(line_buffer.c_str(), line_buffer.size());
  }
  static constexpr size_t c_line_buffer_size = 2042;

  std::string check_chars;
  uint8_t decode_table[256];
  std::vector<uint64_t> check_line_numbers;
  std::vector<std::string> number_texts;
  std::vector<double> number_values;
  std::vector<std::string> names;
  int32_t kmax = -1;
  uint32_t check_count = 1;
  uint32_t row_count = 0;
  uint32_t column_count = 0;
  uint32_t column_counter = 0;
  bool save_mps_output = false;
  zr::static_string_t<2042> line_buffer;
  std::string mps_output;
  size_t read_offset = 0;
  std::string line_copy;  // the data line being decoded
};

}  // namespace zr::ulmo
