// A modal dialog built from a dialog template, in the framework's CDialog
// interface: DoModal runs its own modal loop; OnInitDialog copies the
// members to the controls; OnOK copies them back and ends with IDOK;
// OnCancel ends with IDCANCEL. Derived dialogs exchange data in
// DoDataExchange and take further messages in OnMessage.
#pragma once

#include <unordered_map>

#include "platform/CWnd.h"

class CDialog;

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
};

// A control's text to or from value.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// Binds control to the dialog's child id (subclasses it once).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, HWND parent = nullptr);
  ~CDialog() override;

  // Creates the dialog and runs its modal loop; the result of the last
  // EndDialog, or -1 when the dialog could not be created.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  // TRUE: controls to members; FALSE: members to controls.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // The child control id, found once and then remembered: looking a child
  // up asks the window system (with Wine, its server) every time.
  HWND GetControl(int id);
  void EndDialog(int result);

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  // A message the dialog handles itself; TRUE (and result) when it did.
  // The default handles none.
  virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  UINT m_nTemplateId;
  HWND m_hParent;
  std::unordered_map<int, HWND> m_controls;
};
