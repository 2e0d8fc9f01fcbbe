/*
 * Checks how it is decided whether a recorded file or registry item goes or stays. A case fills a
 * CSetupItem, passes it to DecideFileRemoval or DecideRegItemRemoval, and compares the verdict and
 * its reason. The flags come first; where they leave the matter to content, a file's date or a
 * live registry value is compared with the record. Many cases also send the item through Listed,
 * so that the lists built for a run cannot drift from the single decision. The date parser and the
 * reading of file times, on which the date test rests, are checked by themselves.
 */
#include "removal/RemovalDecision.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TestMachine.h"
#include "TestSupport.h"
#include "recordfile/SetupInfo.h"
#include "removal/ModifyTime.h"
#include "removal/RemovalLists.h"

namespace {

using namespace testing_support;

// ---------------------------------------------------------------------------
// The flag rule, for files and registry items alike.

// What the flags alone make of an item: N no flag (remove), R the flag
// removes, K the flag keeps, U the update type keeps, C the content test
// decides.
struct FlagRow {
  const char* uninstall;  // nullptr: absent
  const char* outcomes;   // one letter per entry of kUpdateTypes
};

// The position here is the position of the letter in FlagRow's outcomes, so a row needs one letter
// for each of these five. An absent UpdateType and an empty one are different columns: the empty
// one is present and reads as 0.
const char* const kUpdateTypes[] = {nullptr, "1", "2", "3", ""};

// Example: Uninstall "4" with an empty UpdateType takes the fifth letter of "RRUUU", so the item
// is kept, while without any UpdateType the first letter removes it. Under "0" and "abc" only
// UpdateType 3 keeps. Under "5" the content is consulted in the columns where "4" removes
// outright. Values outside 0 to 5 keep the item.
const FlagRow kFlagTable[] = {
    {nullptr, "NNNNN"},  //
    {"0", "RRRUR"},      //
    {"1", "KKKKK"},      //
    {"2", "RRRRR"},      //
    {"3", "CCCCC"},      //
    {"4", "RRUUU"},      //
    {"5", "CCUUU"},      //
    {"6", "KKKKK"},      //
    {"7", "KKKKK"},      //
    {"-1", "KKKKK"},     //
    {"abc", "RRRUR"},    // no digits: read as 0
};

// The letter C does not come here, because CheckFlagTable deals with it first. Any letter without
// a case of its own reads as U.
RemovalReason FlagReason(char outcome) {
  switch (outcome) {
    case 'N':
      return RemovalReason::NoUninstallFlag;
    case 'R':
      return RemovalReason::FlagRemoves;
    case 'K':
      return RemovalReason::FlagKeeps;
    default:
      return RemovalReason::UpdateTypeKeeps;
  }
}

// An item's content test, made to pass or to fail.
struct ContentTest {
  // The registry path is a parameter because these are plain function pointers, and their lambdas
  // cannot capture the scratch key.
  void (*setUp)(CSetupItem& item, bool pass, const std::string& regPath);
  RemovalReason passReason;
  RemovalReason failReason;
  RemovalDecision (*decide)(const CSetupItem* item);
  // A [CopyFile] item, or a [RegItem] one.
  bool file;
};

// Whether the lists the run builds take the item, alone in its record's
// section.
bool Listed(const CSetupItem& item, bool file) {
  CSetupInfo record;
  CSetupItem* copy = record.GetItem(file ? record.m_lstCopyFile : record.m_lstRegItem, 1, TRUE);
  // The whole value map is copied, so the lists are built from the same fields the single decision
  // saw, absent ones included.
  copy->m_mapValues = item.m_mapValues;
  CRemovalLists lists;
  BuildRemovalLists(record, CString(), OwnMachine(), nullptr, lists);
  // The record holds just this item, so a list that is not empty can only mean that the item was
  // taken.
  return !(file ? lists.files : lists.regItems).empty();
}

// Tries 11 rows, 5 update types and 2 content results, 110 combinations in all, for one kind of
// item.
void CheckFlagTable(const ContentTest& content, const std::string& regPath) {
  for (const auto& row : kFlagTable) {
    for (size_t column = 0; column < 5; ++column) {
      const char* updateType = kUpdateTypes[column];
      const char outcome = row.outcomes[column];
      // Both content results are tried even where the flags decide alone, which shows that content
      // cannot change such an outcome.
      for (bool pass : {true, false}) {
        SCOPED_TRACE(std::string("Uninstall ") + (row.uninstall ? row.uninstall : "absent") +
                     ", UpdateType " + (updateType ? "\"" + std::string(updateType) + "\"" : "absent") +
                     (pass ? ", content test passing" : ", content test failing"));
        CSetupItem item;
        // An absent flag has to be left unset; an empty string would count as a flag that is
        // present.
        if (row.uninstall) item.SetValue("Uninstall", row.uninstall);
        if (updateType) item.SetValue("UpdateType", updateType);
        content.setUp(item, pass, regPath);

        RemovalDecision decision = content.decide(&item);
        if (outcome == 'C') {
          EXPECT_EQ(pass ? content.passReason : content.failReason, decision.reason);
          EXPECT_EQ(pass ? TRUE : FALSE, decision.remove);
        } else {
          EXPECT_EQ(FlagReason(outcome), decision.reason);
          EXPECT_EQ(outcome == 'N' || outcome == 'R' ? TRUE : FALSE, decision.remove);
        }
        // Builds the lists from the same item and expects them to agree with the decision just
        // made.
        EXPECT_EQ(decision.remove != FALSE, Listed(item, content.file));

        EXPECT_EQ(row.uninstall != nullptr, decision.hasUninstall != FALSE);
        if (row.uninstall) {
          // For "abc" the flag counts as present with the value 0, so presence and value are
          // checked separately.
          EXPECT_EQ(atoi(row.uninstall), decision.uninstall);
        }
        EXPECT_EQ(updateType != nullptr, decision.hasUpdateType != FALSE);
        if (updateType) {
          EXPECT_EQ(atoi(updateType), decision.updateType);
        }
      }
    }
  }
}

TEST(FlagRuleTest, Files) {
  // Without "ModifyDate" the date test lists the file; without "FileName"
  // it leaves it.
  ContentTest content{
      [](CSetupItem& item, bool pass, const std::string&) {
        // The file does not exist and need not: without a recorded date the item is decided before
        // its time would matter. The missing name makes the opposite result just as simply.
        if (pass) item.SetValue("FileName", "C:\\no\\such\\file.txt");
      },
      RemovalReason::NoModifyDate, RemovalReason::NoFileName,
      [](const CSetupItem* item) { return DecideFileRemoval(item, OwnMachine()); },
      true};
  // The setup for files does not use the registry path, so an empty one will do.
  CheckFlagTable(content, "");
}

TEST(FlagRuleTest, RegistryItems) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  RegSetString(scratch.Root(), scratch.Path(), "Version", "1.0");
  ContentTest content{
      [](CSetupItem& item, bool pass, const std::string& path) {
        item.SetValue("Type", "Value");
        item.SetValue("Root", "HKEY_CURRENT_USER");
        item.SetValue("Path", path.c_str());
        // The name must not be empty, or the stricter rule for default values would override what
        // the flags say and the table would not hold.
        item.SetValue("Name", "Version");
        item.SetValue("DataType", "0");
        item.SetValue("Data", pass ? "1.0" : "2.0");
      },
      RemovalReason::ValueUnchanged, RemovalReason::ValueChanged,
      [](const CSetupItem* item) { return DecideRegItemRemoval(item, OwnMachine()); },
      false};
  CheckFlagTable(content, scratch.Path());
}

