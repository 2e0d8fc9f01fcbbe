/*
 * Puts this machine's present file times and registry values into a record, in memory, and then
 * saves it. StampRecordFile reads the record, turns away one that could not be saved, and runs
 * CStamper over the file list and then the registry list. Every item ends up counted as stamped,
 * counted as left alone, or noted with the problem that prevented it. DescribeStampNote later
 * turns such a note into text.
 */
#include "recordtool/Stamp.h"

#include <utility>

#include "recordfile/RecordNames.h"
#include "recordfile/SetupInfo.h"
#include "removal/InstallationView.h"
#include "removal/ModifyTime.h"
#include "removal/RegistryKey.h"
#include "removal/RegistryRemoval.h"
#include "removal/RemovalDecision.h"
#include "removal/Win32RemovalSystem.h"
#include "run/OutcomeText.h"
#include "run/UninstallInfo.h"

using namespace item_key;

namespace {

// Sets an item's keys to what was read, and keeps them only when the
// uninstaller's own test then finds the item unchanged; the item gets back
// what it had otherwise.
template <typename Decide>
bool SetIfUnchanged(CSetupItem* item, const std::vector<std::pair<LPCSTR, CString>>& values, Decide decide,
                    RemovalReason unchanged) {
  // The whole map is copied, not just the values about to change, so a key that was absent before
  // is absent again after a failed trial.
  const CMapStringToString before = item->m_mapValues;
  for (const auto& value : values) item->SetValue(value.first, value.second);
  if (decide(item).reason == unchanged) return true;
  item->m_mapValues = before;
  return false;
}

// Holds only references, so the report and the system must outlive it. A call of StampFile or
// StampValue either raises its counter once or adds one note, never both.
class CStamper {
 public:
  // The installation's keys and files where the uninstall will look for
  // them: on the machine as system sees it.
  CStamper(StampReport& report, CRemovalSystem& system) : m_report(report), m_system(system) {}

  void StampFile(CSetupItem* item, int index) {
    CString fileName;
    item->GetValue(kFileName, fileName);
    CTime time;
    const DWORD error = m_system.LastWriteTime(fileName, time);
    if (error != ERROR_SUCCESS) {
      // Note returns the entry already stored in the report, so the error code is filled in there.
      Note("CopyFile", index, fileName, StampProblem::FileTimeUnavailable).error = error;
      return;
    }
    CString text;
    // A time that cannot be written as text is reported like a failed test, but then
    // SetIfUnchanged does not run and the item is not touched. Otherwise the decision works from
    // the text just set, so whatever the text form loses shows up here.
    if (!FormatModifyDate(time, text) ||
        !SetIfUnchanged(
            item, {{kModifyDate, text}},
            [this](const CSetupItem* stamped) {
              const CString* name = stamped->FindValue(kFileName);
              return DecideFileRemoval(stamped, CCheckedPath(name ? *name : CString()), m_system);
            },
            RemovalReason::FileUnchanged)) {
      Note("CopyFile", index, fileName, StampProblem::StillDiffers);
      return;
    }
    ++m_report.filesStamped;
  }

  void StampValue(CSetupItem* item, int index) {
    // Its Path and Name have more than one reading: reading one would stamp
    // another value than the run may settle on.
    if (const CString* text = item->FindValue(kPathAndName)) {
      Note("RegItem", index, *text, StampProblem::PathAndNameUnsplit);
      return;
    }
    CString type, root, path, name;
    item->GetValue(kType, type);
    item->GetValue(kRoot, root);
    item->GetValue(kPath, path);
    item->GetValue(kName, name);
    const CString what = root + "\\" + path + ", value " + (name.IsEmpty() ? CString("(default)") : name);
    // The name of a Key item is a subkey, so the note shows it as the last part of the path. The
    // type is matched without regard to case.
    if (type.CompareNoCase("Key") == 0) {
      Note("RegItem", index, root + "\\" + path + "\\" + name, StampProblem::KeyItem);
      return;
    }
    const HKEY rootKey = RootKeyFromName(root);
    if (!rootKey) {
      Note("RegItem", index, what, StampProblem::UnknownRoot);
      return;
    }
    // Opened as the uninstaller opens it, so this sees the same registry
    // view and needs the same access.
    if (m_system.OpenKeyForWrite(rootKey, path) != ERROR_SUCCESS) {
      Note("RegItem", index, what, StampProblem::KeyDoesNotOpen);
      return;
    }
    DWORD valueType = REG_NONE;
    std::string bytes;
    const LONG result = m_system.QueryValue(rootKey, path, name, valueType, bytes);
    if (result != ERROR_SUCCESS) {
      Note("RegItem", index, what, StampProblem::ValueMissing).error = static_cast<DWORD>(result);
      return;
    }
    CString dataType, data;
    // Has no value until FindLineValueProblem reports a problem, and is read only then.
    UnwritableReason reason;
    // An expandable string is compared as the text it holds, unexpanded.
    if (valueType == REG_SZ || valueType == REG_EXPAND_SZ) {
      dataType.Format("%d", kDataTypeString);
      ValueText(valueType, bytes, data);
      // The record was checked for unwritable values before any stamping, so text that has just
      // come from the registry needs its own check here. Otherwise one such value would make the
      // save refuse the whole record.
      if (FindLineValueProblem(data, reason)) {
        Note("RegItem", index, what, StampProblem::TextNotWritable).reason = reason;
        return;
      }
    } else if (valueType == REG_DWORD && bytes.size() <= sizeof(DWORD)) {
      // A REG_DWORD of fewer than 4 bytes is accepted too; a longer one falls to the branch below
      // and is reported with its type.
      DWORD number = 0;
      ValueNumber(bytes, number);
      dataType.Format("%d", kDataTypeNumber);
      // Written unsigned: the bytes of 0xFFFFFFFF give "4294967295", not "-1".
      data.Format("%lu", number);
    } else {
      Note("RegItem", index, what, StampProblem::OtherValueType).valueType = valueType;
      return;
    }
    // Type and data are tried as a pair and, on failure, taken back as a pair, so the item never
    // keeps a new DataType beside its old Data.
    if (!SetIfUnchanged(item, {{kDataType, dataType}, {kData, data}},
                        [this](const CSetupItem* stamped) { return DecideRegItemRemoval(stamped, m_system); },
                        RemovalReason::ValueUnchanged)) {
      Note("RegItem", index, what, StampProblem::StillDiffers);
      return;
    }
    ++m_report.valuesStamped;
  }

