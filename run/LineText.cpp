#include "run/LineText.h"

#include <map>
#include <utility>

#include "recordfile/RecordNames.h"
#include "removal/ShellObjectRemoval.h"
#include "run/OutcomeText.h"

namespace {

CString ValueOf(const CSetupItem* item, LPCSTR key) {
  const CString* value = item ? item->FindValue(key) : nullptr;
  return value ? *value : CString();
}

CString Joined(const CString& first, const CString& second) {
  if (first.IsEmpty()) return second;
  if (second.IsEmpty()) return first;
  return first + "; " + second;
}

CString Words(const std::string& text) { return CString(text.c_str()); }

// The line's item was passed over where the lists were built: the run does
// not act on its path (a shell object without a Type too).
bool IsPassedOver(const CReportLine& line) { return line.verdict != PathVerdict::Usable; }

// What the item's own removal left, as the words go: an item handed to the
// clean-up at the end that has not told yet is left to it.
RemovalResult ResultOf(const CReportLine& line) {
  return line.handedOver && !line.cleanup ? RemovalResult::Of(Outcome::LeftToCleanup) : line.result;
}

std::string CopyWhat(bool copied, bool scheduled) {
  if (copied && scheduled)
    return "the copy that runs once this program has ended removes it, the next restart at the latest";
  if (copied)
    return "the copy that runs once this program has ended is to remove it; it cannot be scheduled for the next "
           "restart as well, so whether it goes is not known";
  return "no copy of the program can start to remove it: it goes at the next restart";
}

// The program's own file, moved to a volume's root and left there for good.
bool IsStrandedProgram(const CReportLine& line) {
  return line.kind == ItemKind::UninstallerFile && line.cleanup && line.cleanup->movedToStays &&
         line.path == line.cleanup->movedTo;
}

// An item handed to the clean-up at the end, once it has told how it went.
CString SettledWhat(const CReportLine& line) {
  const CCleanupEnd& end = *line.cleanup;
  switch (end.way) {
    case CCleanupEnd::Way::Ran:
      return Words("handed to the clean-up at the end: " + DescribeOutcome(line.kind, line.result));
    case CCleanupEnd::Way::Deferred:
      return Words("handed to the clean-up at the end: " + CopyWhat(end.copied, end.scheduled));
    case CCleanupEnd::Way::NotRun:
      return "handed to the clean-up at the end, which does not run (" + end.why + "): it stays";
  }
  return CString();
}

// A [CopyFile] item's count of users in SharedDLLs, lowered.
CString SharedWhat(const CReportLine& line) {
  if (line.sharedCount.outcome == Outcome::PassedOver) return CString();
  CString text;
  if (line.sharedCount.IsFailure())
    text.Format("its count of users in SharedDLLs (%lu) could not be lowered (%s)", line.shared.count,
                DescribeError(line.sharedCount.error).c_str());
  else if (line.sharedCount.outcome == Outcome::Removed)
    text.Format("its count of users in SharedDLLs (%lu) is gone: this was the last", line.shared.count);
  else
    text.Format("its count of users in SharedDLLs goes from %lu to %lu", line.shared.count,
                CountAfterRelease(line.shared.count));
  return text;
}

// A [CopyFile] item's registration: undone, or not run on its path.
CString RegistrationWhat(const CReportLine& line) {
  if (line.regType == 0) return CString();
  if (line.registrationVerdict != PathVerdict::Usable)
    return Words("not unregistered: " + DescribePathVerdict(line.registrationVerdict, "FileName",
                                                            ValueOf(line.item, item_key::kFileName), CString()));
  CString text;
  text.Format("%s (RegType %u)", DescribeOutcome(ItemKind::Component, line.registration).c_str(), line.regType);
  return text;
}

CString FileWhat(const CReportLine& line) {
  if (line.cleanup) return SettledWhat(line);
  if (line.decision && !line.listed) return Words(DescribeDecision(*line.decision, true));
  CString what = Words(DescribeOutcome(ItemKind::File, line.result));
  // Where every line is kept, a file that went says by which rule.
  if (line.decision && line.result.IsGone()) what += Words(" (" + DescribeDecision(*line.decision, true) + ")");
  return what;
}

CString RegistryWhat(const CReportLine& line) {
  const CRegItemFields& fields = *line.fields;
  // A registry the run does not reach was read for no reading.
  const std::string reading = line.result.outcome == Outcome::NotSignedIn ? std::string() : DescribeReading(fields);
  if (line.decision && !line.listed) {
    const RemovalDecision& decision = *line.decision;
    const CString readingNote = reading.empty() ? CString() : Words(" (" + reading + ")");
    if (decision.reason != RemovalReason::ReadingsAmbiguous && decision.remove)
      return fields.reading == RegFieldsReading::Unsettled
                 ? Words(DescribeOutcome(line.kind, RemovalResult::Of(Outcome::PassedOver)))
                 : CString("the rule would remove it, but its entry lacks a field, so nothing is touched");
    return Words(DescribeDecision(decision, false)) + readingNote;
  }
  // A key's default value goes only on its live value test: where every
  // line is kept, the log says so, as it says why a file goes.
  CString because = line.decision && line.decision->defaultValue ? Words(DescribeDecision(*line.decision, false))
                                                                   : CString();
  because = Joined(because, Words(reading));
  CString what = Words(DescribeOutcome(line.kind, line.result));
  return because.IsEmpty() ? what : what + " (" + because + ")";
}

// A created folder or shell object the run does not act on.
CString PassedOverWhat(const CReportLine& line) {
  const bool dir = line.kind == ItemKind::Directory;
  const char* key = dir ? item_key::kDirName : item_key::kPath;
  if (!dir && line.verdict == PathVerdict::Empty && !line.item->FindValue(item_key::kType))
    return "it has no Type: nothing is touched";
  return Words(DescribePathVerdict(line.verdict, key, ValueOf(line.item, key), line.systemFolder));
}

CString ShellWhat(const CReportLine& line) {
  const CString type = ValueOf(line.item, item_key::kType);
  if (ShellObjectKindOf(type) == ShellObjectKind::Other)
    return "its type \"" + type + "\" is neither Group nor Shortcut: nothing is touched";
  return Words(DescribeOutcome(line.kind, line.result));
}

CString UninstallFolderWhat(const CReportLine& line) {
  const CCleanupEnd& end = *line.cleanup;
  switch (end.way) {
    case CCleanupEnd::Way::Ran:
      break;
    case CCleanupEnd::Way::Deferred:
      return Words(CopyWhat(end.copied, end.scheduled));
    case CCleanupEnd::Way::NotRun:
      return "the uninstaller's own files stay: " + end.why;
  }
  if (line.result.outcome == Outcome::Removed && line.isLink)
    return "a junction or link: the link is removed, what it leads to stays";
  if (line.result.outcome != Outcome::NotEmpty) return Words(DescribeOutcome(line.kind, line.result));
  CString held;
  for (const CString& path : line.holding) held = held.IsEmpty() ? path : held + ", " + path;
  CString what = "it still holds what the record does not list: it stays";
  return held.IsEmpty() ? what : what + " (" + held + ")";
}

// Why the rules keep an item, in everyday words, where they say more than
// its outcome; empty otherwise.
CString RulePlainly(const CReportLine& line) {
  if (line.cleanup && line.cleanup->way == CCleanupEnd::Way::NotRun)
    return line.kind == ItemKind::UninstallFolder ? "The uninstaller's own files stay"
                                                  : "Left in place with the uninstaller's own files";
  if (line.cleanup) return CString();
  switch (line.kind) {
    case ItemKind::File:
      return line.decision ? Words(DescribeDecisionPlainly(*line.decision)) : CString();
    case ItemKind::Key:
    case ItemKind::Value:
      return line.decision && !line.decision->remove ? Words(DescribeDecisionPlainly(*line.decision)) : CString();
    case ItemKind::Directory:
    case ItemKind::Shortcut:
    case ItemKind::Group:
      return IsPassedOver(line) && !line.handedOver ? CString("The uninstaller does not touch this place") : CString();
    case ItemKind::SharedCount:
    case ItemKind::Component:
    case ItemKind::UninstallEntry:
    case ItemKind::DescFolder:
    case ItemKind::SweptFolder:
    case ItemKind::StayingEntry:
    case ItemKind::UninstallerFile:
    case ItemKind::UninstallFolder:
      return CString();
  }
  return CString();
}

}  // namespace

