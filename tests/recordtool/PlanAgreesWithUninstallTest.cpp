// One end-to-end case: the plan of a prepared installation, taken from
// RecordTool.exe, against what the real uninstall driver then removes when
// it runs in its progress dialog in this process. Whatever the plan lists
// for removal goes, whatever it keeps stays, and nothing else changes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run/LineText.h"
#include "run/RunReport.h"
#include "InstallationFixture.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "ToolTesting.h"
#include "ui/ProgressDlg.h"

namespace {

using namespace testing_support;
using namespace recordtool_testing;

using PathSet = std::set<std::string>;

void ListTree(const std::string& folder, PathSet& files, PathSet& folders) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      folders.insert(path);
      ListTree(path, files, folders);
    } else {
      files.insert(path);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// Keys as "path" and values as "path|name", below path.
void ListKey(HKEY root, const std::string& path, PathSet& keys, PathSet& values) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  keys.insert(path);
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD length = sizeof name;
    if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    values.insert(path + "|" + std::string(name, length));
  }
  PathSet subkeys;
  for (DWORD i = 0;; ++i) {
    char name[256];
    if (RegEnumKeyA(key, i, name, sizeof name) != ERROR_SUCCESS) break;
    subkeys.insert(path + "\\" + name);
  }
  RegCloseKey(key);
  for (const std::string& sub : subkeys) ListKey(root, sub, keys, values);
}

PathSet Minus(PathSet a, const PathSet& b) {
  for (const std::string& item : b) a.erase(item);
  return a;
}

TEST(PlanAgreesWithUninstallTest, TheUninstallRemovesWhatThePlanSaysAndNothingElse) {
  CPreparedInstallation inst;
  ToolRun run = RunTool({"plan", inst.record, "--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  JsonValue plan;
  std::string error;
  ASSERT_TRUE(ParseJson(run.out, plan, error)) << error;

  PathSet filesBefore, foldersBefore, keysBefore, valuesBefore;
  ListTree(inst.dir.Path(), filesBefore, foldersBefore);
  ListKey(HKEY_CURRENT_USER, inst.Reg(), keysBefore, valuesBefore);
  ASSERT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, inst.UninstallEntry()));

  // What the plan says will go.
  PathSet filesGoing, keysGoing, valuesGoing;
  for (const JsonValue& file : plan["files"].items) filesGoing.insert(file["path"].text);
  for (const JsonValue& shell : plan["shellObjects"].items) {
    if (shell["type"].text == "Shortcut" && shell["outcome"].text == "removed") filesGoing.insert(shell["path"].text);
  }
  for (const JsonValue& reg : plan["registryItems"].items) {
    ASSERT_EQ("HKEY_CURRENT_USER", reg["root"].text);
    if (reg["outcome"].text != "removed") continue;
    if (reg["type"].text == "Key")
      keysGoing.insert(reg["path"].text + "\\" + reg["name"].text);
    else
      valuesGoing.insert(reg["path"].text + "|" + reg["name"].text);
  }
  ASSERT_EQ(6u + 1u, filesGoing.size());
  ASSERT_EQ(2u, valuesGoing.size());
  ASSERT_EQ(1u, keysGoing.size());
  ASSERT_EQ("library", plan["components"][0]["fileKind"].text);

  // The real driver, in the real progress dialog.
  CUninstallInfo info;
  info.m_strPath = inst.record.c_str();
  CRunReport report;
  report.Begin(info);
  CProgressDlg dialog;
  CRunObserverPair both(report, dialog);
  CUninstallRun uninstall(info, OwnMachine(), both);
  dialog.m_pRun = &uninstall;
  ASSERT_EQ(IDOK, dialog.DoModal());
  // The one failure: svc.exe is no real program, so the server's
  // unregistration cannot run, and its registration counts as staying.
  std::string stayed, failed;
  for (const CStayedItem& item : StayedItems(report.Lines())) {
    stayed += item.m_strItem.Str() + ": " + item.m_strReason.Str() + "\n";
    if (item.m_kind == StayKind::Failed) failed += item.m_strItem.Str();
  }
  EXPECT_EQ(1, report.Summary().failed) << stayed;
  EXPECT_EQ(inst.File("svc.exe"), failed) << stayed;

  PathSet filesAfter, foldersAfter, keysAfter, valuesAfter;
  ListTree(inst.dir.Path(), filesAfter, foldersAfter);
  ListKey(HKEY_CURRENT_USER, inst.Reg(), keysAfter, valuesAfter);

  // The library's unregistration ran, and it wrote its log beside itself.
  const std::string log = inst.File("calls.log");
  EXPECT_NE(std::string::npos, ReadFileBytes(log).find("call=DllUnregisterServer"));
  filesAfter.erase(log);
  filesAfter.erase(inst.File("hosts.log"));

  EXPECT_EQ(Minus(filesBefore, filesGoing), filesAfter);
  EXPECT_EQ(Minus(valuesBefore, valuesGoing), valuesAfter);
  EXPECT_EQ(Minus(keysBefore, keysGoing), keysAfter);
  EXPECT_EQ("removed", plan["uninstallKey"]["outcome"].text);
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, inst.UninstallEntry()));

  // Every kept file that was there still is, and so is every kept value.
  for (const JsonValue& kept : plan["filesKept"].items) {
    if (filesBefore.count(kept["path"].text)) {
      EXPECT_TRUE(PathExists(kept["path"].text)) << kept["path"].text;
    }
  }
  for (const JsonValue& kept : plan["registryItemsKept"].items) {
    std::string value = kept["path"].text + "|" + kept["name"].text;
    EXPECT_EQ(valuesBefore.count(value), valuesAfter.count(value)) << value;
  }

  // Exactly the folders the plan removes are gone: the created directories
  // and the program group that are empty at their turn, and the empty
  // folders of the description folder's tree.
  PathSet foldersGoing;
  for (const JsonValue& dir : plan["directories"].items) {
    if (dir["outcome"].text == "removed") foldersGoing.insert(dir["path"].text);
  }
  for (const JsonValue& shell : plan["shellObjects"].items) {
    if (shell["type"].text == "Group" && shell["outcome"].text == "removed") foldersGoing.insert(shell["path"].text);
  }
  for (const JsonValue& folder : plan["descFolder"]["removed"].items) foldersGoing.insert(folder.text);
  EXPECT_EQ(Minus(foldersBefore, foldersGoing), foldersAfter);
  EXPECT_FALSE(PathExists(inst.app + "\\empty"));
  EXPECT_FALSE(PathExists(inst.app + "\\data"));
  EXPECT_FALSE(PathExists(inst.menu));
  EXPECT_TRUE(PathExists(inst.app));  // it holds the files the plan keeps
  for (const JsonValue& staying : plan["descFolder"]["staying"].items) EXPECT_TRUE(PathExists(staying.text));
}

}  // namespace
