// DemoDriver.exe: plays the person at the keyboard when the demonstration
// runs without one. It starts UnInstall.exe, answers Yes to its question,
// watches the progress dialog, reads the finish dialog and presses Finish,
// and saves a picture of each of the three windows (PNG; BMP when the
// system cannot encode PNG).
//
//   DemoDriver <UnInstall.exe> <application name> <picture folder>
//
// Exit code 0 when all three windows were seen and the program ended.
#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/CWnd.h"
#include "res/resource.h"

namespace {

const DWORD kPollMs = 20;

struct Search {
  DWORD processId;
  std::vector<HWND> dialogs;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  if (owner == search->processId && IsWindowVisible(window) && std::string(className) == "#32770")
    search->dialogs.push_back(window);
  return TRUE;
}

std::string TextOf(HWND window) { return WindowTextOf(window).Str(); }

// Waits for a visible dialog of the process whose caption is caption.
HWND WaitForDialog(HANDLE process, DWORD processId, const std::string& caption, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  do {
    Search search{processId, {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    for (HWND dialog : search.dialogs) {
      if (TextOf(dialog) == caption) return dialog;
    }
    if (WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) return nullptr;
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

// What the screen shows where a window is. Under Xvfb there is no window
// manager, so nothing covers the window.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rows;  // 24-bit, bottom-up, rows padded to 4 bytes

  size_t Stride() const { return static_cast<size_t>((width * 3 + 3) & ~3); }
};

bool CapturePicture(HWND window, Picture& picture) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  Picture captured;
  captured.width = rect.right - rect.left;
  captured.height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = captured.width;
  info.bmiHeader.biHeight = captured.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = bitmap != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, captured.width, captured.height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
    SelectObject(memory, old);
    GdiFlush();
    const size_t size = captured.Stride() * static_cast<size_t>(captured.height);
    const auto* begin = static_cast<const unsigned char*>(bits);
    if (ok) captured.rows.assign(begin, begin + size);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (ok) picture = captured;
  return ok;
}

bool SaveBmp(const Picture& picture, const std::string& path) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(picture.rows.size());
  info.biSize = sizeof info;
  info.biWidth = picture.width;
  info.biHeight = picture.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(picture.rows.size());
  HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && WriteFile(out, &info, sizeof info, &written, nullptr) &&
            WriteFile(out, picture.rows.data(), static_cast<DWORD>(picture.rows.size()), &written, nullptr) &&
            written == picture.rows.size();
  return CloseHandle(out) && ok;
}

// PNG through the Windows Imaging Component, which Wine has as well. The
// encoder takes its rows top-down; the captured rows are bottom-up.
bool SavePng(const Picture& picture, const std::string& path) {
  using Microsoft::WRL::ComPtr;
  const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (length == 0) return false;
  std::wstring widePath(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &widePath[0], length);
  widePath.resize(static_cast<size_t>(length) - 1);

  const size_t stride = picture.Stride();
  std::vector<BYTE> topDown(picture.rows.size());
  for (size_t row = 0, rows = static_cast<size_t>(picture.height); row < rows; ++row)
    memcpy(&topDown[row * stride], &picture.rows[(rows - 1 - row) * stride], stride);

  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
            SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromFilename(widePath.c_str(), GENERIC_WRITE)) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
            SUCCEEDED(frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height))) &&
            SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
            SUCCEEDED(frame->WritePixels(static_cast<UINT>(picture.height), static_cast<UINT>(stride),
                                         static_cast<UINT>(topDown.size()), topDown.data())) &&
            SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  if (!ok && stream) {
    // Nothing half-written stays behind to be taken for the picture.
    stream.Reset();
    DeleteFileA(path.c_str());
  }
  return ok;
}

void Save(const Picture& picture, const std::string& folder, const char* name) {
  const std::string base = folder + "\\" + name;
  std::string path;
  if (!picture.rows.empty()) {
    if (SavePng(picture, base + ".png"))
      path = base + ".png";
    else if (SaveBmp(picture, base + ".bmp"))
      path = base + ".bmp";
  }
  if (!path.empty())
    printf("  picture of the %s window: %s\n", name, path.c_str());
  else
    printf("  no picture of the %s window\n", name);
}

