/*
 * Whole-file reads and writes through C stdio. A unique_ptr with FileCloser closes the file on
 * every exit, including throws.
 */
#include "platform/FileBytes.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qv {

namespace {
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t maxBytes) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) throw std::runtime_error("cannot open " + path);
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // Compared against the room left, so bytes.size() + got is never computed and cannot overflow.
    // A maxBytes of 0 refuses any file that is not empty.
    if (got > maxBytes - bytes.size()) throw std::runtime_error(path + " is too large");
    bytes.insert(bytes.end(), buf, buf + got);
  }
  // fread returns 0 both at end of file and on error; ferror tells the two apart.
  if (std::ferror(f.get())) throw std::runtime_error("cannot read " + path);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FilePtr f(std::fopen(path.c_str(), "wb"));
  if (!f) throw std::runtime_error("cannot create " + path);
  // The handle is released before fclose so the closer does not close it again. fclose is checked
  // because flushing buffered data can fail. An empty vector skips fwrite.
  if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) ||
      std::fclose(f.release()) != 0)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace qv
