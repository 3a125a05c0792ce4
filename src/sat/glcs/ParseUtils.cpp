#include "sat/glcs/ParseUtils.hpp"

#include <cmath>
#include <string>

#include "framework/log.hpp"
#include "model/cnf_parser.hpp"

namespace glcs {

StringBuffer::StringBuffer(std::shared_ptr<zr::sat::cnf_parser> parser) : source(std::move(parser)) {}

StringBuffer::~StringBuffer() {
  if (!source) return;
  std::string().swap(source->cnf_data);
  std::string().swap(source->solution_data);
  std::string().swap(source->pcs_data);
}

int StringBuffer::current() const {
  const std::string& t = source->cnf_data;
  const size_t pos = source->line_start_pos;
  return pos < t.size() ? static_cast<unsigned char>(t[pos]) : end_char;
}

bool StringBuffer::at_end() const { return source->line_start_pos >= source->cnf_data.size(); }

void StringBuffer::advance() { ++source->line_start_pos; }

uint64_t StringBuffer::line() const { return source->line_number; }

void StringBuffer::skip_blanks() {
  while (!at_end() && is_blank(current())) advance();
}

void StringBuffer::consume_line_break() {
  ++source->line_number;
  advance();
}

bool StringBuffer::eager_match(const char* text) {
  for (; *text != '\0'; ++text) {
    if (at_end() || current() != static_cast<unsigned char>(*text)) return false;
    advance();
  }
  return true;
}

int StringBuffer::parseInt() {
  auto fail = [&]() {
    const int c = current();
    ZR_LOGF(error, glcs, "parseInt", "Parse error (parseInt)! {1..9} Unexpected char: %c (line %zd)",
            static_cast<char>(c), static_cast<size_t>(line()));
    error = true;
    return 0;
  };
  if (at_end()) return fail();
  // blanks and line breaks in any order: a clause may continue on an indented line
  for (;;) {
    skip_blanks();
    if (at_end()) return fail();
    if (!is_line_break(current())) break;
    consume_line_break();
  }
  bool negative = false;
  if (current() == '-') {
    negative = true;
    advance();
  } else if (current() == '+') {
    advance();
  }
  if (at_end() || current() < '0' || current() > '9') return fail();
  int64_t value = 0;
  while (!at_end() && current() >= '0' && current() <= '9') {
    value = value * 10 + (current() - '0');
    if (value > 2147483647) {
      ZR_LOGF(error, glcs, "parseInt", "Parse error (parseInt)! Number does not fit 32 bits (line %zd)",
              static_cast<size_t>(line()));
      error = true;
      return 0;
    }
    advance();
  }
  return static_cast<int>(negative ? -value : value);
}

double StringBuffer::parseDouble() {
  for (;;) {
    skip_blanks();
    if (at_end()) return 0.0;
    if (!is_line_break(current())) break;
    consume_line_break();
  }
  if (current() == end_char) return 0.0;
  bool negative = false;
  if (current() == '-') {
    negative = true;
    advance();
  } else if (current() == '+') {
    advance();
  }
  if (at_end() || current() < '1' || current() > '9') {
    ZR_LOGF(error, glcs, "parseDouble", "Parse error (parseDouble)! {1..9} Unexpected char: <%c> (line %zd)",
            static_cast<char>(current()), static_cast<size_t>(line()));
    error = true;
    return 0.0;
  }
  double mantissa = current() - '0';
  advance();
  if (at_end() || current() != '.') {
    ZR_LOGF(error, glcs, "parseDouble", "Parse error (parseDouble)! {.} Unexpected char: <%c> (line %zd)",
            static_cast<char>(current()), static_cast<size_t>(line()));
    error = true;
    return 0.0;
  }
  advance();
  double factor = 0.1;
  while (!at_end() && current() >= '0' && current() <= '9') {
    mantissa += (current() - '0') * factor;
    factor /= 10;
    advance();
  }
  if (at_end() || current() != 'e') {
    ZR_LOGF(error, glcs, "parseDouble", "Parse error (parseDouble)! {e} Unexpected char: %c (line %zd)",
            static_cast<char>(current()), static_cast<size_t>(line()));
    error = true;
    return 0.0;
  }
  advance();
  const int exponent = parseInt();
  const double value = std::pow(10.0, exponent) * mantissa;
  return negative ? -value : value;
}

}  // namespace glcs
