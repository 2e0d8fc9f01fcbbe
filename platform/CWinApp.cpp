/*
 * Registers the application object in g_app and runs the program through it. The object must be
 * built before AfxWinMain, which otherwise returns 1; InitInstance then runs before ExitInstance,
 * whose result becomes the exit code.
 */
#include "platform/CWinApp.h"

#include <cstdlib>

#include "platform/CCommandLineInfo.h"
#include "platform/ModulePath.h"
#include "platform/PathParts.h"

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  // An object that is no longer the registered one must not clear its successor's entry.
  if (g_app == this) g_app = nullptr;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (int i = 1; i < __argc; ++i) {
    const char* param = __argv[i];
    BOOL isFlag = FALSE;
    if (param[0] == '-' || param[0] == '/') {
      isFlag = TRUE;
      // Just one sign is dropped, so "--x" reaches ParseParam as "-x".
      ++param;
    }
    info.ParseParam(param, isFlag, i == __argc - 1);
  }
}

CString CWinApp::GetAppTitle() const {
  CString name = PathNamePart(GetModulePath());
  int dot = name.ReverseFind('.');
  // Cuts at the last dot: "a.b.exe" becomes "a.b".
  if (dot >= 0) name = name.Left(dot);
  return name;
}

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetResourceHandle() { return ::GetModuleHandleA(nullptr); }

int AfxMessageBox(LPCSTR text, UINT type) {
  if ((type & MB_ICONMASK) == 0) {
    switch (type & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL:
        type |= MB_ICONEXCLAMATION;
        break;
      case MB_YESNO:
      case MB_YESNOCANCEL:
        type |= MB_ICONQUESTION;
        break;
      default:
        break;
    }
  }
  CString title = g_app ? g_app->GetAppTitle() : CString();
  return ::MessageBoxA(nullptr, text, title, type);
}

int AfxMessageBox(UINT textId, UINT type) {
  CString text;
  // A missing string leaves text empty, and the box still appears.
  text.LoadString(textId);
  return AfxMessageBox(text, type);
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  app->InitInstance();
  return app->ExitInstance();
}
