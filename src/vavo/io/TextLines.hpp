#pragma once
// A model file read whole into memory and handed out line by line as std::getline gives the lines
// (split at LF only, the LF dropped): one read of the file instead of a stream's per-character work.
#include <cstring>
#include <string>
#include <string_view>

namespace vavo {

class TextLines {
 public:
  // False, with nothing held, when the file cannot be opened or read.
  bool open(const std::string& filename);
  bool next(std::string& line) {
    std::string_view view;
    if (!next(view)) return false;
    line.assign(view);
    return true;
  }
  // The same line as a view into the held text: valid while this object lives and is not reopened.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const char* d = text_.data();
    const void* lf = std::memchr(d + pos_, '\n', text_.size() - pos_);
    const size_t end = lf == nullptr ? text_.size() : static_cast<size_t>(static_cast<const char*>(lf) - d);
    line = std::string_view(d + pos_, end - pos_);
    pos_ = end + 1;
    ++line_number_;
    return true;
  }
  // Number of the line handed out last (counted from 1), for messages.
  size_t line_number() const { return line_number_; }
  // Line n (from 1) of the held text, found by counting: for messages only.
  std::string_view line(size_t n) const {
    size_t begin = 0;
    for (size_t k = 1; k < n && begin <= text_.size(); ++k) {
      const size_t lf = text_.find('\n', begin);
      if (lf == std::string::npos) return {};
      begin = lf + 1;
    }
    if (begin >= text_.size()) return {};
    const size_t lf = text_.find('\n', begin);
    std::string_view out(text_.data() + begin, (lf == std::string::npos ? text_.size() : lf) - begin);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    return out;
  }

 private:
  std::string text_;
  size_t pos_ = 0;
  size_t line_number_ = 0;
};

}  // namespace vavo
