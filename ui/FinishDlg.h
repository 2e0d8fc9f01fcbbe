// The last page of an uninstall: the result texts beside the left picture
// on a white panel, and a Finish button.
#pragma once

#include "platform/CDialog.h"
#include "res/resource.h"
#include "ui/BitmapStatic.h"
#include "ui/LabelStatic.h"

class CFinishDlg : public CDialog {
 public:
  enum { IDD = IDD_FINISH };

  explicit CFinishDlg(HWND parent = nullptr);
  ~CFinishDlg() override = default;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strCaption;
  CString m_strAppName;
  // Items the run selected for removal but could not remove; with any, the
  // result texts say so instead of reporting success.
  int m_nFailedItems = 0;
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
};
