// Fixed-capacity strings and the typed growable vectors.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/static_string.hpp"
#include "core/zr_vector.hpp"
#include "python/containers_common.hpp"

namespace plivex::containers {

namespace {

// Binds fixed-capacity strings and growable typed vectors to Python through pybind11; the two
// declare functions at the end instantiate one template per capacity or item type. Most bindings
// forward to the C++ object after converting characters or checking indexes and emptiness, because
// Python should get an exception where C++ would read out of bounds. Formatted writes take a
// longer path: checked_format parses the caller's printf format into parts and refuses what does
// not fit the value, bounded_format lowers large widths and precisions, and write_formatted prints
// into a stack buffer and stores the result. A format must pass through the first two steps, in
// that order, before it reaches snprintf.
enum class value_kind { integer, real, text };

// A format from Python holds at most one conversion, of the value's kind, and nothing that reads
// other arguments or writes memory (%n, '*', positional '$'). The conversion is kept in parts so
// that its width and precision can be bounded (see bounded_format) and its length modifier
// matches what is passed to snprintf.
struct checked_format_t {
  std::string before, after;  // literal text around the conversion, "%%" kept
  // Leading zeros of a width land here, since '0' is a flag: "%08d" gives flags "0" and width 8.
  std::string flags;
  // Absent differs from 0: "%.0f" prints 2.7 as "3", while "%f" prints six decimals. A width of 0
  // cannot arise, because a width is only read from a digit 1 to 9.
  std::optional<uint64_t> width, precision;
  // Integers get "ll" whatever modifier the caller wrote, because the argument is passed as a long
  // long. An "l" before a floating-point letter is dropped, as it changes nothing for a double.
  std::string conversion;  // length modifier and conversion letter as passed on ("lld", "f", "s")
  bool has_conversion = false;
  // What the integer is cut to before it is passed as a long long: 'c', 's', 'i' or 'q' for a signed
  // conversion, 'C', 'S', 'I' or 'q' for an unsigned one (o, u, x, X print the cut value unsigned).
  char int_size = 'q';

