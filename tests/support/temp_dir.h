// A fresh temporary directory that a test works in; removed with everything in it afterwards.
#pragma once
#include <string>

namespace testsupport {

class TempDir {
public:
  // With enter, the process's working directory is the new directory until destruction.
  explicit TempDir(bool enter = false);
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &Path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
  std::string previous_;
};

std::string ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const std::string &bytes);

} // namespace testsupport
