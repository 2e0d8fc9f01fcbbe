// The finish dialog, shown inside the test process; a probe posted after
// OnInitDialog looks at it once it has painted, then presses Finish.
#include "ui/FinishDlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "res/resource.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;

const UINT WM_PROBE = WM_APP + 8;

class ProbedFinishDlg : public CFinishDlg {
 public:
  BOOL OnInitDialog() override {
    BOOL result = CFinishDlg::OnInitDialog();
    PostMessage(WM_PROBE);
    return result;
  }
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message != WM_PROBE) return CFinishDlg::OnMessage(message, wParam, lParam, result);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Look();
    m_caption = WindowText(m_hWnd);
    for (int id : {IDC_TITLE, IDC_RESULT, IDC_MESSAGE}) m_texts.push_back(ControlText(m_hWnd, id));
    m_backEnabled = ::IsWindowEnabled(GetDlgItem(IDC_BACK)) != FALSE;
    ClickButton(m_hWnd, IDOK);
    return TRUE;
  }
  virtual void Look() {}

  std::string m_caption;
  std::vector<std::string> m_texts;
  bool m_backEnabled = true;
};

class FinishDlgTest : public ::testing::Test {
 protected:
  ScratchDir m_dir{"fin"};
};

TEST_F(FinishDlgTest, ReportsSuccessWithTheApplicationName) {
  ProbedFinishDlg dialog;
  dialog.m_strCaption = "Setup Demo";
  dialog.m_strAppName = "Demo";
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("Setup Demo", dialog.m_caption);
  ASSERT_EQ(3u, dialog.m_texts.size());
  EXPECT_EQ("Uninstall Wizard Complete", dialog.m_texts[0]);
  EXPECT_EQ("Uninstall is successfully!", dialog.m_texts[1]);
  EXPECT_EQ("Demo has been successfully uninstalled.", dialog.m_texts[2]);
  EXPECT_FALSE(dialog.m_backEnabled);
  // The title is drawn bold in the dialog's own face; the others keep the
  // label's default font.
  EXPECT_EQ(FW_BOLD, dialog.m_stcTitle.m_logFont.lfWeight);
  EXPECT_STRNE("\xCB\xCE\xCC\xE5", dialog.m_stcTitle.m_logFont.lfFaceName);
  EXPECT_EQ(FW_NORMAL, dialog.m_stcResult.m_logFont.lfWeight);
  EXPECT_EQ(12, dialog.m_stcMessage.m_logFont.lfHeight);
}

TEST_F(FinishDlgTest, SaysSoWhenItemsCouldNotBeRemoved) {
  ProbedFinishDlg dialog;
  dialog.m_strCaption = "Setup Demo";
  dialog.m_strAppName = "Demo";
  dialog.m_nFailedItems = 3;
  EXPECT_EQ(IDOK, dialog.DoModal());
  ASSERT_EQ(3u, dialog.m_texts.size());
  EXPECT_EQ("Uninstall Wizard Complete", dialog.m_texts[0]);
  EXPECT_EQ("Not everything could be removed.", dialog.m_texts[1]);
  EXPECT_EQ("Demo has been uninstalled, but 3 items could not be removed.", dialog.m_texts[2]);
  EXPECT_EQ("Setup Demo", dialog.m_caption);
}

// What the run left undone, and what the dialog then says. The caller
// leaves the caption to the dialog.
struct Outcome {
  const char* label;
  const char* appName;
  BOOL recordUnreadable;
  int failed;
  int atRestart;
  BOOL folderAtRestart;
  const char* caption;
  const char* result;
  const char* message;
};