  // Rebuilds the format from its parts. The width comes from the argument and not from the member,
  // so that a caller can leave padding out; without with_text the literals go too and the
  // conversion stands alone for measuring. Flags "-", width 10, precision 3 and conversion "f"
  // give "%-10.3f".
  std::string text(std::optional<uint64_t> w, bool with_text) const {
    // Without a conversion all the literal text is in before, since after is only filled once a
    // conversion has been read.
    if (!has_conversion) return before;
    std::string f = with_text ? before : std::string();
    f += '%';
    f += flags;
    if (w) f += std::to_string(*w);
    if (precision) f += "." + std::to_string(*precision);
    f += conversion;
    if (with_text) f += after;
    return f;
  }
};

// Digits of a width or precision; a number too long for any output saturates.
uint64_t read_number(const std::string& fmt, size_t& i) {
  uint64_t v = 0;
  while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
    // Once v reaches 2^40 it stops growing, but the remaining digits are still consumed so that
    // parsing resumes behind the number. The largest result is below 2^44, which cannot overflow
    // and is far above INT_MAX, so bounded_format turns it down.
    if (v < (uint64_t(1) << 40)) v = v * 10 + static_cast<uint64_t>(fmt[i] - '0');
    ++i;
  }
  return v;
}

// Reproduces the narrowing that printf does for the caller's own length modifier, which is lost
// when the conversion is rewritten to "ll". For "%hhd" the value 300 (0x12C) is cut to 0x2C and
// prints 44; for "%u" the value -1 becomes 4294967295 instead of the 64-bit 18446744073709551615.
long long sized_integer(int64_t v, char int_size) {
  switch (int_size) {
    case 'c': return static_cast<signed char>(v);
    case 's': return static_cast<short>(v);
    case 'i': return static_cast<int>(v);
    case 'C': return static_cast<unsigned char>(v);
    case 'S': return static_cast<unsigned short>(v);
    case 'I': return static_cast<unsigned int>(v);
    default: return v;
  }
}

// Splits a format in one pass and throws ValueError for what it does not accept. Unsupported
// constructs need no checks of their own: in "%*d" the '*' and in "%1$d" the '$' stand where the
// conversion letter is expected, and so does the letter of "%n", and none of them is in the
// accepted sets.
checked_format_t checked_format(const std::string& fmt, value_kind kind) {
  checked_format_t out;
  // Points to the literal part being filled; it moves to after once the conversion has been read.
  std::string* text = &out.before;
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c == '\0') break;  // the format is a C string: it ends at its first NUL
    if (c != '%') {
      *text += c;
      continue;
    }
    // Both percent signs are kept because the rebuilt format goes through printf again, which
    // turns the pair into one. This test comes before the one for a second conversion, so "%d%%"
    // is accepted while "%d %d" is not.
    if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
      *text += "%%";
      ++i;
      continue;
    }
    if (out.has_conversion) throw py::value_error("format must hold at most one conversion");
    ++i;
    while (i < fmt.size() && std::strchr("-+ #0'", fmt[i]) != nullptr) out.flags += fmt[i++];
    // Zeros have already been taken by the flag loop, so a width starts with 1 to 9.
    if (i < fmt.size() && fmt[i] >= '1' && fmt[i] <= '9') out.width = read_number(fmt, i);
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      // A point without digits yields precision 0, which is also how printf reads it.
      out.precision = read_number(fmt, i);
    }
    std::string length;
    while (i < fmt.size() && std::strchr("hlLqjzt", fmt[i]) != nullptr) length += fmt[i++];
    // Reached for a lone '%' at the end, or for one followed only by flags, numbers or length
    // letters, as in "%5l".
    if (i >= fmt.size()) throw py::value_error("format ends inside a conversion");
    const char conv = fmt[i];
    if (kind == value_kind::integer) {
      // The accepted letters all read one integer argument; a 'c' or 's' here would make printf
      // interpret the long long as something else.
      if (std::strchr("diouxX", conv) == nullptr) throw py::value_error("format needs an integer conversion");
      if (length == "hh") out.int_size = 'c';
      else if (length == "h") out.int_size = 's';
      else if (length.empty()) out.int_size = 'i';
      else if (length == "l" || length == "ll" || length == "j" || length == "z" || length == "t") out.int_size = 'q';
      else throw py::value_error("format has an unsupported length modifier");
      // Moves the size to its unsigned counterpart, 'i' to 'I' for example, so that "%hx" of -1
      // prints ffff and not sixteen digits. 'q' stays as it is because 64 bits are passed on
      // uncut.
      if (std::strchr("ouxX", conv) != nullptr && out.int_size != 'q')
        out.int_size = static_cast<char>(out.int_size - 'a' + 'A');
      out.conversion = "ll";
    } else if (kind == value_kind::real) {
      if (std::strchr("fFeEgGaA", conv) == nullptr) throw py::value_error("format needs a floating-point conversion");
      // 'L' is refused because the argument is a double and not a long double.
      if (!length.empty() && length != "l") throw py::value_error("format has an unsupported length modifier");
    } else {
      if (conv != 's' || !length.empty()) throw py::value_error("format needs a %s conversion");
    }
    out.conversion += conv;
    out.has_conversion = true;
    text = &out.after;
  }
  return out;
}

