// The progress dialog, in which the uninstall happens: once it is up it
// posts itself WM_START_UNINSTALL, whose handler runs the uninstall on the
// machine and watches it. The dialog shows what a person can see, not more:
// the current item and the bar's position go to the screen about 25 times
// a second, and pending messages are let through as often, so that
// the window stays responsive while the removal itself runs at full speed.
#pragma once

#include "platform/CDialog.h"
#include "platform/CProgressCtrl.h"
#include "res/resource.h"
#include "run/RunReport.h"
#include "run/UninstallRun.h"
#include "ui/BitmapStatic.h"

// Private message that starts the driver.
const UINT WM_START_UNINSTALL = 0x1DD1;

class CProgressDlg : public CDialog, private CRunReport {
 public:
  enum { IDD = IDD_PROGRESS };

  explicit CProgressDlg(HWND parent = nullptr);

  BOOL OnInitDialog() override;
  // Before the driver starts, Cancel ends the dialog as usual. Once it runs,
  // removal cannot stop halfway and report success, so Cancel is refused.
  void OnCancel() override;

  LRESULT OnStartUninstall(WPARAM wParam, LPARAM lParam);
  // The uninstall of m_pInfo's record on the machine; always 1.
  int DoUninstall();
  void SetStatusText(CString text);
  // Advances the bar by step; shows the position when it is time to.
  void StepProgress(int step);

  // Items that the rules selected for removal but that are still there
  // after their removal failed (a file in use, a value that could not be
  // deleted); 0 after a clean run.
  int GetFailedCount() const { return m_nFailed; }
  // What the run did with the recorded items: with m_bReportEveryItem, a
  // line for each (for a log); otherwise only those that stayed.
  const CRunReport& GetReport() const { return *this; }
  bool m_bReportEveryItem = false;

  int m_nPos = 0;
  CUninstallInfo* m_pInfo = nullptr;
  // The top picture, TopBar.bmp beside the program; empty when there is
  // none.
  CString m_strTopBarPath;
  CString m_strHeading;
  CString m_strStatus;
  CProgressCtrl m_progress;
  CBitmapStatic m_topBar;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  // What the run tells the dialog.
  void OnLoading() override;
  void OnListsReady(int total) override;
  void OnPhaseBegin(RunPhase phase) override;
  void OnPhaseEnd(RunPhase phase) override;
  void OnItem(RunPhase phase, const CString& path) override;
  void OnBlockingStep() override;
  void OnStep() override;

  void ShowRemoveLabel(BOOL show);
  // Shows the pending status text and position once enough time has passed
  // since the last time; at once when now is true.
  void Refresh(bool now);
  void LockCancel();
  // How many pixels of the bar a position fills.
  long long BarPixels(int position);

  BOOL m_bRunning = FALSE;
  int m_nFailed = 0;
  int m_nTotal = 0;
  // The item whose text the status line is to show, kept until it is shown.
  RunPhase m_pendingPhase = RunPhase::Components;
  const CString* m_pPendingPath = nullptr;  // in the run's document
  bool m_bStatusPending = false;
  int m_nShownPos = -1;
  long long m_nBarWidth = 0;
  DWORD m_nLastRefresh = 0;
  // The status formats, loaded once.
  CString m_strRemoveFormat;
  CString m_strUnregisterFormat;
  CString m_strRemoveRegInfo;
  CString m_strRemoveShellObj;
};

// Handles the pending messages of the thread, without waiting.
void PumpMessages();
