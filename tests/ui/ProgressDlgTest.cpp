// The uninstall driver, run in the real progress dialog inside the test
// process. A probe message that re-posts itself is let through at every
// point where the driver lets one message through, so the test sees the
// dialog as it is between items.
#include "ui/ProgressDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "app/UninstallApp.h"
#include "res/resource.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;

const UINT WM_PROBE = WM_APP + 7;

struct Observation {
  std::string status;
  bool removeLabelShown;
  bool cancelEnabled;
  int position;
};

class ProbedProgressDlg : public CProgressDlg {
 public:
  BOOL OnInitDialog() override {
    BOOL result = CProgressDlg::OnInitDialog();
    if (m_bCancelAtInit) {
      OnCancel();
    } else if (m_bProbe) {
      PostMessage(WM_PROBE);
    }
    return result;
  }

  void OnOK() override {
    PBRANGE range{};
    m_progress.SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    m_nRangeLow = range.iLow;
    m_nRangeHigh = range.iHigh;
    m_nBarAtEnd = m_progress.GetPos();
    m_bProbe = false;
    CProgressDlg::OnOK();
  }

  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message != WM_PROBE) return CProgressDlg::OnMessage(message, wParam, lParam, result);
    if (!m_bProbe) return TRUE;
    m_observations.push_back({ControlText(m_hWnd, IDC_STATUS),
                              ::IsWindowVisible(GetDlgItem(IDC_REMOVE_LABEL)) != FALSE,
                              ::IsWindowEnabled(GetDlgItem(IDCANCEL)) != FALSE, m_nPos});
    if (m_bPressCancel && m_observations.size() == 2) PostMessage(WM_COMMAND, IDCANCEL);
    PostMessage(WM_PROBE);
    return TRUE;
  }

  bool m_bProbe = true;
  bool m_bCancelAtInit = false;
  bool m_bPressCancel = false;
  std::vector<Observation> m_observations;
  int m_nRangeLow = -1;
  int m_nRangeHigh = -1;
  int m_nBarAtEnd = -1;
};

class ProgressDlgTest : public ::testing::Test {
 protected:
  // Runs the dialog on a record file with the given text.
  INT_PTR Run(ProbedProgressDlg& dialog, const std::string& record) {
    WriteFileBytes(m_dir / "Setup.qxf", record);
    m_app.m_info.m_strPath = (m_dir / "Setup.qxf").c_str();
    dialog.m_pInfo = &m_app.m_info;
    return dialog.DoModal();
  }

  ScratchDir m_dir{"drv"};
  CUninstallApp m_app;
};

std::string FileItems(const std::vector<std::string>& paths) {
  std::string text = "[CopyFile]\r\n";
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string n = std::to_string(i + 1);
    text += paths[i].empty() ? "Item" + n + "_FileGroup=none\r\n" : "Item" + n + "=" + paths[i] + "\r\n";
  }
  return text;
}

TEST_F(ProgressDlgTest, RunsThePhasesInOrderWithOneStepPerItem) {
  // 3 components of a kind that runs nothing, 10 files (one without a
  // path, one read-only), 2 directories (the parent first), 4 registry
  // items under no known root, 1 shell object of an unknown type.
  std::string files = m_dir / "files";
  MakeDirs(files + "\\child");
  std::vector<std::string> paths;
  for (int i = 0; i < 9; ++i) {
    paths.push_back(files + "\\f" + std::to_string(i) + ".txt");
    WriteFileBytes(paths.back(), "x");
  }
  SetFileAttributesA(paths[4].c_str(), FILE_ATTRIBUTE_READONLY);
  paths.insert(paths.begin() + 5, "");

  std::string record = FileItems(paths);
  for (int i = 11; i <= 13; ++i) {
    std::string n = std::to_string(i);
    record += "Item" + n + "=" + (m_dir / "c") + n + ".dll\r\nItem" + n + "_RegType=4\r\nItem" + n + "_Uninstall=1\r\n";
  }
  record += "[CreateDir]\r\nItem1=" + files + "\r\nItem2=" + files + "\\child\r\n";
  record += "[RegItem]\r\n";
  for (int i = 1; i <= 4; ++i) record += "Item" + std::to_string(i) + "=Value,HKEY_NONE,Software\\x,v\r\n";
  record += "[ShellObj]\r\nItem1=Other," + (m_dir / "x.lnk") + "\r\n";

  ProbedProgressDlg dialog;
  ASSERT_EQ(IDOK, Run(dialog, record));

  EXPECT_EQ(0, dialog.m_nRangeLow);
  EXPECT_EQ(22, dialog.m_nRangeHigh);
  EXPECT_EQ(22, dialog.m_nPos);
  EXPECT_EQ(22, dialog.m_nBarAtEnd);
  EXPECT_FALSE(PathExists(files));
  EXPECT_EQ(0, dialog.GetFailedCount());

  // One message let through after loading, then one per step.
  const auto& seen = dialog.m_observations;
  ASSERT_EQ(23u, seen.size());
  EXPECT_EQ("Init Data...", seen[0].status);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(static_cast<int>(i == 0 ? 0 : i - 1), seen[i].position) << i;
    EXPECT_FALSE(seen[i].cancelEnabled) << i;
    bool filesOrDirs = i >= 4 && i <= 15;
    EXPECT_EQ(filesOrDirs, seen[i].removeLabelShown) << i;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ("UnRegist " + (m_dir / "c") + std::to_string(11 + i) + ".dll", seen[1 + i].status);
  }
  for (int i = 0; i < 10; ++i) {
    // The item without a path shows no text of its own.
    const std::string& shown = i == 5 ? paths[4] : paths[static_cast<size_t>(i)];
    EXPECT_EQ("Remove " + shown, seen[4 + i].status) << i;
  }
  EXPECT_EQ("Remove " + files + "\\child", seen[14].status);
  EXPECT_EQ("Remove " + files, seen[15].status);
  for (int i = 16; i < 20; ++i) EXPECT_EQ("Remove RegInfo", seen[i].status);
  EXPECT_EQ("Remove ShellObj ", seen[20].status);
  EXPECT_EQ("Remove ShellObj ", seen[21].status);
  EXPECT_EQ("Remove ShellObj ", seen[22].status);
}

