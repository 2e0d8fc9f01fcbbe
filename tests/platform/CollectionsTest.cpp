/*
 * Exercises the containers, the file search, the time value and the command-line parser through
 * small self-contained cases. The file searches run in a scratch directory made for the test, so
 * they see just the files written there. Two calling orders matter: a file search needs
 * FindNextFile before its current match can be read, and a list walk moves its position on as it
 * returns an item.
 */
#include <gtest/gtest.h>

#include "platform/CArray.h"
#include "platform/CCommandLineInfo.h"
#include "platform/CFileFind.h"
#include "platform/CMapStringToString.h"
#include "platform/CObList.h"
#include "platform/CObject.h"
#include "platform/CTime.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;

TEST(CMapStringToStringTest, KeysCompareWithRegardToCase) {
  CMapStringToString map;
  map.SetAt("Key", "1");
  map.SetAt("key", "2");
  map.SetAt("Key", "3");
  EXPECT_EQ(2, map.GetCount());
  CString value("old");
  EXPECT_TRUE(map.Lookup("Key", value));
  EXPECT_EQ(CString("3"), value);
  EXPECT_FALSE(map.Lookup("KEY", value));
  EXPECT_EQ(CString("3"), value);  // untouched on a miss
}

// Keys among the shared names and other keys behave alike: in order of
// addition, in lookups, and in copies that own what they hold.
TEST(CMapStringToStringTest, SharedNamesAndOtherKeysAlike) {
  static const CString names[] = {"Path", "Type"};
  // The map takes the address of this table; static storage outlives the map and its copies.
  static const CMapKeyNames keyNames{names, 2};
  auto entries = [](const CMapStringToString& map) {
    std::string text;
    for (const auto& entry : map.Entries()) text += entry.first.Str() + "=" + entry.second.Str() + ";";
    return text;
  };
  CMapStringToString map(&keyNames);
  map.SetAt("Type", "Value");
  map.SetAt("Own", "1");
  map.SetAt("Path", "C:\\A path longer than a short string holds");
  // Setting Own again replaces its value in place, so it stays second in the order of addition.
  map.SetAt("Own", "2");
  EXPECT_EQ("Type=Value;Own=2;Path=C:\\A path longer than a short string holds;", entries(map));
  const CString* path = map.Find("Path");
  ASSERT_NE(nullptr, path);
  EXPECT_EQ(path, map.Find("Path"));  // the stored value itself
  EXPECT_EQ(nullptr, map.Find("path"));

  CMapStringToString copy(map);
  copy.SetAt("Own", "3");
  copy.SetAt("Another", "4");
  EXPECT_EQ("Type=Value;Own=2;Path=C:\\A path longer than a short string holds;", entries(map));
  map = copy;
  // Clearing the source after the assignment shows that map holds values of its own rather than
  // sharing them.
  copy.RemoveAll();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ("Type=Value;Own=3;Path=C:\\A path longer than a short string holds;Another=4;", entries(map));
  CString value;
  EXPECT_TRUE(map.Lookup("Another", value));
  EXPECT_EQ(CString("4"), value);
}

// Counts its live instances through a pointer to the test's own counter, so the test can see when
// the list deletes an item. The counter must outlive the list.
struct Counted : CObject {
  explicit Counted(int* live) : m_live(live) { ++*m_live; }
  ~Counted() override { --*m_live; }
  int* m_live;
};

TEST(COwningListTest, OwnsItsItemsAndKeepsOrder) {
  int live = 0;
  {
    COwningList<Counted> list;
    for (int i = 0; i < 3; ++i) list.AddTail(new Counted(&live));
    EXPECT_EQ(3, live);
    int seen = 0;
    POSITION pos = list.GetHeadPosition();
    while (pos) {
      // GetNext returns the item at pos and moves pos on, to null after the last one, which ends
      // the loop.
      EXPECT_EQ(list.GetAt(seen), list.GetNext(pos));
      ++seen;
    }
    EXPECT_EQ(3, seen);
    list.RemoveAll();
    EXPECT_EQ(0, live);
    // One item is left in the list so that its destructor has something to delete at the closing
    // brace.
    list.AddTail(new Counted(&live));
  }
  EXPECT_EQ(0, live);
}