const Outcome kOutcomes[] = {
    {"everything went", "Demo", FALSE, 0, 0, FALSE, "Setup Demo", "Uninstall is successfully!",
     "Demo has been successfully uninstalled."},
    {"everything went, no name", "", FALSE, 0, 0, FALSE, "Uninstall", "Uninstall is successfully!",
     "The application has been successfully uninstalled."},
    {"one failure", "Demo", FALSE, 1, 0, FALSE, "Setup Demo", "Not everything could be removed.",
     "Demo has been uninstalled, but 1 item could not be removed."},
    {"failures, no name", "", FALSE, 2, 0, FALSE, "Uninstall", "Not everything could be removed.",
     "The application has been uninstalled, but 2 items could not be removed."},
    {"one item at restart", "Demo", FALSE, 0, 1, FALSE, "Setup Demo", "A restart completes the uninstall.",
     "Demo has been uninstalled. 1 item will be removed when you restart the computer."},
    {"the folder at restart", "Demo", FALSE, 0, 0, TRUE, "Setup Demo", "A restart completes the uninstall.",
     "Demo has been uninstalled. The uninstall folder will be removed when you restart the computer."},
    {"items and the folder at restart", "Demo", FALSE, 0, 2, TRUE, "Setup Demo", "A restart completes the uninstall.",
     "Demo has been uninstalled. 2 items and the uninstall folder will be removed when you restart the computer."},
    {"a failure and items at restart", "Demo", FALSE, 1, 4, FALSE, "Setup Demo", "Not everything could be removed.",
     "Demo has been uninstalled, but 1 item could not be removed. 4 items will be removed when you restart the "
     "computer."},
    {"failures and the folder at restart", "Demo", FALSE, 2, 0, TRUE, "Setup Demo", "Not everything could be removed.",
     "Demo has been uninstalled, but 2 items could not be removed. The uninstall folder will be removed when you "
     "restart the computer."},
    {"all of it, in large numbers", "Demo", FALSE, 12345, 67890, TRUE, "Setup Demo", "Not everything could be removed.",
     "Demo has been uninstalled, but 12345 items could not be removed. 67890 items and the uninstall folder will be "
     "removed when you restart the computer."},
    {"unreadable record", "", TRUE, 0, 0, FALSE, "Uninstall", "Uninstall failed.",
     "The uninstall information could not be read, so nothing was removed."},
    {"unreadable record of a known application", "Demo", TRUE, 0, 0, FALSE, "Setup Demo", "Uninstall failed.",
     "The uninstall information of Demo could not be read, so nothing was removed."},
    // Nothing was removed, whatever else the caller says.
    {"unreadable record with counts", "Demo", TRUE, 3, 1, TRUE, "Setup Demo", "Uninstall failed.",
     "The uninstall information of Demo could not be read, so nothing was removed."},
};

void SetOutcome(CFinishDlg& dialog, const Outcome& o, const std::string& appName) {
  dialog.m_strAppName = appName.c_str();
  dialog.m_bRecordUnreadable = o.recordUnreadable;
  dialog.m_nFailedItems = o.failed;
  dialog.m_nRestartItems = o.atRestart;
  dialog.m_bFolderAtRestart = o.folderAtRestart;
}

TEST_F(FinishDlgTest, SaysWhatHappened) {
  for (const Outcome& o : kOutcomes) {
    SCOPED_TRACE(o.label);
    ProbedFinishDlg dialog;
    SetOutcome(dialog, o, o.appName);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(o.caption, dialog.m_caption);
    ASSERT_EQ(3u, dialog.m_texts.size());
    EXPECT_EQ("Uninstall Wizard Complete", dialog.m_texts[0]);
    EXPECT_EQ(o.result, dialog.m_texts[1]);
    EXPECT_EQ(o.message, dialog.m_texts[2]);
    }
}

// What a label needs to show its text whole, laid out as it lays it out:
// its own font, its own DrawText flags, the text read in the ANSI code page.
struct Fit {
  bool whole;
  std::string text;
  SIZE needed;
  SIZE box;
};

Fit MeasureLabel(const CLabelStatic& label) {
  Fit fit;
  fit.text = WindowText(label.m_hWnd);
  std::wstring wide(fit.text.size() + 1, L'\0');
  int length = MultiByteToWideChar(CP_ACP, 0, fit.text.data(), static_cast<int>(fit.text.size()), &wide[0],
                                   static_cast<int>(wide.size()));
  RECT box;
  GetClientRect(label.m_hWnd, &box);
  HDC dc = GetDC(label.m_hWnd);
  HFONT font = CreateFontIndirectA(&label.m_logFont);
  HGDIOBJ previous = SelectObject(dc, font);
  RECT needed = box;
  DrawTextW(dc, wide.c_str(), length, &needed, label.m_nFormat | DT_CALCRECT);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(label.m_hWnd, dc);
  fit.needed = {needed.right - needed.left, needed.bottom - needed.top};
  fit.box = {box.right - box.left, box.bottom - box.top};
  fit.whole = fit.needed.cx <= fit.box.cx && fit.needed.cy <= fit.box.cy;
  return fit;
}

