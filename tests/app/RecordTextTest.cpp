// Records as editors and other writers save them, through the real run: a
// silent uninstall with a log, its exit code, and what is left on the
// machine. The run decides on what the text says, or refuses the record
// whole (1603): nothing removed, no clean-up, the uninstaller and its record
// stay for another try. It refuses only where a reader plainly missed lines
// the text has, or the text gives a value the run takes from the record
// reader otherwise; where the two readers part on a value the run takes
// from one of them, it takes that one's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WholeRun.h"

namespace {

using namespace testing_support;
using namespace whole_run;

// The ANSI text re-encoded: UTF-8 with its mark or without, or UTF-16 with
// its mark.
enum class Form { Utf8, Utf8NoMark, Utf16LE, Utf16BE };

std::string Encoded(const std::string& ansi, Form form) {
  std::wstring wide(ansi.size(), L'\0');
  int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0],
                                   static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(length));
  if (form == Form::Utf8 || form == Form::Utf8NoMark) {
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                        &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr)));
    return form == Form::Utf8 ? "\xEF\xBB\xBF" + utf8 : utf8;
  }
  return Utf16WithMark(wide, form == Form::Utf16BE);
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// A silent run with a log; the exit code, or STILL_ACTIVE when it did not end.
DWORD RunSilentlyWithLog(const Installation& inst, const std::string& log) {
  ChildProcess child;
  DWORD exitCode = STILL_ACTIVE;
  if (!child.Start(Quoted(inst.uninst + "\\UnInstall.exe") + " /S " + Quoted("/LOG=" + log), inst.uninst))
    return exitCode;
  if (!child.Wait(120000, &exitCode)) child.Kill();
  return exitCode;
}

struct Case {
  const char* name;
  // Prepares the installation beyond its two files and writes the record.
  std::function<void(Installation&)> prepare;
  DWORD exitCode;
  // Pieces the log holds.
  std::vector<std::string> says;
  // The installation afterwards, beyond what the exit code tells.
  std::function<void(const Installation&)> check;
};

// A record the run reads whole: the plain file goes, the kept file stays,
// and so does nothing of the uninstaller.
void ReadWhole(const Installation& inst) {
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
  EXPECT_TRUE(PathExists(inst.app + "\\kept.txt"));
  EXPECT_FALSE(PathExists(inst.uninst));
}

// A record refused whole: nothing removed, nothing swept, the uninstaller
// and its record stay.
void Refused(const Installation& inst) {
  EXPECT_TRUE(PathExists(inst.app + "\\one.txt"));
  EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
  EXPECT_TRUE(PathExists(inst.uninst + "\\Setup.qxf"));
  EXPECT_TRUE(PathExists(inst.desc + "\\empty\\branch"));
}

// Read whole, and the DescPath tree's empty branch swept.
void SweptAndReadWhole(const Installation& inst) {
  ReadWhole(inst);
  EXPECT_FALSE(PathExists(inst.desc + "\\empty"));
  EXPECT_TRUE(PathExists(inst.desc + "\\kept\\user.txt"));
}

std::string RecordText(const Installation& inst) { return ReadFileBytes(inst.uninst + "\\Setup.qxf"); }
void Rewrite(const Installation& inst, const std::string& bytes) { WriteFileBytes(inst.uninst + "\\Setup.qxf", bytes); }

const std::string kRefused = "nothing was removed: the record file could not be read whole: ";