// ---------------------------------------------------------------------------
// The file date test.

// Sets the last-write time to a local calendar time plus an offset in
// hundreds of nanoseconds.
void SetLastWrite(const std::string& path, const CTime& time, LONGLONG offset = 0) {
  // A FILETIME counts units of 100 ns from 1601, a CTime seconds from 1970. The epochs lie
  // 11644473600 seconds apart, and one second is 10000000 units.
  ULARGE_INTEGER value;
  value.QuadPart = static_cast<ULONGLONG>((time.GetTime() + 11644473600LL) * 10000000LL + offset);
  FILETIME fileTime{value.LowPart, value.HighPart};
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  // A failed assertion leaves only this helper, and the calling test goes on with the file's time
  // unset.
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  // The null pointers leave the creation and access times as they are.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &fileTime));
  CloseHandle(file);
}

// The same moment as the text "2020-6-15 10:20:30" used in the cases. The two have to be changed
// together.
const CTime kInstalled(2020, 6, 15, 10, 20, 30);

struct DateCase {
  const char* label;
  const char* modifyDate;  // nullptr: absent
  bool fileThere;
  LONGLONG offset;  // of the file's time from kInstalled, in 100 ns
  BOOL remove;
  RemovalReason reason;
};

const LONGLONG kSecond = 10000000;

// Any difference in whole seconds keeps the file, whether it is newer or older. An offset of
// kSecond - 1 stays within 10:20:30 and matches, but half a second back falls into 10:20:29 and
// does not. A missing date removes the item whether or not the file is there; with a date, a
// missing file is left alone because there is nothing to compare.
const DateCase kDateCases[] = {
    {"equal to the second", "2020-6-15 10:20:30", true, 0, TRUE, RemovalReason::FileUnchanged},
    {"milliseconds dropped", "2020-6-15 10:20:30", true, kSecond - 1, TRUE, RemovalReason::FileUnchanged},
    {"two-digit year", "20-6-15 10:20:30", true, 0, TRUE, RemovalReason::FileUnchanged},
    {"written a second later", "2020-6-15 10:20:30", true, kSecond, FALSE, RemovalReason::FileChanged},
    {"written a day later", "2020-6-15 10:20:30", true, 86400 * kSecond, FALSE, RemovalReason::FileChanged},
    {"older than recorded", "2020-6-15 10:20:30", true, -kSecond, FALSE, RemovalReason::FileChanged},
    {"half a second older", "2020-6-15 10:20:30", true, -kSecond / 2, FALSE, RemovalReason::FileChanged},
    {"no ModifyDate", nullptr, true, 0, TRUE, RemovalReason::NoModifyDate},
    {"no ModifyDate, file missing", nullptr, false, 0, TRUE, RemovalReason::NoModifyDate},
    {"file missing", "2020-6-15 10:20:30", false, 0, FALSE, RemovalReason::FileTimeUnavailable},
};

