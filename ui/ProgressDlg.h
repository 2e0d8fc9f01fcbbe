// The progress dialog, in which the uninstall happens: once it is up it
// posts itself WM_START_UNINSTALL, whose handler is the uninstall driver.
#pragma once

#include "app/UninstallInfo.h"
#include "platform/CArray.h"
#include "platform/CDialog.h"
#include "platform/CProgressCtrl.h"
#include "res/resource.h"
#include "ui/BitmapStatic.h"

// Private message that starts the driver.
const UINT WM_START_UNINSTALL = 0x1DD1;

class CProgressDlg : public CDialog {
 public:
  enum { IDD = IDD_PROGRESS };

  explicit CProgressDlg(HWND parent = nullptr);

  BOOL OnInitDialog() override;
  // Before the driver starts, Cancel ends the dialog as usual. Once it runs,
  // removal cannot stop halfway and report success, so Cancel is refused.
  void OnCancel() override;

  LRESULT OnStartUninstall(WPARAM wParam, LPARAM lParam);
  int DoUninstall();
  void SetStatusText(CString text);
  // Lets one pending message through and advances the bar by step.
  void StepProgress(int step);

  // Items that the rules selected for removal but that are still there
  // after their removal failed (a file in use, a value that could not be
  // deleted); 0 after a clean run.
  int GetFailedCount() const { return m_nFailed; }

  int m_nPos = 0;
  CUninstallInfo* m_pInfo = nullptr;
  CStringArray m_arrFiles;
  CUIntArray m_arrComponentKinds;
  CStringArray m_arrComponents;
  CStringArray m_arrDirs;
  CStringArray m_arrRegItems;
  CStringArray m_arrShellObjs;
  CString m_strHeading;
  CString m_strStatus;
  CProgressCtrl m_progress;
  CBitmapStatic m_topBar;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void UnregisterComponents();
  void RemoveFiles();
  void RemoveDirectories();
  void RemoveRegItems();
  void RemoveShellObjs();
  void ShowRemoveLabel(BOOL show);
  // Paints whatever of the dialog needs painting, at once.
  void RepaintNow();
  void LockCancel();

  BOOL m_bRunning = FALSE;
  int m_nFailed = 0;
  int m_nTotal = 0;    // the bar's maximum
  int m_nSentPos = 0;  // the position the bar was last given
};

// Handles at most one pending message of the thread, without waiting.
void PumpOneMessage();
