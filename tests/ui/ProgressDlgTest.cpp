// The progress dialog running a real uninstall inside the test process. A
// probe timer of one millisecond fires whenever the dialog lets messages
// through, so the test sees the dialog as a person would between the
// moments the run is at work.
#include "run/RunReport.h"
#include "ui/ProgressDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "res/resource.h"
#include "TestMachine.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;

const UINT_PTR kProbeTimer = 7;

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
      ::SetTimer(m_hWnd, kProbeTimer, 1, nullptr);
    }
    return result;
  }

  void OnOK() override {
    PBRANGE range{};
    m_progress.SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    m_nRangeLow = range.iLow;
    m_nRangeHigh = range.iHigh;
    m_nBarAtEnd = m_progress.GetPos();
    m_end = Look();
    m_bProbe = false;
    ::KillTimer(m_hWnd, kProbeTimer);
    CProgressDlg::OnOK();
  }

  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message != WM_TIMER || wParam != kProbeTimer) return CProgressDlg::OnMessage(message, wParam, lParam, result);
    if (!m_bProbe) return TRUE;
    m_observations.push_back(Look());
    if (m_bPressCancel && m_observations.size() == 2) PostMessage(WM_COMMAND, IDCANCEL);
    return TRUE;
  }

  Observation Look() {
    return {ControlText(m_hWnd, IDC_STATUS), ::IsWindowVisible(GetDlgItem(IDC_REMOVE_LABEL)) != FALSE,
            ::IsWindowEnabled(GetDlgItem(IDCANCEL)) != FALSE, m_progress.GetPos()};
  }

  bool m_bProbe = true;
  bool m_bCancelAtInit = false;
  bool m_bPressCancel = false;
  std::vector<Observation> m_observations;
  Observation m_end{};
  int m_nRangeLow = -1;
  int m_nRangeHigh = -1;
  int m_nBarAtEnd = -1;
};

class ProgressDlgTest : public ::testing::Test {
 protected:
  // Runs the dialog on a record file with the given text.
  INT_PTR Run(ProbedProgressDlg& dialog, const std::string& record) {
    WriteFileBytes(m_dir / "Setup.qxf", record);
    m_info.m_strPath = (m_dir / "Setup.qxf").c_str();
    return Start(dialog);
  }
  // The run of m_info under the dialog, reported as the program reports it.
  INT_PTR Start(ProbedProgressDlg& dialog) {
    m_report.Begin(m_info);
    CRunObserverPair both(m_report, dialog);
    CUninstallRun run(m_info, OwnMachine(), both);
    dialog.m_pRun = &run;
    return dialog.DoModal();
  }

  ScratchDir m_dir{"drv"};
  CUninstallInfo m_info;
  CRunReport m_report;
};

std::string FileItems(const std::vector<std::string>& paths) {
  std::string text = "[CopyFile]\r\n";
  for (size_t i = 0; i < paths.size(); ++i) text += "Item" + std::to_string(i + 1) + "=" + paths[i] + "\r\n";
  return text;
}

TEST_F(ProgressDlgTest, ShowsTheRunAndEndsWithTheWholeBar) {
  // 2 files, 1 directory, 2 registry items under no known root, 1 shell
  // object of an unknown type: 6 items and the two final steps.
  std::string files = m_dir / "files";
  MakeDirs(files);
  WriteFileBytes(files + "\\a.txt", "a");
  WriteFileBytes(files + "\\b.txt", "b");
  std::string record = FileItems({files + "\\a.txt", files + "\\b.txt"});
  record += "[CreateDir]\r\nItem1=" + files + "\r\n";
  record += "[RegItem]\r\nItem1=Value,HKEY_NONE,S,v\r\nItem2=Value,HKEY_NONE,S,w\r\n";
  record += "[ShellObj]\r\nItem1=Other," + (m_dir / "x.lnk") + "\r\n";

  ProbedProgressDlg dialog;
  ASSERT_EQ(IDOK, Run(dialog, record));
  EXPECT_EQ(0, dialog.m_nRangeLow);
  EXPECT_EQ(8, dialog.m_nRangeHigh);
  EXPECT_EQ(8, dialog.m_nPos);
  EXPECT_EQ(8, dialog.m_nBarAtEnd);
  EXPECT_FALSE(PathExists(files));
  EXPECT_EQ(0, m_report.Summary().failed);
  // The last phase leaves the text of its last item; the label of the file
  // and directory phases is hidden again.
  EXPECT_EQ("Remove ShellObj ", dialog.m_end.status);
  EXPECT_FALSE(dialog.m_end.removeLabelShown);
  // The dialog let messages through while it ran, with Cancel refused.
  ASSERT_FALSE(dialog.m_observations.empty());
  EXPECT_EQ("Init Data...", dialog.m_observations.front().status);
  for (const Observation& seen : dialog.m_observations) EXPECT_FALSE(seen.cancelEnabled);
}