TEST(FileDateTest, Cases) {
  for (const auto& c : kDateCases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    std::string file = dir / "app.exe";
    if (c.fileThere) {
      WriteFileBytes(file, "exe");
      SetLastWrite(file, kInstalled, c.offset);
    }
    // Both flags lead to the date test: 3 does so for any UpdateType, 5 because the item has none
    // here.
    for (const char* flag : {"3", "5"}) {
      SCOPED_TRACE(std::string("Uninstall ") + flag);
      CSetupItem item;
      item.SetValue("Uninstall", flag);
      item.SetValue("FileName", file.c_str());
      if (c.modifyDate) item.SetValue("ModifyDate", c.modifyDate);
      RemovalDecision decision = DecideFileRemoval(&item, OwnMachine());
      EXPECT_EQ(c.remove, decision.remove);
      EXPECT_EQ(c.reason, decision.reason);
      EXPECT_EQ(c.remove != FALSE, Listed(item, true));
      // The two times are compared only for these reasons, since they are the ones reached by an
      // actual comparison of dates.
      if (c.reason == RemovalReason::FileUnchanged || c.reason == RemovalReason::FileChanged) {
        EXPECT_EQ(kInstalled.GetTime(), decision.recordedTime.GetTime());
        // Whole seconds: the parts of a second are dropped.
        LONGLONG seconds = c.offset / kSecond - (c.offset % kSecond < 0 ? 1 : 0);
        // Division rounds towards zero, so the correction turns it into rounding down. For
        // -5000000 the quotient is 0 with a negative remainder, giving -1; for -10000000 the
        // quotient is already -1 with no remainder.
        EXPECT_EQ(kInstalled.GetTime() + seconds, decision.fileTime.GetTime());
      }
      if (c.reason == RemovalReason::FileTimeUnavailable) {
        // The system's error code travels with the decision, so a missing file can be told from
        // one that is locked, which the next test expects to report a sharing violation.
        EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), decision.error);
      }
    }
  }
}

TEST(FileDateTest, FileHeldOpenForWritingStays) {
  ScratchDir dir;
  std::string file = dir / "busy.dll";
  WriteFileBytes(file, "dll");
  SetLastWrite(file, kInstalled);
  CSetupItem item;
  item.SetValue("Uninstall", "3");
  item.SetValue("FileName", file.c_str());
  item.SetValue("ModifyDate", "2020-6-15 10:20:30");
  // The file would be removed as it stands, so the change below is due to the open handle alone.
  ASSERT_TRUE(DecideFileRemoval(&item, OwnMachine()).remove);

  // Has to live until the decision is made, because the file is held only for as long as this
  // object exists.
  HeldFile held(file);
  ASSERT_TRUE(held.Holding());
  RemovalDecision decision = DecideFileRemoval(&item, OwnMachine());
  EXPECT_FALSE(decision.remove);
  EXPECT_EQ(RemovalReason::FileTimeUnavailable, decision.reason);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), decision.error);
}

TEST(GetFileModifyTimeTest, ReadsLocalWholeSecondsAndLeavesTimeOnFailure) {
  ScratchDir dir;
  std::string file = dir / "f.txt";
  WriteFileBytes(file, "x");
  // Half a second past kInstalled, which the reading must drop.
  SetLastWrite(file, kInstalled, 5000000);
  CTime time;
  ASSERT_TRUE(GetFileModifyTime(file.c_str(), time, InstallationView::Own));
  EXPECT_EQ(kInstalled.GetTime(), time.GetTime());

  // Read-only files open for reading all the same.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
  CTime readOnly;
  EXPECT_TRUE(GetFileModifyTime(file.c_str(), readOnly, InstallationView::Own));
  EXPECT_EQ(kInstalled.GetTime(), readOnly.GetTime());

  // A recognisable time, to show that a failed reading leaves the output as it was, for a missing
  // file as well as for an empty path.
  CTime untouched(12345);
  EXPECT_FALSE(GetFileModifyTime((dir / "missing.txt").c_str(), untouched, InstallationView::Own));
  EXPECT_EQ(12345, untouched.GetTime());
  EXPECT_FALSE(GetFileModifyTime("", untouched, InstallationView::Own));
  EXPECT_EQ(12345, untouched.GetTime());
}

// ---------------------------------------------------------------------------
// ParseModifyDate.

