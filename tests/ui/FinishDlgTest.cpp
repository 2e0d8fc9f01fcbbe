// The finish dialog, shown inside the test process; a probe posted after
// OnInitDialog looks at it once it has painted, then presses Finish.
#include "ui/FinishDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <commctrl.h>

#include "platform/Dpi.h"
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

std::string ClassName(HWND window) {
  char name[64] = "";
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

// The list view's cell, read in this process.
std::string CellText(HWND list, int row, int column) {
  char text[1024] = "";
  LVITEMA cell{};
  cell.iSubItem = column;
  cell.pszText = text;
  cell.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
  return text;
}

// The tip the dialog gives for a row, asked as the list itself asks.
std::string InfoTip(HWND dialog, HWND list, int row) {
  char text[1024] = "";
  NMLVGETINFOTIPA tip{};
  tip.hdr.hwndFrom = list;
  tip.hdr.idFrom = IDC_STAYED_LIST;
  tip.hdr.code = LVN_GETINFOTIPA;
  tip.pszText = text;
  tip.cchTextMax = sizeof text;
  tip.iItem = row;
  ::SendMessageA(dialog, WM_NOTIFY, IDC_STAYED_LIST, reinterpret_cast<LPARAM>(&tip));
  return text;
}

int TextWidthIn(HWND window, const std::string& text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return size.cx;
}

const char kLongPath[] =
    "C:\\Program Files\\Sample Company\\Sample Notes\\Templates\\Letters and Forms\\Business\\"
    "Quarterly Summary.dot";

// With anything that stayed, a Details button beside Finish opens the list
// of it: a heading row per kind, then each item with why it stayed in
// everyday words; a path too long for its column is cut in the middle and
// whole in its tip; Copy puts the full paths and the rules' words on the
// clipboard; the window can be resized and the list follows.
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
      HWND dialog = nullptr;
      EnumThreadWindows(GetCurrentThreadId(), &FindStayedList, reinterpret_cast<LPARAM>(&dialog));
      if (!dialog) return TRUE;
      m_listOpen = true;
      m_ownedAndModal = ::GetWindow(dialog, GW_OWNER) == m_hWnd && !::IsWindowEnabled(m_hWnd);
      m_resizable = (::GetWindowLongPtrA(dialog, GWL_STYLE) & WS_THICKFRAME) != 0;
      // Whole on the screen at every scale, however small the screen.
      RECT opened;
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      ::GetWindowRect(dialog, &opened);
      ::GetMonitorInfoA(::MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
      m_onScreen = opened.left >= monitor.rcWork.left && opened.top >= monitor.rcWork.top &&
                   opened.right <= monitor.rcWork.right && opened.bottom <= monitor.rcWork.bottom;
      HWND list = ::GetDlgItem(dialog, IDC_STAYED_LIST);
      m_listClass = ClassName(list);
      int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < rows; ++row) {
        m_rows.push_back(CellText(list, row, 0) + " | " + CellText(list, row, 1));
        m_tips.push_back(InfoTip(dialog, list, row));
      }
      m_firstColumn = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
      // The items' cells (a heading row has no reason) fit their column.
      for (int row = 0; row < rows; ++row)
        if (!CellText(list, row, 1).empty()) m_widest = std::max(m_widest, TextWidthIn(list, CellText(list, row, 0)));

      // Wider and taller (by a little: at 200% the window nearly fills the
      // test's screen, and a window does not grow past it): the list and the
      // buttons follow the edge.
      RECT window, before, close;
      ::GetWindowRect(dialog, &window);
      ::GetWindowRect(list, &before);
      ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + 40, window.bottom - window.top + 30,
                     SWP_NOMOVE | SWP_NOZORDER);
      RECT after, client;
      ::GetWindowRect(list, &after);
      ::GetWindowRect(::GetDlgItem(dialog, IDOK), &close);
      ::GetWindowRect(dialog, &client);
      m_sizes = std::to_string(window.right - window.left) + "x" + std::to_string(window.bottom - window.top) + " -> " +
                std::to_string(client.right - client.left) + "x" + std::to_string(client.bottom - client.top) +
                ", list " + std::to_string(before.right - before.left) + " -> " + std::to_string(after.right - after.left);
      // The list grows by what the window grew (a window that fills the
      // test's screen at 200% cannot grow).
      m_listGrew = (after.right - after.left) - (before.right - before.left) ==
                       (client.right - client.left) - (window.right - window.left) &&
                   (after.bottom - after.top) - (before.bottom - before.top) ==
                       (client.bottom - client.top) - (window.bottom - window.top);
      m_grewWider = client.right - client.left > window.right - window.left;
      const int corner = ScaleForDpi(30, WindowDpi(dialog));
      m_closeAtCorner = client.right - close.right < corner && client.bottom - close.bottom < corner;
      m_longPathWhenWide = CellText(list, rows - 1, 0);

      PutOnClipboard("before");
      ::SendMessageA(::GetDlgItem(dialog, IDC_COPY), BM_CLICK, 0, 0);
      m_copied = ClipboardBytes(CF_TEXT);
      m_copiedUnicode = ClipboardBytes(CF_UNICODETEXT);
      ClickButton(dialog, IDOK);
      return TRUE;
    }
    bool m_besideFinish = false;
    bool m_listOpen = false;
    bool m_ownedAndModal = false;
    bool m_resizable = false;
    bool m_onScreen = false;
    bool m_listGrew = false;
    bool m_grewWider = false;
    bool m_closeAtCorner = false;
    std::string m_sizes, m_listClass, m_copied, m_copiedUnicode, m_longPathWhenWide;
    std::vector<std::string> m_rows, m_tips;
    int m_firstColumn = 0, m_widest = 0;
  } dialog;
  dialog.m_strAppName = "Demo";
  dialog.m_nFailedItems = 2;
  dialog.m_nRestartItems = 1;
  dialog.m_stayed = {
      {StayKind::KeptByRule, "C:\\App\\Notes.ini", "changed since the installation",
       "You changed this file after it was installed"},
      {StayKind::Failed, "C:\\App\\busy.dll", "in use by another program", "Another program is using this file"},
      {StayKind::AtRestart, "C:\\App\\held.exe", "in use; deleted when Windows next starts",
       "In use: removed when Windows restarts"},
      {StayKind::KeptByRule, "HKEY_CURRENT_USER\\Software\\Demo\\Theme",
       "holds another value than the installation wrote", "This setting was changed after installation"},
      {StayKind::Failed, "C:\\App\\Caf\xE9 & Co.txt", "", "Windows denied access (error 5)"},
      {StayKind::KeptByRule, kLongPath, "changed since the installation", "You changed this file after it was installed"},
  };
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(dialog.m_detailsShown);
  EXPECT_TRUE(dialog.m_besideFinish);
  ASSERT_TRUE(dialog.m_listOpen);
  EXPECT_TRUE(dialog.m_ownedAndModal);
  EXPECT_TRUE(dialog.m_resizable);
  EXPECT_TRUE(dialog.m_onScreen);
  EXPECT_EQ("SysListView32", dialog.m_listClass);
  ASSERT_EQ(9u, dialog.m_rows.size());
  const std::vector<std::string> rows = {
      "Could not be removed: | ",
      "C:\\App\\busy.dll | Another program is using this file",
      "C:\\App\\Caf\xE9 & Co.txt | Windows denied access (error 5)",
      "Removed when you restart the computer: | ",
      "C:\\App\\held.exe | In use: removed when Windows restarts",
      "Kept by rule: | ",
      "C:\\App\\Notes.ini | You changed this file after it was installed",
      "HKEY_CURRENT_USER\\Software\\Demo\\Theme | This setting was changed after installation",
  };
  // A path row shows the path, or where the column is too narrow for it
  // (200% on the test's small screen) its start and end around "...".
  for (size_t row = 0; row < rows.size(); ++row) {
    if (rows[row] == dialog.m_rows[row]) continue;
    const std::string& shown = dialog.m_rows[row];
    size_t dots = shown.find("...");
    ASSERT_NE(std::string::npos, dots) << shown;
    size_t after = shown.size() - (dots + 3);
    EXPECT_EQ(rows[row].substr(0, dots), shown.substr(0, dots)) << row;
    EXPECT_EQ(rows[row].substr(rows[row].size() - after), shown.substr(dots + 3)) << row;
    EXPECT_EQ(rows[row].substr(0, rows[row].find(" | ")), dialog.m_tips[row]) << row;
  }
  // The long path: its start, "...", its file's name; whole in the tip, and
  // whole again once the window is wide enough.
  const std::string& cut = dialog.m_rows[8];
  EXPECT_EQ(0u, cut.find("C:\\")) << cut;
  EXPECT_NE(std::string::npos, cut.find("...\\Quarterly Summary.dot | You changed this file")) << cut;
  EXPECT_LT(dialog.m_widest, dialog.m_firstColumn);
  EXPECT_EQ(kLongPath, dialog.m_tips[8]);
  EXPECT_EQ("C:\\App\\busy.dll", dialog.m_tips[1]);
  EXPECT_TRUE(dialog.m_listGrew) << dialog.m_sizes;
  EXPECT_TRUE(dialog.m_closeAtCorner);
  if (dialog.m_grewWider) {
    EXPECT_GT(dialog.m_longPathWhenWide.size(), cut.find(" | "));
  }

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
      "        holds another value than the installation wrote\r\n"
      "    " + std::string(kLongPath) + "\r\n"
      "        changed since the installation\r\n";
  EXPECT_EQ(expected, dialog.m_copied);
  std::wstring wide(expected.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, expected.data(), static_cast<int>(expected.size()),
                                                      &wide[0], static_cast<int>(wide.size()))));
  EXPECT_EQ(AsBytes(wide), dialog.m_copiedUnicode);
}

}  // namespace
