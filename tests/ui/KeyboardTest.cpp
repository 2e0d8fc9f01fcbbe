// Every dialog without a mouse: a second thread presses keys as posted key
// messages to the control that has the focus, the way the keyboard's input
// reaches the dialog's own message loop, and notes where the focus goes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "res/resource.h"
#include "run/StayedItem.h"
#include "TestSupport.h"
#include "ui/FinishDlg.h"
#include "ui/RunningDlg.h"
#include "ui/StayedDlg.h"

namespace {

using namespace testing_support;

// A key: a virtual key (Tab, Enter, Esc) or, with alt, an access key's
// letter.
struct Key {
  WORD key;
  bool alt;
};
const Key kTab{VK_TAB, false}, kEnter{VK_RETURN, false}, kEsc{VK_ESCAPE, false};
Key Alt(char letter) { return {static_cast<WORD>(letter), true}; }

struct DialogSearch {
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<DialogSearch*>(data);
  if (!IsWindowVisible(window) || WindowText(window) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

// The visible dialog of thread with caption.
HWND FindDialog(DWORD thread, const char* caption) {
  DialogSearch search{caption, nullptr};
  EnumThreadWindows(thread, &MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

void Press(DWORD thread, const Key& key) {
  HWND focus = FocusOf(thread);
  if (key.alt) {
    // What TranslateMessage makes of Alt and a letter.
    PostMessageA(focus, WM_SYSCHAR, static_cast<WPARAM>(tolower(key.key)), 1 << 29);
  } else {
    PostMessageA(focus, WM_KEYDOWN, key.key, 1);
    PostMessageA(focus, WM_KEYUP, key.key, static_cast<LPARAM>(0xC0000001u));
  }
  Sleep(150);
}

// Presses keys in the dialog of the calling thread captioned caption once
// it shows, from a thread of its own, and notes the control id that has
// the focus first and after each key (0: none of the dialog's controls).
class KeyDriver {
 public:
  KeyDriver(const char* caption, std::vector<Key> keys)
      : m_thread(GetCurrentThreadId()), m_caption(caption), m_keys(std::move(keys)) {
    m_driver = std::thread([this] { Drive(); });
  }
  ~KeyDriver() {
    if (m_driver.joinable()) m_driver.join();
  }
  std::vector<int> Focus() {
    if (m_driver.joinable()) m_driver.join();
    return m_focus;
  }

 private:
  void Drive() {
    HWND dialog = nullptr;
    for (int i = 0; i < 200 && !dialog; ++i, Sleep(25)) dialog = FindDialog(m_thread, m_caption);
    if (!dialog) return;
    Sleep(200);
    m_focus.push_back(GetDlgCtrlID(FocusOf(m_thread)));
    for (const Key& key : m_keys) {
      Press(m_thread, key);
      HWND focus = FocusOf(m_thread);
      m_focus.push_back(focus && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : 0);
    }
  }

  DWORD m_thread;
  const char* m_caption;
  std::vector<Key> m_keys;
  std::vector<int> m_focus;
  std::thread m_driver;
};

const CStayedList kStayed = {
    {StayKind::KeptByRule, "C:\\App\\Notes.ini", "changed since the installation",
     "You changed this file after it was installed"},
};

struct Case {
  const char* label;
  std::vector<Key> keys;
  std::vector<int> focus;  // first, then after each key
  INT_PTR result;
};

// The finish dialog: Finish has the focus and is pressed by Enter; Tab
// goes on to Details and back (Back is disabled); Esc closes it as its
// title bar's close box does.
TEST(KeyboardTest, FinishDialog) {
  const Case cases[] = {
      {"Enter presses Finish", {kEnter}, {IDOK, 0}, IDOK},
      {"Tab follows the buttons' order", {kTab, kTab, kEnter}, {IDOK, IDC_DETAILS, IDOK, 0}, IDOK},
      {"Esc closes", {kEsc}, {IDOK, 0}, IDCANCEL},
  };
  for (const Case& c : cases) {
    CFinishDlg dialog;
    dialog.m_strCaption = "Keys";
    dialog.m_strAppName = "Keys";
    dialog.m_nFailedItems = 1;
    dialog.m_stayed = kStayed;
    KeyDriver driver("Keys", c.keys);
    EXPECT_EQ(c.result, dialog.DoModal()) << c.label;
    EXPECT_EQ(c.focus, driver.Focus()) << c.label;
  }
}

// Details' access key opens the list; in it Close has the focus, Tab goes
// through the list and Copy in reading order, Alt+C copies (and, as an
// access key does, leaves the focus on its button), and Esc closes
// it, back to the finish dialog, where Enter presses Finish.
TEST(KeyboardTest, DetailsAndTheListOfWhatStayed) {
  CFinishDlg dialog;
  dialog.m_strCaption = "Keys";
  dialog.m_nFailedItems = 1;
  dialog.m_stayed = kStayed;
  KeyDriver finish("Keys", {Alt('D')});
  KeyDriver list("Items that stayed", {kTab, kTab, kTab, Alt('C'), kEsc});
  // Once the list has closed, Enter in the finish dialog.
  DWORD thread = GetCurrentThreadId();
  std::thread enter([thread] {
    for (int i = 0; i < 400 && !FindDialog(thread, "Items that stayed"); ++i) Sleep(25);
    for (int i = 0; i < 400 && FindDialog(thread, "Items that stayed"); ++i) Sleep(25);
    Sleep(200);
    Press(thread, kEnter);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  enter.join();
  EXPECT_EQ((std::vector<int>{IDOK, IDC_STAYED_LIST, IDC_COPY, IDOK, IDC_COPY, 0}), list.Focus());
  EXPECT_NE(std::string::npos, ClipboardText().find("C:\\App\\Notes.ini"));
}

// The list of what stayed on its own: Enter and Esc close it.
TEST(KeyboardTest, ListOfWhatStayed) {
  const Case cases[] = {
      {"Enter presses Close", {kEnter}, {IDOK, 0}, IDOK},
      {"Esc closes", {kEsc}, {IDOK, 0}, IDCANCEL},
  };
  for (const Case& c : cases) {
    CStayedDlg dialog(kStayed);
    KeyDriver driver("Items that stayed", c.keys);
    EXPECT_EQ(c.result, dialog.DoModal()) << c.label;
    EXPECT_EQ(c.focus, driver.Focus()) << c.label;
  }
}

// The programs that are running: Retry has the focus; Enter retries, the
// access key ignores, Esc cancels, Tab goes Retry, Ignore, Cancel.
TEST(KeyboardTest, RunningProgramsDialog) {
  const Case cases[] = {
      {"Enter presses Retry", {kEnter}, {IDRETRY, 0}, IDRETRY},
      {"Alt+I presses Ignore", {Alt('I')}, {IDRETRY, 0}, IDIGNORE},
      {"Esc cancels", {kEsc}, {IDRETRY, 0}, IDCANCEL},
      {"Tab in reading order", {kTab, kTab, kTab, kEsc}, {IDRETRY, IDIGNORE, IDCANCEL, IDRETRY, 0}, IDCANCEL},
  };
  for (const Case& c : cases) {
    CRunningDlg dialog;
    dialog.m_strAppName = "Keys";
    dialog.m_programs.push_back({0, "C:\\App\\notes.exe"});
    KeyDriver driver("Keys", c.keys);
    EXPECT_EQ(c.result, dialog.DoModal()) << c.label;
    EXPECT_EQ(c.focus, driver.Focus()) << c.label;
  }
}

}  // namespace
