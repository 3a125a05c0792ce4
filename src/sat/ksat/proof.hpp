#pragma once
// DRAT proof writer of one KSAT instance (text or binary). Lines are assembled from external
// literals and written through a buffer; the first failed write is reported once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zr::fs { class i_file; }

namespace kis {

class ksat_solver;

class proof_t {
 public:
  explicit proof_t(ksat_solver* owner) : owner(owner) {}
  ~proof_t();
  proof_t(const proof_t&) = delete;
  proof_t& operator=(const proof_t&) = delete;

  bool init(const std::string& path, bool binary);
  bool is_open() const { return file != nullptr; }
  // Line assembly: external literals of the line being built.
  void push_literal(int elit) {
    line.push_back(elit);
    ++literals;
  }
  void finish_added();
  void finish_deleted();
  // Writes what is buffered; false after a failed write.
  bool flush(bool to_disk);
  void close();
  uint64_t file_size() const;
  bool failed() const { return write_failed; }

  uint64_t added = 0;
  uint64_t deleted = 0;
  uint64_t lines = 0;
  uint64_t literals = 0;
  bool binary = false;
  bool flush_every_line = false;  // debug mode

 private:
  void put_line();

  ksat_solver* owner;
  std::shared_ptr<zr::fs::i_file> file;
  std::string path;
  std::vector<int> line;
  std::string buffer;
  uint64_t written = 0;
  bool write_failed = false;
};

}  // namespace kis
