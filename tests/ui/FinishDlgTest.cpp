// The finish dialog, shown inside the test process; a probe posted after
// OnInitDialog looks at it once it has painted, then presses Finish.
#include "ui/FinishDlg.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ("Uninstall is complete, but some items could not be removed.", dialog.m_texts[1]);
  EXPECT_EQ("Demo has been uninstalled, but 3 items could not be removed. They may be in use: remove them manually.",
            dialog.m_texts[2]);
  EXPECT_EQ("Setup Demo", dialog.m_caption);
}

// The white panel reaches exactly to the lower edge of the picture strip;
// the strip shows LeftBar.bmp from its top-left corner when there is one.
TEST_F(FinishDlgTest, PaintsTheWhitePanelAndTheLeftPicture) {
  struct Case {
    bool withPicture;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    std::string picture;
    if (c.withPicture) {
      picture = m_dir / "LeftBar.bmp";
      WriteBmpFile(picture, 30, 400, [](int, int y) { return y < 10 ? RGB(200, 20, 20) : RGB(20, 20, 200); });
    }
    struct PixelProbe : ProbedFinishDlg {
      void Look() override {
        RECT client, bar;
        ::GetClientRect(m_hWnd, &client);
        m_leftBar.GetWindowRect(&bar);
        ScreenToClient(&bar);
        int right = client.right - 3;
        m_aboveEdge = ClientPixel(m_hWnd, right, bar.bottom - 1);
        m_belowEdge = ClientPixel(m_hWnd, right, bar.bottom + 1);
        m_top = ClientPixel(m_hWnd, right, 1);
        m_barTopLeft = ClientPixel(m_leftBar.m_hWnd, 2, 2);
        m_barInside = ClientPixel(m_leftBar.m_hWnd, 40, 40);
      }
      COLORREF m_aboveEdge = 0, m_belowEdge = 0, m_top = 0, m_barTopLeft = 0, m_barInside = 0;
    } dialog;
    dialog.m_strCaption = "Setup Demo";
    dialog.m_strLeftBarPath = picture.c_str();
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(RGB(255, 255, 255), dialog.m_top);
    EXPECT_EQ(RGB(255, 255, 255), dialog.m_aboveEdge);
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), dialog.m_belowEdge);
    if (c.withPicture) {
      EXPECT_EQ(RGB(200, 20, 20), dialog.m_barTopLeft);
      // Beyond the picture's width the panel shows through.
      EXPECT_EQ(RGB(255, 255, 255), dialog.m_barInside);
    } else {
      EXPECT_EQ(RGB(255, 255, 255), dialog.m_barTopLeft);
      EXPECT_EQ(static_cast<UINT>(IDB_LEFT_BAR), dialog.m_leftBar.m_picture.m_nResourceID);
    }
  }
}

}  // namespace
