// A door's own project that adds this checkout with add_subdirectory and the tests off: it
// configures, its door gets the public include directory alone, and none of the tests or
// benchmarks come along.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

using testsupport::TempDir;

// Only the configure step runs; door.cpp is never compiled, so the checks read the compile command
// CMake generated for it.
TEST(OutOfTree, AddSubdirectoryOfTheCheckoutGivesTheTargetAlone) {
  TempDir dir;
  testsupport::WriteFileBytes(dir / "door.cpp", "#include <hatchway/hatchway.h>\n"
                                                "int main(int c, char **v) {\n"
                                                "  return RunDoorProgram(c, v, [] {});\n}\n");
  // HATCHWAY_TESTS has to be set before add_subdirectory, which processes the checkout at once.
  // The second argument is required because the checkout lies outside this project, and it puts
  // the checkout's output in build/hatchway, where the last two checks look.
  testsupport::WriteFileBytes(dir / "CMakeLists.txt",
                              "cmake_minimum_required(VERSION 3.21)\n"
                              "project(door CXX)\n"
                              "set(CMAKE_CXX_STANDARD 20)\n"
                              "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
                              "set(HATCHWAY_TESTS OFF)\n"
                              "add_subdirectory(" HATCHWAY_SOURCE_DIR " hatchway)\n"
                              "add_executable(door door.cpp)\n"
                              "target_link_libraries(door PRIVATE hatchway)\n");
  const std::string build = dir / "build";
  // 2>&1 follows the file redirect so that errors land in the log too, which the assertion below
  // prints on failure.
  const std::string command = std::string(HATCHWAY_CMAKE) + " -S " + dir.Path() + " -B " + build +
                              " > " + (dir / "configure.log") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::ReadFileBytes(dir / "configure.log");

  const std::string commands = testsupport::ReadFileBytes(build + "/compile_commands.json");
  std::smatch door;
  // [^"]* cannot cross a quote, so the match stays inside one entry's command, the one ending in
  // door.cpp.
  ASSERT_TRUE(std::regex_search(commands, door, std::regex("\"command\": \"([^\"]*door\\.cpp)\"")));
  const std::string line = door[1];
  // The trailing space makes the path end at include, so -I.../include/hatchway would not pass.
  EXPECT_NE(line.find("-I" HATCHWAY_SOURCE_DIR "/include "), std::string::npos) << line;
  EXPECT_EQ(line.find(HATCHWAY_SOURCE_DIR "/src"), std::string::npos) << line;
  EXPECT_FALSE(std::filesystem::exists(build + "/hatchway/tests"));
  EXPECT_FALSE(std::filesystem::exists(build + "/hatchway/bench"));
}

} // namespace
