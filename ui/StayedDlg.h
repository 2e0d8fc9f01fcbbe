// The list of what stayed after an uninstall, and why, opened from the
// finish dialog: a two-column list (the item, why it stayed in everyday
// words) under a heading row per kind. The window can be resized; a path
// too long for its column is shortened in the middle and shown whole when
// the pointer rests on it. Copy puts the whole list on the clipboard, full
// paths and the rules' own words, for whoever supports the user.
#pragma once

#include <vector>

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

  // The list as Copy puts it on the clipboard: a heading per kind, those
  // that could not be removed first, then each item on a line of its own
  // with its reason in the rules' words indented below; lines end in CR LF.
  CString ListText() const;

  // The row's item in full (a heading row: its heading).
  CString FullText(int row) const;

 protected:
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  // A row of the list: a heading (item -1) or an index into m_stayed.
  struct Row {
    UINT heading;
    int item;
  };
  void FillList();
  // Places the controls for a client area of the given size, the columns
  // and the shortened paths with them.
  void Layout(int width, int height);
  void ShortenPaths();
  BOOL OnNotify(const NMHDR& header, LRESULT& result);

  const CStayedList& m_stayed;
  std::vector<Row> m_rows;
  // The client area and the window as the dialog was made: the least the
  // window may shrink to.
  SIZE m_initialClient{0, 0};
  SIZE m_minimumWindow{0, 0};
};