namespace {

// What a line is about, the same for every line about the same file,
// folder, key or value, whatever its kind (a created folder and a program
// group, the DescPath folder) and however the record spells it: its checked
// path where it has one, its name otherwise; without regard to case, as
// the file system and the registry compare.
CString ThingOf(const CReportLine& line) {
  const bool byPath = line.kind != ItemKind::Key && line.kind != ItemKind::Value &&
                      line.kind != ItemKind::UninstallEntry && !IsPassedOver(line) && !line.path.IsEmpty();
  CString thing = byPath ? "path " + line.path : LineItemName(line);
  thing.MakeUpper();
  return thing;
}

}  // namespace

CString LineItemName(const CReportLine& line) {
  switch (line.kind) {
    case ItemKind::SharedCount:
    case ItemKind::Component:
    case ItemKind::File:
      if (!IsPassedOver(line) || !line.decision) return line.path;
      if (const CString* recorded = line.item->FindValue(item_key::kFileName)) return *recorded;
      return "(no FileName)";
    case ItemKind::Directory:
      return IsPassedOver(line) ? ValueOf(line.item, item_key::kDirName) : line.path;
    case ItemKind::Key:
    case ItemKind::Value:
      return DescribeRegItem(*line.fields);
    case ItemKind::Shortcut:
    case ItemKind::Group: {
      if (IsPassedOver(line)) return ValueOf(line.item, item_key::kPath);
      switch (ShellObjectKindOf(ValueOf(line.item, item_key::kType))) {
        case ShellObjectKind::Group: return "program group " + line.path;
        case ShellObjectKind::Shortcut: return "shortcut " + line.path;
        case ShellObjectKind::Other: return line.path;
      }
      return line.path;
    }
    case ItemKind::UninstallEntry:
      if (line.recorded.IsEmpty()) return "Uninstall entry";
      return "Uninstall entry HKEY_LOCAL_MACHINE\\" + CString(kUninstallKey) + "\\" + line.recorded;
    case ItemKind::DescFolder:
      return CString(comm_key::kDescPath) + " " + line.path;
    case ItemKind::UninstallFolder:
      return line.path.IsEmpty() ? CString("uninstall folder") : "uninstall folder " + line.path;
    case ItemKind::SweptFolder:
    case ItemKind::StayingEntry:
    case ItemKind::UninstallerFile:
      return line.path;
  }
  return line.path;
}

