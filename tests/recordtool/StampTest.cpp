// The stamp command on a small installation: a table of files and registry
// values, each stamped from the machine, left alone by its rule, or not
// stamped with its reason; the plan of the stamped record then finds every
// stamped item unchanged; and the exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordFileTesting.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "ToolTesting.h"
#include "recordfile/SetupInfo.h"
#include "recordtool/Plan.h"
#include "run/OutcomeText.h"

namespace {

using namespace testing_support;
using recordfile_testing::Printable;
using recordtool_testing::RunTool;

// Goes last in each record the tests build, after the item sections, so the item tables need to
// supply only their own lines.
const std::string kComm =
    "[Comm]\r\nUnInstallFolder=C:\\U\r\nAppName=Demo\r\nGUID=G\r\nDescPath=C:\\D\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";

// Gives a file a last-write time named in local time.
void SetLocalWriteTime(const std::string& path, WORD year, WORD month, WORD day, WORD hour, WORD minute,
                       WORD second) {
  // Zeroing also clears the milliseconds, so the file's time is an exact second.
  SYSTEMTIME local{};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = hour;
  local.wMinute = minute;
  local.wSecond = second;
  // LocalFileTimeToFileTime uses the offset from UTC in force now, not the one at the given date.
  // FileTimeToLocalFileTime undoes it exactly, while a conversion that looks up the date's own
  // daylight saving may be an hour off.
  FILETIME localTime, utc;
  SystemTimeToFileTime(&local, &localTime);
  LocalFileTimeToFileTime(&localTime, &utc);
  // OPEN_EXISTING means the file has to be written first. The right to write attributes is all
  // SetFileTime needs.
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &utc);
  CloseHandle(file);
}

// One recorded item: its lines after "Item<n>", and what stamp should leave
// in the keys it may set (nullptr: absent).
struct StampCase {
  const char* label;
  // Starts with the main line's value, without "Item<n>=". Each line, the last one too, must end
  // in a line feed, because Section moves from line to line by finding it.
  std::string lines;
  // Checked for [CopyFile] rows only, as the next two are for [RegItem] rows only. In a row's own
  // section nullptr demands that the key is absent; in the other section it is just a filler.
  const char* modifyDate;  // [CopyFile]
  const char* dataType;    // [RegItem]
  const char* data;
  // Empty is a check too: the output must then have no such line for the item.
  std::string notStamped;  // a piece of its "not stamped" line; empty when it has none
};

// Each test gets a new fixture, so both start from the same five files and seven registry values,
// whatever the other one stamped or overwrote.
class StampTest : public ::testing::Test {
 protected:
  StampTest() {
    // All five files get the same date, so one expected text serves each stamped row, and a row
    // still showing another date was left alone.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
      WriteFileBytes(m_dir / name, name);
      SetLocalWriteTime(m_dir / name, 2022, 7, 8, 9, 10, 11);
    }
    const std::string key = m_reg.Path();
    RegSetString(HKEY_CURRENT_USER, key, "Theme", "light");
    // Both numbers are above 2147483647, the largest signed 32-bit value, so a signed reading
    // would show: 0xFFFFFFFF would become -1 instead of 4294967295, and 3000000000 would become
    // -1294967296.
    RegSetDword(HKEY_CURRENT_USER, key, "All", 0xFFFFFFFF);
    RegSetDword(HKEY_CURRENT_USER, key, "Big", 3000000000u);
    // The lengths are given because the data includes its terminators: six characters and a null
    // here, and a, null, b, null, null in the next. Without a length the string would end at its
    // first null.
    RegSetRaw(HKEY_CURRENT_USER, key, "Path", REG_EXPAND_SZ, std::string("%TEMP%", 7));
    RegSetRaw(HKEY_CURRENT_USER, key, "List", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
    // The trailing blank is the point: it makes this text one that the record cannot carry.
    RegSetString(HKEY_CURRENT_USER, key, "Blank", "dark ");
    RegSetString(HKEY_CURRENT_USER, key, "", "default");
  }