TEST(ParseModifyDateTest, Cases) {
  // Twenty digits, more than 64 bits can hold. With it the cases show that a number too large is
  // limited to the range of int and not wrapped.
  const std::string huge = "99999999999999999999";
  // What each text must mean, as local calendar fields.
  const struct {
    // The parser stops where the text no longer fits; fields not reached are 1 for month and day
    // and 0 for the rest. A year below 100 has 2000 added, so -5 gives 1995 and an empty text the
    // year 2000. A month outside 1 to 12 or a day outside 1 to 31 becomes 1.
    std::string text;
    // Times beyond the clock are not reset but carried on. In 25:61:61 the 61 seconds become 1
    // minute and 1 second, the 62 minutes then 1 hour and 2 minutes, and the 26 hours the next day
    // at 2, hence 02:02:01 on the 9th.
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"2007-5-8 4:35:49", 2007, 5, 8, 4, 35, 49},
      {"7-5-8 4:35:49", 2007, 5, 8, 4, 35, 49},
      {"99-12-31 23:59:59", 2099, 12, 31, 23, 59, 59},
      {"0-1-1 0:0:0", 2000, 1, 1, 0, 0, 0},
      {"100-1-1 0:0:0", 100, 1, 1, 0, 0, 0},
      {"-5-5-8 4:35:49", 1995, 5, 8, 4, 35, 49},
      {"2007-13-8 4:35:49", 2007, 1, 8, 4, 35, 49},
      {"2007-0-8 4:35:49", 2007, 1, 8, 4, 35, 49},
      {"2007--5-8 4:35:49", 2007, 1, 8, 4, 35, 49},
      {"2007-5-0 4:35:49", 2007, 5, 1, 4, 35, 49},
      {"2007-5-32 4:35:49", 2007, 5, 1, 4, 35, 49},
      {"2007-2-31 0:0:0", 2007, 3, 3, 0, 0, 0},  // day in range, left to mktime
      {"2007-5-8 25:61:61", 2007, 5, 9, 2, 2, 1},
      {"2007-5-8", 2007, 5, 8, 0, 0, 0},
      {"2007-5-8 4", 2007, 5, 8, 4, 0, 0},
      {"2007-5-8 4:35", 2007, 5, 8, 4, 35, 0},
      {"2007-5", 2007, 5, 1, 0, 0, 0},
      {"2007", 2007, 1, 1, 0, 0, 0},
      {"", 2000, 1, 1, 0, 0, 0},
      {"garbage", 2000, 1, 1, 0, 0, 0},
      {"  2007-5-8\t\t4:35:49 and more", 2007, 5, 8, 4, 35, 49},
      {"2007-5-84:35:49", 2007, 5, 1, 0, 0, 0},  // the day takes 84
      {"2007-+5-+8 +4:+35:+49", 2007, 5, 8, 4, 35, 49},
      {"2007- 5- 8 4: 35: 49", 2007, 5, 8, 4, 35, 49},
      {"2007 -5-8 4:35:49", 2007, 1, 1, 0, 0, 0},  // "-" must follow at once
      {"2007/5/8 4:35:49", 2007, 1, 1, 0, 0, 0},
      {"2007-5-8T4:35:49", 2007, 5, 8, 0, 0, 0},
      {"2007-5-8 4:-:49", 2007, 5, 8, 4, 0, 0},
      {"2007-" + huge + "-8 4:35:49", 2007, 1, 8, 4, 35, 49},
      {"2007--" + huge + "-8 4:35:49", 2007, 1, 8, 4, 35, 49},
      {"2007-5-" + huge + " 4:35:49", 2007, 5, 1, 4, 35, 49},
      {"2007-18446744073709551621-8", 2007, 1, 8, 0, 0, 0},  // 2^64 + 5
      {"2007-5-" + huge + huge + huge + " 4:35:49", 2007, 5, 1, 4, 35, 49},
      {huge + "-5-8 4:35:49", INT_MAX, 5, 8, 4, 35, 49},
      {"-" + huge + "-5-8 4:35:49", INT_MIN + 2000, 5, 8, 4, 35, 49},
      {"2007-5-8 4:35:" + huge, 2007, 5, 8, 4, 35, INT_MAX},
      {"2007-5-8 -" + huge + ":35:49", 2007, 5, 8, INT_MIN, 35, 49},
      {"2147483647-5-8", INT_MAX, 5, 8, 0, 0, 0},
      {"2007-5-8 2147483648:0:0", 2007, 5, 8, INT_MAX, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts from a time no case expects, so a parse that wrote nothing would show.
    CTime time(1);
    ParseModifyDate(c.text.c_str(), time);
    // The expected side goes through CTime as well, so values like INT_MAX hours are compared as
    // CTime takes them. This cannot show whether the fields are local time, which the next test
    // checks.
    EXPECT_EQ(CTime(c.year, c.month, c.day, c.hour, c.minute, c.second).GetTime(), time.GetTime());
  }
}

TEST(ParseModifyDateTest, MeansLocalTime) {
  CTime time;
  ParseModifyDate("2007-5-8 4:35:49", time);
  struct tm fields {};
  ASSERT_TRUE(time.GetLocalTm(fields));
  // In struct tm years count from 1900 and months from 0, so 2007 is 107 and May is 4.
  EXPECT_EQ(107, fields.tm_year);
  EXPECT_EQ(4, fields.tm_mon);
  EXPECT_EQ(8, fields.tm_mday);
  EXPECT_EQ(4, fields.tm_hour);
  EXPECT_EQ(35, fields.tm_min);
  EXPECT_EQ(49, fields.tm_sec);
}

