#include "removal/RemovalLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "recordfile/SetupInfo.h"

namespace {

using namespace testing_support;

// Writes a record file with "\r\n" line ends and loads it.
class RecordFile {
 public:
  explicit RecordFile(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    WriteFileBytes(m_dir / "Setup.qxf", text);
    m_loaded = m_info.Load((m_dir / "Setup.qxf").c_str()) != FALSE;
  }
  bool Loaded() const { return m_loaded; }
  const CSetupInfo& Info() const { return m_info; }

 private:
  ScratchDir m_dir;
  CSetupInfo m_info;
  bool m_loaded = false;
};

std::vector<std::string> Strings(const CStringArray& array) {
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(array[i].Str());
  return out;
}

std::vector<UINT> Numbers(const CUIntArray& array) {
  std::vector<UINT> out;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(array[i]);
  return out;
}

using Texts = std::vector<std::string>;

TEST(RemovalListsTest, CanonicalExample) {
  RecordFile record({
      "[CopyFile]",
      "Item1=C:\\Apps\\Demo\\demo.exe",
      "Item1_Uninstall=0",
      "Item1_FileGroup=Main",
      "Item1_ModifyDate=2007-5-21 9:30:0",
      "Item2=C:\\Apps\\Demo\\demo.dll",
      "Item2_RegType=1",
      "Item2_Uninstall=0",
      "Count=2",
      "[CreateDir]",
      "Item1=C:\\Apps\\Demo",
      "Count=1",
      "[RegItem]",
      "Item1=Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version",
      "Item1_DataType=0",
      "Item1_Data=1.0",
      "Item1_Uninstall=0",
      "Count=1",
      "[ShellObj]",
      "Item1=Shortcut,C:\\Menu\\Demo\\Demo.lnk",
      "Count=1",
      "[Comm]",
      "UnInstallFolder=C:\\Apps\\Demo\\Uninstall",
      "AppName=Demo",
      "GUID=DemoApp",
      "DescPath=C:\\Apps\\Demo",
      "Compent=",
      "FileGroup=",
      "SetupType=0",
  });
  ASSERT_TRUE(record.Loaded());
  const CSetupInfo& info = record.Info();

  CStringArray components, files, dirs, regItems, shellObjs;
  CUIntArray kinds;
  info.GetComponentList(components, kinds);
  info.GetFileList(files);
  info.GetDirList(dirs);
  info.GetRegItemList(regItems);
  info.GetShellObjList(shellObjs);
  EXPECT_EQ(Texts{"C:\\Apps\\Demo\\demo.dll"}, Strings(components));
  EXPECT_EQ(std::vector<UINT>{1}, Numbers(kinds));
  EXPECT_EQ((Texts{"C:\\Apps\\Demo\\demo.exe", "C:\\Apps\\Demo\\demo.dll"}), Strings(files));
  EXPECT_EQ(Texts{"C:\\Apps\\Demo"}, Strings(dirs));
  EXPECT_EQ(Texts{"Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version"}, Strings(regItems));
  EXPECT_EQ(Texts{"Shortcut,C:\\Menu\\Demo\\Demo.lnk"}, Strings(shellObjs));
}

TEST(RemovalListsTest, ComponentsAndFiles) {
  RecordFile record({
      "[CopyFile]",
      "Item1=C:\\App\\server.dll",  // a component left installed
      "Item1_RegType=1",
      "Item1_Uninstall=1",
      "Item2=C:\\App\\plain.txt",
      "Item2_RegType=0",
      "Item3=C:\\App\\service.exe",
      "Item3_RegType=3",
      "Item4_FileGroup=Main",  // neither "Uninstall" nor "FileName"
      "Item5_RegType=2",       // a component without "FileName"
      "Item5_Uninstall=1",
      "Item6=C:\\App\\plain.txt",  // the same file again
      "Item7=C:\\App\\kept.txt",
      "Item7_Uninstall=7",
      "Item8=C:\\App\\odd.dll",
      "Item8_RegType=abc",
      "Item9=C:\\App\\neg.dll",
      "Item9_RegType=-2",
      "Item10=C:\\App\\trailing.dll",
      "Item10_RegType= 4x",
  });
  ASSERT_TRUE(record.Loaded());

  CStringArray components;
  CUIntArray kinds;
  record.Info().GetComponentList(components, kinds);
  // A component without a path is not unregistered: nothing is loaded or
  // started from a path that is not absolute.
  EXPECT_EQ((Texts{"C:\\App\\server.dll", "C:\\App\\service.exe", "C:\\App\\trailing.dll"}),
            Strings(components));
  EXPECT_EQ((std::vector<UINT>{1, 3, 4}), Numbers(kinds));

  CStringArray files;
  record.Info().GetFileList(files);
  EXPECT_EQ((Texts{"C:\\App\\plain.txt", "C:\\App\\service.exe", "", "C:\\App\\plain.txt",
                   "C:\\App\\odd.dll", "C:\\App\\neg.dll", "C:\\App\\trailing.dll"}),
            Strings(files));
}

TEST(RemovalListsTest, Directories) {
  RecordFile record({
      "[CreateDir]",
      "Item1=C:\\App",
      "Item2=",
      "Item3_Other=x",  // an item without "DirName"
      "Item4=C:\\App\\Data",
      "Item5=C:\\App",
  });
  ASSERT_TRUE(record.Loaded());
  CStringArray dirs;
  record.Info().GetDirList(dirs);
  EXPECT_EQ((Texts{"C:\\App", "C:\\App\\Data", "C:\\App"}), Strings(dirs));
}

TEST(RemovalListsTest, RegistryItems) {
  RecordFile record({
      "[RegItem]",
      "Item1=Key,HKEY_LOCAL_MACHINE,Software,Demo",
      "Item2=Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version",
      "Item2_Uninstall=1",
      "Item3=Value,HKEY_CURRENT_USER,,Name",  // an empty Path
      "Item4=Value,HKEY_CURRENT_USER,Software\\Demo",  // three fields: no fields at all
      "Item5=Value,HKEY_CURRENT_USER,Software\\Demo,Name,Extra",  // more than one reading: no Path or Name
      "Item6=Other,hklm,Software\\Demo,x",  // the list does not judge the fields
  });
  ASSERT_TRUE(record.Loaded());
  CStringArray items;
  record.Info().GetRegItemList(items);
  EXPECT_EQ((Texts{"Key,HKEY_LOCAL_MACHINE,Software,Demo", "Value,HKEY_CURRENT_USER,,Name",
                   "Other,hklm,Software\\Demo,x"}),
            Strings(items));
}

TEST(RemovalListsTest, RegistryItemsWithLiveValues) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  RegSetString(scratch.Root(), scratch.Path(), "Same", "abc");
  RegSetString(scratch.Root(), scratch.Path(), "Changed", "ABC");
  const std::string path = scratch.Path();
  RecordFile record({
      "[RegItem]",
      "Item1=Value,HKEY_CURRENT_USER," + path + ",Same",
      "Item1_DataType=0",
      "Item1_Data=abc",
      "Item1_Uninstall=3",
      "Item2=Value,HKEY_CURRENT_USER," + path + ",Changed",
      "Item2_DataType=0",
      "Item2_Data=abc",
      "Item2_Uninstall=3",
      "Item3=Value,HKEY_CURRENT_USER," + path + ",Missing",
      "Item3_DataType=0",
      "Item3_Data=",
      "Item3_Uninstall=5",
      "Item4=Value,HKEY_CURRENT_USER," + path + ",Missing2",
      "Item4_DataType=0",
      "Item4_Data=x",
      "Item4_Uninstall=5",
  });
  ASSERT_TRUE(record.Loaded());
  CStringArray items;
  record.Info().GetRegItemList(items);
  EXPECT_EQ((Texts{"Value,HKEY_CURRENT_USER," + path + ",Same", "Value,HKEY_CURRENT_USER," + path + ",Missing"}),
            Strings(items));
}

