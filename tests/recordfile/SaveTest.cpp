// Writing record files: the canonical form byte for byte, round trips, the
// profile reader's view, and saves that fail without harming the old record.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "RecordFileTesting.h"
#include "TestSupport.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/WriteCheck.h"

namespace {

using namespace testing_support;
using recordfile_testing::DumpAll;
using recordfile_testing::DumpComm;
using recordfile_testing::DumpItems;
using recordfile_testing::Printable;

using Values = std::vector<std::pair<const char*, const char*>>;

// Items are numbered from 1 in their section, each main line comes before its suffixed lines, and
// Count closes the section. [Comm] has no Count. Empty Compent and FileGroup still get their
// lines, while an absent item key such as RegType of Item1 gets none.
const char kCanonicalExample[] =
    "[CopyFile]\r\n"
    "Item1=C:\\Apps\\Demo\\demo.exe\r\n"
    "Item1_Uninstall=0\r\n"
    "Item1_FileGroup=Main\r\n"
    "Item1_ModifyDate=2007-5-21 9:30:0\r\n"
    "Item2=C:\\Apps\\Demo\\demo.dll\r\n"
    "Item2_RegType=1\r\n"
    "Item2_Uninstall=0\r\n"
    "Count=2\r\n"
    "[CreateDir]\r\n"
    "Item1=C:\\Apps\\Demo\r\n"
    "Count=1\r\n"
    "[RegItem]\r\n"
    "Item1=Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version\r\n"
    "Item1_DataType=0\r\n"
    "Item1_Data=1.0\r\n"
    "Item1_Uninstall=0\r\n"
    "Count=1\r\n"
    "[ShellObj]\r\n"
    "Item1=Shortcut,C:\\Menu\\Demo\\Demo.lnk\r\n"
    "Count=1\r\n"
    "[Comm]\r\n"
    "UnInstallFolder=C:\\Apps\\Demo\\Uninstall\r\n"
    "AppName=Demo\r\n"
    "GUID=DemoApp\r\n"
    "DescPath=C:\\Apps\\Demo\r\n"
    "Compent=\r\n"
    "FileGroup=\r\n"
    "SetupType=0\r\n";

// Each of the four item sections shrinks to its header and Count=0, which makes 8 lines. [Comm]
// adds its header and seven values, which makes 16. There is no Platform line here, although the
// document has an m_strPlatform, because that member is empty.
const char kEmptyDocument[] =
    "[CopyFile]\r\nCount=0\r\n[CreateDir]\r\nCount=0\r\n[RegItem]\r\nCount=0\r\n[ShellObj]\r\nCount=0\r\n"
    "[Comm]\r\nUnInstallFolder=\r\nAppName=\r\nGUID=\r\nDescPath=\r\nCompent=\r\nFileGroup=\r\nSetupType=0\r\n";

// Appends an item to the list and fills it in the order given. The pointer it returns belongs to
// the document: callers set more values through it and do not delete it.
CSetupItem* AddItem(CSetupInfo& info, CSetupItemList& list, const Values& values) {
  // Items count from 1, so count + 1 is the first free number: 1 for an empty list, 3 for a list
  // of two. No such item exists yet, and TRUE asks for it to be made.
  CSetupItem* item = info.GetItem(list, static_cast<int>(list.GetCount()) + 1, TRUE);
  for (const auto& [key, value] : values) item->SetValue(key, value);
  return item;
}

// Names in a folder, "." and ".." left out, in order of name.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  // The pattern takes in every kind of entry, so a temporary file that a save left behind shows up
  // in the list as well as the records.
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  // A folder that cannot be listed gives the same empty vector as an empty one. The return also
  // keeps the invalid handle away from FindClose.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  // The file system decides the order of enumeration. Sorting lets the tests compare with a fixed
  // list, which must then be written in sorted order itself.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SaveTest, CanonicalExampleLoadsAndSavesBackByteForByte) {
  ScratchDir dir;
  std::string original = dir / "Setup.qxf";
  WriteFileBytes(original, kCanonicalExample);
  CSetupInfo info;
  ASSERT_TRUE(info.Load(original.c_str()));
  // The dump lists an item's keys in alphabetical order, not in file order, and shows a backslash
  // as \x5C. It proves how a main line is taken apart:
  // "Value,HKEY_LOCAL_MACHINE,Software\Demo,Version" becomes Type, Root, Path and Name.
  EXPECT_EQ(
      "CopyFile 1 {FileGroup=Main|FileName=C:\\x5CApps\\x5CDemo\\x5Cdemo.exe|ModifyDate=2007-5-21 9:30:0|Uninstall=0}\n"
      "CopyFile 2 {FileName=C:\\x5CApps\\x5CDemo\\x5Cdemo.dll|RegType=1|Uninstall=0}\n"
      "CreateDir 1 {DirName=C:\\x5CApps\\x5CDemo}\n"
      "RegItem 1 {Data=1.0|DataType=0|Name=Version|Path=Software\\x5CDemo|Root=HKEY_LOCAL_MACHINE|Type=Value|"
      "Uninstall=0}\n"
      "ShellObj 1 {Path=C:\\x5CMenu\\x5CDemo\\x5CDemo.lnk|Type=Shortcut}",
      DumpItems(info));
  EXPECT_EQ("UnInstallFolder=C:\\x5CApps\\x5CDemo\\x5CUninstall|AppName=Demo|GUID=DemoApp|"
            "DescPath=C:\\x5CApps\\x5CDemo|Compent=|FileGroup=|SetupType=0",
            DumpComm(info));

  std::string copy = dir / "Copy.qxf";
  ASSERT_TRUE(info.Save(copy.c_str()));
  EXPECT_EQ(kCanonicalExample, ReadFileBytes(copy));
  // Saving under another name moves the document to that path, so m_strFilePath now names the copy
  // and no longer the file it was loaded from.
  EXPECT_EQ(CString(copy.c_str()), info.m_strFilePath);

  // This time the target exists and is the very file the document came from. The folder listing
  // afterwards proves that replacing it leaves no extra file.
  ASSERT_TRUE(info.Save(original.c_str()));
  EXPECT_EQ(kCanonicalExample, ReadFileBytes(original));
  EXPECT_EQ((std::vector<std::string>{"Copy.qxf", "Setup.qxf"}), FolderNames(dir.Path()));
}

TEST(SaveTest, EmptyDocumentGivesSixteenLines) {
  ScratchDir dir;
  CSetupInfo info;
  ASSERT_TRUE(info.Save((dir / "Setup.qxf").c_str()));
  std::string bytes = ReadFileBytes(dir / "Setup.qxf");
  EXPECT_EQ(kEmptyDocument, bytes);
  // Counts line feeds, so it also fails if kEmptyDocument and the writer were changed together to
  // another number of lines.
  EXPECT_EQ(16, std::count(bytes.begin(), bytes.end(), '\n'));
}

