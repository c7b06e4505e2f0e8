/*
 * Checks the shared field conversions directly, without reading a drop file. The ReadInt functions
 * hold a number at the limits of its type and remember, under the field's name, a text that did
 * not fit; PlainField and SignedBlankField return that text as long as the value is still the held
 * one. The port rule and the logon time work on the global DropInfo, and the clock texts follow
 * the fixture's clock, so these must be set before the call.
 */
#include "dropfile/clock_text.h"
#include "dropfile/drop_info.h"
#include "dropfile/drop_rules.h"
#include "support/drop_files.h"

namespace {

class FieldRules : public testsupport::DropFileTest {};

TEST_F(FieldRules, OversizeTextGoesBackOnlyWhileTheValueIsUnchanged) {
  EXPECT_EQ(ReadInt16Field(" 40000 ", "recordNumber"), 32767);
  EXPECT_EQ(PlainField("recordNumber", 32767), "40000");
  EXPECT_EQ(SignedBlankField("recordNumber", 32767), "40000");
  // The value was changed to 12, so the remembered "40000" no longer applies and the number itself
  // is written.
  EXPECT_EQ(PlainField("recordNumber", 12), "12");
  EXPECT_EQ(PlainField("timesOn", 32767), "32767") << "another field keeps its own form";
  // A later text that fits forgets the old one.
  EXPECT_EQ(ReadInt16Field("5", "recordNumber"), 5);
  EXPECT_EQ(PlainField("recordNumber", 32767), "32767");
  EXPECT_EQ(ReadInt32Field("-3000000000", "uploads"), INT32_MIN);
  EXPECT_EQ(PlainField("uploads", INT32_MIN), "-3000000000");
  EXPECT_EQ(ReadInt16Field("32767", "timesOn"), 32767);
  EXPECT_EQ(PlainField("timesOn", 32767), "32767");
}

// A port is real from 1 to 15, given as a bare number or after three leading characters, which
// need not be COM. A closing colon is accepted after such a prefix, but "1:" gives no port.
TEST_F(FieldRules, PortRule) {
  const struct {
    const char *portName;
    int16_t port;
    bool real;
  } cases[] = {
      {"COM1:", 1, true}, {"COM1", 1, true},    {"COM12", 12, true}, {"COM15", 15, true},
      {"COM16", 0, false}, {"COM0:", 0, false}, {"", 0, false},      {"1", 1, true},
      {"15", 15, true},   {"16", 0, false},     {"0", 0, false},     {"COM", 0, false},
      {"XYZ3", 3, true},  {"1:", 0, false},     {"COM-1", 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.portName);
    DropInfo = DropInfoRecord{};
    // A real rate is set first so that the rule's overwriting it with "LOCAL" shows.
    DropInfo.baudRate = "9600";
    DropInfo.portName = c.portName;
    EXPECT_EQ(ApplyPortRule(), c.real);
    EXPECT_EQ(DropInfo.portNumber, c.port);
    EXPECT_EQ(DropInfo.localMode, c.real ? 0 : 1);
    EXPECT_EQ(DropInfo.baudRate, c.real ? "9600" : "LOCAL");
  }
}

TEST_F(FieldRules, FlagsAndLogonMinute) {
  // True is -1 here, and only the exact text "Y" gives it; YesNo takes 1 as true as well.
  EXPECT_EQ(YesFlag("Y"), -1);
  EXPECT_EQ(YesFlag("y"), 0);
  EXPECT_EQ(YesFlag("YES"), 0);
  EXPECT_EQ(YesNo(-1), "Y");
  EXPECT_EQ(YesNo(1), "Y");
  EXPECT_EQ(YesNo(0), "N");
  EXPECT_EQ(LogonMinuteOf("14:20"), 860);
  EXPECT_EQ(LogonMinuteOf("00:00"), 0);
  EXPECT_EQ(LogonMinuteOf("23:59"), 1439);
  // "4:" counts as 4 and "pm" as 0, so the result is 4 * 60 + 0 = 240.
  EXPECT_EQ(LogonMinuteOf("4:59 pm"), 240) << "first two and last two characters";
  EXPECT_EQ(LogonMinuteOf(""), 0);
}

TEST_F(FieldRules, ClockTexts) {
  clock.Set({2026, 3, 7, 23, 4, 9});
  EXPECT_EQ(CurrentTimeText(), "23:04:09");
  EXPECT_EQ(CurrentDateText(), "03-07-2026");
  EXPECT_EQ(CurrentShortDate(), "03-07-26");
  EXPECT_EQ(CurrentMinuteOfDay(), 23 * 60 + 4);
  SetLogonTimeToNow();
  EXPECT_EQ(DropInfo.logonTime, "23:04");
  EXPECT_EQ(DropInfo.logonMinute, 1384);
}

// Every field zero-padded to its width; a year past four digits keeps its last four.
TEST_F(FieldRules, ClockTextsPadEveryFieldAndKeepFourYearDigits) {
  struct Case {
    platform::LocalDateTime when;
    const char *time, *date;
  };
  for (const Case &c : {Case{{2026, 1, 2, 0, 0, 0}, "00:00:00", "01-02-2026"},
                        Case{{999, 10, 31, 9, 59, 5}, "09:59:05", "10-31-0999"},
                        Case{{12345, 12, 1, 12, 30, 59}, "12:30:59", "12-01-2345"}}) {
    SCOPED_TRACE(c.date);
    clock.Set(c.when);
    EXPECT_EQ(CurrentTimeText(), c.time);
    EXPECT_EQ(CurrentDateText(), c.date);
  }
}

} // namespace
