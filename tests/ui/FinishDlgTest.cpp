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
const UINT WM_PROBE_LIST = WM_APP + 9;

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
    HWND details = GetDlgItem(IDC_DETAILS);
    m_detailsShown = ::IsWindowVisible(details) && ::IsWindowEnabled(details);
    ClickButton(m_hWnd, IDOK);
    return TRUE;
  }
  virtual void Look() {}

  std::string m_caption;
  std::vector<std::string> m_texts;
  bool m_backEnabled = true;
  bool m_detailsShown = true;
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
  EXPECT_FALSE(dialog.m_detailsShown);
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
    EXPECT_FALSE(dialog.m_detailsShown);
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

// The clipboard's text in format (CF_TEXT or CF_UNICODETEXT), as bytes.
std::string ClipboardBytes(UINT format) {
  std::string bytes;
  if (!OpenClipboard(nullptr)) return "(the clipboard does not open)";
  if (HANDLE data = GetClipboardData(format)) {
    if (const void* p = GlobalLock(data)) {
      size_t size = format == CF_UNICODETEXT ? wcslen(static_cast<const wchar_t*>(p)) * sizeof(wchar_t)
                                             : strlen(static_cast<const char*>(p));
      bytes.assign(static_cast<const char*>(p), size);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return bytes;
}

void PutOnClipboard(const char* text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  memcpy(GlobalLock(memory), text, strlen(text) + 1);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

std::string AsBytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// An EnumThreadWindows callback: the window that holds the list of what
// stayed, into the HWND that found points to.
BOOL CALLBACK FindStayedList(HWND window, LPARAM found) {
  if (!::GetDlgItem(window, IDC_STAYED_LIST)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// With anything that stayed, a Details button beside Finish opens the list
// of it: each item with its reason under the heading of its kind, in text
// that cannot be changed but can be selected and copied, and copied whole
// with the Copy button.
TEST_F(FinishDlgTest, DetailsListWhatStayedAndWhy) {
  struct ListProbe : ProbedFinishDlg {
    void Look() override {
      RECT finish, details, client;
      ::GetWindowRect(GetDlgItem(IDOK), &finish);
      ::GetWindowRect(GetDlgItem(IDC_DETAILS), &details);
      ScreenToClient(&finish);
      ScreenToClient(&details);
      ::GetClientRect(m_hWnd, &client);
      m_besideFinish = details.top == finish.top && details.left >= finish.right && details.right <= client.right;
      PostMessage(WM_PROBE_LIST);
      // The list's own modal loop runs inside; the probe closes it.
      ::SendMessageA(GetDlgItem(IDC_DETAILS), BM_CLICK, 0, 0);
    }
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
      if (message != WM_PROBE_LIST) return ProbedFinishDlg::OnMessage(message, wParam, lParam, result);
      HWND list = nullptr;
      EnumThreadWindows(GetCurrentThreadId(), &FindStayedList, reinterpret_cast<LPARAM>(&list));
      if (!list) return TRUE;
      m_listOpen = true;
      m_ownedAndModal = ::GetWindow(list, GW_OWNER) == m_hWnd && !::IsWindowEnabled(m_hWnd);
      HWND edit = ::GetDlgItem(list, IDC_STAYED_LIST);
      m_listText = WindowText(edit);
      m_listStyle = static_cast<DWORD>(::GetWindowLongPtrA(edit, GWL_STYLE));
      ::SendMessageA(edit, WM_CHAR, 'x', 0);
      m_textAfterTyping = WindowText(edit);

      ::SendMessageA(edit, EM_SETSEL, 0, 12);
      ::SendMessageA(edit, WM_CHAR, 'C' - '@', 0);  // Ctrl+C
      m_selectionCopied = ClipboardBytes(CF_TEXT);

      PutOnClipboard("before");
      ::SendMessageA(::GetDlgItem(list, IDC_COPY), BM_CLICK, 0, 0);
      m_copied = ClipboardBytes(CF_TEXT);
      m_copiedUnicode = ClipboardBytes(CF_UNICODETEXT);
      ClickButton(list, IDOK);
      return TRUE;
    }
    bool m_besideFinish = false;
    bool m_listOpen = false;
    bool m_ownedAndModal = false;
    std::string m_listText, m_textAfterTyping, m_selectionCopied, m_copied, m_copiedUnicode;
    DWORD m_listStyle = 0;
  } dialog;
  dialog.m_strAppName = "Demo";
  dialog.m_nFailedItems = 2;
  dialog.m_nRestartItems = 1;
  dialog.m_stayed = {
      {StayKind::KeptByRule, "C:\\App\\Notes.ini", "changed since the installation"},
      {StayKind::Failed, "C:\\App\\busy.dll", "in use by another program"},
      {StayKind::AtRestart, "C:\\App\\held.exe", "in use; deleted when Windows next starts"},
      {StayKind::KeptByRule, "HKEY_CURRENT_USER\\Software\\Demo\\Theme",
       "holds another value than the installation wrote"},
      {StayKind::Failed, "C:\\App\\Caf\xE9 & Co.txt", ""},
  };
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(dialog.m_detailsShown);
  EXPECT_TRUE(dialog.m_besideFinish);
  ASSERT_TRUE(dialog.m_listOpen);
  EXPECT_TRUE(dialog.m_ownedAndModal);
  const std::string expected =
      "Could not be removed:\r\n"
      "    C:\\App\\busy.dll\r\n"
      "        in use by another program\r\n"
      "    C:\\App\\Caf\xE9 & Co.txt\r\n"
      "\r\n"
      "Removed when you restart the computer:\r\n"
      "    C:\\App\\held.exe\r\n"
      "        in use; deleted when Windows next starts\r\n"
      "\r\n"
      "Kept by rule:\r\n"
      "    C:\\App\\Notes.ini\r\n"
      "        changed since the installation\r\n"
      "    HKEY_CURRENT_USER\\Software\\Demo\\Theme\r\n"
      "        holds another value than the installation wrote\r\n";
  EXPECT_EQ(expected, dialog.m_listText);
  EXPECT_TRUE(dialog.m_listStyle & ES_READONLY);
  EXPECT_EQ(expected, dialog.m_textAfterTyping);
  EXPECT_EQ(expected.substr(0, 12), dialog.m_selectionCopied);
  EXPECT_EQ(expected, dialog.m_copied);
  std::wstring wide(expected.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, expected.data(), static_cast<int>(expected.size()),
                                                      &wide[0], static_cast<int>(wide.size()))));
  EXPECT_EQ(AsBytes(wide), dialog.m_copiedUnicode);
}

}  // namespace
