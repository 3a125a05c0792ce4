/*
 * Chooses a model reader by file extension, reads and writes MPS models, and turns reader return
 * codes into log messages. An MPS read tries the free-format parser first if the options ask for
 * it, and goes on to the fixed-format reader only when names with spaces were found. The matrix is
 * brought to column-wise form before kOk is returned.
 */
#include "vavo/io/Filereader.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "vavo/io/FilereaderLp.hpp"
#include "vavo/io/HMPSIO.hpp"
#include "vavo/io/HMpsFF.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"

namespace vavo {

std::string hgShortestDouble(double value) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room and its error code needs no look.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

Filereader* Filereader::getFilereader(const HgLogOptions& log_options, std::string filename) {
  std::string extension = getFilenameExt(filename);
  if (extension == "gz") {
    hgLogUser(log_options, HgLogType::kError, "VEravud build without zlib support. Cannot read .gz file.\n");
    return nullptr;
  }
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  // Lower-casing lets "MPS" and "mps" choose the same reader.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "mps") return new FilereaderMps();
  if (extension == "lp") return new FilereaderLp();
  return nullptr;
}

// Only logs and changes nothing; kOk and kWarning fall to the default and print no message.
void interpretFilereaderRetcode(const HgLogOptions& log_options, const std::string& filename, FilereaderRetcode code) {
  switch (code) {
    case FilereaderRetcode::kFileNotFound:
      hgLogUser(log_options, HgLogType::kError, "File %s not found\n", filename.c_str());
      break;
    case FilereaderRetcode::kParserError:
      hgLogUser(log_options, HgLogType::kError, "Parser error reading %s\n", filename.c_str());
      break;
    case FilereaderRetcode::kNotImplemented:
      hgLogUser(log_options, HgLogType::kError, "Parser not implemented for %s", filename.c_str());
      break;
    case FilereaderRetcode::kTimeout:
      hgLogUser(log_options, HgLogType::kError, "Parser reached timeout\n");
      break;
    default: break;
  }
}

// For "dir/a.b.mps.gz" the directory goes first, then "gz", then one more extension, which leaves
// "a.b". Cutting the directory first keeps a dot in a folder name from being taken for an
// extension.
std::string extractModelName(const std::string& filename) {
  std::string name = filename;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && name.substr(dot + 1) == "gz") name.erase(dot);
  dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

FilereaderRetcode FilereaderMps::readModelFromFile(const HgOptions& options, std::string filename, HgModel& model) {
  const HgLogOptions& log_options = options.log_options;
  bool warning_flag = false;
  if (options.mps_parser_type_free) {
    auto parser = std::make_unique<free_format_parser::HMpsFF>();
    // A zero, negative, infinite or NaN limit fails this test and leaves the parser's own setting
    // in place.
    if (options.time_limit > 0 && options.time_limit <= std::numeric_limits<double>::max())
      parser->parse_time_limit = options.time_limit;
    const int result = parser->loadProblem(log_options, filename, model);
    switch (result) {
      case 0:
        model.lp_.a_matrix_.ensureColwise();
        return parser->warning_flag ? FilereaderRetcode::kWarning : FilereaderRetcode::kOk;
      case 1: return FilereaderRetcode::kParserError;
      case 2: return FilereaderRetcode::kFileNotFound;
      // The one result that does not return: the break leads out of the switch to the fixed-format
      // read below.
      case 3:
        hgLogUser(log_options, HgLogType::kWarning,
                  "Free format reader has detected row/col names with spaces: switching to fixed format parser\n");
        break;
      case 4:
        hgLogUser(log_options, HgLogType::kWarning,
                  "Free format reader reached time_limit while parsing the input file\n");
        return FilereaderRetcode::kTimeout;
      default: return FilereaderRetcode::kParserError;
    }
  }
  // The free parser may have left partial data behind: the fixed reader starts from an empty model.
  model.clear();
  const FilereaderRetcode code = readMps(log_options, filename, -1, -1, model, warning_flag, options.keep_n_rows);
  // Runs before the code is examined, so after a failed read as well, and has no influence on the
  // value returned.
  hasNamesWithSpaces(log_options, model.lp_);
  if (code != FilereaderRetcode::kOk) return code;
  model.lp_.a_matrix_.ensureColwise();
  return warning_flag ? FilereaderRetcode::kWarning : FilereaderRetcode::kOk;
}

HgStatus FilereaderMps::writeModelToFile(const HgOptions& options, std::string filename, const HgModel& model) {
  return writeModelAsMps(options, filename, model, options.mps_parser_type_free);
}

}  // namespace vavo
