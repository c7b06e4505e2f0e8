// Pieces for tests that run part of the door in a child process: as a user whom permissions
// bind (the tests may run as root), with a report sent back to the parent as text.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Runs `body` in a child process; what it returns, or "exit N" / "signal N" when the child
// ended without returning.
std::string RunInChild(const std::function<std::string()> &body);

// In a child: from here on, run as an ordinary user when the tests run as root (as they do in a
// container), so that a directory's permissions refuse what they refuse a door.
void BecomeOrdinaryUser();
// Hands a file or directory to the user of BecomeOrdinaryUser (nothing to do when not root).
void GiveToOrdinaryUser(const std::string &path);
bool RunningAsRoot();

// In a child: a fresh tmpfs mounted over `dir` in a mount namespace of the child's own, with
// these options ("size=8k,nr_inodes=16"). False where the system lets no namespace be made.
bool MountPrivateTmpfs(const std::string &dir, const std::string &options);

// The names in a directory, sorted, "." and ".." left out.
std::vector<std::string> DirectoryNames(const std::string &dir);

} // namespace testsupport