// Calls the format functions directly, without a list or a file. They turn one item and a number
// into text and do not judge it: an empty ModifyDate is just left out here, while Save refuses the
// document for it.
TEST(SaveTest, FormatOfEachKindOfItem) {
  struct Case {
    const char* name;
    // The four format functions can be called through a plain function pointer, so they need no
    // CSetupInfo object. The number in the text comes from the second argument alone, which is why
    // a lone item can be written as Item7 or Item12.
    CString (*format)(const CSetupItem*, int);
    int index;
    Values values;
    const char* text;
  };
  // The rows give keys in mixed order to show that the output order is fixed. An item without one
  // of its main fields gives empty text, and keys match by exact case, so "filename" does not
  // stand in for FileName. An empty RegType or Data keeps its line, but an empty ModifyDate or
  // UpdateType gets none. A last compound field that is empty or ends in white space gets a
  // closing comma: Name "N " gives "R,P ,N ,", while the blank after P needs none because a
  // separator follows it.
  const Case cases[] = {
      {"CopyFile, all keys", CSetupInfo::FormatCopyFileItem, 7,
       {{"UpdateType", "2"}, {"ModifyDate", "2007-5-21 9:30:0"}, {"FileGroup", "Main"}, {"Uninstall", "1"},
        {"RegType", "3"}, {"FileName", "C:\\a.dll"}},
       "Item7=C:\\a.dll\r\nItem7_RegType=3\r\nItem7_Uninstall=1\r\nItem7_FileGroup=Main\r\n"
       "Item7_ModifyDate=2007-5-21 9:30:0\r\nItem7_UpdateType=2\r\n"},
      {"CopyFile, empty values", CSetupInfo::FormatCopyFileItem, 1,
       {{"FileName", ""}, {"RegType", ""}, {"Uninstall", ""}, {"FileGroup", ""}, {"ModifyDate", ""},
        {"UpdateType", ""}},
       "Item1=\r\nItem1_RegType=\r\nItem1_Uninstall=\r\nItem1_FileGroup=\r\n"},
      {"CopyFile, unlisted and miscased keys", CSetupInfo::FormatCopyFileItem, 2,
       {{"FileName", "f"}, {"Data", "x"}, {"regtype", "1"}}, "Item2=f\r\n"},
      {"CopyFile without FileName", CSetupInfo::FormatCopyFileItem, 1, {{"RegType", "1"}, {"filename", "f"}}, ""},
      {"CreateDir", CSetupInfo::FormatCreateDirItem, 12, {{"DirName", "C:\\D"}, {"Uninstall", "1"}},
       "Item12=C:\\D\r\n"},
      {"CreateDir without DirName", CSetupInfo::FormatCreateDirItem, 1, {{"Path", "C:\\D"}}, ""},
      {"RegItem of kind Value", CSetupInfo::FormatRegItem, 3,
       {{"UpdateType", "1"}, {"Uninstall", "0"}, {"Data", "1.0"}, {"DataType", "0"}, {"Name", "Version"},
        {"Path", "Software\\Demo"}, {"Root", "HKEY_LOCAL_MACHINE"}, {"Type", "Value"}},
       "Item3=Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version\r\nItem3_DataType=0\r\nItem3_Data=1.0\r\n"
       "Item3_Uninstall=0\r\nItem3_UpdateType=1\r\n"},
      {"RegItem of kind vALUE", CSetupInfo::FormatRegItem, 1,
       {{"Type", "vALUE"}, {"Root", "R"}, {"Path", "P"}, {"Name", "N"}, {"Data", ""}, {"DataType", ""},
        {"UpdateType", ""}},
       "Item1=vALUE,R,P,N\r\nItem1_DataType=\r\nItem1_Data=\r\n"},
      {"RegItem of kind Key", CSetupInfo::FormatRegItem, 1,
       {{"Type", "Key"}, {"Root", "R"}, {"Path", "P"}, {"Name", "N"}, {"Data", "x"}, {"Uninstall", "1"}},
       "Item1=Key,R,P,N\r\nItem1_Data=x\r\nItem1_Uninstall=1\r\n"},
      {"RegItem with empty fields", CSetupInfo::FormatRegItem, 1,
       {{"Type", ""}, {"Root", ""}, {"Path", ""}, {"Name", ""}}, "Item1=,,,,\r\n"},
      {"RegItem whose Name ends in a blank", CSetupInfo::FormatRegItem, 1,
       {{"Type", "Value"}, {"Root", "R"}, {"Path", "P "}, {"Name", "N "}}, "Item1=Value,R,P ,N ,\r\n"},
      {"ShellObj with an empty Path", CSetupInfo::FormatShellObjItem, 2, {{"Type", "Group"}, {"Path", ""}},
       "Item2=Group,,\r\n"},
      {"RegItem without Name", CSetupInfo::FormatRegItem, 1,
       {{"Type", "Value"}, {"Root", "R"}, {"Path", "P"}, {"Data", "x"}}, ""},
      {"ShellObj", CSetupInfo::FormatShellObjItem, 4, {{"Path", "C:\\Menu\\Demo"}, {"Type", "Group"}},
       "Item4=Group,C:\\Menu\\Demo\r\n"},
      {"ShellObj without Type", CSetupInfo::FormatShellObjItem, 1, {{"Path", "C:\\x"}}, ""},
      {"long value", CSetupInfo::FormatCreateDirItem, 1, {{"DirName", "C:\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\n"
                                                                      "\\o\\p\\q\\r\\s\\t\\u\\v\\w\\x\\y\\z\\0\\1\\2\\3"
                                                                      "\\4\\5\\6\\7\\8\\9\\aa\\bb\\cc\\dd\\ee\\ff\\gg"
                                                                      "\\hh\\ii\\jj\\kk\\ll\\mm\\nn\\oo\\pp\\qq\\rr\\ss"
                                                                      "\\tt\\uu\\vv\\ww\\xx\\yy\\zz\\folder-name-long"
                                                                      "\\and-some-more-text-to-pass-the-line-buffer"}},
       "Item1=C:\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\n\\o\\p\\q\\r\\s\\t\\u\\v\\w\\x\\y\\z\\0\\1\\2\\3\\4\\5\\6"
       "\\7\\8\\9\\aa\\bb\\cc\\dd\\ee\\ff\\gg\\hh\\ii\\jj\\kk\\ll\\mm\\nn\\oo\\pp\\qq\\rr\\ss\\tt\\uu\\vv\\ww\\xx\\yy"
       "\\zz\\folder-name-long\\and-some-more-text-to-pass-the-line-buffer\r\n"},
  };
  for (const Case& c : cases) {
    CSetupItem item;
    for (const auto& [key, value] : c.values) item.SetValue(key, value);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // tells which one failed.
    EXPECT_EQ(CString(c.text), c.format(&item, c.index)) << c.name;
  }
}