TEST(CFileFindTest, FindNextFileIsFalseForTheLastMatch) {
  ScratchDir dir;
  WriteFileBytes(dir / "a.txt", "a");
  WriteFileBytes(dir / "b.txt", "b");
  CFileFind find;
  ASSERT_TRUE(find.FindFile((dir.Path() + "\\*.txt").c_str()));
  EXPECT_TRUE(find.FindNextFile());   // first match current, one more to come
  EXPECT_FALSE(find.FindNextFile());  // second match current, and it is the last
  EXPECT_FALSE(find.IsDirectory());
  std::string last = static_cast<LPCSTR>(find.GetFileName());
  EXPECT_TRUE(last == "a.txt" || last == "b.txt");

  CFileFind none;
  EXPECT_FALSE(none.FindFile((dir.Path() + "\\*.none").c_str()));
  EXPECT_FALSE(none.FindNextFile());
}

TEST(CFileFindTest, DotsAreDirectories) {
  ScratchDir dir;
  CFileFind find;
  BOOL more = find.FindFile((dir.Path() + "\\*.*").c_str());
  int dots = 0;
  while (more) {
    // FindNextFile makes a match current even when it returns false for the last one, so the
    // result is kept in more and the entry is still examined before the loop ends.
    more = find.FindNextFile();
    if (find.IsDots()) ++dots;
  }
  EXPECT_EQ(2, dots);
}

TEST(CTimeTest, BuildsFromLocalCalendarFields) {
  CTime time(2007, 5, 8, 4, 35, 49);
  struct tm fields;
  ASSERT_TRUE(time.GetLocalTm(fields));
  // struct tm counts years from 1900 and months from 0, so 2007 gives 107 and May gives 4.
  EXPECT_EQ(107, fields.tm_year);
  EXPECT_EQ(4, fields.tm_mon);
  EXPECT_EQ(8, fields.tm_mday);
  EXPECT_EQ(4, fields.tm_hour);
  EXPECT_EQ(35, fields.tm_min);
  EXPECT_EQ(49, fields.tm_sec);
  // Out-of-range fields are normalised, as mktime does.
  EXPECT_EQ(CTime(2007, 5, 9, 0, 0, 0), CTime(2007, 5, 8, 24, 0, 0));
}

TEST(CTimeTest, FromFileTimeDropsMilliseconds) {
  // The third field, the day of the week, is ignored by SystemTimeToFileTime, so 0 serves for any
  // date.
  SYSTEMTIME local{2020, 2, 0, 29, 13, 14, 15, 999};
  FILETIME localFile, utc;
  ASSERT_TRUE(SystemTimeToFileTime(&local, &localFile));
  ASSERT_TRUE(LocalFileTimeToFileTime(&localFile, &utc));
  EXPECT_EQ(CTime(2020, 2, 29, 13, 14, 15), CTime(utc));
  FILETIME zero{0, 0};  // year 1601
  EXPECT_EQ(0, CTime(zero).GetTime());
}

// The stage argument: the first parameter that is not a switch, unless a
// switch chose another shell command.
TEST(CCommandLineInfoTest, ShellCommandTable) {
  struct Case {
    std::vector<const char*> params;
    int command;
    const char* fileName;
  } cases[] = {
      {{}, CCommandLineInfo::FileNew, ""},
      {{"C:\\Program Files\\App\\Uninst"}, CCommandLineInfo::FileOpen, "C:\\Program Files\\App\\Uninst"},
      {{"/p"}, CCommandLineInfo::FilePrint, ""},
      {{"-p", "C:\\x"}, CCommandLineInfo::FilePrint, "C:\\x"},
      {{"/x", "C:\\x"}, CCommandLineInfo::FileOpen, "C:\\x"},
      {{"C:\\a", "C:\\b"}, CCommandLineInfo::FileOpen, "C:\\a"},
      {{"/unregserver"}, CCommandLineInfo::AppUnregister, ""},
      {{"/dde"}, CCommandLineInfo::FileDDE, ""},
  };
  for (const Case& c : cases) {
    CCommandLineInfo info;
    for (size_t i = 0; i < c.params.size(); ++i) {
      const char* param = c.params[i];
      BOOL isFlag = param[0] == '/' || param[0] == '-';
      // The parser gets a switch without its leading character, and is told which parameter is the
      // last.
      info.ParseParam(isFlag ? param + 1 : param, isFlag, i + 1 == c.params.size());
    }
    EXPECT_EQ(c.command, info.m_nShellCommand) << c.params.size();
    EXPECT_EQ(CString(c.fileName), info.m_strFileName);
  }
}

}  // namespace