  // Stamps the items of list whose rule compares them.
  void StampList(CSetupItemList& list, void (CStamper::*stamp)(CSetupItem*, int)) {
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      CSetupItem* item = list.GetNext(pos);
      // Counted before the rule is looked at, so the number is the item's place in the whole list:
      // if the first two items are left alone, a note on the next one says item 3.
      ++index;
      if (IsDecidedByContent(item))
        (this->*stamp)(item, index);
      else
        ++m_report.leftAlone;
    }
  }

 private:
  // The reference returned holds only until the next note is added, because the vector may move
  // its entries. Callers use it within the same statement.
  StampNote& Note(LPCSTR section, int index, const CString& what, StampProblem problem) {
    StampNote note;
    note.section = section;
    note.item = index;
    note.what = what;
    note.problem = problem;
    m_report.notStamped.push_back(note);
    return m_report.notStamped.back();
  }

  StampReport& m_report;
  CRemovalSystem& m_system;
};

}  // namespace

FormatResult StampRecordFile(const CString& in, const CString& out, StampReport& report, DWORD& error) {
  CUninstallInfo installation;
  const FormatResult read = ReadAsTheUninstallerDoes(in, installation, error);
  if (read != FormatResult::Saved) {
    // Copied for every kind of failed read; the caller shows it only for NotReadWhole.
    report.notReadWhole = installation.m_strNotReadWhole;
    return read;
  }
  CSetupInfo& document = installation.m_setupInfo;
  // The save would refuse such a record after the work; refuse it first.
  if (!FindUnwritable(document, report.unwritable)) return FormatResult::CannotCarry;
  // The stamp guards no folder: the inventory of the system's own folders
  // is never asked.
  const CSystemFolders systemFolders;
  CWin32RemovalSystem machine(ViewOf(document), systemFolders);
  CStamper stamper(report, machine);
  stamper.StampList(document.m_lstCopyFile, &CStamper::StampFile);
  stamper.StampList(document.m_lstRegItem, &CStamper::StampValue);
  // Items that could not be stamped do not stop the save. The result tells only whether the record
  // was written, and the caller finds the rest in report.notStamped.
  return SaveRecord(document, out, report.unwritable, error);
}

std::string DescribeStampNote(const StampNote& note) {
  const std::string subject = "[" + std::string(note.section) + "] item " + std::to_string(note.item) + ", " +
                              note.what.Str() + ": ";
  // Each case returns, and there is no default, so a compiler that checks switches over enums can
  // point out a newly added problem that has no text.
  switch (note.problem) {
    case StampProblem::FileTimeUnavailable:
      // Both codes mean the file is not there, the second because a folder on the way to it is
      // absent. Other codes are shown with the system's text.
      if (note.error == ERROR_FILE_NOT_FOUND || note.error == ERROR_PATH_NOT_FOUND)
        return subject + "the file is missing";
      return subject + "the file cannot be opened to read its time (" + DescribeError(note.error) + ")";
    case StampProblem::UnknownRoot:
      // In the uninstall's own words: such an item is passed over there too.
      return subject + DescribeOutcome(ItemKind::Value, RemovalResult::Of(Outcome::PassedOver));
    case StampProblem::KeyDoesNotOpen:
      return subject + "the key does not open (it is missing, or there is no write access to it)";
    case StampProblem::ValueMissing:
      if (note.error == ERROR_FILE_NOT_FOUND) return subject + "the key holds no such value";
      return subject + "the value cannot be read (" + DescribeError(note.error) + ")";
    case StampProblem::OtherValueType:
      // StampValue takes a REG_DWORD of up to 4 bytes as a number, so one that arrives here is
      // longer, and naming the type alone would contradict the rest of the sentence.
      return subject + "the value is a " +
             (note.valueType == REG_DWORD ? std::string("REG_DWORD longer than 4 bytes")
                                          : RegistryTypeName(note.valueType)) +
             ", neither a string (REG_SZ or REG_EXPAND_SZ) nor a number (REG_DWORD), which are all the uninstaller "
             "compares";
    case StampProblem::TextNotWritable:
      return subject + "the value is a string, but " + DescribeUnwritableValue(kData, note.reason);
    case StampProblem::KeyItem:
      return subject + "a Key item has no value to stamp, yet its Uninstall flag asks for the live value test, "
                       "which for a key reads a value of the key's name in its parent: give the key another flag";
    case StampProblem::PathAndNameUnsplit:
      return subject + "the main line has more than four fields, so which key and which value it names is settled "
                       "only by the uninstall, on the registry: write the key's path and the value's name without "
                       "commas, or stamp the value by hand";
    case StampProblem::StillDiffers:
      return subject + "even what was read now does not pass the uninstaller's test (a last-write time in the hour "
                       "the clock repeats when summer time ends cannot be named in local time)";
  }
  // Reached only by a value outside the enumeration.
  return subject + "?";
}