TEST(SaveTest, VeryLongValue) {
  // 1 << 20 is 1,048,576 characters. Together with the ten digits of INT_MAX, the largest item
  // number, this shows that neither the value nor the number is cut to a fixed buffer.
  std::string value(1 << 20, 'v');
  CSetupItem item;
  item.SetValue("DirName", value.c_str());
  EXPECT_EQ(CString(("Item2147483647=" + value + "\r\n").c_str()), CSetupInfo::FormatCreateDirItem(&item, INT_MAX));
}

// An item section, with a plain item of it that reads back as it is.
struct Section {
  // A pointer to a member, so one table row can name a list before any document exists. Each test
  // then applies it to its own document with info.*c.section.list, where the dots on the right
  // bind first.
  CSetupItemList CSetupInfo::*list;
  const char* name;
  Values plainItem;
};
// The plain items hold only what a main line needs. The case tables keep references to these four
// constants, which therefore have to outlive the tests.
const Section kCopyFile{&CSetupInfo::m_lstCopyFile, "CopyFile", {{"FileName", "C:\\a.txt"}}};
const Section kCreateDir{&CSetupInfo::m_lstCreateDir, "CreateDir", {{"DirName", "C:\\d"}}};
const Section kRegItem{&CSetupInfo::m_lstRegItem, "RegItem", {{"Type", "Value"}, {"Root", "R"}, {"Path", "P"}, {"Name", "N"}}};
const Section kShellObj{&CSetupInfo::m_lstShellObj, "ShellObj", {{"Type", "Group"}, {"Path", "C:\\g"}}};

// values, then more: a key given again takes the later value.
Values With(Values values, const Values& more) {
  // values is a copy, so the section's plain item stays unchanged. AddItem sets the pairs in
  // order, and so With(value, {{"Type", "Key"}}) first sets Type to "Value" and then to "Key",
  // which gives "Item1=Key,R,P,N".
  values.insert(values.end(), more.begin(), more.end());
  return values;
}

// Items that today's canonical form lost on reading back: a main line whose
// last field is empty or ends in white space (the reader's split fails or
// trims it), and the suffixed lines of a "Key" item. Each is written now so
// that it reads back whole, and so does the item after it.
TEST(SaveTest, ItemsOnceLostReadBackWhole) {
  struct Case {
    const char* name;
    const Section& section;
    Values values;
    const char* lines;  // item 1's lines in the file
  };
  const Values& value = kRegItem.plainItem;
  // A closing comma marks the end of the last field, and the reader drops just that one: Path
  // "C:\Acme," is written as "Group,C:\Acme,," and comes back with its own comma. The Path of a
  // ShellObj is the last of two fields, so a comma inside it splits nothing. In a RegItem the text
  // "Software\Acme, Inc.,Color," could be cut in more than one place, so Path and Name stay
  // together as PathAndName and are written with no comma added.
  const Case cases[] = {
      {"a key's default value: an empty Name", kRegItem,
       With(value, {{"Name", ""}, {"DataType", "0"}, {"Data", "x"}, {"Uninstall", "3"}}),
       "Item1=Value,R,P,,\r\nItem1_DataType=0\r\nItem1_Data=x\r\nItem1_Uninstall=3\r\n"},
      {"a Name that ends in blanks", kRegItem, With(value, {{"Name", "Size  "}}), "Item1=Value,R,P,Size  ,\r\n"},
      {"a Name that ends in a tab", kRegItem, With(value, {{"Name", "Size\t"}}), "Item1=Value,R,P,Size\t,\r\n"},
      {"four empty fields", kRegItem, {{"Type", ""}, {"Root", ""}, {"Path", ""}, {"Name", ""}}, "Item1=,,,,\r\n"},
      {"the flags of a Key item", kRegItem, With(value, {{"Type", "Key"}, {"Uninstall", "1"}, {"UpdateType", "2"}}),
       "Item1=Key,R,P,N\r\nItem1_Uninstall=1\r\nItem1_UpdateType=2\r\n"},
      {"the data of a Key item", kRegItem, With(value, {{"Type", "Key"}, {"DataType", "0"}, {"Data", ""}}),
       "Item1=Key,R,P,N\r\nItem1_DataType=0\r\nItem1_Data=\r\n"},
      {"a group with an empty Path", kShellObj, {{"Type", "Group"}, {"Path", ""}}, "Item1=Group,,\r\n"},
      {"a shortcut Path that ends in a blank", kShellObj, {{"Type", "Shortcut"}, {"Path", "C:\\a.lnk "}},
       "Item1=Shortcut,C:\\a.lnk ,\r\n"},
      {"a shortcut Path with a comma", kShellObj, {{"Type", "Shortcut"}, {"Path", "C:\\Acme, Inc.\\a.lnk"}},
       "Item1=Shortcut,C:\\Acme, Inc.\\a.lnk\r\n"},
      {"a group Path that ends in a comma", kShellObj, {{"Type", "Group"}, {"Path", "C:\\Acme,"}},
       "Item1=Group,C:\\Acme,,\r\n"},
      {"Path and Name as one text, written as read", kRegItem,
       {{"Type", "Value"}, {"Root", "R"}, {"PathAndName", "Software\\Acme, Inc.,Color,"}, {"Uninstall", "3"}},
       "Item1=Value,R,Software\\Acme, Inc.,Color,\r\nItem1_Uninstall=3\r\n"},
  };
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSetupInfo info;
    AddItem(info, info.*c.section.list, c.values);
    // The plain second item shows whether the first one disturbs what follows it. Its "Item2="
    // also marks where the lines of item 1 must end.
    AddItem(info, info.*c.section.list, c.section.plainItem);
    ASSERT_TRUE(info.Save(path.c_str()));
    std::string bytes = ReadFileBytes(path);
    // The search text runs from the end of the section header to the start of item 2, so a
    // missing, extra or misplaced line of item 1 makes it fail.
    EXPECT_NE(std::string::npos, bytes.find(std::string("]\r\n") + c.lines + "Item2=")) << Printable(bytes);
    CSetupInfo reloaded;
    ASSERT_TRUE(reloaded.Load(path.c_str()));
    EXPECT_EQ(DumpAll(info), DumpAll(reloaded)) << Printable(bytes);
  }
}