void Shoot(HWND window, const std::string& folder, const char* name) {
  Picture picture;
  CapturePicture(window, picture);
  Save(picture, folder, name);
}

// A status line that names the item being removed or unregistered.
bool ShowsAPath(const std::string& status) {
  return (status.compare(0, 7, "Remove ") == 0 || status.compare(0, 9, "UnRegist ") == 0) &&
         status.find('\\') != std::string::npos;
}

// The progress dialog is taken again and again while it is up. The picture
// kept is the last one whose status line named an item both before and
// after it was taken, so that it shows the text the log names: between the
// phases the status line is empty. Only when no such moment was caught is
// the last picture kept.
Picture WatchProgress(HWND progress, HANDLE process, std::string& status, DWORD& shownMs) {
  Picture kept;
  bool keptShowsAPath = false;
  DWORD start = GetTickCount();
  while (IsWindow(progress) && IsWindowVisible(progress)) {
    std::string before = TextOf(GetDlgItem(progress, IDC_STATUS));
    Picture picture;
    if (CapturePicture(progress, picture) && IsWindowVisible(progress)) {
      std::string after = TextOf(GetDlgItem(progress, IDC_STATUS));
      bool showsAPath = before == after && ShowsAPath(after);
      if (showsAPath || !keptShowsAPath) {
        kept = picture;
        keptShowsAPath = showsAPath;
        status = after;
      }
    }
    if (WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) break;
  }
  shownMs = GetTickCount() - start;
  return kept;
}

// The rows of another process's report-view list, as "item | why": the
// list keeps its texts in its own process, so they are read through a
// buffer there.
std::vector<std::string> ListRows(HANDLE process, HWND list) {
  std::vector<std::string> rows;
  const SIZE_T textSize = 1024;
  char* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + textSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) return rows;
  DWORD_PTR count = 0, answer = 0;
  SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 10000, &count);
  for (DWORD_PTR row = 0; row < count; ++row) {
    std::string line;
    for (int column = 0; column < 2; ++column) {
      LVITEMA cell{};
      cell.iSubItem = column;
      cell.pszText = remote + sizeof(LVITEMA);
      cell.cchTextMax = static_cast<int>(textSize);
      char text[1024] = "";
      WriteProcessMemory(process, remote, &cell, sizeof cell, nullptr);
      SendMessageTimeoutA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 10000,
                          &answer);
      ReadProcessMemory(process, remote + sizeof(LVITEMA), text, sizeof text - 1, nullptr);
      line += column == 0 ? std::string(text) : text[0] ? " | " + std::string(text) : std::string();
    }
    rows.push_back(line);
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return rows;
}

void Click(HWND dialog, int button) {
  HWND control = GetDlgItem(dialog, button);
  if (control) PostMessageA(control, BM_CLICK, 0, 0);
}

}  // namespace

// Visible top-level windows of a process, counted by EnumWindows, with
// their captions.
struct WindowCount {
  DWORD processId;
  int seen;
  std::set<std::string> captions;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM context) {
  auto* count = reinterpret_cast<WindowCount*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == count->processId && IsWindowVisible(window)) {
    ++count->seen;
    count->captions.insert(TextOf(window));
  }
  return TRUE;
}

// Starts the uninstaller from its own folder, as a double click or the
// Uninstall entry would start it; its thread's handle is closed already.
bool StartFromItsFolder(const std::string& program, const std::string& arguments, PROCESS_INFORMATION& process) {
  std::string folder = program.substr(0, program.rfind('\\'));
  std::string commandLine = "\"" + program + "\"" + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  process = PROCESS_INFORMATION{};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    printf("DemoDriver: cannot start %s (error %lu)\n", program.c_str(), GetLastError());
    return false;
  }
  CloseHandle(process.hThread);
  return true;
}

