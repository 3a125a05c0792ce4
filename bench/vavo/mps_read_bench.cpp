// Read speed of the model file readers: every LP of the shared data (or the files given as
// arguments), unpacked once, read repeatedly by VAVO's free MPS reader, its fixed MPS reader, its LP
// reader (each model written once as LP text first) and the framework's MPS reader (the one the
// manager's "lp" key uses by default). Prints MB/s per reader, for the whole set and for the largest
// file alone.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/test_files.hpp"
#include "formats/lp_parser_system.hpp"
#include "vavo/io/Filereader.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"

namespace {

namespace fs = std::filesystem;

// Returns the wall-clock seconds for all rounds over the list. The reader is chosen from each
// path, so main uses this one function for both the MPS copies and the LP texts.
double read_all(const std::vector<std::string>& files, bool free_format, int rounds) {
  vavo::HgOptions options;
  options.output_flag = false;
  options.mps_parser_type_free = free_format;
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; r++) {
    for (const std::string& f : files) {
      // A fresh model per read keeps one file's data out of the next; building and freeing it
      // falls inside the measured time.
      vavo::HgModel model;
      std::unique_ptr<vavo::Filereader> reader(vavo::Filereader::getFilereader(options.log_options, f));
      const auto code = reader->readModelFromFile(options, f, model);
      // A warning still counts as a full read. Any other code ends the process, because the caller
      // divides the bytes of the whole list by this time and a skipped file would inflate the
      // rate.
      if (code != vavo::FilereaderRetcode::kOk && code != vavo::FilereaderRetcode::kWarning) {
        std::fprintf(stderr, "cannot read %s\n", f.c_str());
        std::exit(1);
      }
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Counterpart of read_all for the framework's parser. The parser system is set up once, before the
// clock starts, so only loading and releasing the data is timed.
double read_all_framework(const std::vector<std::string>& files, int rounds) {
  zr::ulmo::lp_parser_system parsers;
  if (!parsers.init()) std::exit(1);
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; r++) {
    for (const std::string& f : files) {
      if (!parsers.load_file_data(f)) {
        std::fprintf(stderr, "cannot read %s\n", f.c_str());
        std::exit(1);
      }
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sources;
  for (int i = 1; i < argc; i++) sources.push_back(argv[i]);
  if (sources.empty()) {
    for (const auto& e : fs::directory_iterator(std::string(PLIVEX_BENCH_DATA_DIR) + "/lp"))
      if (e.path().extension() == ".gz") sources.push_back(e.path().string());
  }
  const fs::path dir = test_files::temp_dir("vavo_read_bench");
  std::vector<std::string> mps_files, lp_files;
  size_t mps_bytes = 0, lp_bytes = 0;
  vavo::HgOptions options;
  options.output_flag = false;
  for (const std::string& s : sources) {
    std::string text;
    // A source that cannot be read is left out of both the file list and the byte count, which
    // keeps the two consistent.
    if (!test_files::read_text(s, text)) continue;
    std::string name = fs::path(s).filename().string();
    // Dropping the suffix turns model.mps.gz into model.mps, so the unpacked copy carries the
    // extension of its real format.
    if (name.size() > 3 && name.substr(name.size() - 3) == ".gz") name.resize(name.size() - 3);
    const std::string path = test_files::write_file(dir / name, text);
    mps_files.push_back(path);
    // Counts unpacked text, so the rates describe parsing and not the compressed size.
    mps_bytes += text.size();
    vavo::HgModel model;
    std::unique_ptr<vavo::Filereader> reader(vavo::Filereader::getFilereader(options.log_options, path));
    if (!reader) continue;
    reader->readModelFromFile(options, path, model);
    // MPS names may contain characters that LP text cannot hold, so the names are adapted before
    // writing.
    vavo::normaliseNames(options.log_options, model.lp_, vavo::HgFileType::kLp);
    const std::string lp_path = (dir / (fs::path(name).stem().string() + ".lp")).string();
    std::unique_ptr<vavo::Filereader> writer(vavo::Filereader::getFilereader(options.log_options, lp_path));
    // Only models written without complaint join the LP set. It can be smaller than the MPS set,
    // hence its own byte total.
    if (writer->writeModelToFile(options, lp_path, model) == vavo::HgStatus::Ok) {
      lp_files.push_back(lp_path);
      lp_bytes += fs::file_size(lp_path);
    }
  }
  const int rounds = 5;
  // Megabytes over all rounds, to match the times: 20,000,000 bytes in 5 rounds give 100, and a
  // time of 4 s then gives 25 MB/s.
  const double mb = 1e-6 * static_cast<double>(mps_bytes) * rounds;
  const double lp_mb = 1e-6 * static_cast<double>(lp_bytes) * rounds;
  const double t_free = read_all(mps_files, true, rounds);
  const double t_fixed = read_all(mps_files, false, rounds);
  const double t_lp = read_all(lp_files, true, rounds);
  std::printf("%zu MPS files, %.1f MB per round, %d rounds\n", mps_files.size(), 1e-6 * mps_bytes, rounds);
  std::printf("free MPS reader   %8.1f MB/s\n", mb / t_free);
  std::printf("fixed MPS reader  %8.1f MB/s\n", mb / t_fixed);
  std::printf("LP reader         %8.1f MB/s (%.1f MB of LP text per round)\n", lp_mb / t_lp, 1e-6 * lp_bytes);
  std::printf("framework MPS     %8.1f MB/s\n", mb / read_all_framework(mps_files, rounds));
  size_t largest = 0;
  // Index 0 is the starting candidate, and on equal sizes the earlier file stays.
  for (size_t i = 1; i < mps_files.size(); i++)
    if (fs::file_size(mps_files[i]) > fs::file_size(mps_files[largest])) largest = i;
  if (!mps_files.empty()) {
    const std::vector<std::string> one{mps_files[largest]};
    // Already includes the rounds, so the print below divides by them to show the size of the file
    // itself.
    const double one_mb = 1e-6 * static_cast<double>(fs::file_size(one[0])) * rounds;
    std::printf("largest file %s (%.1f MB): free MPS %.1f MB/s, fixed MPS %.1f MB/s, framework MPS %.1f MB/s\n",
                fs::path(one[0]).filename().c_str(), one_mb / rounds, one_mb / read_all(one, true, rounds),
                one_mb / read_all(one, false, rounds), one_mb / read_all_framework(one, rounds));
  }
  return 0;
}