// What the record file cannot carry: Save writes nothing, leaves the old
// record as it was, and names the first value at fault. Each document has
// a plain item before and after the one at fault; today's writer wrote it
// all and reported success, losing the item, its value, or the items after
// it.
TEST(SaveTest, RefusesWhatWouldNotReadBack) {
  struct Case {
    const char* name;
    const Section& section;
    Values values;  // of item 2
    const char* key;
    UnwritableReason reason;
  };
  using R = UnwritableReason;
  const Values& file = kCopyFile.plainItem;
  const Values& value = kRegItem.plainItem;
  // Some rows differ from a carried value by little. A comma in the Type of a ShellObj is refused,
  // though one in its Path is fine. PathAndName "Software\A,Color" has one comma and so just one
  // reading: it would come back as a separate Path and Name. "A,B,C " has two commas and could
  // stay one text, but its last blank would be lost. An UpdateType of blanks alone counts as
  // empty, not as a value with white space at its edge.
  const Case cases[] = {
      {"a file without FileName", kCopyFile, {{"Uninstall", "1"}}, "FileName", R::MainFieldMissing},
      {"a folder without DirName", kCreateDir, {}, "DirName", R::MainFieldMissing},
      {"a registry value without Name", kRegItem, {{"Type", "Value"}, {"Root", "R"}, {"Path", "P"}, {"Data", "x"}},
       "Name", R::MainFieldMissing},
      {"a shortcut without Type", kShellObj, {{"Path", "C:\\x.lnk"}}, "Type", R::MainFieldMissing},
      {"a comma in a key path", kRegItem, With(value, {{"Path", "Software\\A,B"}}), "Path", R::FieldSplit},
      {"a comma in a value name", kRegItem, With(value, {{"Name", "Width,Height"}}), "Name", R::FieldSplit},
      {"a comma in a kind", kShellObj, {{"Type", "Short,cut"}, {"Path", "C:\\a.lnk"}}, "Type", R::FieldSplit},
      {"a comma in a root", kRegItem, With(value, {{"Root", "HKEY_CURRENT_USER,X"}}), "Root", R::FieldSplit},
      {"Path and Name as one text beside a Path", kRegItem, With(value, {{"PathAndName", "A,B,C"}}), "PathAndName",
       R::PathAndNameBeside},
      {"Path and Name as one text of one reading", kRegItem,
       {{"Type", "Value"}, {"Root", "R"}, {"PathAndName", "Software\\A,Color"}}, "PathAndName",
       R::PathAndNameSplits},
      {"Path and Name as one text that reads as a Path before an empty Name", kRegItem,
       {{"Type", "Value"}, {"Root", "R"}, {"PathAndName", "Software\\A,"}}, "PathAndName", R::PathAndNameSplits},
      {"Path and Name as one text ending in a blank", kRegItem,
       {{"Type", "Value"}, {"Root", "R"}, {"PathAndName", "A,B,C "}}, "PathAndName", R::EdgeWhiteSpace},
      {"a blank after registry data", kRegItem, With(value, {{"Data", "x "}}), "Data", R::EdgeWhiteSpace},
      {"white space alone as UpdateType", kRegItem, With(value, {{"UpdateType", "  "}}), "UpdateType",
       R::EmptyNotWritten},
      {"a blank before the kind", kShellObj, {{"Type", " Group"}, {"Path", "C:\\g"}}, "Type", R::EdgeWhiteSpace},
      {"a line feed in a file name", kCopyFile, {{"FileName", "C:\\a\nb"}}, "FileName", R::LineBreak},
      {"a carriage return in data", kRegItem, With(value, {{"Data", "a\rb"}}), "Data", R::LineBreak},
      {"a line feed in a key path", kRegItem, With(value, {{"Path", "A\nB"}}), "Path", R::LineBreak},
      {"a blank before a file name", kCopyFile, {{"FileName", " C:\\a"}}, "FileName", R::EdgeWhiteSpace},
      {"a blank after a folder name", kCreateDir, {{"DirName", "C:\\a "}}, "DirName", R::EdgeWhiteSpace},
      {"a tab after data", kRegItem, With(value, {{"Data", "x\t"}}), "Data", R::EdgeWhiteSpace},
      {"an empty ModifyDate", kCopyFile, With(file, {{"ModifyDate", ""}}), "ModifyDate", R::EmptyNotWritten},
      {"an empty UpdateType of a file", kCopyFile, With(file, {{"UpdateType", ""}}), "UpdateType",
       R::EmptyNotWritten},
      {"an empty UpdateType of a value", kRegItem, With(value, {{"UpdateType", ""}}), "UpdateType",
       R::EmptyNotWritten},
      {"a key in another letter case", kCopyFile, With(file, {{"uninstall", "1"}}), "uninstall", R::UnlistedKey},
      {"a key of another section", kCreateDir, {{"DirName", "C:\\a"}, {"Uninstall", "1"}}, "Uninstall",
       R::UnlistedKey},
  };
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  // A known record must be there before the loop, because an unchanged file is the proof that a
  // refused save wrote nothing.
  WriteFileBytes(path, kCanonicalExample);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSetupInfo info;
    CSetupItemList& list = info.*c.section.list;
    AddItem(info, list, c.section.plainItem);
    AddItem(info, list, c.values);
    AddItem(info, list, c.section.plainItem);
    // Clears the thread's last error, so the code read after Save cannot be left over from an
    // earlier call or an earlier row.
    SetLastError(0);
    EXPECT_FALSE(info.Save(path.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_DATA), GetLastError());
    EXPECT_EQ(kCanonicalExample, ReadFileBytes(path));
    // The listing would also show a temporary file that was begun before the refusal.
    EXPECT_EQ(std::vector<std::string>{"Setup.qxf"}, FolderNames(dir.Path()));

    std::vector<CUnwritableValue> found;
    // With 1 as the last argument there must be exactly one finding. The [Comm] test below leaves
    // the argument out and gets three findings for three faults.
    EXPECT_FALSE(FindUnwritable(info, found, 1));
    // ASSERT, because the checks after it read found[0], which does not exist in an empty vector.
    ASSERT_EQ(1u, found.size());
    EXPECT_STREQ(c.section.name, found[0].section);
    // The number is that of the Item line, counted from 1: the faulty item was added between two
    // plain ones.
    EXPECT_EQ(2, found[0].index);
    EXPECT_EQ(CString(c.key), found[0].key);
    EXPECT_EQ(c.reason, found[0].reason);
  }
}

