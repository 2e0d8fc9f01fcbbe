// Asked after the user confirmed the uninstall and before anything is
// removed, when programs of the installation are running: it names them and
// offers Retry (look again once they are closed), Ignore (go on; what they
// hold goes at the next restart) and Cancel (remove nothing).
#pragma once

#include <vector>

#include "platform/CDialog.h"
#include "removal/RunningImages.h"
#include "res/resource.h"

class CRunningDlg : public CDialog {
 public:
  enum { IDD = IDD_RUNNING };

  explicit CRunningDlg(HWND parent = nullptr);
  ~CRunningDlg() override = default;

  BOOL OnInitDialog() override;

  // The application's name for the caption and the text; may be empty.
  CString m_strAppName;
  std::vector<CRunningImage> m_programs;

 protected:
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
