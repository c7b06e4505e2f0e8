#include "door/framework_options.h"

std::vector<DoorOption> FrameworkOptions(const std::function<int()> &listOptions) {
  return {
      {"--help", "", "list the options and end",
       [listOptions](const std::vector<std::string> &) { return listOptions(); }},
  };
}
