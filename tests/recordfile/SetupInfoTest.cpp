// The document in memory: items, their numbering and the [Comm] values.
#include <gtest/gtest.h>

#include <climits>

#include "RecordFileTesting.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/SetupItem.h"

namespace {

using recordfile_testing::DumpComm;
using recordfile_testing::DumpItems;

// Keys compare with regard to letter case, and GetValue reports whether the key exists, not
// whether its value has text: "Empty" holds an empty string and is still found.
TEST(SetupItemTest, ValuesByKey) {
  CSetupItem item;
  // The filled start value proves that a failed lookup clears the output, so a caller never goes
  // on with an earlier key's text.
  CString value("left over");
  EXPECT_FALSE(item.GetValue("FileName", value));
  EXPECT_EQ(CString(), value);

  // Four calls leave three entries: the second FileName replaces "a.exe", while "filename" is a
  // key of its own.
  item.SetValue("FileName", "a.exe");
  item.SetValue("FileName", "b.exe");
  item.SetValue("filename", "c.exe");
  item.SetValue("Empty", "");
  EXPECT_EQ(3, item.m_mapValues.GetCount());
  EXPECT_TRUE(item.GetValue("FileName", value));
  EXPECT_EQ(CString("b.exe"), value);
  EXPECT_TRUE(item.GetValue("filename", value));
  EXPECT_EQ(CString("c.exe"), value);
  value = "left over";
  EXPECT_TRUE(item.GetValue("Empty", value));
  EXPECT_EQ(CString(), value);
  EXPECT_FALSE(item.GetValue("FILENAME", value));
}

TEST(SetupInfoTest, NewDocumentIsEmpty) {
  CSetupInfo info;
  EXPECT_EQ("", DumpItems(info));
  EXPECT_EQ("UnInstallFolder=|AppName=|GUID=|DescPath=|Compent=|FileGroup=|SetupType=0", DumpComm(info));
  EXPECT_EQ(CString(), info.m_strFilePath);
}

// GetItem numbers items from 1. It returns an item that exists whatever the flag, and with TRUE
// appends one only where the number is the count plus 1. With two items, 3 would be appended,
// while 4 gives NULL and leaves the list as it was.
TEST(SetupInfoTest, GetItemAppendsOnlyTheNextNumber) {
  CSetupInfo info;
  CSetupItemList& list = info.m_lstCopyFile;
  EXPECT_EQ(nullptr, info.GetItem(list, 1, FALSE));
  EXPECT_EQ(nullptr, info.GetItem(list, 2, TRUE));
  EXPECT_EQ(nullptr, info.GetItem(list, 0, TRUE));
  EXPECT_EQ(nullptr, info.GetItem(list, -1, TRUE));
  EXPECT_EQ(0, list.GetCount());

  CSetupItem* first = info.GetItem(list, 1, TRUE);
  ASSERT_NE(nullptr, first);
  CSetupItem* second = info.GetItem(list, 2, TRUE);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_EQ(2, list.GetCount());

  EXPECT_EQ(first, info.GetItem(list, 1, TRUE));
  EXPECT_EQ(second, info.GetItem(list, 2, FALSE));
  EXPECT_EQ(nullptr, info.GetItem(list, 3, FALSE));
  EXPECT_EQ(nullptr, info.GetItem(list, 4, TRUE));
  EXPECT_EQ(nullptr, info.GetItem(list, INT_MAX, TRUE));
  EXPECT_EQ(nullptr, info.GetItem(list, INT_MIN, TRUE));
  EXPECT_EQ(2, list.GetCount());
  // Items go into the list passed in; the document's other lists stay empty.
  EXPECT_EQ(0, info.m_lstCreateDir.GetCount());
}

TEST(SetupInfoTest, RemoveAllItemsKeepsCommAndPath) {
  CSetupInfo info;
  for (CSetupItemList* list : {&info.m_lstCopyFile, &info.m_lstCreateDir, &info.m_lstRegItem, &info.m_lstShellObj}) {
    // The result is used without a NULL test because number 1 with TRUE is the next number of an
    // empty list.
    info.GetItem(*list, 1, TRUE)->SetValue("Type", "x");
  }
  info.m_strAppName = "Demo";
  info.m_nSetupType = 3;
  info.m_strFilePath = "C:\\Setup.qxf";
  info.RemoveAllItems();
  EXPECT_EQ("", DumpItems(info));
  EXPECT_EQ("UnInstallFolder=|AppName=Demo|GUID=|DescPath=|Compent=|FileGroup=|SetupType=3", DumpComm(info));
  EXPECT_EQ(CString("C:\\Setup.qxf"), info.m_strFilePath);
}

TEST(SetupInfoTest, GetUpdateType) {
  struct Case {
    const char* value;  // NULL: no UpdateType key
    BOOL result;
    int type;
  };
  const Case cases[] = {
      {"2", TRUE, 2},
      {"", TRUE, 0},
      {"x", TRUE, 0},
      {" -3abc", TRUE, -3},
      {"99999999999", TRUE, INT_MAX},
      {nullptr, FALSE, 77},
  };
  for (const Case& c : cases) {
    CSetupItem item;
    if (c.value) item.SetValue("UpdateType", c.value);
    // A key in another letter case must not stand in for UpdateType, not even in the row where
    // UpdateType is absent.
    item.SetValue("updatetype", "5");
    CSetupInfo info;
    // 77 is in no row's text, so finding it afterwards shows that an absent key leaves the output
    // untouched.
    int type = 77;
    EXPECT_EQ(c.result, info.GetUpdateType(&item, type)) << (c.value ? c.value : "(absent)");
    EXPECT_EQ(c.type, type) << (c.value ? c.value : "(absent)");
  }
}

}  // namespace
