/*
 * Runs the file layer against real files in a scratch folder: first a single file object through
 * its open modes, then whole-file loads, writes and copies, then folder listings, sizes and path
 * clean-up. Results are checked on disk through the standard library as well as through the return
 * values. Failures are also recognised by their console lines, which a capture collects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "runtime/file_system.hpp"
#include "runtime/stdio_file.hpp"
#include "runtime_test_util.hpp"

namespace runtime_test_files {

namespace {

using rt_test::contains;
using zr::fs::file_mode;

class Files : public rt_test::root_fixture {
 protected:
  zr::fs::i_file_system& files() { return *root->file_system(); }
  // Destroyed with the fixture object, after TearDown has dropped the root, so the folder outlives
  // the file system working in it.
  rt_test::scratch_dir dir;
};

TEST_F(Files, StdioFileModesAndSizes) {
  rt_test::stdout_capture capture;
  const std::string path = dir / "hundred.bin";
  ASSERT_TRUE(files().write_str_to_file(path, std::string(100, 'x')));

  zr::fs::stdio_file file;
  // A mode value of 3 is refused and the object stays closed, so it can be opened properly next.
  EXPECT_FALSE(file.open(path, static_cast<file_mode>(3)));
  EXPECT_FALSE(file.is_open());
  ASSERT_TRUE(file.open(path, file_mode::read));
  EXPECT_EQ(file.get_file_size(), 100u);
  EXPECT_EQ(file.get_position(), 0u);
  EXPECT_EQ(file.write_buf("abc", 3), 0u);
  char buffer[200];
  // The request is for 200 bytes; the count returned is the 100 the file holds.
  EXPECT_EQ(file.read_buf(buffer, sizeof buffer), 100u);

  // Opening again needs no close() first. In append mode the size starts from the existing 100
  // bytes, so ten more make 110.
  ASSERT_TRUE(file.open(path, file_mode::append));
  EXPECT_EQ(file.get_file_size(), 100u);
  EXPECT_EQ(file.write_buf("0123456789", 10), 10u);
  EXPECT_EQ(file.get_file_size(), 110u);
  EXPECT_EQ(file.read_buf(buffer, 1), 0u);
  EXPECT_TRUE(file.close());
  EXPECT_FALSE(file.close());

  ASSERT_TRUE(file.open(path, file_mode::read));
  // Clearing a file opened for reading empties it on disk and leaves the object open, now in write
  // mode.
  file.clear();
  EXPECT_TRUE(file.is_open());
  EXPECT_EQ(file.get_mode(), file_mode::write);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  ASSERT_TRUE(file.open(path, file_mode::write));
  EXPECT_EQ(file.get_file_size(), 0u);

  auto lines = capture.lines();
  EXPECT_TRUE(contains(lines, "Cannot open file: <" + path + "> "));
  EXPECT_TRUE(contains(lines, "File <" + path + "> was opened in read-only mode !"));
  EXPECT_TRUE(contains(lines, "File has write-only mode !"));

  zr::fs::stdio_file never;
  never.clear();
  EXPECT_TRUE(contains(capture.lines(), "Cannot clear the file: <>"));
}

TEST_F(Files, OpenLoadWriteCopy) {
  rt_test::stdout_capture capture;
  EXPECT_EQ(files().open_read_file(""), nullptr);
  const std::string deep = dir / "one/two/file.txt";
  auto out = files().open_write_file(deep);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->write_buf("0123456789", 10), 10u);
  // Dropping the handle closes the file, so its size on disk can be checked.
  out.reset();
  EXPECT_EQ(std::filesystem::file_size(deep), 10u);

  zr::data_block_t<unsigned char> block;
  ASSERT_TRUE(files().load_from_file(deep, block));
  EXPECT_EQ(block.size, 10u);
  unsigned char* storage = block.data;
  ASSERT_TRUE(files().load_from_file(deep, block));
  EXPECT_EQ(block.data, storage);  // same size: storage reused
  EXPECT_TRUE(files().write_to_file(dir / "copy_of_block.bin", block));
  block.release();

  const std::string empty = dir / "empty.txt";
  // The returned handle is a temporary that dies at the end of the statement, leaving an empty
  // file behind.
  files().open_write_file(empty);
  EXPECT_FALSE(files().load_from_file(empty, block));
  std::string text = "keep";
  // A failed load leaves the caller's string as it was.
  EXPECT_FALSE(files().load_str_from_file(empty, text));
  EXPECT_EQ(text, "keep");
  // An empty string is refused before the file is touched: the ten bytes written earlier are still
  // there.
  EXPECT_FALSE(files().write_str_to_file(deep, ""));
  EXPECT_EQ(std::filesystem::file_size(deep), 10u);
  ASSERT_TRUE(files().write_str_to_file(deep, "new"));
  ASSERT_TRUE(files().load_str_from_file(deep, text));
  EXPECT_EQ(text, "new");

  EXPECT_TRUE(files().copy_file(deep, dir / "copies/file.txt"));
  EXPECT_EQ(rt_test::read_file(dir / "copies/file.txt"), "new");
  EXPECT_FALSE(files().copy_file(dir / "missing.txt", dir / "x.txt"));
  // Copying an empty file reports failure, yet the target has been created by then.
  EXPECT_FALSE(files().copy_file(empty, dir / "empty_copy.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "empty_copy.txt"));
  auto lines = capture.lines();
  EXPECT_TRUE(contains(lines, "File name is empty !"));
  EXPECT_TRUE(contains(lines, "Input data size = 0!   File: <" + empty + ">"));
  EXPECT_TRUE(contains(lines, "Data (string) is empty. File: <" + deep + ">"));
  // The / binds tighter than the +, so the scratch path is built first and then joined to the
  // text.
  EXPECT_TRUE(contains(lines, "File <" + dir / "missing.txt" + "> does not exist !"));
  EXPECT_TRUE(contains(lines, "Cannot read file <" + empty + "> !"));

  // A second capture inside the first: it saves the first one's descriptor and, being declared
  // later, is destroyed earlier, which puts the redirections back in the right order.
  rt_test::stdout_capture quiet;
  // Two missing folder levels make the copy fail without a console line, whereas the single
  // missing folder "copies" above was no obstacle.
  EXPECT_FALSE(files().copy_file(deep, dir / "no/such/deep.txt"));
  EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(Files, DirectoriesAndPaths) {
  struct row {
    const char* in;
    const char* out;
    bool ok;
  };
  // Backslashes become slashes, repeated separators shrink to one and a closing slash is added if
  // absent. An empty path fails and also clears the output, so "junk" does not survive.
  const row rows[] = {{"a//b", "a/b/", true}, {"/", "/", true}, {"\\\\server\\share", "/server/share/", true},
                      {"", "", false},        {"x/", "x/", true}};
  for (const row& r : rows) {
    std::string out = "junk";
    EXPECT_EQ(files().verify_dir_path(out, r.in), r.ok) << r.in;
    EXPECT_EQ(out, r.out) << r.in;
  }
  // Input and output may be the same string.
  std::string same = "p\\\\q";
  EXPECT_TRUE(files().verify_dir_path(same, same));
  EXPECT_EQ(same, "p/q/");

  files().write_str_to_file(dir / "list/f1.txt", "1");
  files().write_str_to_file(dir / "list/f2.txt", "22");
  files().create_directory(dir / "list/sub");
  files().write_str_to_file(dir / "list/sub/f3.txt", "333");
  // The link points at a file of 2 bytes but adds nothing to the folder size below: 1 + 2 + 3 = 6.
  std::filesystem::create_symlink(dir / "list/f2.txt", dir / "list/sub/link");
  std::vector<std::string> items;
  // Given a file's path, the listing covers the folder that holds it. The two flags ask for files
  // and for folders; the result is sorted here because directory order is not fixed.
  ASSERT_TRUE(files().get_items(items, dir / "list/f1.txt", true, false));
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"f1.txt", "f2.txt"}));
  ASSERT_TRUE(files().get_items(items, dir / "list", false, true));
  EXPECT_EQ(items, (std::vector<std::string>{"sub"}));
  // A missing folder fails and empties the list, which still held "sub".
  EXPECT_FALSE(files().get_items(items, dir / "nowhere", true, true));
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(files().get_folder_size(dir / "list"), 6u);
  EXPECT_EQ(files().get_folder_size(dir / "nowhere"), 0u);

  uint64_t total = 12345;
  // A path without a slash gives 0 and leaves the total untouched.
  EXPECT_EQ(files().get_disk_free_space("noslash", total), 0u);
  EXPECT_EQ(total, 12345u);
  EXPECT_GT(files().get_disk_free_space(dir.str(), total), 0u);
  EXPECT_GT(total, 0u);

  // Removing what is not there counts as success.
  EXPECT_TRUE(files().remove_item(dir / "nowhere"));
  EXPECT_TRUE(files().remove_all(dir / "nowhere"));
  EXPECT_TRUE(files().rename_item(dir / "list/f1.txt", dir / "list/f9.txt"));
  EXPECT_TRUE(files().access_to_file_or_dir(dir / "list/f9.txt", zr::fs::access_mode::read));
  EXPECT_FALSE(files().access_to_file_or_dir(dir / "list/f1.txt", zr::fs::access_mode::exist));
  EXPECT_TRUE(files().remove_all(dir / "list"));
  EXPECT_FALSE(std::filesystem::exists(dir / "list"));

  const std::string& cwd = files().get_current_dir();
  EXPECT_EQ(cwd.back(), '/');
  EXPECT_FALSE(files().set_root_dir(""));
  EXPECT_TRUE(files().set_root_dir(dir.str()));
  // A bare log file name is resolved against the root folder just set.
  auto log_file = files().open_log_file("root_relative.log");
  ASSERT_NE(log_file, nullptr);
  EXPECT_EQ(log_file->get_file_name(), dir / "root_relative.log");
}

}  // namespace

}  // namespace runtime_test_files
