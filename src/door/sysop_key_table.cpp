/*
 * Turns a local key code into an action by searching tables of rows. DispatchSysopKey tries the
 * built-in input-ending rows first, then the added tables in the order they were added, and runs
 * at most one action. Conditions read the global state at the moment of the key, so one key can
 * mean different things from call to call.
 */
#include "door/sysop_key_table.h"

#include "state/state.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

bool ArrowKeysEndInput() { return arrowKeyMode != 0; }
bool ChatIsActive() { return chatActive == 1; }

// Replaces whatever was typed so far: the caller of the input sees only the word.
KeyOutcome EndWith(const char *word) {
  inputText = word;
  return KeyOutcome::FinishNormal;
}
KeyOutcome EndWithUp() { return EndWith("UP"); }
KeyOutcome EndWithDown() { return EndWith("DOWN"); }
KeyOutcome EndWithLeft() { return EndWith("LEFT"); }
KeyOutcome EndWithRight() { return EndWith("RIGHT"); }

// The sysop's Escape ends the current chat line; the chat sees the Escape character and stops.
KeyOutcome EndChatLine() {
  inputText = std::string(1, '\x1b');
  return KeyOutcome::ReturnAtOnce;
}

using namespace keycode;

// With arrowKeyMode 0, kUp fails its condition here and falls through to the added tables; with 1
// it ends the input as "UP".
constexpr std::array<SysopKeyRow, 5> kInputEndingRows{{
    {kUp, ArrowKeysEndInput, EndWithUp},
    {kDown, ArrowKeysEndInput, EndWithDown},
    {kLeft, ArrowKeysEndInput, EndWithLeft},
    {kRight, ArrowKeysEndInput, EndWithRight},
    {kEscape, ChatIsActive, EndChatLine},
}};

// A function-local static is built on first use, so adding rows during static initialisation also
// works.
std::vector<std::span<const SysopKeyRow>> &AddedTables() {
  static std::vector<std::span<const SysopKeyRow>> tables;
  return tables;
}

// Compares address and length, not contents: an equal copy of a table counts as a different one.
auto SameTable(std::span<const SysopKeyRow> rows) {
  return [rows](std::span<const SysopKeyRow> t) {
    return t.data() == rows.data() && t.size() == rows.size();
  };
}

// A matching code whose condition fails does not stop the search; a later row may still take the
// key.
const SysopKeyRow *FindRow(std::span<const SysopKeyRow> rows, int16_t keyCode) {
  for (const SysopKeyRow &row : rows)
    if (row.keyCode == keyCode && (row.condition == nullptr || row.condition()))
      return &row;
  return nullptr;
}

} // namespace

void AddSysopKeyRows(std::span<const SysopKeyRow> rows) {
  auto &tables = AddedTables();
  if (std::none_of(tables.begin(), tables.end(), SameTable(rows)))
    tables.push_back(rows);
}

void RemoveSysopKeyRows(std::span<const SysopKeyRow> rows) {
  auto &tables = AddedTables();
  tables.erase(std::remove_if(tables.begin(), tables.end(), SameTable(rows)), tables.end());
}

KeyOutcome DispatchSysopKey(int16_t keyCode) {
  const SysopKeyRow *row = FindRow(kInputEndingRows, keyCode);
  for (auto table : AddedTables()) {
    if (row != nullptr)
      break;
    row = FindRow(table, keyCode);
  }
  return row != nullptr ? row->action() : KeyOutcome::GoOn;
}