TEST(SaveTest, RefusesCommValuesThatWouldNotReadBack) {
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  CSetupInfo info;
  // Written as it stands, this value would end its line early and put a second line, "GUID=Other",
  // into [Comm].
  info.m_strAppName = "Demo\r\nGUID=Other";
  info.m_strDescPath = "C:\\Desc ";
  // The length has to be given: a CString made from the literal alone would stop at the NUL byte
  // and hold just "a", which is no fault.
  info.m_strCompent = CString("a\0b", 3);
  EXPECT_FALSE(info.Save(path.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_DATA), GetLastError());
  // There was no record at this path before, so a refused save must not create one either.
  EXPECT_FALSE(PathExists(path));
  std::vector<CUnwritableValue> found;
  EXPECT_FALSE(FindUnwritable(info, found));
  ASSERT_EQ(3u, found.size());
  // The findings come in the order in which [Comm] is written, not by the kind of fault: AppName,
  // then DescPath, then Compent.
  const std::pair<const char*, UnwritableReason> expected[] = {{"AppName", UnwritableReason::LineBreak},
                                                               {"DescPath", UnwritableReason::EdgeWhiteSpace},
                                                               {"Compent", UnwritableReason::NulByte}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ("Comm", found[i].section);
    // A [Comm] value belongs to no item, and 0 cannot be mistaken for an item number because those
    // start at 1.
    EXPECT_EQ(0, found[i].index);
    EXPECT_EQ(CString(expected[i].first), found[i].key);
    EXPECT_EQ(expected[i].second, found[i].reason);
  }
}

// The [Comm] values the run reads through the system's profile reader
// (GUID, which the lock against a second run reads so, DescPath and
// UnInstallFolder, which it takes from it, Platform) must read to it as they
// stand: it takes quotes off and trims tabs and Ctrl-Z, and the run reads
// 1023 characters. The uninstaller refuses such a GUID or Platform, and
// would take another DescPath or UnInstallFolder than the record's.
TEST(SaveTest, RefusesCommValuesTheProfileReaderReadsOtherwise) {
  // The rows come in pairs around each limit. Quotes matter only as a matching pair around the
  // whole value, so "{G} with one quote and {"G"} with inner ones pass. 1023 characters pass and
  // 1024 do not. The same quoted text is refused in GUID, DescPath and Platform but accepted in
  // AppName and Compent.
  const struct {
    const char* label;
    CString CSetupInfo::*member;
    std::string value;
    bool refused;
  } cases[] = {
      {"a quoted GUID", &CSetupInfo::m_strGUID, "\"{G}\"", true},
      {"a GUID in single quotes", &CSetupInfo::m_strGUID, "'{G}'", true},
      {"a GUID after a tab", &CSetupInfo::m_strGUID, "\t{G}", true},
      {"a GUID after a vertical tab", &CSetupInfo::m_strGUID, "\v{G}", true},
      {"a GUID ending in Ctrl-Z", &CSetupInfo::m_strGUID, "{G}\x1a", true},
      {"a GUID of 1024 characters", &CSetupInfo::m_strGUID, std::string(1024, 'g'), true},
      {"a GUID of 1023 characters", &CSetupInfo::m_strGUID, std::string(1023, 'g'), false},
      {"one quote at its start only", &CSetupInfo::m_strGUID, "\"{G}", false},
      {"quotes inside", &CSetupInfo::m_strGUID, "{\"G\"}", false},
      {"a quoted DescPath", &CSetupInfo::m_strDescPath, "\"C:\\D\"", true},
      {"an UnInstallFolder after a tab", &CSetupInfo::m_strUnInstallFolder, "\tC:\\U", true},
      {"a quoted Platform", &CSetupInfo::m_strPlatform, "\"x64\"", true},
      {"a quoted AppName, only shown", &CSetupInfo::m_strAppName, "\"Demo\"", false},
      {"a quoted Compent, not read through the profile reader", &CSetupInfo::m_strCompent, "\"c\"", false},
  };
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CSetupInfo info;
    // Takes the bytes with their length, so the value reaches the document whole, whatever
    // characters it holds.
    info.*c.member = CString(c.value.data(), static_cast<int>(c.value.size()));
    std::vector<CUnwritableValue> found;
    // FindUnwritable returns TRUE when it finds nothing. It and Save are asked separately and must
    // agree. Comparing with FALSE turns the BOOL into a bool that can be set against !c.refused.
    EXPECT_EQ(!c.refused, FindUnwritable(info, found) != FALSE);
    EXPECT_EQ(!c.refused, info.Save(path.c_str()) != FALSE);
    if (!c.refused) continue;
    ASSERT_EQ(1u, found.size());
    // A tab before a GUID is reported with this reason, while a blank before it counts as
    // EdgeWhiteSpace (see the last part of CarriesWhatReadsBackWithTheSameMeaning). The size check
    // above shows that such a value gets one finding, not one for each rule.
    EXPECT_EQ(UnwritableReason::ProfileReadsOtherwise, found[0].reason);
  }
}

