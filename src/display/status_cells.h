// Cell writing shared by the two layouts of the status line on rows 24 and 25.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kStatusTop = 24;
inline constexpr int kStatusBottom = 25;

uint8_t StatusAttribute();    // black on light grey
uint8_t SysopFlagAttribute(); // blinking black on light grey

// Cursor hidden, the whole screen open, rows 24 and 25 blank in black on light grey.
void BeginStatusRows();
// The text window back to rows 1 to 23, colour 15 on 0, the cursor at (cursorRow, cursorColumn)
// and visible.
void EndStatusRows();
// Writes cells from `column` on, clipped at column 80; returns the column after the text.
int PutStatusText(int row, int column, const std::string &text, uint8_t attr);
// The node number from column 1 of row 24; below 10 a blank follows, so nodes 1 to 99 take two
// columns. Returns the column after it.
int PutNodeField();

// Right-aligned in as many places as the pattern has ("###", "#,###"); a comma in the pattern
// asks for thousands separators. A number too wide for its field is written whole.
std::string FormatUsing(int32_t value, const std::string &pattern);