  // "Item<n>=<lines>": the first line is the main line, further lines are
  // "_Suffix=value" and get the number too.
  static std::string Section(const char* header, const std::vector<StampCase>& cases) {
    // As the second case, "X\r\n_Uninstall=3\r\n" becomes "Item2=X\r\n" and
    // "Item2_Uninstall=3\r\n". Numbers start at 1 and follow the table, so the row at index i is
    // item i + 1; the checks below count on that.
    std::string text = std::string("[") + header + "]\r\n";
    int n = 0;
    for (const StampCase& c : cases) {
      const std::string item = "Item" + std::to_string(++n);
      size_t start = 0;
      while (start < c.lines.size()) {
        // The + 1 keeps the line feed in the piece and puts the next start just behind it.
        size_t end = c.lines.find('\n', start) + 1;
        text += item + (start == 0 ? "=" : "") + c.lines.substr(start, end - start);
        start = end;
      }
    }
    return text;
  }

  ScratchDir m_dir{"stamp"};
  ScratchRegKey m_reg{HKEY_CURRENT_USER, "StampTest"};
};

TEST_F(StampTest, StampsWhatTheRulesCompareAndNamesWhatItCannot) {
  // No file has this date, so it survives only where stamp did not touch the item.
  const std::string wrong = "_ModifyDate=2001-1-1 1:1:1\r\n";
  const char* kStamped = "2022-7-8 9:10:11";
  const std::vector<StampCase> files = {
      {"flag 3, a wrong date", m_dir / "a.txt" + "\r\n_Uninstall=3\r\n" + wrong, kStamped, nullptr, nullptr, ""},
      {"flag 3, no date", m_dir / "b.txt" + "\r\n_Uninstall=3\r\n", kStamped, nullptr, nullptr, ""},
      {"flag 5, UpdateType 1", m_dir / "c.txt" + "\r\n_Uninstall=5\r\n" + wrong + "_UpdateType=1\r\n", kStamped,
       nullptr, nullptr, ""},
      {"flag 5, UpdateType 2: no date test", m_dir / "d.txt" + "\r\n_Uninstall=5\r\n" + wrong + "_UpdateType=2\r\n",
       "2001-1-1 1:1:1", nullptr, nullptr, ""},
      {"flag 1: no date test", m_dir / "e.txt" + "\r\n_Uninstall=1\r\n" + wrong, "2001-1-1 1:1:1", nullptr, nullptr,
       ""},
      {"a missing file", m_dir / "gone.txt" + "\r\n_Uninstall=3\r\n" + wrong, "2001-1-1 1:1:1", nullptr, nullptr,
       m_dir / "gone.txt" + ": the file is missing"},
  };
  const std::string hkcu = "Value,HKEY_CURRENT_USER," + m_reg.Path() + ",";
  // Where a row records Data that differs from the registry, the expected column shows which side
  // won: "light" replaces "Light" in item 1, while item 5 keeps "dark" although the registry holds
  // "light".
  const std::vector<StampCase> values = {
      {"text in another case", hkcu + "Theme\r\n_DataType=0\r\n_Data=Light\r\n_Uninstall=3\r\n", nullptr, "0", "light", ""},
      {"a number recorded as text", hkcu + "All\r\n_DataType=0\r\n_Data=\r\n_Uninstall=3\r\n", nullptr, "1",
       "4294967295", ""},
      {"a number in signed form", hkcu + "Big\r\n_DataType=1\r\n_Data=-1294967296\r\n_Uninstall=5\r\n", nullptr, "1",
       "3000000000", ""},
      {"the default value, no data yet", hkcu + ",\r\n_Uninstall=3\r\n", nullptr, "0", "default", ""},
      {"flag 2: no value test", hkcu + "Theme\r\n_DataType=0\r\n_Data=dark\r\n_Uninstall=2\r\n", nullptr, "0", "dark", ""},
      {"a missing value", hkcu + "Gone\r\n_DataType=0\r\n_Data=x\r\n_Uninstall=3\r\n", nullptr, "0", "x",
       "value Gone: the key holds no such value"},
      {"a key that does not open", "Value,HKEY_CURRENT_USER," + m_reg.Path() + "\\Missing,X\r\n_Uninstall=3\r\n",
       nullptr, nullptr, nullptr, "the key does not open"},
      {"an expandable string, as stored", hkcu + "Path\r\n_DataType=0\r\n_Data=x\r\n_Uninstall=3\r\n", nullptr, "0",
       "%TEMP%", ""},
      {"a multi-string", hkcu + "List\r\n_DataType=0\r\n_Data=x\r\n_Uninstall=3\r\n", nullptr, "0", "x",
       "the value is a REG_MULTI_SZ, neither a string (REG_SZ or REG_EXPAND_SZ) nor a number (REG_DWORD)"},
      {"text the record file cannot carry", hkcu + "Blank\r\n_Uninstall=3\r\n", nullptr, nullptr, nullptr,
       "the value is a string, but its Data starts with a blank or ends with white space"},
      {"a key with a value test", "Key,HKEY_CURRENT_USER,Software,X\r\n_Uninstall=3\r\n", nullptr, nullptr, nullptr,
       "a Key item has no value to stamp"},
      {"a comma in the key's path or the value's name", hkcu + "Acme, Inc.,Theme\r\n_Uninstall=3\r\n", nullptr,
       nullptr, nullptr, "the main line has more than four fields"},
      // The uninstall compares a key's default value whatever its flag.
      {"the default value, flag 0", hkcu + ",\r\n_Uninstall=0\r\n", nullptr, "0", "default", ""},
  };

  std::string record = m_dir / "Setup.qxf";
  std::string stamped = m_dir / "Stamped.qxf";
  const std::string original = Section("CopyFile", files) + Section("RegItem", values) + kComm;
  WriteFileBytes(record, original);

  auto run = RunTool({"stamp", record, "--out", stamped});
  // Status 1 although a record was written: some items that the uninstaller compares could not be
  // stamped.
  EXPECT_EQ(1, run.exitCode) << run.out << run.err;
  EXPECT_EQ(original, ReadFileBytes(record));
  // Position 0 means the output begins with this line. The files are items 1 to 3, the values
  // items 1 to 4, 8 and 13.
  EXPECT_EQ(0u, run.out.find("stamped 3 files and 6 registry values into " + stamped + "\r\n")) << run.out;
  // The seven are file 6 and registry items 6, 7, 9, 10, 11 and 12. The three in the next check
  // are files 4 and 5 and registry item 5, which have no test to stamp for.
  EXPECT_NE(std::string::npos, run.out.find("7 of the items the uninstaller compares keep what they had")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("3 other files and registry items are left as they were")) << run.out;

  CSetupInfo info;
  ASSERT_TRUE(info.Load(stamped.c_str())) << Printable(ReadFileBytes(stamped));
  // Presence is checked apart from the value, so a key that stamp adds to an item it should leave
  // alone fails as well.
  auto expectKey = [](const CSetupItem* item, const char* key, const char* expected) {
    CString value;
    BOOL present = item->GetValue(key, value);
    EXPECT_EQ(expected != nullptr, present != FALSE) << key;
    if (expected && present) {
      EXPECT_EQ(CString(expected), value) << key;
    }
  };
  auto expectNote = [&](const char* section, size_t i, const std::string& expected) {
    // The comma after the number keeps item 1 from matching the line of item 13.
    const size_t at = run.out.find("not stamped: [" + std::string(section) + "] item " + std::to_string(i + 1) + ", ");
    if (expected.empty()) {
      EXPECT_EQ(std::string::npos, at) << run.out;
    } else {
      // A failed ASSERT leaves only this lambda, so the loops below still check the remaining
      // rows.
      ASSERT_NE(std::string::npos, at) << run.out;
      // The search stops at the end of the item's own line, so a reason printed for another item
      // cannot satisfy it.
      EXPECT_NE(std::string::npos, run.out.substr(at, run.out.find('\r', at) - at).find(expected)) << run.out;
    }
  };
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].label);
    expectKey(info.m_lstCopyFile.GetAt(static_cast<INT_PTR>(i)), "ModifyDate", files[i].modifyDate);
    expectNote("CopyFile", i, files[i].notStamped);
  }
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i].label);
    const CSetupItem* item = info.m_lstRegItem.GetAt(static_cast<INT_PTR>(i));
    expectKey(item, "DataType", values[i].dataType);
    expectKey(item, "Data", values[i].data);
    expectNote("RegItem", i, values[i].notStamped);
  }

  // The uninstaller's own decisions now find every stamped item unchanged,
  // and a number as the registry holds it.
  Plan plan;
  ASSERT_TRUE(BuildPlan(stamped.c_str(), TestSystemFolders(), plan));
  std::vector<int> unchangedFiles, unchangedValues;
  for (const CReportLine* file : PhaseLines(plan, RunPhase::Files, true)) {
    if (file->decision->reason == RemovalReason::FileUnchanged) unchangedFiles.push_back(file->number);
  }
  for (const CReportLine* reg : PhaseLines(plan, RunPhase::RegItems, true)) {
    // Inserting at the front turns the order round: the plan lists registry items from last to
    // first, and the expected list ascends.
    if (reg->decision->reason == RemovalReason::ValueUnchanged)
      unchangedValues.insert(unchangedValues.begin(), reg->number);
    // Item 2 was recorded as empty text, so this wording can only come from the stamped type and
    // number.
    if (reg->number == 2) {
      EXPECT_NE(std::string::npos,
                DescribeDecision(*reg->decision, false).find("still holds the installed number 4294967295"));
    }
  }
  EXPECT_EQ((std::vector<int>{1, 2, 3}), unchangedFiles);
  // Item 13 is here in spite of its flag 0, and item 5 is not, since its flag 2 asks for no value
  // test.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 8, 13}), unchangedValues);
}