// A name of 199 bytes, the most the record's reader gives: part repeated,
// then single-byte letters.
std::string LongName(const std::string& part) {
  std::string text;
  while (text.size() + part.size() <= 199) text += part;
  text.resize(199, 'X');
  return text;
}

// True when pos falls between two characters of text in the ANSI code page.
bool IsCharBoundary(const std::string& text, size_t pos) {
  size_t i = 0;
  while (i < pos) i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
  return i == pos;
}

// Every text the dialog can show lies whole in its control, in the font
// the control draws with: every outcome, with a short name and with long
// ones, with blanks and without. A name too long for the message is
// shortened with "..." and keeps its start. Runs in code page 1252, and in
// 932 as ui_tests_cp932 with double-byte names.
TEST_F(FinishDlgTest, EveryTextFitsItsControl) {
  UINT codePage = GetACP();
  char locale[64] = "";
  GetEnvironmentVariableA("LC_ALL", locale, sizeof locale);
  if (std::string(locale) == "ja_JP.UTF-8") {
    ASSERT_EQ(932u, codePage) << "Wine did not take the locale's code page";
  }
  std::vector<std::string> names;
  if (codePage == 1252) {
    names = {"Demo", LongName("W"), LongName("Sample Notes Professional ")};
  } else if (codePage == 932) {
    // デモ; Ы repeated, letters a line does not break between (its trail
    // byte is a backslash); 表 repeated, which breaks between any two;
    // サンプル and a blank.
    names = {"\x83\x66\x83\x82", LongName("\x84\x5C"), LongName("\x95\x5C"),
             LongName("\x83\x54\x83\x93\x83\x76\x83\x8B ")};
  } else {
    GTEST_SKIP() << "code page " << codePage;
  }

  int shortened = 0;
  for (const Outcome& o : kOutcomes) {
    for (const std::string& name : names) {
      if (*o.appName == '\0' && name != names[0]) continue;
      const std::string appName = *o.appName ? name : "";
      SCOPED_TRACE(std::string(o.label) + ", name of " + std::to_string(appName.size()) + " bytes");
      struct Measuring : ProbedFinishDlg {
        void Look() override {
          for (const CLabelStatic* label : {&m_stcTitle, &m_stcResult, &m_stcMessage})
            fits.push_back(MeasureLabel(*label));
        }
        std::vector<Fit> fits;
      } dialog;
      SetOutcome(dialog, o, appName);
      EXPECT_EQ(IDOK, dialog.DoModal());
      ASSERT_EQ(3u, dialog.fits.size());
      for (const Fit& fit : dialog.fits) {
        EXPECT_TRUE(fit.whole) << "\"" << fit.text << "\" needs " << fit.needed.cx << " x " << fit.needed.cy
                               << ", the control has " << fit.box.cx << " x " << fit.box.cy;
      }
      const std::string& message = dialog.fits[2].text;
      if (message.find(appName) != std::string::npos) continue;
      // The start of the name, cut between two characters, then "...".
      ++shortened;
      size_t dots = message.find("...");
      ASSERT_NE(std::string::npos, dots) << message;
      size_t start = o.recordUnreadable ? message.find(" of ") + 4 : 0;
      ASSERT_LT(start, dots) << message;
      size_t kept = dots - start;
      EXPECT_EQ(appName.substr(0, kept), message.substr(start, kept));
      EXPECT_GE(kept, 10u) << message;
      EXPECT_TRUE(IsCharBoundary(appName, kept)) << message;
      EXPECT_EQ(std::string::npos, message.find("...", dots + 3)) << message;
    }
  }
  // The names are long enough to need it.
  EXPECT_GT(shortened, 0);
}

}  // namespace