TEST(RemovalListsTest, FilesWithDates) {
  ScratchDir dir;
  const std::string same = dir / "same.exe", changed = dir / "changed.exe";
  WriteFileBytes(same, "1");
  WriteFileBytes(changed, "2");
  CTime installed(2020, 6, 15, 10, 20, 30);
  for (const auto& file : {same, changed}) {
    LONGLONG stamp = (installed.GetTime() + 11644473600LL + (file == changed ? 60 : 0)) * 10000000LL;
    FILETIME fileTime{static_cast<DWORD>(stamp), static_cast<DWORD>(stamp >> 32)};
    HANDLE handle = CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(handle, nullptr, nullptr, &fileTime);
    CloseHandle(handle);
  }
  RecordFile record({
      "[CopyFile]",
      "Item1=" + same,
      "Item1_Uninstall=3",
      "Item1_ModifyDate=2020-6-15 10:20:30",
      "Item2=" + changed,
      "Item2_Uninstall=3",
      "Item2_ModifyDate=2020-6-15 10:20:30",
      "Item3=" + dir / "missing.exe",
      "Item3_Uninstall=3",
      "Item3_ModifyDate=2020-6-15 10:20:30",
      "Item4=" + dir / "undated.exe",
      "Item4_Uninstall=3",
      "Item5_Uninstall=3",  // no "FileName"
      "Item6=" + changed,
      "Item6_Uninstall=5",
      "Item6_UpdateType=2",
  });
  ASSERT_TRUE(record.Loaded());
  CStringArray files;
  record.Info().GetFileList(files);
  EXPECT_EQ((Texts{same, dir / "undated.exe"}), Strings(files));
}

