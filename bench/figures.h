// The groups of figures of make bench, and the programs they start.
#pragma once
#include "node_dir.h"
#include "pty_session.h"

#include <memory>
#include <string>
#include <vector>

namespace bench {

struct Programs {
  std::string door;        // the askwell binary
  std::string floor;       // the trivial blocking C door (floor_door.c)
  std::string rawDoor;     // a door that shows one file with the raw block display
  std::string delayCpu;    // runs DelaySeconds(2) and prints its CPU and wall time
  std::string screenModel; // the local-screen model alone
  bool quick = false;
};
extern Programs programs;

double Micros(Clock::duration d);
// A call as a BBS starts one: askwell CONFIG /FD in the node's door directory.
std::unique_ptr<PtySession> StartCall(const NodeDir &dir, const std::string &cfg = "ASK.CFG");
std::unique_ptr<PtySession> StartFloor(const NodeDir &dir, const std::vector<std::string> &args);
// The lines a helper program printed, each split into numbers.
std::vector<std::vector<double>> RunAndRead(const std::string &command);

void StartupFigures();
void KeyFigures();
void RawScreenFigures();
void PagedFigures();
void RawBlockFigures();
void ScreenModelFigures();
void MemoryFigures();
void NodeFigures();
void DelayFigures();
void IdleFigures();

} // namespace bench
