// The last page of an uninstall: the result texts beside the left picture
// on a white panel, a Finish button, and a Details button that lists what
// stayed when anything did.
#pragma once

#include "platform/CDialog.h"
#include "res/resource.h"
#include "run/StayedItem.h"
#include "ui/BitmapStatic.h"
#include "ui/LabelStatic.h"

class CFinishDlg : public CDialog {
 public:
  enum { IDD = IDD_FINISH };

  explicit CFinishDlg(HWND parent = nullptr);
  ~CFinishDlg() override = default;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The window caption. Left empty, the dialog forms it itself: "Setup
  // <name>" with the application's name, and its template's "Uninstall"
  // when the name is not known.
  CString m_strCaption;
  // The application's name as the record gives it; empty when not known.
  // A name too long for the message is shortened there with "...".
  CString m_strAppName;

  // What the run left undone; the result texts follow from these. With
  // none of them the dialog reports plain success.
  //
  // The record could not be read and nothing was removed: the texts say
  // only that, whatever the other members hold.
  BOOL m_bRecordUnreadable = FALSE;
  // Items the run selected for removal but could not remove.
  int m_nFailedItems = 0;
  // Items in use now that go when Windows next starts.
  int m_nRestartItems = 0;
  // The uninstall folder itself goes when Windows next starts, as the copy
  // that would have deleted it could not be made or started.
  BOOL m_bFolderAtRestart = FALSE;
  // Each recorded item still there, and why; with any, the Details button
  // shows and lists them.
  CStayedList m_stayed;

  // The left picture, LeftBar.bmp beside the program; empty when there is
  // none.
  CString m_strLeftBarPath;
  HICON m_hIcon;
  CLabelStatic m_stcTitle;
  CLabelStatic m_stcResult;
  CLabelStatic m_stcMessage;
  CBitmapStatic m_leftBar;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void OnPaint();
  void OnDetails();
  BOOL IsDueAtRestart() const { return m_nRestartItems > 0 || m_bFolderAtRestart; }
  CString ResultText() const;
  // The message with name in it (empty: the name is not known).
  CString MessageText(const CString& name) const;
  // The message with as much of the name as leaves it whole in its label.
  CString FittingMessageText() const;
};