// Only the first `keep` bytes of the output are stored, and its length only up to `keep`. printf
// spends seconds on a width or an integer precision of 2^31 - 1 and gigabytes on such a floating
// precision, so both are lowered to values that print the same first `keep` bytes and a length of
// at least `keep` again:
// - a precision above keep + 1100 becomes keep + 1100: that already shows every digit a double has
//   (at most 1074 after the point) and more leading zeros of an integer than are kept; a %s
//   precision costs nothing and stays;
// - the width keeps the padding the full format gives, cut to `keep`: the padding is the width less
//   the length L of the conversion alone, and L grows one to one with the precision when a longer
//   precision prints a longer text (two measures tell).
// `measure(format)` gives the length printf reports for a format.
// printf reports no count when a width, a precision or the whole output passes INT_MAX: such a
// format gives std::nullopt, and the string stays empty as after any formatter without a count.
size_t literal_length(const std::string& t) {
  // Counts what printf will output for the literal text, where a "%%" pair is one byte: "a%%b" has
  // four characters and counts 3.
  size_t n = t.size();
  // Testing i + 1 against the size also covers empty text; size() - 1 would wrap around there.
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i] == '%' && t[i + 1] == '%') --n, ++i;
  return n;
}

template <class Measure>
std::optional<std::string> bounded_format(checked_format_t f, uint64_t keep, Measure measure) {
  constexpr uint64_t int_max = INT_MAX;
  // This has to precede any measuring, since printf cannot report a length for such numbers. It
  // also catches the values that read_number has saturated.
  if ((f.width && *f.width > int_max) || (f.precision && *f.precision > int_max)) return std::nullopt;
  const uint64_t literals = literal_length(f.before) + literal_length(f.after);
  // At the largest capacity declared below, 2042, the bound is 3142, so the measuring calls stay
  // cheap.
  const uint64_t precision_bound = keep + 1100;
  const bool cut_precision = f.precision && *f.precision > precision_bound && f.conversion != "s";
  // Small widths and precisions need no measuring and the format is used as written, with its
  // literals.
  if (!cut_precision && !(f.width && *f.width > keep)) return f.text(f.width, true);
  // Kept before f.precision is overwritten, because the full length is computed from the number
  // the caller wrote.
  const uint64_t written_precision = f.precision.value_or(0);
  if (cut_precision) f.precision = precision_bound;
  // Length of the bare conversion at a given precision, without width or literals. It works on a
  // copy so that f keeps its bounded precision, and a failed measurement counts as 0.
  auto length = [&](std::optional<uint64_t> precision) {
    checked_format_t g = f;
    g.precision = precision;
    const int l = measure(g.text(std::nullopt, false).c_str());
    return static_cast<uint64_t>(l > 0 ? l : 0);
  };
  const uint64_t cut_length = length(f.precision);
  uint64_t full_length = cut_length;
  // One more digit of precision tells whether the text grows with it. With keep 42, "%.5000d" of 7
  // measures 1142 and then 1143, so the full length is 1142 + (5000 - 1142) = 5000. "%.5000g" of
  // 0.5 measures 3 both times and stays at 3.
  if (cut_precision && length(precision_bound + 1) == cut_length + 1)
    full_length = cut_length + (written_precision - precision_bound);
  // Judged by the lengths of the format as the caller wrote it, not of the lowered one, so that
  // the outcome matches what printf would have reported.
  if (literals + std::max(full_length, f.width.value_or(0)) > int_max) return std::nullopt;
  if (f.width) {
    const uint64_t padding = *f.width > full_length ? *f.width - full_length : 0;
    // The padding is added to the shortened length. With keep 42, "%100d" of 7 has 99 bytes of
    // padding, cut to 42, giving width 43: still 42 spaces first. A width that adds no padding
    // must be dropped: left in "%3000.5000d", it would pad the 1142 digits to 3000 and put spaces
    // where the full output has zeros.
    f.width = padding == 0 ? std::nullopt : std::optional<uint64_t>(cut_length + std::min(padding, keep));
  }
  return f.text(f.width, true);
}

template <uint32_t N>
using sstr = zr::static_string_t<N>;

