#pragma once
// Appending text to the encoder's dump files through the framework's file system.
#include <string>

namespace zr::enc::util {

bool append_text_to_file(const std::string& path, const std::string& text);

}  // namespace zr::enc::util