TEST_F(ProgressDlgTest, EmptyListsRunOnlyTheTwoFinalSteps) {
  ProbedProgressDlg dialog;
  ASSERT_EQ(IDOK, Run(dialog, "[Comm]\r\nAppName=Empty\r\n"));
  EXPECT_EQ(0, dialog.m_nRangeLow);
  EXPECT_EQ(2, dialog.m_nRangeHigh);
  EXPECT_EQ(2, dialog.m_nPos);
  ASSERT_EQ(3u, dialog.m_observations.size());
  EXPECT_EQ("Init Data...", dialog.m_observations[2].status);
}

TEST_F(ProgressDlgTest, AnUnreadableRecordFileStillEndsWithIdok) {
  ProbedProgressDlg dialog;
  m_app.m_info.m_strPath = (m_dir / "missing.qxf").c_str();
  dialog.m_pInfo = &m_app.m_info;
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(2, dialog.m_nRangeHigh);
  EXPECT_TRUE(m_app.m_info.m_bLoaded);
}

TEST_F(ProgressDlgTest, TheRangeCarriesMoreThanSixteenBits) {
  std::string record = "[RegItem]\r\n";
  for (int i = 1; i <= 70000; ++i) record += "Item" + std::to_string(i) + "=Value,HKEY_NONE,S,v\r\n";
  ProbedProgressDlg dialog;
  dialog.m_bProbe = false;
  ASSERT_EQ(IDOK, Run(dialog, record));
  EXPECT_EQ(70002, dialog.m_nRangeHigh);
  EXPECT_EQ(70002, dialog.m_nBarAtEnd);
}

TEST_F(ProgressDlgTest, CancelBeforeTheStartRemovesNothing) {
  WriteFileBytes(m_dir / "keep.txt", "k");
  ProbedProgressDlg dialog;
  dialog.m_bCancelAtInit = true;
  EXPECT_EQ(IDCANCEL, Run(dialog, FileItems({m_dir / "keep.txt"})));
  EXPECT_TRUE(PathExists(m_dir / "keep.txt"));
  EXPECT_EQ(0, dialog.m_nPos);
}

TEST_F(ProgressDlgTest, CancelIsRefusedOnceTheDriverRuns) {
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) {
    paths.push_back(m_dir / ("f" + std::to_string(i)));
    WriteFileBytes(paths.back(), "x");
  }
  ProbedProgressDlg dialog;
  dialog.m_bPressCancel = true;
  EXPECT_EQ(IDOK, Run(dialog, FileItems(paths)));
  for (const std::string& path : paths) EXPECT_FALSE(PathExists(path));
}

TEST_F(ProgressDlgTest, CountsSelectedFilesThatCouldNotBeRemoved) {
  std::string held = m_dir / "held.txt";
  std::string gone = m_dir / "gone.txt";
  WriteFileBytes(held, "h");
  WriteFileBytes(gone, "g");
  HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ProbedProgressDlg dialog;
  // A file that is missing already is no failure.
  EXPECT_EQ(IDOK, Run(dialog, FileItems({held, gone, m_dir / "never-there.txt"})));
  CloseHandle(file);
  EXPECT_TRUE(PathExists(held));
  EXPECT_FALSE(PathExists(gone));
  EXPECT_EQ(1, dialog.GetFailedCount());
}

TEST_F(ProgressDlgTest, ShowsTheTopPictureWhenThereIsOne) {
  std::string picture = m_dir / "TopBar.bmp";
  WriteBmpFile(picture, 40, 20, [](int, int) { return RGB(10, 200, 30); });
  m_app.m_strTopBarPath = picture.c_str();
  struct PictureProbe : ProbedProgressDlg {
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
      if (message == WM_PROBE && m_bProbe && m_pixel == CLR_INVALID) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        m_pixel = ClientPixel(GetDlgItem(IDC_TOP_BAR), 5, 5);
      }
      return ProbedProgressDlg::OnMessage(message, wParam, lParam, result);
    }
    COLORREF m_pixel = CLR_INVALID;
  } dialog;
  ASSERT_EQ(IDOK, Run(dialog, "[Comm]\r\n"));
  EXPECT_EQ(RGB(10, 200, 30), dialog.m_pixel);
  EXPECT_EQ(0u, dialog.m_topBar.m_picture.m_nResourceID);
}

TEST(UninstallInfoTest, LoadsTheRecordFileOncePerProcess) {
  ScratchDir dir;
  CUninstallInfo info;
  info.m_strPath = (dir / "Setup.qxf").c_str();
  info.LoadSetupInfo();  // the file is missing: the one attempt fails
  EXPECT_TRUE(info.m_bLoaded);
  WriteFileBytes(dir / "Setup.qxf", "[Comm]\r\nAppName=Later\r\n");
  info.LoadSetupInfo();
  EXPECT_EQ(CString(""), info.m_setupInfo.m_strAppName);
}

}  // namespace