TEST_F(StampTest, ExitStatuses) {
  const std::string file = m_dir / "a.txt";
  std::string record = m_dir / "Setup.qxf";
  // It has no ModifyDate, so any stamping changes its bytes and the comparison at the end would
  // notice.
  const std::string whole = "[CopyFile]\r\nItem1=" + file + "\r\nItem1_Uninstall=3\r\n" + kComm;

  // Everything stamped, over the record itself.
  WriteFileBytes(record, whole);
  auto run = RunTool({"stamp", record});
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  // The whole output is compared, so an extra "not stamped" or "left as they were" line would
  // fail; it also fixes the singular "1 file".
  EXPECT_EQ("stamped 1 file and 0 registry values into " + record + "\r\n", run.out);
  EXPECT_NE(std::string::npos, ReadFileBytes(record).find("Item1_ModifyDate=2022-7-8 9:10:11\r\n"));

  // A record the record file cannot carry: nothing is stamped or written.
  const std::string unwritable = "[CopyFile]\r\nItem1_Uninstall=3\r\nItem2=" + file + "\r\n" + kComm;
  WriteFileBytes(record, unwritable);
  run = RunTool({"stamp", record});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_EQ("cannot carry: [CopyFile] item 1: its FileName is missing, so the item has no main line, and the items "
            "after it would lose their numbers\r\n",
            run.out);
  EXPECT_EQ(unwritable, ReadFileBytes(record));

  run = RunTool({"stamp", m_dir / "missing.qxf"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("cannot read")) << run.err;

  // The record still holds the refused text, so it is put back first; otherwise the run would end
  // with status 2 for that reason instead of the output path.
  WriteFileBytes(record, whole);
  run = RunTool({"stamp", record, "--out", m_dir / "no such folder\\Setup.qxf"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("cannot write")) << run.err;
  EXPECT_EQ(whole, ReadFileBytes(record));

  // An option that merely begins like --out is refused, not taken as --out.
  EXPECT_EQ(2, RunTool({"stamp", record, "--output", m_dir / "x.qxf"}).exitCode);
}

}  // namespace
