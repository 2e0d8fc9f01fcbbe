// The list of what stayed after an uninstall, and why, opened from the
// finish dialog: read-only text grouped by kind, which the user can select
// and copy, or copy whole with the Copy button.
#pragma once

#include "platform/CDialog.h"
#include "res/resource.h"
#include "run/StayedItem.h"

class CStayedDlg : public CDialog {
 public:
  enum { IDD = IDD_STAYED };

  // stayed must outlive the dialog.
  explicit CStayedDlg(const CStayedList& stayed, HWND parent = nullptr);
  ~CStayedDlg() override = default;

  BOOL OnInitDialog() override;

  // The list as the dialog shows it: a heading per kind, those that could
  // not be removed first, then each item on a line of its own with its
  // reason indented below; lines end in CR LF.
  CString ListText() const;

 protected:
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  const CStayedList& m_stayed;
};