// ---------------------------------------------------------------------------
// The live registry value test.

struct LiveValueCase {
  const char* label;
  const char* dataType;
  const char* data;
  DWORD liveType;  // REG_NONE: no value
  std::string liveBytes;
  BOOL remove;
  RemovalReason reason;
};

// Includes the terminating NUL, as the registry normally stores text.
std::string Text(const char* text) { return std::string(text, strlen(text) + 1); }
// The bytes in memory order, lowest first on Windows, which is the layout of REG_DWORD.
std::string Number(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// The stored type is judged before the content: text matches only REG_SZ and REG_EXPAND_SZ, a
// number only REG_DWORD. A missing text equals empty data, but a missing number equals nothing,
// not even 0. Recorded numbers may run from -2147483648 to 4294967295, and both signs of the same
// 32 bits agree: 3000000000 - 4294967296 = -1294967296. Beyond that range nothing is compared, so
// 4294967296 cannot pass for 0.
const LiveValueCase kLiveValueCases[] = {
    {"same text", "0", "abc", REG_SZ, Text("abc"), TRUE, RemovalReason::ValueUnchanged},
    {"text in other case", "0", "abc", REG_SZ, Text("ABC"), FALSE, RemovalReason::ValueChanged},
    {"text with a trailing blank", "0", "abc", REG_SZ, Text("abc "), FALSE, RemovalReason::ValueChanged},
    {"empty text", "0", "", REG_SZ, Text(""), TRUE, RemovalReason::ValueUnchanged},
    {"missing text, empty data", "0", "", REG_NONE, "", TRUE, RemovalReason::ValueUnchanged},
    {"missing text, some data", "0", "abc", REG_NONE, "", FALSE, RemovalReason::ValueChanged},
    {"expandable text, compared as stored", "0", "%SystemRoot%\\x.exe,1", REG_EXPAND_SZ,
     Text("%SystemRoot%\\x.exe,1"), TRUE, RemovalReason::ValueUnchanged},
    {"expandable text, not expanded to match", "0", "C:\\windows\\x.exe,1", REG_EXPAND_SZ,
     Text("%SystemRoot%\\x.exe,1"), FALSE, RemovalReason::ValueChanged},
    {"a number never matches empty text", "0", "", REG_DWORD, Number(5), FALSE, RemovalReason::ValueTypeDiffers},
    {"binary data never matches text", "0", "", REG_BINARY, std::string("\0", 1), FALSE,
     RemovalReason::ValueTypeDiffers},
    {"a multi-string never matches its first string", "0", "abc", REG_MULTI_SZ, std::string("abc\0\0", 5), FALSE,
     RemovalReason::ValueTypeDiffers},
    {"empty DataType means text", "", "abc", REG_SZ, Text("abc"), TRUE, RemovalReason::ValueUnchanged},
    {"same number", "1", "42", REG_DWORD, Number(42), TRUE, RemovalReason::ValueUnchanged},
    {"other number", "1", "42", REG_DWORD, Number(43), FALSE, RemovalReason::ValueChanged},
    {"data read as atoi", "1", " 42 apples", REG_DWORD, Number(42), TRUE, RemovalReason::ValueUnchanged},
    {"negative data", "1", "-1", REG_DWORD, Number(0xFFFFFFFF), TRUE, RemovalReason::ValueUnchanged},
    {"data without digits", "1", "none", REG_DWORD, Number(0), TRUE, RemovalReason::ValueUnchanged},
    {"largest number, unsigned", "1", "4294967295", REG_DWORD, Number(0xFFFFFFFF), TRUE,
     RemovalReason::ValueUnchanged},
    {"number above the signed range", "1", "3000000000", REG_DWORD, Number(3000000000u), TRUE,
     RemovalReason::ValueUnchanged},
    {"the same number, signed", "1", "-1294967296", REG_DWORD, Number(3000000000u), TRUE,
     RemovalReason::ValueUnchanged},
    {"smallest signed number", "1", "-2147483648", REG_DWORD, Number(0x80000000), TRUE,
     RemovalReason::ValueUnchanged},
    {"unsigned number that differs", "1", "3000000001", REG_DWORD, Number(3000000000u), FALSE,
     RemovalReason::ValueChanged},
    {"number beyond 32 bits", "1", "4294967296", REG_DWORD, Number(0), FALSE, RemovalReason::DataOutOfRange},
    {"huge number does not saturate", "1", "99999999999", REG_DWORD, Number(0x7FFFFFFF), FALSE,
     RemovalReason::DataOutOfRange},
    {"number below the signed range", "1", "-2147483649", REG_DWORD, Number(0x7FFFFFFF), FALSE,
     RemovalReason::DataOutOfRange},
    {"short number zero-extended", "1", "4660", REG_DWORD, std::string("\x34\x12", 2), TRUE,
     RemovalReason::ValueUnchanged},
    {"binary data of a number's bytes never matches it", "1", "4660", REG_BINARY, std::string("\x34\x12", 2), FALSE,
     RemovalReason::ValueTypeDiffers},
    {"text never matches a number", "1", "0", REG_SZ, Text(""), FALSE, RemovalReason::ValueTypeDiffers},
    {"missing number", "1", "0", REG_NONE, "", FALSE, RemovalReason::NumberUnreadable},
    {"a REG_QWORD never matches a number", "1", "1", REG_QWORD, std::string("\x01\0\0\0\0\0\0\0", 8), FALSE,
     RemovalReason::ValueTypeDiffers},
    {"a REG_DWORD longer than 4 bytes", "1", "1", REG_DWORD, std::string("\x01\0\0\0\0", 5), FALSE,
     RemovalReason::NumberUnreadable},
    {"DataType 2", "2", "abc", REG_SZ, Text("abc"), FALSE, RemovalReason::UnknownDataType},
    {"DataType -1", "-1", "abc", REG_SZ, Text("abc"), FALSE, RemovalReason::UnknownDataType},
};

// Uninstall 3 puts the decision on the live value for any UpdateType. The returned pointer is the
// caller's own item, which allows the call to stand inside another and must not outlive that item.
CSetupItem* MakeRegItem(CSetupItem& item, const char* root, const std::string& path, const char* name,
                        const char* dataType, const char* data) {
  item.SetValue("Uninstall", "3");
  item.SetValue("Type", "Value");
  item.SetValue("Root", root);
  item.SetValue("Path", path.c_str());
  item.SetValue("Name", name);
  item.SetValue("DataType", dataType);
  item.SetValue("Data", data);
  return &item;
}

TEST(LiveValueTest, Cases) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const char* rootName = root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    for (const auto& c : kLiveValueCases) {
      SCOPED_TRACE(std::string(rootName) + ": " + c.label);
      ScratchRegKey scratch(root);
      // With REG_NONE nothing is written: the key exists and the value does not, which is a
      // different case from a key that does not open.
      if (c.liveType != REG_NONE) RegSetRaw(root, scratch.Path(), "v", c.liveType, c.liveBytes);
      CSetupItem item;
      RemovalDecision decision =
          DecideRegItemRemoval(MakeRegItem(item, rootName, scratch.Path(), "v", c.dataType, c.data), OwnMachine());
      EXPECT_EQ(c.remove, decision.remove);
      EXPECT_EQ(c.reason, decision.reason);
      EXPECT_EQ(c.remove != FALSE, Listed(item, false));
      // The recorded text is reported whatever the verdict, even when the DataType is unknown or
      // the number out of range.
      EXPECT_STREQ(c.data, decision.recordedText);
    }
  }
}

