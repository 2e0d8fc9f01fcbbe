/*
 * Plays the user of an uninstaller for the tests: starts the program, answers its question, polls
 * its dialogs until the finish dialog appears or the process ends, and gathers what the windows
 * showed in one UserSaw. Each early return hands that record back partly filled, so a test has to
 * check questionShown, ended or the number of finishTexts before it relies on the rest. A silent
 * run skips the windows and yields just the exit code and the log.
 */
#include "WholeRun.h"

namespace whole_run {

UserSaw DriveUninstall(const std::string& program, const std::string& appName, const std::string& shots,
                       const std::string& currentDir) {
  DriveOptions options;
  options.shots = shots;
  options.currentDir = currentDir;
  return DriveUninstall(program, appName, options);
}

UserSaw DriveUninstall(const std::string& program, const std::string& appName, const DriveOptions& options) {
  const std::string& shots = options.shots;
  UserSaw run;
  ChildProcess child;
  // The program inherits the environment it starts with.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const std::string& variable : options.environment) {
    std::string name = variable.substr(0, variable.find('='));
    char old[32768];
    DWORD length = GetEnvironmentVariableA(name.c_str(), old, sizeof old);
    // Length 0 means the variable is unset or empty; the marker \x01 makes the restore below pass
    // nullptr, which deletes the variable again.
    saved.push_back({name, length ? std::string(old, length) : std::string("\x01")});
    SetEnvironmentVariableA(name.c_str(), variable.substr(name.size() + 1).c_str());
  }
  std::string commandLine = Quoted(program) + (options.arguments.empty() ? "" : " " + options.arguments);
  bool started = child.Start(commandLine, options.currentDir.empty() ? PathDirOf(program) : options.currentDir);
  // Restored before the start is checked, so that a failed start puts the variables back too.
  for (const auto& variable : saved)
    SetEnvironmentVariableA(variable.first.c_str(), variable.second == "\x01" ? nullptr : variable.second.c_str());
  if (!started) return run;
  HWND question = WaitForDialog(child.Id(), appName.c_str(), 30000);
  run.questionShown = question != nullptr;
  if (!question) {
    child.Kill();
    return run;
  }
  if (!shots.empty()) SaveWindowImage(question, ScreenshotDir() + "\\" + shots + "-question.bmp");
  ClickButton(question, IDYES);

  HWND finish = nullptr;
  bool shotProgress = false;
  WaitUntil(
      [&] {
        if (child.Wait(0, &run.exitCode)) return true;
        for (HWND dialog : TopLevelWindows(child.Id(), "#32770")) {
          std::string caption = WindowText(dialog);
          // Told apart by its list control, before any caption is looked at. Waiting for the
          // window to close keeps the next poll from counting and answering the same dialog twice.
          if (GetDlgItem(dialog, IDC_RUNNING_LIST)) {
            ++run.runningDialogs;
            int button = options.onRunningPrograms ? options.onRunningPrograms(dialog) : IDIGNORE;
            ClickButton(dialog, button);
            WaitUntil([&] { return !IsWindow(dialog); }, 10000);
            continue;
          }
          // The finish dialog is the one with a result line; its caption
          // names the application, when the name is known.
          if (GetDlgItem(dialog, IDC_RESULT)) {
            finish = dialog;
            return true;
          }
          if (caption == "Uninstall") {
            run.progressShown = true;
            if (IsWindowEnabled(GetDlgItem(dialog, IDCANCEL))) {
              // Enabled only until the driver starts, a moment after the dialog appears.
              Sleep(300);
              if (IsWindow(dialog) && IsWindowEnabled(GetDlgItem(dialog, IDCANCEL))) run.cancelLockedWhileRunning = false;
            }
            // CLR_INVALID means no pixel has been read yet, so a failed reading is tried again on
            // the next poll and a good one is kept.
            if (run.topBarPixel == CLR_INVALID) {
              Sleep(200);
              run.topBarPixel = ClientPixel(GetDlgItem(dialog, IDC_TOP_BAR), 3, 3);
            }
            if (!shots.empty() && !shotProgress) {
              Sleep(200);
              shotProgress = SaveWindowImage(dialog, ScreenshotDir() + "\\" + shots + "-progress.bmp");
            }
          }
        }
        return false;
      },
      120000);
  if (!finish) {
    // exitCode starts as STILL_ACTIVE, so that value here means the process was not seen to end
    // within the two minutes: it is killed and ended stays false.
    if (run.exitCode == STILL_ACTIVE) child.Kill();
    run.ended = run.exitCode != STILL_ACTIVE;
    return run;
  }
  Sleep(300);
  if (!shots.empty()) SaveWindowImage(finish, ScreenshotDir() + "\\" + shots + "-finish.bmp");
  run.finishCaption = WindowText(finish);
  run.leftBarPixel = ClientPixel(GetDlgItem(finish, IDC_LEFT_BAR), 3, 3);
  // The order is fixed, as tests index it: 0 is the title, 1 the result line, 2 the message.
  for (int id : {IDC_TITLE, IDC_RESULT, IDC_MESSAGE}) run.finishTexts.push_back(ControlText(finish, id));
  run.detailsOffered = IsWindowVisible(GetDlgItem(finish, IDC_DETAILS)) != FALSE;
  if (run.detailsOffered) {
    ClickButton(finish, IDC_DETAILS);
    // If the list does not open in ten seconds, detailsOffered stays true while stayedList and
    // stayedRows stay empty.
    if (HWND list = WaitForDialog(child.Id(), "Items that stayed", 10000)) {
      Sleep(200);
      run.stayedRows = ListViewCells(GetDlgItem(list, IDC_STAYED_LIST), 2);
      // Copy answers before the click returns: the clipboard then holds the
      // list with its headings, full paths and the rules' words.
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(GetDlgItem(list, IDC_COPY), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer);
      run.stayedList = ClipboardText();
      ClickButton(list, IDOK);
      WaitUntil([&] { return !IsWindow(list); }, 10000);
    }
  }
  ClickButton(finish, IDOK);
  run.ended = child.Wait(30000, &run.exitCode);
  return run;
}

Logged RunSilentlyWithLog(const Installation& inst) {
  Logged run;
  const std::string log = inst.root / "uninstall.log";
  // The quotes go around the whole switch, so a log path with spaces still arrives as one
  // argument.
  run.exitCode = RunAndWait(Quoted(inst.uninst + "\\UnInstall.exe") + " /S " + Quoted("/LOG=" + log), 180000,
                            inst.uninst);
  run.log = ReadFileBytes(log);
  return run;
}

std::string LogLine(const std::string& log, const std::string& start) {
  // Finds the first occurrence anywhere, not just at a line's beginning, so start must be
  // distinctive. In "a\r\nbc\r\n", start "b" gives at 3 and end 5, hence "bc"; a last line without
  // a line end is taken to the end of the log.
  size_t at = log.find(start);
  if (at == std::string::npos) return std::string();
  size_t end = log.find_first_of("\r\n", at);
  return log.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace whole_run