TEST(RemovalListsTest, ShellObjects) {
  RecordFile record({
      "[ShellObj]",
      "Item1=Group,C:\\Menu\\Demo",
      "Item2=Shortcut, C:\\Menu\\Demo\\Demo.lnk",  // the blank stays, and the path is no longer absolute
      "Item3=Group",                               // no Path
      "Item4=Folder,C:\\Menu\\Other",              // listed; its removal ignores it
      "Item5=Shortcut,C:\\Menu\\a.lnk,extra",      // the Path is all after the first comma
  });
  ASSERT_TRUE(record.Loaded());
  CStringArray items;
  record.Info().GetShellObjList(items);
  EXPECT_EQ((Texts{"Group,C:\\Menu\\Demo", "Folder,C:\\Menu\\Other", "Shortcut,C:\\Menu\\a.lnk,extra"}),
            Strings(items));
}

TEST(RemovalListsTest, QueriesAppendAndLeaveTheDocumentAlone) {
  RecordFile record({
      "[CopyFile]",
      "Item1=C:\\App\\a.dll",
      "Item1_RegType=1",
      "[CreateDir]",
      "Item1=C:\\App",
      "[ShellObj]",
      "Item1=Group,C:\\Menu",
  });
  ASSERT_TRUE(record.Loaded());
  const CSetupInfo& info = record.Info();
  CStringArray components, files, dirs, shellObjs;
  CUIntArray kinds;
  components.Add("before");
  kinds.Add(9);
  files.Add("before");
  for (int pass = 0; pass < 2; ++pass) {
    info.GetComponentList(components, kinds);
    info.GetFileList(files);
    info.GetDirList(dirs);
    info.GetShellObjList(shellObjs);
  }
  EXPECT_EQ((Texts{"before", "C:\\App\\a.dll", "C:\\App\\a.dll"}), Strings(components));
  EXPECT_EQ((std::vector<UINT>{9, 1, 1}), Numbers(kinds));
  EXPECT_EQ((Texts{"before", "C:\\App\\a.dll", "C:\\App\\a.dll"}), Strings(files));
  EXPECT_EQ((Texts{"C:\\App", "C:\\App"}), Strings(dirs));
  EXPECT_EQ((Texts{"Group,C:\\Menu", "Group,C:\\Menu"}), Strings(shellObjs));
  EXPECT_EQ(1, info.m_lstCopyFile.GetCount());
  EXPECT_EQ(2, info.m_lstCopyFile.GetAt(0)->m_mapValues.GetCount());
}

// Values the record file cannot carry (a comma inside a field, an empty
// Name) can still be in a document; the entries join them as they stand,
// to be shown. (A key item without a Name is listed, and its removal
// passes it over.)
TEST(RemovalListsTest, EntriesJoinFieldsAsTheyStand) {
  CSetupInfo info;
  CSetupItem* reg = info.GetItem(info.m_lstRegItem, 1, TRUE);
  reg->SetValue("Type", "Key");
  reg->SetValue("Root", "HKEY_CURRENT_USER");
  reg->SetValue("Path", "Software\\a,b");
  reg->SetValue("Name", "");
  CSetupItem* partial = info.GetItem(info.m_lstRegItem, 2, TRUE);
  partial->SetValue("Type", "Value");
  partial->SetValue("Root", "HKEY_CURRENT_USER");
  partial->SetValue("Path", "Software");
  CSetupItem* shell = info.GetItem(info.m_lstShellObj, 1, TRUE);
  shell->SetValue("Type", "");
  shell->SetValue("Path", "C:\\a,b.lnk");
  CSetupItem* noType = info.GetItem(info.m_lstShellObj, 2, TRUE);
  noType->SetValue("Path", "C:\\x.lnk");

  CStringArray regItems, shellObjs;
  info.GetRegItemList(regItems);
  info.GetShellObjList(shellObjs);
  EXPECT_EQ(Texts{"Key,HKEY_CURRENT_USER,Software\\a,b,"}, Strings(regItems));
  EXPECT_EQ(Texts{",C:\\a,b.lnk"}, Strings(shellObjs));

  CString entry = "untouched";
  EXPECT_FALSE(MakeRegItemEntry(partial, entry));
  EXPECT_FALSE(MakeShellObjEntry(noType, entry));
  EXPECT_STREQ("untouched", entry);
}

TEST(RemovalListsTest, ComponentKind) {
  const struct {
    const char* regType;  // nullptr: absent
    BOOL component;
    UINT kind;
  } cases[] = {{nullptr, FALSE, 77}, {"0", FALSE, 77}, {"-1", FALSE, 77}, {"", FALSE, 77},
               {"x", FALSE, 77},     {"1", TRUE, 1},   {"3", TRUE, 3},    {" 2abc", TRUE, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.regType ? c.regType : "absent");
    CSetupItem item;
    if (c.regType) item.SetValue("RegType", c.regType);
    UINT kind = 77;
    EXPECT_EQ(c.component, GetComponentKind(&item, kind));
    EXPECT_EQ(c.kind, kind);
  }
}

}  // namespace
