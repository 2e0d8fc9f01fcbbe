/*
 * Runs a modal dialog and routes its window messages to the C++ object. DoModal hands the object's
 * address to the dialog, DialogProc stores it in the window at WM_INITDIALOG, and later messages
 * find the object there. Dispatch offers each message to OnMessage first and falls back to the
 * standard handling of initialisation, OK and Cancel.
 */
#include "platform/CDialog.h"

#include "platform/CWinApp.h"
#include "platform/CommonControls.h"

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  HWND control = pDX->m_pDlgWnd->GetControl(id);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    value = WindowTextOf(control);
  } else if (WindowTextOf(control) != value) {
    // Setting a control's text repaints it at once; an unchanged text need
    // not be set again.
    ::SetWindowTextA(control, value);
  }
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  // A control that already has a window is skipped, so repeated data exchanges do not subclass it
  // again.
  if (!control.m_hWnd) control.SubclassWindow(pDX->m_pDlgWnd->GetControl(id));
}

CDialog::CDialog(UINT templateId, HWND parent) : m_nTemplateId(templateId), m_hParent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  LoadCommonControls();
  INT_PTR result = ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nTemplateId), m_hParent,
                                     &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  // The window is gone once the modal loop returns; with a null handle, a late EndDialog does
  // nothing.
  m_hWnd = nullptr;
  return result;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

HWND CDialog::GetControl(int id) {
  auto found = m_controls.find(id);
  if (found != m_controls.end()) return found->second;
  HWND control = GetDlgItem(id);
  // A failed lookup is not remembered, so a child created later can still be found.
  if (control) m_controls[id] = control;
  return control;
}

void CDialog::EndDialog(int result) {
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return FALSE; }

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* self;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    ::SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
    self->m_hWnd = hWnd;
  } else {
    self = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hWnd, DWLP_USER));
  }
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet.
  if (!self) return FALSE;
  return self->Dispatch(message, wParam, lParam);
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A TRUE from OnMessage skips everything below, including OnInitDialog, OnOK and OnCancel for
  // that message.
  if (OnMessage(message, wParam, lParam, result)) {
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
        switch (LOWORD(wParam)) {
          case IDOK:
            OnOK();
            return TRUE;
          case IDCANCEL:
            OnCancel();
            return TRUE;
          default:
            break;
        }
      }
      return FALSE;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(m_hWnd, DWLP_USER, 0);
      // The remembered handles die with the window; another DoModal must look its controls up
      // afresh.
      m_controls.clear();
      return FALSE;
    default:
      return FALSE;
  }
}
