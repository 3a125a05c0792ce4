#pragma once
// Model files: one reader object per call, chosen by the file name's extension.
#include <string>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgStatus.hpp"

namespace vavo {

enum class FilereaderRetcode : int {
  kOk = 0,
  kWarning = 1,
  kFileNotFound = 2,
  kParserError = 3,
  kNotImplemented = 4,
  kTimeout = 5,
};

class Filereader {
 public:
  virtual FilereaderRetcode readModelFromFile(const HgOptions& options, std::string filename, HgModel& model) = 0;
  virtual HgStatus writeModelToFile(const HgOptions& options, std::string filename, const HgModel& model) = 0;
  virtual ~Filereader() = default;

  // A new reader the caller owns, or null for an unsupported extension.
  static Filereader* getFilereader(const HgLogOptions& log_options, std::string filename);
};

class FilereaderMps : public Filereader {
 public:
  FilereaderRetcode readModelFromFile(const HgOptions& options, std::string filename, HgModel& model) override;
  HgStatus writeModelToFile(const HgOptions& options, std::string filename, const HgModel& model) override;
};

void interpretFilereaderRetcode(const HgLogOptions& log_options, const std::string& filename, FilereaderRetcode code);
std::string extractModelName(const std::string& filename);

// The shortest decimal text that reads back as exactly `value` ("inf", "-inf" for infinities).
std::string hgShortestDouble(double value);

}  // namespace vavo