CString ShownItemName(const CReportLine& line) {
  // The folder as the user knows it, not the record's name for it.
  if (line.kind == ItemKind::DescFolder) return line.path;
  return LineItemName(line);
}

CString DescribeLine(const CReportLine& line) {
  switch (line.kind) {
    case ItemKind::SharedCount:
    case ItemKind::Component:
    case ItemKind::File:
      return Joined(Joined(SharedWhat(line), RegistrationWhat(line)), FileWhat(line));
    case ItemKind::Directory:
    case ItemKind::Shortcut:
    case ItemKind::Group:
      if (line.cleanup) return SettledWhat(line);
      if (IsPassedOver(line)) return PassedOverWhat(line);
      if (line.handedOver) return Words(DescribeOutcome(line.kind, ResultOf(line)));
      return line.kind == ItemKind::Directory ? Words(DescribeOutcome(line.kind, line.result)) : ShellWhat(line);
    case ItemKind::Key:
    case ItemKind::Value:
      return RegistryWhat(line);
    case ItemKind::UninstallEntry:
      if (line.recorded.IsEmpty()) return "none: the record has no GUID, so there is no entry to remove";
      return Words(DescribeOutcome(line.kind, line.result));
    case ItemKind::DescFolder:
      if (line.cleanup) return SettledWhat(line);
      return Words(DescribeOutcome(line.kind, ResultOf(line)));
    case ItemKind::UninstallFolder:
      if (line.cleanup) return UninstallFolderWhat(line);
      return Words(DescribeOutcome(line.kind, line.result));
    case ItemKind::UninstallerFile:
      if (IsStrandedProgram(line))
        return Words("the uninstaller moved its own program here to leave the uninstall folder, and it could be "
                     "neither scheduled for deletion at the next restart (" + DescribeError(line.result.error) +
                     ") nor moved back: it stays until it is deleted by hand");
      return Words(DescribeOutcome(line.kind, line.result));
    case ItemKind::SweptFolder:
    case ItemKind::StayingEntry:
      return Words(DescribeOutcome(line.kind, line.result));
  }
  return CString();
}