// The recorded and live values differ in both items, so a report that mixed up the two sides would
// fail.
TEST(LiveValueTest, ReportsBothValues) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  RegSetString(scratch.Root(), scratch.Path(), "s", "ABC");
  RegSetDword(scratch.Root(), scratch.Path(), "n", 43);

  CSetupItem text;
  RemovalDecision decision =
      DecideRegItemRemoval(MakeRegItem(text, "HKEY_CURRENT_USER", scratch.Path(), "s", "0", "abc"), OwnMachine());
  EXPECT_EQ(0, decision.dataType);
  EXPECT_TRUE(decision.liveValueRead);
  EXPECT_STREQ("abc", decision.recordedText);
  EXPECT_STREQ("ABC", decision.liveText);

  CSetupItem number;
  decision = DecideRegItemRemoval(MakeRegItem(number, "HKEY_CURRENT_USER", scratch.Path(), "n", "1", "42"), OwnMachine());
  EXPECT_EQ(1, decision.dataType);
  EXPECT_TRUE(decision.liveValueRead);
  EXPECT_EQ(42u, decision.recordedNumber);
  EXPECT_EQ(43u, decision.liveNumber);

  CSetupItem missing;
  decision = DecideRegItemRemoval(MakeRegItem(missing, "HKEY_CURRENT_USER", scratch.Path(), "x", "0", ""), OwnMachine());
  EXPECT_TRUE(decision.remove);
  // The item goes because missing text counts as empty, yet the decision still says that no value
  // was read. The two results have to be kept apart when they are reported.
  EXPECT_FALSE(decision.liveValueRead);
}

TEST(LiveValueTest, DefaultValueByEmptyName) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  RegSetString(scratch.Root(), scratch.Path(), "", "default");
  CSetupItem item;
  // An empty Name is a name and selects the default value; an absent one is a missing field, as
  // MissingFieldLeavesTheItem shows.
  EXPECT_TRUE(
      DecideRegItemRemoval(MakeRegItem(item, "HKEY_CURRENT_USER", scratch.Path(), "", "0", "default"), OwnMachine()).remove);
}