TEST(RecordTextTest, TheRunDecidesOnWhatTheTextSays) {
  const Case cases[] = {
      {"UTF-8 with its mark before [CopyFile]: a name with e acute",
       [](Installation& inst) {
         inst.File("caf\xE9.txt");
         inst.WriteRecord();
         Rewrite(inst, Encoded(RecordText(inst), Form::Utf8));
       },
       0,
       {"gone: deleted"},
       [](const Installation& inst) {
         ReadWhole(inst);
         EXPECT_FALSE(PathExists(inst.app + "\\caf\xE9.txt"));
       }},
      {"UTF-16 little endian",
       [](Installation& inst) {
         inst.WriteRecord();
         Rewrite(inst, Encoded(RecordText(inst), Form::Utf16LE));
       },
       0,
       {},
       ReadWhole},
      {"UTF-16 big endian",
       [](Installation& inst) {
         inst.WriteRecord();
         Rewrite(inst, Encoded(RecordText(inst), Form::Utf16BE));
       },
       0,
       {},
       ReadWhole},
      {"UTF-16 with a character the ANSI code page has no form for",
       [](Installation& inst) {
         inst.RecordFile(inst.app + "\\KANJI.txt");
         inst.WriteRecord();
         std::string bytes = Encoded(RecordText(inst), Form::Utf16LE);
         // U+4E2D in the place of "KANJI"'s "K".
         const std::string k = Encoded("K", Form::Utf16LE).substr(2);
         bytes.replace(bytes.find(k + Encoded("ANJI", Form::Utf16LE).substr(2)), 2, std::string("\x2D\x4E", 2));
         Rewrite(inst, bytes);
       },
       1603,
       {kRefused + "its text, in UTF-16 little endian, holds characters that the ANSI code page 1252 has no form for"},
       Refused},
      {"UTF-8 with its mark that is not valid UTF-8",
       [](Installation& inst) {
         inst.WriteRecord();
         Rewrite(inst, Replaced(Encoded(RecordText(inst), Form::Utf8), "AppName=Run Demo", "AppName=Run \xC3(Demo"));
       },
       1603,
       {kRefused + "its text is not valid UTF-8"},
       Refused},
      {"line feeds alone, the last line a section header",
       [](Installation& inst) {
         inst.WriteRecord();
         std::string lf;
         for (char c : RecordText(inst))
           if (c != '\r') lf += c;
         Rewrite(inst, lf + "[Extra]");
       },
       1603,
       {kRefused + "the record reader sees a section [CopyFile]\\nItem1="},
       Refused},
      {"a line feed and [ inside a value of a CR LF record",
       [](Installation& inst) {
         inst.WriteRecord();
         Rewrite(inst, Replaced(RecordText(inst), "Compent=\r\n", "Compent=Core\n[Docs\r\n"));
       },
       0,
       {},
       ReadWhole},
      {"DescPath only in a second [Comm] section, which the profile reader does not read",
       [](Installation& inst) {
         inst.WriteRecord();
         std::string text = Replaced(RecordText(inst), "DescPath=" + inst.desc + "\r\n", "");
         Rewrite(inst, text + "[Comm]\r\nDescPath=" + inst.desc + "\r\n");
       },
       1603,
       {kRefused + "[Comm] DescPath reads \"" + "C:"},
       Refused},
      {"a header the profile reader reads otherwise",
       [](Installation& inst) {
         inst.WriteRecord();
         Rewrite(inst, Replaced(RecordText(inst), "[CopyFile]", "[CopyFile ]"));
       },
       1603,
       {kRefused + "the record reader sees a section [CopyFile ], the system's profile reader does not"},
       Refused},
      {"the GUID in quotes: the run takes it from the record reader, the lock from the profile reader",
       [](Installation& inst) {
         inst.WriteRecord();
         Rewrite(inst, Replaced(RecordText(inst), "GUID=" + inst.guid, "GUID=\"" + inst.guid + "\""));
       },
       1603,
       {kRefused + "[Comm] GUID reads \"\"UninstallTest-Run-"},
       Refused},
      {"the GUID spelled guid",
       [](Installation& inst) {
         inst.WriteRecord();
         Rewrite(inst, Replaced(RecordText(inst), "GUID=", "guid="));
       },
       1603,
       {kRefused + "[Comm] GUID reads \"\" to the record reader"},
       Refused},
      {"DescPath and UnInstallFolder in quotes, as INI files often are: the profile reader's values",
       [](Installation& inst) {
         inst.WriteRecord();
         std::string text = Replaced(RecordText(inst), "DescPath=" + inst.desc, "DescPath=\"" + inst.desc + "\"");
         Rewrite(inst, Replaced(text, "UnInstallFolder=" + inst.uninst, "UnInstallFolder=\"" + inst.uninst + "\""));
       },
       0,
       {},
       SweptAndReadWhole},
      {"UninstallFolder spelled in another case, and a tab before the = of DescPath",
       [](Installation& inst) {
         inst.WriteRecord();
         std::string text = Replaced(RecordText(inst), "UnInstallFolder=", "UninstallFolder=");
         Rewrite(inst, Replaced(text, "DescPath=", "DescPath\t="));
       },
       0,
       {},
       SweptAndReadWhole},
      {"a keep flag before its item's main line",
       [](Installation& inst) {
         inst.WriteRecord();
         // Item 2 (kept.txt) is told to stay before item 1 makes the list.
         std::string text = Replaced(RecordText(inst), "Item2_Uninstall=1\r\n", "");
         Rewrite(inst, Replaced(text, "[CopyFile]\r\n", "[CopyFile]\r\nItem2_Uninstall=1\r\n"));
       },
       0,
       {"[CopyFile 2] ", "kept.txt: kept: Uninstall 1"},
       ReadWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    inst.File("one.txt");
    inst.File("kept.txt", "_Uninstall=1\r\n");
    c.prepare(inst);
    const std::string log = inst.root / "uninstall.log";
    EXPECT_EQ(c.exitCode, RunSilentlyWithLog(inst, log));
    const std::string text = ReadFileBytes(log);
    for (const std::string& piece : c.says) EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
    if (c.check) c.check(inst);
  }
}

// Most editors and script languages save UTF-8 without a byte order mark. A
// text that is well-formed UTF-8 beyond ASCII is read as UTF-8, converted
// to the ANSI code page: the files and folders named with accented letters
// go, and the profile reader's values (the uninstall folder the clean-up
// compares with its own, the DescPath it sweeps) come from the same
// converted text. A character the ANSI code page has no form for refuses
// the record whole: nothing of it is counted gone.
TEST(RecordTextTest, Utf8WithoutAMark) {
  if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
  for (const bool convertible : {true, false}) {
    SCOPED_TRACE(convertible ? "converted" : "a character without an ANSI form");
    Installation inst;
    inst.PlaceAt(inst.root / "M\xFCller B\xFCro", inst.root / "M\xFCller B\xFCro\\Uninst");
    inst.File("caf\xE9.txt");
    inst.File("kept.txt", "_Uninstall=1\r\n");
    const std::string desc = inst.root / "Beschreibung \xFC";
    MakeDirs(desc + "\\empty\\branch");
    inst.descInRecord = desc;
    inst.WriteRecord();
    std::string utf8 = Encoded(RecordText(inst), Form::Utf8NoMark);
    // AppName with U+4E2D, a kanji, which code page 1252 lacks.
    if (!convertible) utf8 = Replaced(utf8, "AppName=Run Demo", "AppName=Run \xE4\xB8\xAD");
    Rewrite(inst, utf8);
    const std::string log = inst.root / "uninstall.log";
    const DWORD exitCode = RunSilentlyWithLog(inst, log);
    const std::string text = ReadFileBytes(log);
    if (convertible) {
      EXPECT_EQ(0u, exitCode) << text;
      EXPECT_FALSE(PathExists(inst.app + "\\caf\xE9.txt")) << text;
      EXPECT_TRUE(PathExists(inst.app + "\\kept.txt"));
      EXPECT_FALSE(PathExists(inst.uninst)) << text;
      EXPECT_FALSE(PathExists(desc)) << text;
    } else {
      EXPECT_EQ(1603u, exitCode) << text;
      EXPECT_NE(std::string::npos,
                text.find(kRefused + "its text, in UTF-8 without a byte order mark, holds characters that the ANSI "
                                     "code page 1252 has no form for"))
          << text;
      EXPECT_TRUE(PathExists(inst.app + "\\caf\xE9.txt"));
      EXPECT_TRUE(PathExists(inst.uninst + "\\UnInstall.exe"));
      EXPECT_TRUE(PathExists(desc + "\\empty\\branch"));
    }
  }
}

// A comma inside a program group's path or a registry key's path ("Acme,
// Inc."): no cut reading of the line reaches the run. Decoys stand where a
// cut reading would lead.
TEST(RecordTextTest, CommasInsidePathsReachNoCutReading) {
  Installation inst;
  inst.File("one.txt");
  const std::string group = inst.menu + "\\Acme, Inc.";
  MakeDirs(group);
  WriteFileBytes(group + "\\Run Demo.lnk", "link");
  MakeDirs(inst.menu + "\\Acme");
  inst.Shell("Group," + group);
  inst.Shell("Shortcut," + group + "\\Run Demo.lnk");
  ScratchRegKey user(HKEY_CURRENT_USER, "Commas");
  RegSetString(HKEY_CURRENT_USER, user.Path() + "\\Acme, Inc.", "Color", "blue");
  RegSetString(HKEY_CURRENT_USER, user.Path() + "\\Acme", " Inc.", "decoy");
  inst.Reg("Value,HKEY_CURRENT_USER," + user.Path() + "\\Acme, Inc.,Color");
  inst.WriteRecord();
  const std::string log = inst.root / "uninstall.log";
  EXPECT_EQ(0u, RunSilentlyWithLog(inst, log)) << ReadFileBytes(log);
  EXPECT_FALSE(PathExists(group)) << ReadFileBytes(log);
  EXPECT_TRUE(PathExists(inst.menu + "\\Acme"));
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, user.Path() + "\\Acme", " Inc."));
  EXPECT_FALSE(PathExists(inst.app + "\\one.txt"));
}

}  // namespace