TEST_F(ProgressDlgTest, StaysResponsiveAndShowsTheCurrentFile) {
  // Enough files for the run to take a good part of a second.
  std::string files = m_dir / "many";
  MakeDirs(files);
  std::vector<std::string> paths;
  for (int i = 0; i < 1500; ++i) {
    paths.push_back(files + "\\file" + std::to_string(i) + ".txt");
    WriteFileBytes(paths.back(), "x");
  }
  ProbedProgressDlg dialog;
  ASSERT_EQ(IDOK, Run(dialog, FileItems(paths)));
  EXPECT_EQ(1502, dialog.m_nBarAtEnd);

  int duringFiles = 0;
  int lastPosition = 0;
  for (const Observation& seen : dialog.m_observations) {
    EXPECT_GE(seen.position, lastPosition);
    lastPosition = seen.position;
    if (!seen.removeLabelShown) continue;
    ++duringFiles;
    // The status line names a file of the list, the bar stands where the
    // run is.
    ASSERT_EQ(0u, seen.status.find("Remove " + files + "\\file")) << seen.status;
    int number = std::stoi(seen.status.substr(seen.status.rfind("file") + 4));
    EXPECT_LE(seen.position, number + 1);
    EXPECT_GE(seen.position + 10, number) << seen.status;  // the bar moves a whole pixel at a time
  }
  EXPECT_GT(duringFiles, 0);
  // Far fewer looks than files: the window work follows the screen, not the
  // items.
  EXPECT_LT(dialog.m_observations.size(), paths.size() / 4);
}

TEST_F(ProgressDlgTest, ShowsAComponentBeforeItsRegistrationRuns) {
  // The fixture library logs the dialog's status line from inside its
  // DllUnregisterServer, while the run waits for it.
  std::string library = m_dir / "comp.dll";
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\regcomponent.dll", library));
  ProbedProgressDlg dialog;
  ASSERT_EQ(IDOK, Run(dialog, "[CopyFile]\r\nItem1=" + library + "\r\nItem1_RegType=1\r\nItem1_Uninstall=1\r\n"));
  std::string log = ReadFileBytes(m_dir / "calls.log");
  EXPECT_NE(std::string::npos, log.find("shown=UnRegist " + library + "\n")) << log;
  EXPECT_TRUE(PathExists(library));
}

// Runs the dialog on a record file in folder, for one installation object
// of its own; failed becomes the report's count of items that stayed
// against the rules.
INT_PTR RunRecordOnce(ProbedProgressDlg& dialog, const std::string& folder, const std::string& record,
                      int* failed = nullptr) {
  WriteFileBytes(folder + "\\Setup.qxf", record);
  CUninstallInfo info;
  info.m_strPath = (folder + "\\Setup.qxf").c_str();
  CRunReport report;
  report.Begin(info);
  CRunObserverPair both(report, dialog);
  CUninstallRun run(info, OwnMachine(), both);
  dialog.m_pRun = &run;
  INT_PTR result = dialog.DoModal();
  if (failed) *failed = report.Summary().failed;
  return result;
}

// The status line names a component as the record spells it, while the
// run loads it from the path Windows resolves that to.
TEST(ProgressStatusTest, ShowsAComponentAsTheRecordSpellsIt) {
  ScratchDir dir("drv");
  std::string library = dir / "comp.dll";
  ASSERT_TRUE(CopyFileTo(BinDir() + "\\regcomponent.dll", library));
  MakeDirs(dir / "sub");
  for (const std::string& recorded :
       {dir.Path() + "/comp.dll", dir.Path() + "\\sub\\..\\comp.dll", dir.Path() + "\\.\\comp.dll"}) {
    SCOPED_TRACE(recorded);
    DeleteFileA((dir / "calls.log").c_str());
    ProbedProgressDlg dialog;
    ASSERT_EQ(IDOK, RunRecordOnce(dialog, dir.Path(),
                                  "[CopyFile]\r\nItem1=" + recorded + "\r\nItem1_RegType=1\r\nItem1_Uninstall=1\r\n"));
    std::string log = ReadFileBytes(dir / "calls.log");
    EXPECT_NE(std::string::npos, log.find("shown=UnRegist " + recorded + "\n")) << log;
  }
}