// Runs the uninstaller as a deployment tool does, unattended (mode "/S" or
// "/passive"), and reports its exit code whole (a shell sees only its low
// byte under Wine) and the windows it showed.
int RunUnattended(const std::string& program, const std::string& mode, const std::string& log) {
  PROCESS_INFORMATION process;
  if (!StartFromItsFolder(program, " " + mode + " \"/LOG=" + log + "\"", process)) return 1;
  DWORD exitCode = STILL_ACTIVE;
  WindowCount windows{process.dwProcessId, 0, {}};
  while (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_TIMEOUT)
    EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&windows));
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  std::string captions;
  for (const std::string& caption : windows.captions) captions += (captions.empty() ? " (\"" : ", \"") + caption + "\"";
  if (!captions.empty()) captions += ")";
  printf("  %s %s ended with exit code %lu; windows shown: %d%s\n"
         "  (0: everything the rules let go is gone; 3010: a restart completes it; 1: some items the rules let\n"
         "  go stayed; 1618: another uninstall is running; 1605: not installed; 1603: the record cannot be read)\n",
         program.c_str(), mode.c_str(), exitCode, windows.seen, captions.c_str());
  fflush(stdout);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--silent") return RunUnattended(argv[2], "/S", argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--passive") return RunUnattended(argv[2], "/passive", argv[3]);
  if (argc != 4) {
    printf("usage: DemoDriver <UnInstall.exe> <application name> <picture folder>\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string appName = argv[2];
  const std::string pictures = argv[3];
  CreateDirectoryA(pictures.c_str(), nullptr);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  PROCESS_INFORMATION process;
  if (!StartFromItsFolder(program, "", process)) return 1;
  int result = 1;

  HWND question = WaitForDialog(process.hProcess, process.dwProcessId, appName, 60000);
  HWND progress = nullptr;
  HWND finish = nullptr;
  if (question) {
    // The message box's text is its control 65535.
    printf("  question: \"%s\" -- answering Yes\n", TextOf(GetDlgItem(question, 0xFFFF)).c_str());
    Sleep(300);
    Shoot(question, pictures, "question");
    Click(question, IDYES);
    progress = WaitForDialog(process.hProcess, process.dwProcessId, "Uninstall", 60000);
  }
  if (progress) {
    std::string status;
    DWORD shownMs = 0;
    Picture picture = WatchProgress(progress, process.hProcess, status, shownMs);
    printf("  progress dialog: up for %.1f s; last seen: \"%s\"\n", shownMs / 1000.0, status.c_str());
    Save(picture, pictures, "progress");
    finish = WaitForDialog(process.hProcess, process.dwProcessId, "Setup " + appName, 120000);
  }
  if (finish) {
    Sleep(400);
    printf("  finish dialog: \"%s\" / \"%s\" / \"%s\" -- pressing Finish\n", TextOf(GetDlgItem(finish, IDC_TITLE)).c_str(),
           TextOf(GetDlgItem(finish, IDC_RESULT)).c_str(), TextOf(GetDlgItem(finish, IDC_MESSAGE)).c_str());
    Shoot(finish, pictures, "finish");
    // With anything left, the finish dialog offers the list of what stayed.
    if (IsWindowVisible(GetDlgItem(finish, IDC_DETAILS))) {
      printf("  finish dialog offers the list of what stayed -- pressing Details\n");
      Click(finish, IDC_DETAILS);
      if (HWND list = WaitForDialog(process.hProcess, process.dwProcessId, "Items that stayed", 30000)) {
        Sleep(300);
        printf("  list of what stayed, as shown:\n");
        for (const std::string& row : ListRows(process.hProcess, GetDlgItem(list, IDC_STAYED_LIST)))
          printf("    | %s\n", row.c_str());
        Shoot(list, pictures, "stayed");
        Click(list, IDOK);
        for (int i = 0; i < 500 && IsWindow(list); ++i) Sleep(20);
      }
    }
    Click(finish, IDOK);
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) result = 0;
  }
  if (result != 0) {
    printf("DemoDriver: the uninstall did not go through its three windows (%s%s%s)\n", question ? "" : "no question",
           question && !progress ? "no progress dialog" : "", progress && !finish ? "no finish dialog" : "");
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  CoUninitialize();
  fflush(stdout);
  return result;
}