CString DescribeLinePlainly(const CReportLine& line) {
  if (line.End() == ItemEnd::Gone) return CString();
  if (IsStrandedProgram(line)) return "The uninstaller's own program stays here: delete it yourself";
  if (line.registration.IsFailure()) return Words(DescribePlainly(ItemKind::Component, line.registration));
  if (line.sharedCount.IsFailure()) return Words(DescribePlainly(ItemKind::SharedCount, line.sharedCount));
  const RemovalResult result = ResultOf(line);
  const CString rule = RulePlainly(line);
  if (result.outcome == Outcome::Kept && !rule.IsEmpty()) return rule;
  return Words(DescribePlainly(line.kind, result, line.heldBy));
}

CString DescribeSweep(const CReportLine& line) {
  if (line.verdict == PathVerdict::Usable) return "its empty folders are removed, itself too when nothing is left";
  return Words("not swept: " + DescribePathVerdict(line.verdict, comm_key::kDescPath, line.recorded, line.systemFolder));
}

const char* StatusWord(ItemEnd end) {
  switch (end) {
    case ItemEnd::Gone: return "gone";
    case ItemEnd::KeptByRule: return "kept";
    case ItemEnd::Failed: return "not removed";
    case ItemEnd::AtRestart: return "removed at the next restart";
    case ItemEnd::LeftToCleanup: return "handed to the clean-up";
  }
  return "?";
}

CString DescribeCleanup(const CCleanupEnd& cleanup) {
  switch (cleanup.way) {
    case CCleanupEnd::Way::Ran: {
      CString text = "the clean-up at the end ran for the uninstall folder " + cleanup.folder;
      if (cleanup.movedToStays)
        text += "; the uninstaller left it as " + cleanup.movedTo +
                ", which could be neither scheduled for deletion nor moved back: it stays there";
      else if (!cleanup.movedTo.IsEmpty())
        text += "; the uninstaller left it as " + cleanup.movedTo + ", deleted at the next restart";
      return text;
    }
    case CCleanupEnd::Way::Deferred:
      return "the uninstall folder " + cleanup.folder + " is left to " +
             (cleanup.copied ? CString("the temporary copy") : CString("the next restart"));
    case CCleanupEnd::Way::NotRun:
      return "no clean-up at the end: " + cleanup.why;
  }
  return CString();
}

CStayedList StayedItems(const std::vector<CReportLine>& lines) {
  CStayedList stayed;
  // One row per thing: a folder that is a created folder and the DescPath
  // too, a file or key the record names twice. The row that stays says
  // what most needs the user (WorseEnd), the first of equals.
  std::map<CString, size_t> rows;
  for (const CReportLine& line : lines) {
    if (line.IsNote()) continue;
    ItemEnd end = line.End();
    if (end == ItemEnd::Gone) continue;
    // An entry that names nothing leaves nothing behind to show.
    if (ResultOf(line).outcome == Outcome::PassedOver && LineItemName(line).IsEmpty()) continue;
    // Handed to a clean-up that has not run (a preview, a run without its
    // clean-up): it is there for now, as the rules leave it.
    if (end == ItemEnd::LeftToCleanup) end = ItemEnd::KeptByRule;
    CStayedItem row{end, ShownItemName(line), DescribeLine(line), DescribeLinePlainly(line)};
    const auto found = rows.emplace(ThingOf(line), stayed.size());
    if (found.second) {
      stayed.push_back(std::move(row));
    } else if (CStayedItem& first = stayed[found.first->second]; WorseEnd(first.m_kind, end) != first.m_kind) {
      first = std::move(row);
    }
  }
  return stayed;
}
