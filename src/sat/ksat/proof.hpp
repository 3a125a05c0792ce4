#pragma once
// DRAT proof writer of one KSAT instance (text or binary). Lines are assembled from external
// literals and written through a buffer; the file service reports a failed write itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zr::fs { class i_file; }

namespace kis {

class ksat_solver;

class proof_t {
 public:
  explicit proof_t(ksat_solver* solver) : owner(solver) {}
  ~proof_t();
  proof_t(const proof_t&) = delete;
  proof_t& operator=(const proof_t&) = delete;

  bool init(const std::string& path, bool binary);
  bool is_open() const { return file != nullptr; }
  // One whole line of bytes; lines reach the file through a buffer.
  void write(const char* bytes, size_t n);
  // Writes what is buffered (and flushes the file when asked).
  void flush(bool to_disk);
  void close();
  uint64_t file_size() const;

  uint64_t added = 0;
  uint64_t deleted = 0;
  uint64_t lines = 0;
  uint64_t literals = 0;
  bool binary = false;
  std::vector<int> line;  // external literals of the line being assembled
  std::string scratch;    // the bytes of that line

 private:
  ksat_solver* owner;
  std::shared_ptr<zr::fs::i_file> file;
  std::string path;
  std::string buffer;
  uint64_t written = 0;
};

}  // namespace kis
