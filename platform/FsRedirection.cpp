/*
 * Switches WoW64 file redirection off for the life of a guard object. The kernel32 functions are
 * looked up once and cached; the constructor uses them only under WoW64, and the destructor undoes
 * only a disable that succeeded. Redirection is a per-thread state, so a guard must be destroyed
 * on the thread that made it.
 */
#include "platform/FsRedirection.h"
#include "platform/ProcAddress.h"

namespace {

using DisableFunction = BOOL(WINAPI*)(PVOID* oldValue);
using RevertFunction = BOOL(WINAPI*)(PVOID oldValue);
using IsWow64Function = BOOL(WINAPI*)(HANDLE process, PBOOL wow64);

struct Wow64Functions {
  IsWow64Function isWow64 = nullptr;
  DisableFunction disable = nullptr;
  RevertFunction revert = nullptr;
};

const Wow64Functions& Functions() {
  static const Wow64Functions functions = [] {
    Wow64Functions found;
    // kernel32 is loaded in every process; nothing is loaded here.
    HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    found.isWow64 = ProcAddress<IsWow64Function>(kernel, "IsWow64Process");
    found.disable = ProcAddress<DisableFunction>(kernel, "Wow64DisableWow64FsRedirection");
    found.revert = ProcAddress<RevertFunction>(kernel, "Wow64RevertWow64FsRedirection");
    return found;
  }();
  return functions;
}

}  // namespace

bool RunsUnderWow64() {
  static const bool wow64 = [] {
    BOOL result = FALSE;
    IsWow64Function isWow64 = Functions().isWow64;
    return isWow64 && isWow64(::GetCurrentProcess(), &result) && result;
  }();
  return wow64;
}

CFsRedirectionOff::CFsRedirectionOff() {
  const Wow64Functions& functions = Functions();
  // Without a revert function the thread would stay unredirected after the guard is gone, so
  // nothing is disabled then.
  if (!RunsUnderWow64() || !functions.disable || !functions.revert) return;
  m_off = functions.disable(&m_oldValue) != FALSE;
}

CFsRedirectionOff::~CFsRedirectionOff() {
  if (m_off) Functions().revert(m_oldValue);
}
