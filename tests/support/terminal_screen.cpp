/*
 * Plays bytes through a libvterm terminal and reads the resulting cells back as text. The
 * constructor creates the emulator and resets its screen, Feed advances that one state, and Row
 * reads from it. Calls to Feed therefore add up, and Row shows the picture so far.
 */
#include "support/terminal_screen.h"

#include <vterm.h>

namespace testsupport {

namespace {

void AppendUtf8(std::string &out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2592 takes this branch and becomes E2 96 92.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

} // namespace

TerminalScreen::TerminalScreen(int rows, int columns) : vt_(vterm_new(rows, columns)), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  vterm_screen_reset(vterm_obtain_screen(vt_), 1);
}

TerminalScreen::~TerminalScreen() { vterm_free(vt_); }

void TerminalScreen::Feed(const std::string &bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string TerminalScreen::Row(int row) const {
  std::string text;
  VTermScreen *screen = vterm_obtain_screen(vt_);
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    // Callers count rows from 1 and libvterm from 0, so row 1 reads position 0.
    vterm_screen_get_cell(screen, VTermPos{row - 1, column}, &cell);
    // An empty cell holds 0; the blank put in its place keeps later columns aligned.
    AppendUtf8(text, cell.chars[0] != 0 ? cell.chars[0] : ' ');
  }
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

} // namespace testsupport
