// What a screen reader calls each control of each dialog: a button or
// label by its own text, any other control (a list, the progress bar) by
// the label just before it in the tab order. The pictures and lines are
// decoration: no text, never in the tab order.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "platform/CWinApp.h"
#include "platform/CommonControls.h"
#include "res/resource.h"
#include "TestSupport.h"

namespace {

using namespace testing_support;

INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool IsDecoration(HWND control) {
  if (ClassOf(control) != "Static") return false;
  LONG_PTR type = GetWindowLongPtrA(control, GWL_STYLE) & SS_TYPEMASK;
  return type == SS_BITMAP || type == SS_BLACKFRAME || type == SS_ETCHEDHORZ || type == SS_ETCHEDFRAME;
}

bool IsLabel(HWND control) {
  if (ClassOf(control) != "Static" || IsDecoration(control)) return false;
  LONG_PTR type = GetWindowLongPtrA(control, GWL_STYLE) & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP;
}

// The name a control goes by, as "label: <id>" for a control named by the
// label before it, its own text otherwise; a decoration has none.
struct Name {
  int id;
  std::string name;
};

std::vector<Name> NamesOf(HWND dialog, std::vector<int>& unnamed, std::vector<int>& badDecoration) {
  std::vector<Name> names;
  HWND previous = nullptr;
  for (HWND control = GetWindow(dialog, GW_CHILD); control; previous = control, control = GetWindow(control, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(control);
    if (IsDecoration(control)) {
      // A bitmap static's text names its bitmap resource: no reader reads it.
      const bool bitmap = (GetWindowLongPtrA(control, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
      if ((!bitmap && !WindowText(control).empty()) || (GetWindowLongPtrA(control, GWL_STYLE) & WS_TABSTOP))
        badDecoration.push_back(id);
      continue;
    }
    const std::string cls = ClassOf(control);
    if (cls == "Button" || IsLabel(control)) {
      names.push_back({id, WindowText(control)});
      if (WindowText(control).empty() && cls == "Button") unnamed.push_back(id);
      continue;
    }
    if (previous && IsLabel(previous)) {
      names.push_back({id, "label: " + std::to_string(GetDlgCtrlID(previous))});
    } else {
      unnamed.push_back(id);
    }
  }
  return names;
}

std::string NameOf(const std::vector<Name>& names, int id) {
  for (const Name& name : names)
    if (name.id == id) return name.name;
  return "(not found)";
}

TEST(ControlNamesTest, EveryControlHasAName) {
  LoadCommonControls();
  const struct {
    UINT dialog;
    std::vector<Name> expected;
  } cases[] = {
      {IDD_FINISH, {{IDOK, "Finish"}, {IDC_BACK, "< &Back"}, {IDC_DETAILS, "&Details..."}}},
      {IDD_STAYED,
       {{IDC_STAYED_LABEL, "These items are still on the computer:"},
        {IDC_STAYED_LIST, "label: " + std::to_string(IDC_STAYED_LABEL)},
        {IDC_COPY, "&Copy"},
        {IDOK, "Close"}}},
      {IDD_RUNNING,
       {{IDC_RUNNING_LIST, "label: " + std::to_string(IDC_RUNNING_TEXT)},
        {IDRETRY, "&Retry"},
        {IDIGNORE, "&Ignore"},
        {IDCANCEL, "Cancel"}}},
      {IDD_PROGRESS, {{IDC_PROGRESS, "label: " + std::to_string(IDC_STATUS)}, {IDCANCEL, "Cancel"}}},
  };
  for (const auto& c : cases) {
    HWND dialog = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(c.dialog), nullptr, &PlainDialog, 0);
    ASSERT_NE(nullptr, dialog) << c.dialog;
    std::vector<int> unnamed, badDecoration;
    std::vector<Name> names = NamesOf(dialog, unnamed, badDecoration);
    EXPECT_TRUE(unnamed.empty()) << c.dialog << ": control " << (unnamed.empty() ? 0 : unnamed[0]) << " has no name";
    EXPECT_TRUE(badDecoration.empty()) << c.dialog << ": decoration " << (badDecoration.empty() ? 0 : badDecoration[0]);
    for (const Name& name : c.expected) EXPECT_EQ(name.name, NameOf(names, name.id)) << c.dialog << "/" << name.id;
    DestroyWindow(dialog);
  }
}

// What the system's accessibility layer (oleacc) names the list of what
// stayed and its buttons, where it gives names at all.
TEST(ControlNamesTest, TheAccessibilityLayerReadsTheNames) {
  LoadCommonControls();
  HMODULE oleacc = LoadLibraryA("oleacc.dll");
  if (!oleacc) GTEST_SKIP() << "no oleacc.dll";
  using FromWindowFn = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  auto fromWindow =
      reinterpret_cast<FromWindowFn>(reinterpret_cast<void*>(GetProcAddress(oleacc, "AccessibleObjectFromWindow")));
  ASSERT_NE(nullptr, fromWindow);
  CoInitialize(nullptr);
  HWND dialog = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_STAYED), nullptr, &PlainDialog, 0);
  ASSERT_NE(nullptr, dialog);
  const struct {
    int id;
    const wchar_t* name;
  } cases[] = {
      {IDC_STAYED_LIST, L"These items are still on the computer:"},
      {IDC_COPY, L"Copy"},
      {IDOK, L"Close"},
  };
  const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  for (const auto& c : cases) {
    IAccessible* object = nullptr;
    HRESULT hr = fromWindow(GetDlgItem(dialog, c.id), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                            reinterpret_cast<void**>(&object));
    ASSERT_TRUE(SUCCEEDED(hr) && object) << c.id;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    hr = object->get_accName(self, &name);
    std::wstring text = name ? name : L"";
    if (name) SysFreeString(name);
    object->Release();
    // Wine 8's oleacc names a control only by its own text: a list's name
    // from the label before it is Windows' alone (the label order above
    // holds either way).
    if (wine && c.id == IDC_STAYED_LIST && hr == S_FALSE && text.empty()) continue;
    EXPECT_EQ(S_OK, hr) << c.id;
    // The access key's ampersand is no part of the name.
    EXPECT_EQ(std::wstring(c.name), text) << c.id;
  }
  DestroyWindow(dialog);
  CoUninitialize();
  FreeLibrary(oleacc);
}

}  // namespace
