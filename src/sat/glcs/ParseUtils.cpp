/*
 * Reads numbers and fixed words from the text held by a parser object, moving one cursor forward
 * through it. The cursor is the parser's line_start_pos, which despite its name advances with each
 * byte, so whoever shares the parser sees the same position. Failed number reads set a sticky flag
 * that stays until clear_error(), so a caller can test it after several reads. Destroying the
 * buffer also drops the parser's texts, so results must be taken out before then.
 */
#include "sat/glcs/ParseUtils.hpp"

#include <cmath>
#include <string>

#include "core/log.hpp"
#include "model/cnf_parser.hpp"

namespace glcs {

StringBuffer::StringBuffer(std::shared_ptr<zr::sat::cnf_parser> parser) : source(std::move(parser)) {}

StringBuffer::~StringBuffer() {
  if (!source) return;
  // Swapping with an empty temporary releases the string's memory, which clear() would normally
  // keep.
  std::string().swap(source->cnf_data);
  std::string().swap(source->solution_data);
  std::string().swap(source->pcs_data);
}

int StringBuffer::current() const {
  const std::string& t = source->cnf_data;
  const size_t pos = source->line_start_pos;
  // The unsigned cast keeps bytes above 127 from turning negative. A real 0xFF byte equals
  // end_char; only at_end() tells the two apart.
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
  // The hot loop works on a local copy of the cursor and writes it back once.
  zr::sat::cnf_parser& p = *source;
  const char* const data = p.cnf_data.data();
  const size_t n = p.cnf_data.size();
  size_t pos = p.line_start_pos;
  // Writes the local cursor back before reporting, so the caller finds it on the offending
  // character or at the end.
  auto fail = [&]() {
    p.line_start_pos = pos;
    const int c = pos < n ? static_cast<unsigned char>(data[pos]) : end_char;
    ZR_LOGF(error, glcs, "parseInt", "Parse error (parseInt)! {1..9} Unexpected char: %c", static_cast<char>(c));
    error = true;
    return 0;
  };
  if (pos >= n) return fail();
  while (pos < n && is_blank(static_cast<unsigned char>(data[pos]))) ++pos;
  if (pos >= n) return fail();
  // Blanks after a line break are not skipped: the number must start the next line.
  while (is_line_break(static_cast<unsigned char>(data[pos]))) {
    ++p.line_number;
    if (++pos >= n) return fail();
  }
  bool negative = false;
  if (data[pos] == '-') {
    negative = true;
    ++pos;
  } else if (data[pos] == '+') {
    ++pos;
  }
  // A character below '0' wraps to a large unsigned value, so one comparison rejects both sides of
  // the digit range.
  if (pos >= n || static_cast<unsigned>(data[pos] - '0') > 9u) return fail();
  uint64_t value = 0;
  while (pos < n && static_cast<unsigned>(data[pos] - '0') <= 9u) {
    value = value * 10 + static_cast<uint64_t>(data[pos] - '0');
    // Testing after each digit keeps the 64-bit value from overflowing. For 2147483648 the last 8
    // crosses the bound and the cursor stays on it; -2147483648 is refused too, as the sign is
    // applied later.
    if (value > 2147483647u) {
      p.line_start_pos = pos;
      ZR_LOGF(error, glcs, "parseInt", "Parse error (parseInt)! Number does not fit 32 bits (line %zd)",
              static_cast<size_t>(p.line_number));
      error = true;
      return 0;
    }
    ++pos;
  }
  p.line_start_pos = pos;
  return negative ? -static_cast<int>(value) : static_cast<int>(value);
}

double StringBuffer::parseDouble() {
  skip_blanks();
  // Running out of text before a number gives 0.0 without setting the error flag, unlike parseInt.
  if (at_end()) return 0.0;
  while (is_line_break(current())) {
    consume_line_break();
    if (at_end()) return 0.0;
  }
  if (current() == end_char) return 0.0;
  bool negative = false;
  if (current() == '-') {
    negative = true;
    advance();
  } else if (current() == '+') {
    advance();
  }
  // The leading digit may not be 0, so 0.5e0 is refused while 5.0e-1 is read.
  if (at_end() || current() < '1' || current() > '9') {
    ZR_LOGF(error, glcs, "parseDouble", "Parse error (parseDouble)! {1..9} Unexpected char: <%c>",
            static_cast<char>(current()));
    error = true;
    return 0.0;
  }
  double mantissa = current() - '0';
  advance();
  if (at_end() || current() != '.') {
    ZR_LOGF(error, glcs, "parseDouble", "Parse error (parseDouble)! {.} Unexpected char: <%c>",
            static_cast<char>(current()));
    error = true;
    return 0.0;
  }
  advance();
  double factor = 0.1;
  while (!at_end() && current() >= '0' && current() <= '9') {
    // Each decimal adds its digit at a tenth of the previous weight: 2.5e3 gives 2 + 5 * 0.1 =
    // 2.5, then 2.5 * 1000 = 2500.
    mantissa += (current() - '0') * factor;
    factor /= 10;
    advance();
  }
  if (at_end() || current() != 'e') {
    ZR_LOGF(error, glcs, "parseDouble", "Parse error (parseDouble)! {e} Unexpected char: %c",
            static_cast<char>(current()));
    error = true;
    return 0.0;
  }
  advance();
  // If the exponent cannot be read it counts as 0: the mantissa is returned and failed() is true.
  const int exponent = parseInt();
  const double value = std::pow(10.0, exponent) * mantissa;
  return negative ? -value : value;
}

}  // namespace glcs
