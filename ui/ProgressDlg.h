// The progress dialog, in which the uninstall happens: once it is up it
// posts itself WM_START_UNINSTALL, whose handler runs the uninstall it was
// given and watches it (the run tells the dialog as its observer). The
// dialog shows what a person can see, not more: the current item and the
// bar's position go to the screen about 25 times a second, and pending
// messages are let through as often, so that the window stays responsive
// while the removal itself runs at full speed.
#pragma once

#include "platform/CDialog.h"
#include "platform/CProgressCtrl.h"
#include "res/resource.h"
#include "run/UninstallRun.h"
#include "ui/BitmapStatic.h"

// Private message that starts the driver.
const UINT WM_START_UNINSTALL = 0x1DD1;

class CProgressDlg : public CDialog, public CRunObserver {
 public:
  enum { IDD = IDD_PROGRESS };

  explicit CProgressDlg(HWND parent = nullptr);

  BOOL OnInitDialog() override;
  // Before the driver starts, Cancel ends the dialog as usual. Once it runs,
  // removal cannot stop halfway and report success, so Cancel is refused.
  void OnCancel() override;

  LRESULT OnStartUninstall(WPARAM wParam, LPARAM lParam);
  // Runs m_pRun; always 1.
  int DoUninstall();
  // The dialog began the run: whatever DoModal then gives, the run took
  // place.
  bool RunBegan() const { return m_bRunBegan; }
  void SetStatusText(CString text);
  // Advances the bar by step; shows the position when it is time to.
  void StepProgress(int step);

  int m_nPos = 0;
  // The run the dialog starts; it tells this dialog what it does (the
  // dialog is its observer, or one of a pair).
  CUninstallRun* m_pRun = nullptr;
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

 public:
  // What the run tells the dialog.
  void OnLoading() override;
  void OnListsReady(int total) override;
  void OnPhaseBegin(RunPhase phase) override;
  void OnPhaseEnd(RunPhase phase) override;
  void OnItem(ItemKind kind, const CString& path) override;
  // The dialog shows the item about to be acted on, not what became of it.
  void OnItemDone(const CItemOutcome&) override {}
  void OnBlockingStep() override;
  void OnStep() override;

 private:
  void ShowRemoveLabel(BOOL show);
  // Shows the pending status text and position once enough time has passed
  // since the last time; at once when now is true.
  void Refresh(bool now);
  void LockCancel();
  // How many pixels of the bar a position fills.
  long long BarPixels(int position);

  BOOL m_bRunning = FALSE;
  bool m_bRunBegan = false;
  int m_nTotal = 0;
  // The item whose text the status line is to show, kept until it is shown.
  ItemKind m_pendingKind = ItemKind::Component;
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