// The record is written in the ANSI code page, and the reader takes a text
// without a mark that is well-formed UTF-8 beyond ASCII for UTF-8: a record
// whose every value beyond ASCII happens to be such UTF-8 ("Ã©" in code
// page 1252) would read back as other characters, and is refused; one
// value that is not well-formed UTF-8 makes the whole text ANSI.
TEST(SaveTest, RefusesATextThatWouldReadAsUtf8) {
  if (GetACP() == CP_UTF8) GTEST_SKIP() << "in UTF-8 as the ANSI code page the two readings are one";
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  // The text is judged as a whole. C3 A9 and E2 82 AC are complete UTF-8 sequences, so a record
  // with nothing else beyond ASCII is refused. E9 followed by "." is not one, and that single byte
  // makes the whole record ANSI, C3 A9 included. In the last row the C3 ends its value, so the
  // next byte in the file is the carriage return and the sequence stays incomplete.
  const struct {
    const char* label;
    const char* first;   // a file's name
    const char* second;  // another one
    bool refused;
  } cases[] = {
      {"ASCII only", "C:\\App\\a.txt", "C:\\App\\b.txt", false},
      {"a UTF-8 sequence", "C:\\App\\\xC3\xA9.txt", "C:\\App\\b.txt", true},
      {"two, in two values", "C:\\App\\\xC3\xA9.txt", "C:\\App\\\xE2\x82\xAC.txt", true},
      {"one byte beside them that is not UTF-8", "C:\\App\\\xC3\xA9.txt", "C:\\App\\\xE9.txt", false},
      {"a sequence cut at the end of its value", "C:\\App\\\xC3", "C:\\App\\b.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CSetupInfo info;
    AddItem(info, info.m_lstCopyFile, {{"FileName", c.first}});
    AddItem(info, info.m_lstCopyFile, {{"FileName", c.second}});
    std::vector<CUnwritableValue> found;
    EXPECT_EQ(!c.refused, FindUnwritable(info, found) != FALSE);
    EXPECT_EQ(!c.refused, info.Save(path.c_str()) != FALSE);
    // Checks the reason of whatever was found but not the number of findings, since the fault lies
    // in the text as a whole and two values may share in it.
    for (const CUnwritableValue& value : found) EXPECT_EQ(UnwritableReason::ReadsAsUtf8, value.reason);
    if (c.refused) continue;
    // What was written reads back as it was meant.
    CSetupInfo loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    // Text of pure ASCII has to be taken for ANSI too, not just the rows with bytes beyond it.
    EXPECT_EQ(RecordTextForm::Ansi, loaded.m_reading.form);
    CString name;
    // GetAt counts from 0, unlike the item numbers in the file and in the findings, so this is
    // Item1.
    loaded.m_lstCopyFile.GetAt(0)->GetValue("FileName", name);
    EXPECT_EQ(CString(c.first), name);
  }
}

// A value whose edge white space the uninstaller never sees is written as
// it stands and reads back trimmed: a number, ModifyDate, and a text it
// only shows or keeps. Today's writer refused the whole record for it.
TEST(SaveTest, CarriesWhatReadsBackWithTheSameMeaning) {
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  CSetupInfo info;
  // White space stands at the front, at the back or on both sides, as blanks and as tabs, in keys
  // where Save lets it pass. FileName has none, because there it would be refused.
  AddItem(info, info.m_lstCopyFile,
          {{"FileName", "C:\\a.dll"}, {"RegType", " 1"}, {"Uninstall", "3 "}, {"FileGroup", " Main "},
           {"ModifyDate", " 2007-5-21 9:30:0\t"}, {"UpdateType", "\t1"}});
  AddItem(info, info.m_lstRegItem,
          {{"Type", "Value"}, {"Root", "R"}, {"Path", "P"}, {"Name", "N"}, {"DataType", "0 "}, {"Data", "d"}});
  info.m_strAppName = " Demo App ";
  info.m_strCompent = "c\t";
  info.m_strFileGroup = " Main";
  ASSERT_TRUE(info.Save(path.c_str()));
  CSetupInfo loaded;
  ASSERT_TRUE(loaded.Load(path.c_str()));
  // The reader does not trim both ends alike. The tab after ModifyDate is gone, but the one before
  // UpdateType is still there, shown as \x09. So a leading tab survives this reader, while the
  // profile reader would drop it.
  EXPECT_EQ("CopyFile 1 {FileGroup=Main|FileName=C:\\x5Ca.dll|ModifyDate=2007-5-21 9:30:0|RegType=1|Uninstall=3|"
            "UpdateType=\\x091}\n"
            "RegItem 1 {Data=d|DataType=0|Name=N|Path=P|Root=R|Type=Value}",
            DumpItems(loaded));
  EXPECT_EQ("UnInstallFolder=|AppName=Demo App|GUID=|DescPath=|Compent=c|FileGroup=Main|SetupType=0", DumpComm(loaded));

  // What the uninstaller uses as it stands may not lose a blank.
  const std::pair<CString CSetupInfo::*, const char*> strict[] = {{&CSetupInfo::m_strGUID, "GUID"},
                                                                  {&CSetupInfo::m_strUnInstallFolder, "UnInstallFolder"},
                                                                  {&CSetupInfo::m_strPlatform, "Platform"}};
  for (const auto& [member, key] : strict) {
    CSetupInfo blank;
    blank.*member = " x";
    std::vector<CUnwritableValue> found;
    EXPECT_FALSE(FindUnwritable(blank, found)) << key;
    ASSERT_EQ(1u, found.size()) << key;
    EXPECT_EQ(CString(key), found[0].key);
    EXPECT_EQ(UnwritableReason::EdgeWhiteSpace, found[0].reason);
  }
}

TEST(SaveTest, CommValuesAsTheyStand) {
  ScratchDir dir;
  CSetupInfo info;
  info.m_strUnInstallFolder = "C:\\U";
  info.m_strAppName = "Demo App";
  info.m_strGUID = "{G}";
  info.m_strDescPath = "C:\\D";
  // Only the first "=" of a line divides key from value, so a further one in the value is written
  // without any escape.
  info.m_strCompent = "c=1";
  info.m_strFileGroup = "f";
  info.m_nSetupType = -42;
  std::string path = dir / "Setup.qxf";
  ASSERT_TRUE(info.Save(path.c_str()));
  std::string bytes = ReadFileBytes(path);
  // Compares from the header to the end of the file, which also proves that [Comm] comes last and
  // that nothing follows SetupType.
  EXPECT_EQ("[Comm]\r\nUnInstallFolder=C:\\U\r\nAppName=Demo App\r\nGUID={G}\r\nDescPath=C:\\D\r\nCompent=c=1\r\n"
            "FileGroup=f\r\nSetupType=-42\r\n",
            bytes.substr(bytes.find("[Comm]")));
}

TEST(SaveTest, SavingOverARecordReplacesAllOfIt) {
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  // The old content is far longer than the new document, so writing over it without cutting the
  // file would leave a tail of x. It is no record at all, which shows that Save does not depend on
  // what it replaces.
  WriteFileBytes(path, std::string(100000, 'x'));
  CSetupInfo info;
  ASSERT_TRUE(info.Save(path.c_str()));
  EXPECT_EQ(kEmptyDocument, ReadFileBytes(path));
  EXPECT_EQ(std::vector<std::string>{"Setup.qxf"}, FolderNames(dir.Path()));
}

TEST(SaveTest, EmptyPathTouchesNothing) {
  ScratchDir dir;
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  // Makes the scratch folder the current one, so a file created from an empty or relative name
  // would land where the last check looks for it.
  SetCurrentDirectoryA(dir.Path().c_str());
  CSetupInfo info;
  // Starts from another path to show that even an empty one is taken over as the document's own.
  info.m_strFilePath = "C:\\old.qxf";
  // The result is only kept here and checked later, so the current folder is restored first.
  // Windows does not remove a folder that is the current one of a process.
  BOOL result = info.Save("");
  SetCurrentDirectoryA(saved);
  EXPECT_FALSE(result);
  EXPECT_EQ(CString(), info.m_strFilePath);
  EXPECT_TRUE(FolderNames(dir.Path()).empty());
}

// Every failed save returns FALSE, leaves the old record as it was and no
// temporary file behind, and still takes the path as the document's own.
class FailedSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = m_dir / "Setup.qxf";
    WriteFileBytes(m_path, kCanonicalExample);
    // The document in memory differs from the record on disk, so a save that went through would
    // show in the bytes.
    AddItem(m_info, m_info.m_lstCreateDir, {{"DirName", "C:\\New"}});
  }

  // The error that the failed save left.
  DWORD ExpectFailedSave(const std::string& path, const std::vector<std::string>& names) {
    SetLastError(0);
    EXPECT_FALSE(m_info.Save(path.c_str()));
    // Has to be read right after Save, before the listing calls the system again and may change
    // it.
    DWORD error = GetLastError();
    EXPECT_NE(0u, error);
    EXPECT_EQ(CString(path.c_str()), m_info.m_strFilePath);
    EXPECT_EQ(names, FolderNames(m_dir.Path()));
    return error;
  }

  ScratchDir m_dir;
  std::string m_path;
  CSetupInfo m_info;
};