// `print(buffer, size, format, int_size)` prints the value with a format; a null buffer only measures.
template <uint32_t N, class Print>
sstr<N> write_formatted(sstr<N>& s, const std::optional<std::string>& fmt, value_kind kind, Print print) {
  // Emptying first settles the outcomes that store nothing: no format (None), no count from
  // printf, or empty output. A format that raises ValueError therefore also leaves the string
  // empty.
  s.set_zero();
  if (fmt) {
    const checked_format_t parsed = checked_format(*fmt, kind);
    // The measuring lambda passes the same int_size as the final print, so both see the same cut
    // value and agree on its length.
    const std::optional<std::string> bounded =
        bounded_format(parsed, N, [&](const char* g) { return print(nullptr, 0, g, parsed.int_size); });
    if (!bounded) return s;
    const std::string& f = *bounded;
    // One byte more than the capacity, for the NUL that snprintf writes.
    char buf[N + 1];
    const int r = print(buf, sizeof buf, f.c_str(), parsed.int_size);
    if (r > 0) {
      // snprintf returns the length the whole output would have had, which can exceed what is in
      // buf, so it is limited to N before the bytes are copied.
      const uint32_t n = static_cast<uint32_t>(r) > N ? N : static_cast<uint32_t>(r);
      s.setn(buf, n);
    }
  }
  return s;
}

// Turns a Python character into one stored byte, by code point and not by its UTF-8 bytes: "é"
// (U+00E9) is two bytes in ch but is stored as the single byte 0xE9. None, an empty or longer
// text, and code points from 256 up raise ValueError.
char to_char(const std::optional<std::string>& ch) {
  if (!ch) throw py::value_error("a character is required");
  // one code point below 256, given as UTF-8
  py::str text(*ch);
  // py::len counts code points, whereas ch->size() would count UTF-8 bytes and refuse "é".
  if (py::len(text) != 1) throw py::value_error("a single character is required");
  const Py_UCS4 cp = PyUnicode_ReadChar(text.ptr(), 0);
  if (cp >= 256) throw py::value_error("the character must have a code point below 256");
  return static_cast<char>(cp);
}

// Strict decoding: bytes that are not UTF-8 (a cut inside a character, a byte above 127 stored as
// a character) raise UnicodeDecodeError and leave the string as it is.
py::str decode_text(const char* text) {
  // strlen ends the text at its first NUL, so the result can be shorter than the string's length,
  // for example after padding.
  PyObject* o = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "strict");
  if (o == nullptr) throw py::error_already_set();
  // The decoder returns a new reference; stealing it hands that ownership to the py::str, where
  // borrowing would leak it.
  return py::reinterpret_steal<py::str>(o);
}