// Every recorded component and shell object counts in the total, whether
// the run acts on it or passes it over, and the bar ends full.
TEST(ProgressStatusTest, PassedOverItemsCountInTheTotal) {
  const struct {
    const char* label;
    const char* record;
    int total;
  } cases[] = {
      {"a component without a file name, and its file", "[CopyFile]\r\nItem1_RegType=1\r\n", 4},
      {"a component and a shortcut whose paths are not absolute",
       "[CopyFile]\r\nItem1=c.dll\r\nItem1_RegType=1\r\n[ShellObj]\r\nItem1=Shortcut,a.lnk\r\n", 4},
      {"a shell object with an empty path, and one without a type", "[ShellObj]\r\nItem1=Group,\r\nItem2_x=1\r\n",
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir("drv");
    ProbedProgressDlg dialog;
    int failed = -1;
    ASSERT_EQ(IDOK, RunRecordOnce(dialog, dir.Path(), c.record, &failed));
    EXPECT_EQ(c.total, dialog.m_nRangeHigh);
    EXPECT_EQ(c.total, dialog.m_nPos);
    EXPECT_EQ(c.total, dialog.m_nBarAtEnd);
    EXPECT_EQ(0, failed);
  }
}

TEST_F(ProgressDlgTest, EmptyListsRunOnlyTheTwoFinalSteps) {
  ProbedProgressDlg dialog;
  ASSERT_EQ(IDOK, Run(dialog, "[Comm]\r\nAppName=Empty\r\n"));
  EXPECT_EQ(0, dialog.m_nRangeLow);
  EXPECT_EQ(2, dialog.m_nRangeHigh);
  EXPECT_EQ(2, dialog.m_nPos);
  EXPECT_EQ("Init Data...", dialog.m_end.status);
}

TEST_F(ProgressDlgTest, AnUnreadableRecordFileStillEndsWithIdok) {
  ProbedProgressDlg dialog;
  m_info.m_strPath = (m_dir / "missing.qxf").c_str();
  ASSERT_EQ(IDOK, Start(dialog));
  EXPECT_EQ(2, dialog.m_nRangeHigh);
  EXPECT_TRUE(m_info.m_bLoaded);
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

// A file in use goes at the next restart; one that cannot go at all (here
// a folder where the record names a file) is a failure.
TEST_F(ProgressDlgTest, CountsFilesThatCouldNotBeRemovedAndThoseThatGoAtRestart) {
  std::string held = m_dir / "held.txt";
  std::string folder = m_dir / "folder.txt";
  WriteFileBytes(held, "h");
  MakeDirs(folder);
  HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ProbedProgressDlg dialog;
  EXPECT_EQ(IDOK, Run(dialog, FileItems({held, folder})));
  CloseHandle(file);
  EXPECT_TRUE(PathExists(held));
  EXPECT_TRUE(IsDirectory(folder));
  EXPECT_EQ(1, m_report.Summary().failed);
  EXPECT_EQ(1, m_report.Summary().atRestart);
}

TEST_F(ProgressDlgTest, ShowsTheTopPictureWhenThereIsOne) {
  std::string picture = m_dir / "TopBar.bmp";
  WriteBmpFile(picture, 40, 20, [](int, int) { return RGB(10, 200, 30); });
  struct PictureProbe : ProbedProgressDlg {
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
      if (message == WM_TIMER && m_bProbe && m_pixel == CLR_INVALID) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        m_pixel = ClientPixel(GetDlgItem(IDC_TOP_BAR), 5, 5);
      }
      return ProbedProgressDlg::OnMessage(message, wParam, lParam, result);
    }
    COLORREF m_pixel = CLR_INVALID;
  } dialog;
  dialog.m_strTopBarPath = picture.c_str();
  ASSERT_EQ(IDOK, Run(dialog, "[Comm]\r\n"));
  EXPECT_EQ(RGB(10, 200, 30), dialog.m_pixel);
  EXPECT_EQ(0u, dialog.m_topBar.m_picture.m_nResourceID);
}

}  // namespace
