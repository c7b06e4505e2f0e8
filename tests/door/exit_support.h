// Calls brought to their end for the end-of-call tests.
#pragma once
#include "support/door_fixture.h"

#include <string>

namespace doortest {

// Bytes of the farewell texts as an ANSI caller receives them, the cursor at row 1, column 1.
std::string GoodbyeAnsi(const std::string &bbsName);
std::string LogOffAnsi(const std::string &firstName); // "Minutes Used: 12", the thanks, ATH1

// A remote call on the memory line that has gone on for ten minutes: started with `dropName`,
// the status line redrawn ten minutes later, 12 minutes used, an ANSI caller, the cursor home,
// and what the start sent already taken.
void StartTenMinuteCall(testsupport::DoorFixture &door, const std::string &dropName,
                        const std::string &dropBytes);

} // namespace doortest