TEST_F(FailedSaveTest, MissingFolder) {
  // The listing does not contain "missing" either, so Save does not create the folder to make room
  // for the record.
  ExpectFailedSave(m_dir / "missing\\Setup.qxf", {"Setup.qxf"});
  EXPECT_EQ(kCanonicalExample, ReadFileBytes(m_path));
}

TEST_F(FailedSaveTest, ReadOnlyRecord) {
  ASSERT_TRUE(SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), ExpectFailedSave(m_path, {"Setup.qxf"}));
  EXPECT_EQ(kCanonicalExample, ReadFileBytes(m_path));
  // The attribute must still be set: Save may not clear it to get its way, nor leave it cleared
  // once it has failed.
  EXPECT_TRUE(GetFileAttributesA(m_path.c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(FailedSaveTest, RecordHeldOpenWithoutSharing) {
  // A share mode of 0 keeps others from opening the file until the handle is closed. The error
  // code is not fixed here, only that there is one.
  HANDLE held = CreateFileA(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  ExpectFailedSave(m_path, {"Setup.qxf"});
  // The handle must be closed before the bytes are compared, because the test's own reading would
  // be shut out as well.
  CloseHandle(held);
  EXPECT_EQ(kCanonicalExample, ReadFileBytes(m_path));
}

TEST_F(FailedSaveTest, FolderInThePlaceOfTheRecord) {
  std::string folder = m_dir / "Folder.qxf";
  MakeDirs(folder);
  // The folder has to survive as it is and stay in the listing. It comes first because the names
  // are sorted.
  ExpectFailedSave(folder, {"Folder.qxf", "Setup.qxf"});
  EXPECT_TRUE(IsDirectory(folder));
}

TEST_F(FailedSaveTest, PathNamingAFolder) {
  // A path that ends in a backslash has a folder but no file name, so there is nothing to write
  // to.
  ExpectFailedSave(m_dir.Path() + "\\", {"Setup.qxf"});
}

TEST(WriteLineTest, AppendsAtTheEnd) {
  ScratchDir dir;
  std::string path = dir / "lines.txt";
  WriteFileBytes(path, "abc");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  // The file was opened with its pointer at 0, yet the text must land after "abc", so WriteLine
  // goes to the end by itself. TRUE adds the line ending: "def" becomes "def\r\n".
  EXPECT_TRUE(CSetupInfo::WriteLine(file, "def", TRUE));
  // Moves the pointer back to the start on purpose. If WriteLine wrote at the current position,
  // "ghi" would replace "abc".
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_TRUE(CSetupInfo::WriteLine(file, "ghi", FALSE));
  // FALSE left "ghi" without a line ending. Empty text with TRUE adds just that ending, which
  // makes "ghi\r\n".
  EXPECT_TRUE(CSetupInfo::WriteLine(file, "", TRUE));
  CloseHandle(file);
  EXPECT_EQ("abcdef\r\nghi\r\n", ReadFileBytes(path));
}

TEST(WriteLineTest, FailedWriteIsReported) {
  ScratchDir dir;
  std::string path = dir / "lines.txt";
  WriteFileBytes(path, "abc");
  // The handle is valid but lacks the right to write, so the write itself fails. The call with
  // INVALID_HANDLE_VALUE below covers a handle that is no file at all.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  EXPECT_FALSE(CSetupInfo::WriteLine(file, "def", TRUE));
  CloseHandle(file);
  EXPECT_FALSE(CSetupInfo::WriteLine(INVALID_HANDLE_VALUE, "def", FALSE));
  EXPECT_EQ("abc", ReadFileBytes(path));
}

// Random text for a value that reads back as it was written: no control
// characters, no white space at either end, and, in a compound field, no
// comma. In a double-byte code page (Shift-JIS here) some characters are
// katakana, among them ones whose trail byte is "\\", "_", "[" or "]".
class ValueMaker {
 public:
  // One generator serves all draws, so a fixed seed gives the same documents on each run with the
  // same kind of code page. An extra draw anywhere shifts all that come after it.
  ValueMaker(unsigned seed, bool doubleByte) : m_random(seed), m_doubleByte(doubleByte) {}

  // Builds the text piece by piece up to a random length. The first piece is a letter, and the
  // last is a letter or a double-byte character, which keeps blanks and quotes away from the ends.
  // maxLength counts bytes, not characters.
  std::string Make(size_t maxLength, bool compoundField) {
    static const char kMiddle[] = " =_[]\\:.-,;'\"{}";
    std::string text;
    // The length runs from 0 to maxLength, so empty values turn up as well.
    size_t length = m_random() % (maxLength + 1);
    while (text.size() < length) {
      unsigned pick = m_random() % 10;
      // True for the first byte and once at most one byte is left. Otherwise at least two are
      // left, so a double-byte character fits without passing length: at size 8 of 10 it fills the
      // text exactly.
      bool atEnd = text.empty() || text.size() + 1 >= length;
      if (pick < 5 || atEnd) {
        text += static_cast<char>((pick % 2 ? 'a' : 'A') + m_random() % 26);
      } else if (pick < 7) {
        // The - 1 leaves out the literal's closing NUL, which no value here may contain.
        char ch = kMiddle[m_random() % (sizeof kMiddle - 1)];
        // A comma dropped from a compound field adds nothing, and the loop simply draws again, so
        // the text still reaches its length.
        if (!(compoundField && ch == ',')) text += ch;
      } else if (m_doubleByte) {
        static const char kTrails[] = {'\x5B', '\x5C', '\x5D', '\x5F', '\x40', '\x7E', '\x80', '\x96'};
        text += '\x83';
        // This array is made from single characters and has no closing NUL, so its whole size is
        // the number of choices.
        text += kTrails[m_random() % sizeof kTrails];
      } else {
        // Gives 0xA1 to 0xFF, since the remainder runs from 0 to 0x5E.
        text += static_cast<char>(0xA1 + m_random() % 0x5F);
      }
    }
    return text;
  }
  // Gives 0 to bound - 1. The bound must not be 0, as it is a divisor.
  unsigned Next(unsigned bound) { return m_random() % bound; }

 private:
  std::mt19937 m_random;
  bool m_doubleByte;
};

// Fills all four lists and [Comm] with values that Save accepts, so a refusal in the tests below
// is an error. m_strPlatform is left empty. Whatever Save refuses has to be kept out here, as is
// done for an empty ModifyDate or UpdateType.
void FillRandomDocument(CSetupInfo& info, ValueMaker& maker) {
  static const char* const kCopyFileKeys[] = {"RegType", "Uninstall", "FileGroup", "ModifyDate", "UpdateType"};
  static const char* const kRegItemKeys[] = {"DataType", "Data", "Uninstall", "UpdateType"};
  static const char* const kRegTypes[] = {"Value", "value", "VALUE", "Key", "KEY"};
  auto value = [&](bool compound) { return CString(maker.Make(40, compound).c_str()); };
  for (unsigned n = maker.Next(12); n > 0; --n) {
    CSetupItem* item = AddItem(info, info.m_lstCopyFile, {});
    // FileName may come out empty but is always set, because an item without it would be refused.
    item->SetValue("FileName", value(false));
    for (const char* key : kCopyFileKeys) {
      // Leaves out about one key in three, so absent keys and keys with an empty value both occur
      // and must stay distinct after loading.
      if (maker.Next(3) == 0) continue;
      CString text = value(false);
      // The keys are made into strings because == on two char pointers would compare addresses,
      // not text.
      bool needsText = std::string(key) == "ModifyDate" || std::string(key) == "UpdateType";
      if (needsText && text.IsEmpty()) text = "1";
      item->SetValue(key, text);
    }
  }
  for (unsigned n = maker.Next(6); n > 0; --n) {
    AddItem(info, info.m_lstCreateDir, {})->SetValue("DirName", value(false));
  }
  for (unsigned n = maker.Next(12); n > 0; --n) {
    CSetupItem* item = AddItem(info, info.m_lstRegItem, {});
    const char* type = kRegTypes[maker.Next(5)];
    item->SetValue("Type", type);
    // Root and Path must be free of commas, as the main line is split at them and one more would
    // shift the fields.
    item->SetValue("Root", value(true));
    item->SetValue("Path", value(true));
    // The last field may be empty or end in a blank (a closing comma keeps
    // it), and a "Key" item may have suffixed lines too.
    CString name = value(true);
    item->SetValue("Name", maker.Next(4) == 0 ? name + " " : name);
    for (const char* key : kRegItemKeys) {
      if (maker.Next(3) == 0) continue;
      CString text = value(false);
      if (std::string(key) == "UpdateType" && text.IsEmpty()) text = "0";
      item->SetValue(key, text);
    }
  }
  for (unsigned n = maker.Next(6); n > 0; --n) {
    CSetupItem* item = AddItem(info, info.m_lstShellObj, {});
    item->SetValue("Type", maker.Next(2) ? "Group" : "Shortcut");
    item->SetValue("Path", value(true));
  }
  info.m_strUnInstallFolder = value(false);
  info.m_strAppName = value(false);
  info.m_strGUID = value(false);
  info.m_strDescPath = value(false);
  info.m_strCompent = value(false);
  info.m_strFileGroup = value(false);
  // The range is -1000 to 999, so negative numbers make the round trip too.
  info.m_nSetupType = static_cast<int>(maker.Next(2000)) - 1000;
}

TEST(RoundTripTest, GeneratedDocumentsSaveAndLoadBackEqual) {
  ScratchDir dir;
  std::string path = dir / "Setup.qxf";
  // The generator lives outside the loop and carries on from round to round, which makes each
  // document a new one.
  ValueMaker maker(1234, recordfile_testing::IsDoubleByteCodePage());
  for (int round = 0; round < 200; ++round) {
    CSetupInfo info;
    FillRandomDocument(info, maker);
    // ASSERT ends the test at the first bad round, so the file of that round is not overwritten by
    // the next.
    ASSERT_TRUE(info.Save(path.c_str()));
    std::string bytes = ReadFileBytes(path);
    CSetupInfo reloaded;
    // Sets a value beforehand, so Load must really read SetupType and cannot pass by leaving the
    // member alone.
    reloaded.m_nSetupType = 99;
    ASSERT_TRUE(reloaded.Load(path.c_str()));
    ASSERT_EQ(DumpAll(info), DumpAll(reloaded)) << "round " << round << "\n" << Printable(bytes);
    // Saving the reloaded document must give the same bytes. This catches differences in the text
    // that the dump does not show, such as a changed order of lines.
    ASSERT_TRUE(reloaded.Save(path.c_str()));
    ASSERT_EQ(bytes, ReadFileBytes(path)) << "round " << round;
  }
  EXPECT_EQ(std::vector<std::string>{"Setup.qxf"}, FolderNames(dir.Path()));
}

// The start-up and the clean-up read [Comm] through the Windows profile
// reader; a canonical file must read the same both ways. (The profile reader
// also strips quotes around a value and blanks and tabs at its ends, which
// the canonical values made here do not have.)
TEST(RoundTripTest, CommReadsTheSameThroughTheProfileReader) {
  ScratchDir dir;
  ValueMaker maker(777, recordfile_testing::IsDoubleByteCodePage());
  static const char* const kKeys[] = {"UnInstallFolder", "AppName", "GUID", "DescPath", "Compent", "FileGroup",
                                      "SetupType"};
  for (int round = 0; round < 40; ++round) {
    // A file name for each round means that the profile reader does not meet the same path with
    // changed content.
    std::string path = dir / ("Setup" + std::to_string(round) + ".qxf");
    CSetupInfo info;
    FillRandomDocument(info, maker);
    // Random text need not contain all of these, so one round fixes a value with "=", a comma and
    // brackets, which could be mistaken for a key or a section header.
    if (round == 0) info.m_strAppName = "Demo = App, Version 2 [beta]";
    ASSERT_TRUE(info.Save(path.c_str()));
    CSetupInfo loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    // Must stay in the order of the first six entries of kKeys. SetupType is the seventh and is a
    // number, so it is handled apart.
    const CString* members[] = {&loaded.m_strUnInstallFolder, &loaded.m_strAppName, &loaded.m_strGUID,
                                &loaded.m_strDescPath,        &loaded.m_strCompent, &loaded.m_strFileGroup};
    for (int i = 0; i < 7; ++i) {
      char buffer[1024];
      // The default text makes a missing key visible; with an empty default it would look like an
      // empty value. The path must be a full one, as the profile reader looks for a bare file name
      // in the Windows folder. The returned length does not count the closing NUL.
      DWORD length = GetPrivateProfileStringA("Comm", kKeys[i], "(default)", buffer, sizeof buffer, path.c_str());
      std::string expected = i < 6 ? members[i]->Str() : std::to_string(loaded.m_nSetupType);
      EXPECT_EQ(Printable(expected), Printable(std::string(buffer, length))) << kKeys[i] << " round " << round;
    }
  }
}

}  // namespace
