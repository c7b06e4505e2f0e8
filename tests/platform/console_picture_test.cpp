// The last picture as terminal text: each row in its colours, as UTF-8, cut to the terminal's
// width, without the blanks at its end.
#include "platform/console_picture.h"

#include <gtest/gtest.h>

namespace {

using platform::PictureAsText;
using platform::VideoMemory;

const std::string kEnd = "\x1b[0m\r\n";

std::string Repeat(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

TEST(LastPicture, EveryRowInItsColoursWithoutTheBlanksAtItsEnd) {
  VideoMemory video;
  video.WriteCell(1, 1, 'H', 0x1E); // yellow on blue
  video.WriteCell(1, 2, 'i', 0x1E);
  video.WriteCell(1, 3, ' ', 0x07);
  for (int column = 1; column <= 80; ++column)
    video.WriteCell(24, column, ' ', 0x70); // a grey bar is not blank
  video.WriteCell(25, 80, 'X', 0x07);
  const std::string expected = "\x1b[0;93;44mHi" + kEnd + Repeat(kEnd, 22) + "\x1b[0;30;47m" +
                               std::string(80, ' ') + kEnd + "\x1b[0;37;40m" +
                               std::string(79, ' ') + "X" + kEnd;
  EXPECT_EQ(PictureAsText(video, 16, 80), expected);
  EXPECT_EQ(PictureAsText(video, 16, 0), expected) << "an unknown width is the whole row";
}

TEST(LastPicture, ANarrowTerminalGetsWhatFits) {
  VideoMemory video;
  for (int column = 1; column <= 80; ++column)
    video.WriteCell(1, column, static_cast<uint8_t>('0' + column % 10), 0x07);
  video.WriteCell(2, 50, 'X', 0x07);
  const std::string picture = PictureAsText(video, 16, 40);
  EXPECT_EQ(picture.substr(0, picture.find('\r')),
            "\x1b[0;37;40m1234567890123456789012345678901234567890\x1b[0m");
  EXPECT_EQ(picture.substr(picture.find('\n') + 1, kEnd.size()), kEnd) << "X was past the edge";
}

TEST(LastPicture, ColoursAsTheTerminalHasThemAndGlyphsAsUtf8) {
  const struct {
    uint8_t ch, attr;
    int colours;
    std::string row;
  } cases[] = {
      {0x01, 0x1E, 8, "\x1b[0;1;33;44m\xe2\x98\xba"},  // bright as bold, the smiling face
      {0xC9, 0x8C, 16, "\x1b[0;5;91;40m\xe2\x95\x94"}, // blinking light red, a double corner
      {0x82, 0x0F, 0, "\x1b[0;1m\xc3\xa9"},            // no colours: brightness only
      {0x00, 0x47, 16, "\x1b[0;37;41m "},              // a blank on red still shows
  };
  for (const auto &c : cases) {
    VideoMemory video;
    video.WriteCell(1, 1, c.ch, c.attr);
    const std::string picture = PictureAsText(video, c.colours, 80);
    EXPECT_EQ(picture.substr(0, picture.find('\r')), c.row + "\x1b[0m") << int(c.ch);
  }
}

} // namespace