// The inverse of to_char: a byte comes back as the character with that code point, so this works
// even for bytes that decode_text would refuse.
py::str byte_char(char c) {
  // The step through unsigned char matters where char is signed: 0xE9 is -23 there and would not
  // be a valid code point.
  const Py_UCS4 cp = static_cast<unsigned char>(c);
  PyObject* o = PyUnicode_FromOrdinal(static_cast<int>(cp));
  if (o == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

// Registers one Python class for capacity N. pybind11 tries overloads in the order they are
// defined, so moving a def among others of the same name can change which one a call reaches.
// Methods that return S& use reference_internal, so Python gets the same object back and calls can
// be chained; set_values returns a copy.
template <uint32_t N>
void declare_static_string(py::module_& m, const char* name) {
  using S = sstr<N>;
  using opt_text = std::optional<std::string>;
  // None becomes a null pointer. Otherwise the pointer leads into the argument's own string and is
  // valid only during the bound call.
  auto cstr = [](const opt_text& t) -> const char* { return t ? t->c_str() : nullptr; };
  // The temporary behind c_str() lives until the end of this declaration, which is long enough
  // because pybind11 copies the text into the type.
  py::class_<S> c(m, name, ("A text of at most " + std::to_string(N) + " bytes; longer texts are cut.").c_str());
  c.def(py::init<>(), "An empty string.")
      .def(py::init([cstr](const opt_text& t) { return S(cstr(t)); }),
           py::arg("text"), "The text, cut to the capacity; None gives the empty string.")
      .def(py::init([cstr](const opt_text& t, uint32_t n) { return S(cstr(t), n); }),
           py::arg("text"), py::arg("count"), "The first count bytes of the text, cut to the capacity.")
      .def(py::init([](const std::string& t) {
        S s;
        s.set(t);
        return s;
      }),
           py::arg("text"), "The text, cut to the capacity (the str overload above takes every str).")
      .def(py::init([](const std::string& t, uint32_t n) {
        S s;
        s.set(t, n);
        return s;
      }),
           py::arg("text"), py::arg("count"), "The first count bytes of the text, cut to the capacity (the str "
           "overload above takes every str).")
      .def(py::init([](const S& o, uint32_t n) {
        S s;
        s.set(o, n);
        return s;
      }),
           py::arg("other"), py::arg("count"), "The first count bytes of another string of the class.")
      .def("__getitem__",
           [](const S& s, int32_t i) { return byte_char(s.get_char(static_cast<uint32_t>(i))); },
           py::arg("index"), "The character at the index; the NUL character beyond the length.")
      .def("__setitem__",
           [](S& s, uint32_t i, const opt_text& ch) {
             // Converted first, so that a bad character raises before the string is touched.
             const char b = to_char(ch);
             s.set_char(i, b, false);
           },
           py::arg("index"), py::arg("ch"), "Stores the character at the index; nothing beyond the length.")
      .def("__len__", &S::size, "The length.")
      .def("length", &S::length, "The length.")
      .def("__str__", [](const S& s) { return decode_text(s.data()); }, "The text up to its first NUL.")
      .def("__repr__", [](const S& s) { return decode_text(s.data()); }, "The text up to its first NUL.")
      .def("setn", [cstr](S& s, const opt_text& t, uint32_t n) { return s.setn(cstr(t), n); },
           py::arg("text"), py::arg("count"), "Makes the length count (cut to the capacity), copying the text and "
           "padding with NUL; returns the length.")
      .def("set", [cstr](S& s, const opt_text& t, uint32_t n) { return s.set(cstr(t), n); },
           py::arg("text"), py::arg("count"), "Replaces the text by the first count bytes of text; returns the new "
           "length.")
      .def("set", [](S& s, const std::string& t, uint32_t n) { return s.set(t, n); },
           py::arg("text"), py::arg("count"), "Replaces the text by the first count bytes of text (the str overload "
           "above takes every str); returns the new length.")
      .def("set", [](S& s, const S& o, uint32_t n) { return s.set(o, n); },
           py::arg("other"), py::arg("count"), "Replaces the text by the first count bytes of another string; "
           "returns the new length.")
      .def("append", [cstr](S& s, const opt_text& t) -> S& { return s.append(cstr(t)); },
           py::return_value_policy::reference_internal,
           py::arg("text"), "Appends the text as far as it fits; returns this string.")
      .def("append", [](S& s, const std::string& t) -> S& { return s.append(t); },
           py::return_value_policy::reference_internal,
           py::arg("text"), "Appends the text as far as it fits (the str overload above takes every str); returns "
           "this string.")
      .def("append", [](S& s, const S& o) -> S& { return s.append(o); },
           py::return_value_policy::reference_internal,
           py::arg("other"), "Appends another string as far as it fits; returns this string.")
      .def("compare", [](const S& s, const std::string& t) { return s.compare(t.c_str()); },
           py::arg("text"), "Negative, 0 or positive as this string sorts before, equal to or after the text.")
      .def("compare", [](const S& s, const std::string& t) { return s.compare(t); },
           py::arg("text"), "Negative, 0 or positive as this string sorts before, equal to or after the text (the "
           "str overload above takes every str).")
      .def("compare", [](const S& s, const S& o) { return s.compare(o); },
           py::arg("other"), "Negative, 0 or positive as this string sorts before, equal to or after another string.")
      .def("push_back", [](S& s, const opt_text& ch) { s.push_back(to_char(ch)); },
           py::arg("ch"), "Appends one character when the string is not full.")
      .def("set_zero", &S::set_zero, "Sets the length and every byte to zero.")
      .def("front", [](const S& s) { return byte_char(s.front()); },
           "The first character; the NUL character when empty.")
      .def("back", [](const S& s) { return byte_char(s.back()); }, "The last character; the NUL character when empty.")
      .def("max_size", [](const S&) { return N; }, "The capacity.")
      .def("size", &S::size, "The length.")
      .def("c_str", [](const S& s) { return decode_text(s.data()); }, "The text up to its first NUL.")
      .def("data", [](const S& s) { return decode_text(s.data()); }, "The text up to its first NUL.")
      .def("to_string", [](const S& s) { return decode_text(s.data()); }, "The text up to its first NUL.")
      .def("empty", &S::empty, "True when the length is 0.")
      .def("clear", &S::clear, "Sets the length to 0.")
      .def("do_lower_case", &S::do_lower_case, "Turns the letters A to Z into a to z.")
      .def("resize", &S::resize,
           py::arg("count"), "Makes the length count (cut to the capacity), padding with NUL; returns the new length.")
      .def("set_char", [](S& s, uint32_t i, const opt_text& ch, bool grow) { return s.set_char(i, to_char(ch), grow); },
           py::arg("index"), py::arg("ch"), py::arg("grow"), "Stores the character at the index (with grow, growing "
           "the string to reach it); False when the index stays beyond the length.")
      .def("set_int", [](S& s, int32_t v) -> S& { return s.set_int(v); }, py::return_value_policy::reference_internal,
           py::arg("value"), "Replaces the text by the value in decimal; returns this string.")
      .def("set_uint", [](S& s, uint32_t v) -> S& { return s.set_uint(v); },
           py::return_value_policy::reference_internal,
           py::arg("value"), "Replaces the text by the value in decimal; returns this string.")
      .def("set_int64", [](S& s, int64_t v) -> S& { return s.set_int64(v); },
           py::return_value_policy::reference_internal,
           py::arg("value"), "Replaces the text by the value in decimal; returns this string.")
      .def("set_uint64", [](S& s, uint64_t v) -> S& { return s.set_uint64(v); },
           py::return_value_policy::reference_internal,
           py::arg("value"), "Replaces the text by the value in decimal; returns this string.")
      .def("set_values",
           [](S& s, const opt_text& f, int64_t v) {
             // The overload follows the type of the value, not the format: a Python int lands here
             // even with "%f" and then raises ValueError, so a caller must pass a float for that.
             return write_formatted<N>(s, f, value_kind::integer,
                                       [v](char* buf, size_t size, const char* fmt, char int_size) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
                                         // The long long returned by sized_integer is the type
                                         // that the "ll" written by checked_format tells printf to
                                         // read.
                                         return std::snprintf(buf, size, fmt, sized_integer(v, int_size));
#pragma GCC diagnostic pop
                                       });
           },
           py::arg("format"), py::arg("value"), "Replaces the text by the integer written with a printf format of "
           "at most one integer conversion; returns a copy. ValueError for another format.")
      .def("set_values",
           [](S& s, const opt_text& f, double v) {
             return write_formatted<N>(s, f, value_kind::real, [v](char* buf, size_t size, const char* fmt, char) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
               return std::snprintf(buf, size, fmt, v);
#pragma GCC diagnostic pop
             });
           },
           py::arg("format"), py::arg("value"), "Replaces the text by the number written with a printf format of "
           "at most one floating-point conversion; returns a copy. ValueError for another format.")
      .def("set_values", [](S& s, const opt_text& f, const std::string& v) {
        return write_formatted<N>(s, f, value_kind::text, [&v](char* buf, size_t size, const char* fmt, char) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
          // Passed as a C string, so a value with an embedded NUL prints only up to it.
          return std::snprintf(buf, size, fmt, v.c_str());
#pragma GCC diagnostic pop
        });
      },
           py::arg("format"), py::arg("value"), "Replaces the text by the text written with a printf format of at "
           "most one %s conversion; returns a copy. ValueError for another format.");
  // Lets a Python str be passed where a bound function takes this class; it goes through the
  // constructors above and is cut to the capacity in the same way.
  py::implicitly_convertible<std::string, S>();
  py::implicitly_convertible<py::str, S>();
}

