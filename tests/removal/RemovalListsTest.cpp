// The removal lists as the run builds them, on the machine: which items of
// a record each list takes, named by their entries' texts.
#include "removal/RemovalLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "TestSupport.h"
#include "recordfile/SetupInfo.h"
#include "removal/ItemPaths.h"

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
  // The folder the record lies in, which its uninstaller runs from.
  CString Folder() const { return m_dir.Path().c_str(); }

 private:
  ScratchDir m_dir;
  CSetupInfo m_info;
  bool m_loaded = false;
};

using Texts = std::vector<std::string>;

// The lists by their entries' texts: a component's and a file's
// "FileName" (empty where it has none), a folder's "DirName",
// "Type,Root,Path,Name" of a registry item as it is removed, "Type,Path" of
// a shell object the run acts on.
struct ListTexts {
  Texts components;
  std::vector<UINT> kinds;
  Texts files;
  Texts dirs;
  Texts regItems;
  Texts shellObjs;

  // Appends the lists the run builds of info, whose uninstaller runs from
  // ownFolder.
  void Build(const CSetupInfo& info, const CString& ownFolder = CString()) {
    CRemovalLists lists;
    BuildRemovalLists(info, ownFolder, OwnMachine(), nullptr, lists);
    for (const CListedComponent& component : lists.components) {
      if (!component.unregister) continue;
      components.push_back(Recorded(component.entry, "FileName"));
      kinds.push_back(component.kind);
    }
    for (const CListItem& file : lists.files) files.push_back(Recorded(file, "FileName"));
    for (const CListItem& dir : lists.dirs) dirs.push_back(Recorded(dir, "DirName"));
    for (const CListItem& reg : lists.regItems) {
      CString entry;
      if (MakeRegItemEntry(lists.FieldsOf(reg), entry)) regItems.push_back(entry.Str());
    }
    for (const CListItem& shell : lists.shellObjs) {
      CString entry;
      if (CRemovalLists::ActsOn(shell) && MakeShellObjEntry(shell.item, entry)) shellObjs.push_back(entry.Str());
    }
  }

  static std::string Recorded(const CListItem& entry, const char* key) {
    const CString* value = entry.item->FindValue(key);
    return value ? value->Str() : std::string();
  }
};

ListTexts Lists(const RecordFile& record) {
  ListTexts lists;
  lists.Build(record.Info(), record.Folder());
  return lists;
}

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
  const ListTexts lists = Lists(record);
  EXPECT_EQ(Texts{"C:\\Apps\\Demo\\demo.dll"}, lists.components);
  EXPECT_EQ(std::vector<UINT>{1}, lists.kinds);
  EXPECT_EQ((Texts{"C:\\Apps\\Demo\\demo.exe", "C:\\Apps\\Demo\\demo.dll"}), lists.files);
  EXPECT_EQ(Texts{"C:\\Apps\\Demo"}, lists.dirs);
  EXPECT_EQ(Texts{"Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version"}, lists.regItems);
  EXPECT_EQ(Texts{"Shortcut,C:\\Menu\\Demo\\Demo.lnk"}, lists.shellObjs);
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

  const ListTexts lists = Lists(record);
  // A component without a path is not unregistered: nothing is loaded or
  // started from a path that is not absolute.
  EXPECT_EQ((Texts{"C:\\App\\server.dll", "C:\\App\\service.exe", "C:\\App\\trailing.dll"}), lists.components);
  EXPECT_EQ((std::vector<UINT>{1, 3, 4}), lists.kinds);
  EXPECT_EQ((Texts{"C:\\App\\plain.txt", "C:\\App\\service.exe", "", "C:\\App\\plain.txt",
                   "C:\\App\\odd.dll", "C:\\App\\neg.dll", "C:\\App\\trailing.dll"}),
            lists.files);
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
  EXPECT_EQ((Texts{"C:\\App", "C:\\App\\Data", "C:\\App"}), Lists(record).dirs);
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
  EXPECT_EQ((Texts{"Key,HKEY_LOCAL_MACHINE,Software,Demo", "Value,HKEY_CURRENT_USER,,Name",
                   "Other,hklm,Software\\Demo,x"}),
            Lists(record).regItems);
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
  EXPECT_EQ((Texts{"Value,HKEY_CURRENT_USER," + path + ",Same", "Value,HKEY_CURRENT_USER," + path + ",Missing"}),
            Lists(record).regItems);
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
  EXPECT_EQ((Texts{same, dir / "undated.exe"}), Lists(record).files);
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
  EXPECT_EQ((Texts{"Group,C:\\Menu\\Demo", "Folder,C:\\Menu\\Other", "Shortcut,C:\\Menu\\a.lnk,extra"}),
            Lists(record).shellObjs);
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
  ListTexts lists;
  lists.components.push_back("before");
  lists.kinds.push_back(9);
  lists.files.push_back("before");
  for (int pass = 0; pass < 2; ++pass) lists.Build(info, record.Folder());
  EXPECT_EQ((Texts{"before", "C:\\App\\a.dll", "C:\\App\\a.dll"}), lists.components);
  EXPECT_EQ((std::vector<UINT>{9, 1, 1}), lists.kinds);
  EXPECT_EQ((Texts{"before", "C:\\App\\a.dll", "C:\\App\\a.dll"}), lists.files);
  EXPECT_EQ((Texts{"C:\\App", "C:\\App"}), lists.dirs);
  EXPECT_EQ((Texts{"Group,C:\\Menu", "Group,C:\\Menu"}), lists.shellObjs);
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

  ListTexts lists;
  lists.Build(info);
  EXPECT_EQ(Texts{"Key,HKEY_CURRENT_USER,Software\\a,b,"}, lists.regItems);
  EXPECT_EQ(Texts{",C:\\a,b.lnk"}, lists.shellObjs);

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
