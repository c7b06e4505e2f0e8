// The local screen in tests: a known start, and reading back what was drawn.
#pragma once
#include <cstdint>
#include <string>

namespace testsupport {

// Blank screen, cursor at 1,1, the text window rows 1..23, the console device in its start state.
void ResetScreen();
// `length` cells of a row from `column` on, as CP437 bytes.
std::string ScreenText(int row, int column, int length);
// True when every cell of the span has the attribute.
bool SpanHasAttribute(int row, int column, int length, uint8_t attr);
// Marks rows 24 and 25 as the status line would, and checks later that nothing touched them.
void FillStatusRows();
bool StatusRowsUntouched();

} // namespace testsupport
