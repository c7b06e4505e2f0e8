// A door directory for one benchmark call: configuration, drop file, questions, screens.
#pragma once
#include <string>

namespace bench {

class NodeDir {
public:
  // `questions` questions; an intro screen of `introLines` plain lines when nonzero.
  NodeDir(int questions, int introLines = 0);
  ~NodeDir();
  NodeDir(const NodeDir &) = delete;
  NodeDir &operator=(const NodeDir &) = delete;
  const std::string &Path() const { return path_; }
  static std::string Question(int n); // the text of question n (1-based)
  // Another node in the same door directory: its own drop file and configuration file, whose
  // name is returned (the answer files are shared, as on a multi-node BBS).
  std::string AddNode(int node);
  void WriteFile(const std::string &name, const std::string &bytes) const;
  void RemoveFile(const std::string &name) const;

private:
  std::string path_;
};

} // namespace bench