// ---- typed vectors ----

template <class T>
zr::zr_vector<T> cast_items(const py::sequence& seq) {
  return zr::zr_vector<T>(sequence_items<T>(seq));
}

// Registers the vector class for one item type. Since the C++ accessors do not raise Python errors
// by themselves, indexes, counts and emptiness are tested here before the call.
template <class T>
void declare_zr_vector(py::module_& m, const std::string& suffix) {
  using V = zr::zr_vector<T>;
  // Shared guard for front, back and the two pops; on an empty std::vector these are undefined
  // behaviour.
  auto nonempty = [](const V& v) {
    if (v.empty()) throw py::index_error("the vector is empty");
  };
  py::class_<V> c(m, (suffix + "_vector").c_str(), ("A growable vector of " + item_words(suffix) + " items.").c_str());
  c.def(py::init<>(), "An empty vector.")
      .def(py::init([](const py::sequence& seq) { return V(cast_items<T>(seq)); }),
           py::arg("items"), "A vector of the items of a sequence.")
      .def(py::init([](uint64_t n, T value) {
        // The limit depends on the item type and is read from a temporary, as no vector exists
        // yet. Testing it first gives a ValueError before memory for the items is requested.
        if (n > V().max_size()) throw py::value_error("count exceeds the vector's maximum size");
        return V(static_cast<size_t>(n), value);
      }),
           py::arg("count"), py::arg("value"), "A vector of count copies of the value.")
      .def("__getitem__",
           [](const V& v, uint32_t i) {
             // The index is unsigned, so a negative one already fails in argument conversion and
             // does not count from the end as in a Python list.
             check_index(i, v.size(), "vector");
             return v[i];
           },
           py::arg("index"), "The item at the index; IndexError beyond the length.")
      .def("__setitem__",
           [](V& v, uint32_t i, T value) {
             check_index(i, v.size(), "vector");
             v[i] = value;
           },
           py::arg("index"), py::arg("value"), "Replaces the item at the index; IndexError beyond the length.")
      .def("__len__", [](const V& v) { return v.size(); }, "The number of items.")
      .def("__str__", [](const V& v, const char* d) { return v.to_string(d); }, py::arg("delimiter") = " ",
           "The items as text, joined by the delimiter.")
      .def("__repr__", [](const V& v, const char* d) { return v.to_string(d); }, py::arg("delimiter") = " ",
           "The items as text, joined by the delimiter.")
      .def("assign_from", [](V& v, const V& o) { v.assign_from(o); },
           py::arg("other"), "Replaces the content by a copy of another vector of the class.")
      .def("assign_from", [](V& v, const py::sequence& seq) { v.assign_from(cast_items<T>(seq)); },
           py::arg("items"), "Replaces the content by the items of a sequence.")
      .def("insert_to_end", [](V& v, const py::sequence& seq) {
        // A vector of the same class is itself a Python sequence and arrives through this
        // overload; it is appended directly, without converting each item to Python and back.
        if (py::isinstance<V>(seq)) {
          v.insert_to_end(seq.cast<const V&>());
          return;
        }
        v.insert_to_end(cast_items<T>(seq));
      },
           py::arg("items"), "Appends the items of a sequence (or of a vector of the class).")
      .def("__eq__", [](const V& a, const V& b) { return static_cast<const std::vector<T>&>(a) == b; }, py::is_operator(),
           py::arg("other"), "True when both vectors hold equal items in the same order.")
      .def("release", &V::release, "Removes every item and frees the memory.")
      .def("back_pop",
           [nonempty](V& v) {
             nonempty(v);
             return v.back_pop();
           },
           "Removes the last item and returns it; IndexError when empty.")
      .def("shrink_back",
           [](V& v, uint64_t n) {
             // A count equal to the length is allowed and empties the vector.
             if (n > v.size()) throw py::index_error("shrink_back count exceeds the length");
             v.shrink_back(n);
           },
           py::arg("count"), "Removes count items from the end; IndexError for more than the length.")
      .def("sort", &V::sort, "Sorts the items in ascending order.")
      .def("fill", &V::fill, py::arg("value"), "Sets every item to the value.")
      .def("fill_range",
           [](V& v, uint64_t n, T first) {
             if (n > v.max_size()) throw py::value_error("count exceeds the vector's maximum size");
             v.fill_range(n, first);
           },
           py::arg("count"), py::arg("first"), "Makes the vector count items long, item i holding first + i.")
      .def("is_present", &V::is_present, py::arg("value"), "True when some item equals the value.")
      .def("to_string", [](const V& v, const char* d) { return v.to_string(d); }, py::arg("delimiter") = " ",
           "The items as text, joined by the delimiter.")
      .def("push_back", [](V& v, T x) { v.push_back(x); }, py::arg("value"), "Appends the value.")
      .def("pop_back",
           [nonempty](V& v) {
             nonempty(v);
             v.pop_back();
           },
           "Removes the last item; IndexError when empty.")
      .def("empty", [](const V& v) { return v.empty(); }, "True without items.")
      .def("capacity", [](const V& v) { return v.capacity(); },
           "The number of items the vector holds before it must grow.")
      .def("front",
           [nonempty](const V& v) {
             nonempty(v);
             return v.front();
           },
           "The first item; IndexError when empty.")
      .def("back",
           [nonempty](const V& v) {
             nonempty(v);
             return v.back();
           },
           "The last item; IndexError when empty.")
      ;
  // The item lambda returns a copy, so a value handed to Python stays valid when the vector later
  // grows and moves its storage.
  bind_index_iterator<V>(
      c, [](const V& v) { return v.size(); }, [](const V& v, size_t i) { return v[i]; });
  // Only a list converts implicitly, which is what makes a comparison such as v == [1, 2] work; a
  // tuple has to go through the constructor or a method that takes a sequence.
  py::implicitly_convertible<py::list, V>();
}

}  // namespace

// Each capacity is a separate C++ type and hence a separate Python class, so the overloads that
// take another string accept only one of the same capacity, apart from a str converted on the way.
void declare_strings(py::module_& m) {
  declare_static_string<42>(m, "num_string");
  declare_static_string<194>(m, "us_string");
  declare_static_string<250>(m, "name_string");
  declare_static_string<2042>(m, "static_string");
}

// The suffix gives the Python name, "s8" becoming s8_vector. signed char and unsigned char are
// used because pybind11 treats them as numbers, whereas plain char would be converted as text. The
// names s64 and u64 rely on a platform where long has 64 bits.
void declare_zr_vectors(py::module_& m) {
  declare_zr_vector<signed char>(m, "s8");
  declare_zr_vector<unsigned char>(m, "u8");
  declare_zr_vector<int>(m, "int");
  declare_zr_vector<unsigned int>(m, "u32");
  declare_zr_vector<long>(m, "s64");
  declare_zr_vector<unsigned long>(m, "u64");
  declare_zr_vector<float>(m, "float");
  declare_zr_vector<double>(m, "double");
}

}  // namespace plivex::containers