// A key's default value goes only while it still holds what the
// installation recorded, whatever its flag lets: another program may have
// taken the file type or setting over.
TEST(DefaultValueTest, GoesOnlyWhileItHoldsTheRecordedData) {
  // A flag that would remove without looking has to pass the comparison here too: with no flag,
  // "Demo.Document" replaced by "Other.Document" stays. Flags that keep still win, even over
  // unchanged data. Mismatches of type, length or presence all report DefaultValueChanged, and a
  // record without Data or DataType, having nothing to compare with, reports
  // DefaultValueUnrecorded.
  const struct {
    const char* label;
    const char* uninstall;   // nullptr: absent
    const char* updateType;  // nullptr: absent
    const char* dataType;    // nullptr: absent
    const char* data;        // nullptr: absent
    DWORD liveType;          // REG_NONE: no default value
    std::string liveBytes;
    BOOL remove;
    RemovalReason reason;
  } cases[] = {
      {"no flag, unchanged", nullptr, nullptr, "0", "Demo.Document", REG_SZ, Text("Demo.Document"), TRUE,
       RemovalReason::ValueUnchanged},
      {"no flag, taken over", nullptr, nullptr, "0", "Demo.Document", REG_SZ, Text("Other.Document"), FALSE,
       RemovalReason::DefaultValueChanged},
      {"no flag, no Data", nullptr, nullptr, "0", nullptr, REG_SZ, Text("Demo.Document"), FALSE,
       RemovalReason::DefaultValueUnrecorded},
      {"no flag, no DataType", nullptr, nullptr, nullptr, "Demo.Document", REG_SZ, Text("Demo.Document"), FALSE,
       RemovalReason::DefaultValueUnrecorded},
      {"no flag, gone already", nullptr, nullptr, "0", "Demo.Document", REG_NONE, "", FALSE,
       RemovalReason::DefaultValueChanged},
      {"flag 0, unchanged", "0", nullptr, "0", "x", REG_SZ, Text("x"), TRUE, RemovalReason::ValueUnchanged},
      {"flag 2, taken over", "2", nullptr, "0", "x", REG_SZ, Text("y"), FALSE, RemovalReason::DefaultValueChanged},
      {"flag 1 keeps it unchanged", "1", nullptr, "0", "x", REG_SZ, Text("x"), FALSE, RemovalReason::FlagKeeps},
      {"flag 4 with UpdateType 2 keeps it", "4", "2", "0", "x", REG_SZ, Text("x"), FALSE,
       RemovalReason::UpdateTypeKeeps},
      {"flag 3, unchanged", "3", nullptr, "0", "x", REG_SZ, Text("x"), TRUE, RemovalReason::ValueUnchanged},
      {"flag 5, taken over", "5", "1", "0", "x", REG_SZ, Text("y"), FALSE, RemovalReason::DefaultValueChanged},
      {"a number, unchanged", nullptr, nullptr, "1", "7", REG_DWORD, Number(7), TRUE,
       RemovalReason::ValueUnchanged},
      {"a number, longer than 4 bytes", nullptr, nullptr, "1", "7", REG_BINARY, std::string(8, '\x07'), FALSE,
       RemovalReason::DefaultValueChanged},
      {"an expandable text, unchanged", nullptr, nullptr, "0", "%ProgramFiles%\\x.exe", REG_EXPAND_SZ,
       Text("%ProgramFiles%\\x.exe"), TRUE, RemovalReason::ValueUnchanged},
      {"a number where text was written", nullptr, nullptr, "0", "", REG_DWORD, Number(0), FALSE,
       RemovalReason::DefaultValueChanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    // Writes to the empty name, the key's default value; REG_NONE stands for a key that has none.
    if (c.liveType != REG_NONE) RegSetRaw(scratch.Root(), scratch.Path(), "", c.liveType, c.liveBytes);
    CSetupItem item;
    item.SetValue("Type", "Value");
    item.SetValue("Root", "HKEY_CURRENT_USER");
    item.SetValue("Path", scratch.Path().c_str());
    item.SetValue("Name", "");
    if (c.uninstall) item.SetValue("Uninstall", c.uninstall);
    if (c.updateType) item.SetValue("UpdateType", c.updateType);
    if (c.dataType) item.SetValue("DataType", c.dataType);
    if (c.data) item.SetValue("Data", c.data);
    RemovalDecision decision = DecideRegItemRemoval(&item, OwnMachine());
    EXPECT_EQ(c.remove, decision.remove);
    EXPECT_EQ(c.reason, decision.reason);
    // Set even where a flag has settled the matter, so the reason alone does not tell whether the
    // item is a default value.
    EXPECT_TRUE(decision.defaultValue);
    // The stamp fills in what the uninstall will compare.
    EXPECT_EQ(c.reason != RemovalReason::FlagKeeps && c.reason != RemovalReason::UpdateTypeKeeps,
              IsDecidedByContent(&item) != FALSE);
  }
}

// Path and Name held as one text: the flags may keep the item whatever it
// means; otherwise only the one reading on the machine is decided on, live
// value test included.
TEST(DefaultValueTest, PathAndNameAreDecidedOnTheirReading) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  // The joined text ends in "Acme, Inc.,Size" and can be cut at either comma: key "Acme" with
  // value " Inc.,Size", or key "Acme, Inc." with value "Size". Only the second is on the machine,
  // so it is the one reading.
  RegSetString(scratch.Root(), scratch.Path() + "\\Acme, Inc.", "Size", "big");
  RegSetString(scratch.Root(), scratch.Path() + "\\Two, Ltd.", "Size", "big");
  // With the line above, both cuts of "Two, Ltd.,Size" exist: value "Size" in key "Two, Ltd." and
  // value " Ltd.,Size" in key "Two". Neither may then be chosen, not even when the data matches.
  RegSetString(scratch.Root(), scratch.Path() + "\\Two", " Ltd.,Size", "big");
  const struct {
    const char* label;
    const char* vendor;
    const char* uninstall;
    const char* data;
    BOOL remove;
    RemovalReason reason;
    // Counts readings only when they are ambiguous. It is 0 for a single reading, for none, and
    // where the flag keeps the item before the text is interpreted.
    int readings;
  } cases[] = {
      {"one reading, unchanged", "Acme, Inc.", "3", "big", TRUE, RemovalReason::ValueUnchanged, 0},
      {"one reading, changed", "Acme, Inc.", "3", "small", FALSE, RemovalReason::ValueChanged, 0},
      {"one reading, no flag", "Acme, Inc.", nullptr, "small", TRUE, RemovalReason::NoUninstallFlag, 0},
      {"two readings", "Two, Ltd.", nullptr, "big", FALSE, RemovalReason::ReadingsAmbiguous, 2},
      {"two readings, flag 3", "Two, Ltd.", "3", "big", FALSE, RemovalReason::ReadingsAmbiguous, 2},
      {"two readings, kept by its flag", "Two, Ltd.", "1", "big", FALSE, RemovalReason::FlagKeeps, 0},
      {"no reading", "None, Inc.", "3", "big", FALSE, RemovalReason::NoReadingThere, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CSetupItem item;
    item.SetValue("Type", "Value");
    item.SetValue("Root", "HKEY_CURRENT_USER");
    // Neither Path nor Name is set, so the item has to be understood from this text alone.
    item.SetValue("PathAndName", (scratch.Path() + "\\" + c.vendor + ",Size").c_str());
    item.SetValue("DataType", "0");
    item.SetValue("Data", c.data);
    if (c.uninstall) item.SetValue("Uninstall", c.uninstall);
    RemovalDecision decision = DecideRegItemRemoval(&item, OwnMachine());
    EXPECT_EQ(c.remove, decision.remove);
    EXPECT_EQ(c.reason, decision.reason);
    EXPECT_EQ(c.readings, decision.readings);
  }
}

TEST(LiveValueTest, KeyThatDoesNotOpen) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  // Empty text and empty Data would match, so the item stays solely because of its root or path. A
  // missing value with empty Data counts as unchanged, but a missing key must not.
  RegSetString(scratch.Root(), scratch.Path(), "v", "");
  const struct {
    const char* root;
    std::string path;
    RemovalReason reason;
  } cases[] = {
      {"HKEY_CURRENT_USER", scratch.Path() + "\\missing", RemovalReason::KeyDoesNotOpen},
      {"hkey_current_user", scratch.Path(), RemovalReason::UnknownRoot},
      {"HKEY_USERS", scratch.Path(), RemovalReason::UnknownRoot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.root) + "\\" + c.path);
    // The root and the key are judged before the DataType: even "2", which is unknown, reports the
    // key's reason.
    for (const char* dataType : {"0", "1", "2"}) {
      CSetupItem item;
      RemovalDecision decision = DecideRegItemRemoval(MakeRegItem(item, c.root, c.path, "v", dataType, ""), OwnMachine());
      EXPECT_FALSE(decision.remove);
      EXPECT_EQ(c.reason, decision.reason);
    }
  }
}

TEST(LiveValueTest, MissingFieldLeavesTheItem) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  RegSetString(scratch.Root(), scratch.Path(), "v", "");
  // "Type" plays no part in the test.
  const struct {
    const char* key;
    bool remove;
  } cases[] = {{"Root", false}, {"Path", false}, {"DataType", false}, {"Data", false}, {"Name", false}, {"Type", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    CSetupItem full;
    MakeRegItem(full, "HKEY_CURRENT_USER", scratch.Path(), "v", "0", "");
    CSetupItem item;
    // Copies the complete item without one field, so that field is really absent and not merely
    // empty. The "Type" row also proves that the item would be removed if nothing needed were
    // missing.
    for (const auto& entry : full.m_mapValues.Entries()) {
      if (entry.first != c.key) item.SetValue(entry.first, entry.second);
    }
    RemovalDecision decision = DecideRegItemRemoval(&item, OwnMachine());
    EXPECT_EQ(c.remove, decision.remove);
    if (!c.remove) {
      EXPECT_EQ(RemovalReason::MissingValueField, decision.reason);
      // The decision names the field that is lacking, so the report can say which one it was.
      EXPECT_STREQ(c.key, decision.missingKey);
    }
  }
}

}  // namespace
