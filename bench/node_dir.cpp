/*
 * Builds a throwaway door directory on disk for the benchmarks. The constructor makes a unique
 * temporary directory and fills it with CRLF text files; AddNode then adds files for further nodes
 * under the same root, and the destructor deletes the whole tree. Programs run with Path() as
 * their working directory, so the tree must outlive them.
 */
#include "node_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

void Write(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A DOOR.SYS of the usual 52 lines for a caller with 60 minutes left on COM1 at 38400.
std::string DoorSys() {
  const char *lines[] = {
      "COM1:", "38400", "8", "1", "38400", "Y", "N", "Y", "Y", "Bench Caller",
      "Springfield, IL", "555-555-1212", "555-555-1213", "SECRET", "30", "12", "12-01-26",
      "3600", "60", "GR", "24", "N", "1,2,3", "1", "12-31-29", "42", "Z", "0", "0", "0",
      "9999", "01-01-70", "C:\\BBS\\", "C:\\BBS\\GEN\\", "Sysop", "Benchy", "00:00", "Y", "N",
      "N", "7", "0", "12-01-26", "14:20", "14:20", "9999", "0", "0", "0", "None", "0", "0"};
  std::string out;
  for (const char *l : lines)
    out += std::string(l) + "\r\n";
  return out;
}

} // namespace

std::string NodeDir::Question(int n) {
  char buf[96];
  // The number makes each text distinct, so waiting for question 2 ("Q002: ...") cannot match
  // question 1 still in the output.
  std::snprintf(buf, sizeof buf, "Q%03d: How many hours a week do you spend on BBSes?", n);
  return buf;
}

NodeDir::NodeDir(int questions, int introLines) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "askwell-bench-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data()))
    throw std::runtime_error("mkdtemp");
  path_ = buf.data();
  Write(path_ + "/DOOR.SYS", DoorSys());
  Write(path_ + "/ASK.CFG", path_ + "/DOOR.SYS\r\nBench BBS\r\nBen\r\nSysop\r\n14\r\n0\r\n15\r\n1\r\n");
  std::string quest;
  for (int i = 1; i <= questions; ++i)
    quest += Question(i) + "\r\n";
  Write(path_ + "/quest1.txt", quest);
  if (introLines > 0) {
    std::string intro;
    for (int i = 1; i <= introLines; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "%05d The quick brown fox jumps over the lazy dog, again.\r\n",
                    i);
      intro += line;
    }
    Write(path_ + "/intro.ans", intro);
  }
}

// AddNode(2) writes node2/DOOR.SYS but puts ASK2.CFG in the root, and returns the bare name, which
// resolves because StartCall runs the door in Path(). Repeating a number overwrites that node's
// files.
std::string NodeDir::AddNode(int node) {
  std::string dir = path_ + "/node" + std::to_string(node);
  std::filesystem::create_directories(dir);
  Write(dir + "/DOOR.SYS", DoorSys());
  std::string cfg = "ASK" + std::to_string(node) + ".CFG";
  Write(path_ + "/" + cfg,
        dir + "/DOOR.SYS\r\nBench BBS\r\nBen\r\nSysop\r\n14\r\n0\r\n15\r\n1\r\n");
  return cfg;
}

void NodeDir::WriteFile(const std::string &name, const std::string &bytes) const {
  Write(path_ + "/" + name, bytes);
}

void NodeDir::RemoveFile(const std::string &name) const {
  // With an error code, removing a file that does not exist is no exception.
  std::error_code ec;
  std::filesystem::remove(path_ + "/" + name, ec);
}

NodeDir::~NodeDir() {
  std::error_code ec;
  if (!path_.empty())
    std::filesystem::remove_all(path_, ec);
}

} // namespace bench
