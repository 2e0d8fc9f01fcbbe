/*
 * Turns an item's recorded flags, and where needed the present state of its file or registry
 * value, into a RemovalDecision that carries both the verdict and the evidence for it.
 * DecideByFlags runs first and either settles the matter or hands it to a content test,
 * DecideByFileDate or DecideByLiveValue. Registry items pass further gates in between: whether the
 * user's hive is reached and whether Path and Name have one reading. A later Settle overwrites an
 * earlier one, which is how a refused path or a changed default value overrides a flag that says
 * remove. Nothing is deleted here; the machine is consulted through CRemovalSystem.
 */
#include "removal/RemovalDecision.h"

#include <cstring>
#include <string>

#include "recordfile/Numbers.h"
#include "recordfile/RecordNames.h"
#include "removal/ModifyTime.h"
#include "removal/RegistryKey.h"
#include "removal/RegistryRemoval.h"

namespace {

void Settle(RemovalDecision& decision, BOOL remove, RemovalReason reason) {
  decision.remove = remove;
  decision.reason = reason;
}

// Applies the flag rule. false when the content test has to decide.
bool DecideByFlags(const CSetupItem* item, RemovalDecision& decision) {
  CString text;
  // Both flags are stored before any case is settled, so the decision shows them even where they
  // did not count, for instance an UpdateType without an Uninstall.
  decision.hasUninstall = item->GetValue(item_key::kUninstall, text);
  if (decision.hasUninstall) decision.uninstall = ParseInt(text);
  decision.hasUpdateType = item->GetValue(item_key::kUpdateType, text);
  if (decision.hasUpdateType) decision.updateType = ParseInt(text);

  if (!decision.hasUninstall) {
    Settle(decision, TRUE, RemovalReason::NoUninstallFlag);
    return true;
  }
  // Used by flags 4 and 5 only. With UpdateType 0 it is false, so both keep the item; with
  // UpdateType 1, flag 4 removes and flag 5 goes on to the content test.
  const bool updateTypeAbsentOrOne = !decision.hasUpdateType || decision.updateType == 1;
  switch (decision.uninstall) {
    case 0:
      if (decision.hasUpdateType && decision.updateType == 3)
        Settle(decision, FALSE, RemovalReason::UpdateTypeKeeps);
      else
        Settle(decision, TRUE, RemovalReason::FlagRemoves);
      return true;
    case 2:
      Settle(decision, TRUE, RemovalReason::FlagRemoves);
      return true;
    case 3:
      return false;
    case 4:
      if (updateTypeAbsentOrOne)
        Settle(decision, TRUE, RemovalReason::FlagRemoves);
      else
        Settle(decision, FALSE, RemovalReason::UpdateTypeKeeps);
      return true;
    case 5:
      if (updateTypeAbsentOrOne) return false;
      Settle(decision, FALSE, RemovalReason::UpdateTypeKeeps);
      return true;
    default:
      Settle(decision, FALSE, RemovalReason::FlagKeeps);
      return true;
  }
}

void DecideByFileDate(const CSetupItem* item, const CCheckedPath& file, CRemovalSystem& system,
                      RemovalDecision& decision) {
  CString modifyDate;
  // Tested before ModifyDate because the two absences have opposite results: an item lacking both
  // must be left, not removed for want of a date.
  if (!item->FindValue(item_key::kFileName)) {
    Settle(decision, FALSE, RemovalReason::NoFileName);
    return;
  }
  if (!item->GetValue(item_key::kModifyDate, modifyDate)) {
    Settle(decision, TRUE, RemovalReason::NoModifyDate);
    return;
  }
  // The error code is kept in the decision, so that a missing file can be told from one whose time
  // could not be read.
  const DWORD error = system.LastWriteTime(file.Path(), decision.fileTime);
  if (error != ERROR_SUCCESS) {
    decision.error = error;
    Settle(decision, FALSE, RemovalReason::FileTimeUnavailable);
    return;
  }
  ParseModifyDate(modifyDate, decision.recordedTime);
  if (decision.fileTime == decision.recordedTime)
    Settle(decision, TRUE, RemovalReason::FileUnchanged);
  else
    Settle(decision, FALSE, RemovalReason::FileChanged);
}

void DecideByLiveValue(const CSetupItem* item, const CRegItemFields& fields, CRemovalSystem& system,
                       RemovalDecision& decision) {
  // Path and Name count as present where the item holds them as one text.
  const bool joined = item->FindValue(item_key::kPathAndName) != nullptr;
  auto has = [item](LPCSTR key) { return item->FindValue(key) != nullptr; };
  CString dataType, data;
  // The order of the rows decides which absent field is reported, as the loop stops at the first.
  // Building the table also fills dataType and data, which the comparison below relies on. The
  // joined text stands in only where neither Path nor Name is recorded separately: with
  // PathAndName and Path but no Name, Name still counts as missing.
  const struct {
    LPCSTR key;
    bool present;
  } order[] = {{item_key::kRoot, has(item_key::kRoot)},
               {item_key::kPath, has(item_key::kPath) || (joined && !has(item_key::kName))},
               {item_key::kDataType, item->GetValue(item_key::kDataType, dataType) != FALSE},
               {item_key::kData, item->GetValue(item_key::kData, data) != FALSE},
               {item_key::kName, has(item_key::kName) || (joined && !has(item_key::kPath))}};
  for (const auto& field : order) {
    if (!field.present) {
      decision.missingKey = field.key;
      Settle(decision, FALSE, RemovalReason::MissingValueField);
      return;
    }
  }

  HKEY rootKey = RootKeyFromName(fields.root);
  if (!rootKey) {
    Settle(decision, FALSE, RemovalReason::UnknownRoot);
    return;
  }
  // Path and Name held as one text name no key until one reading settles
  // them. The key is opened as the removal opens it: one that does not open
  // for writing keeps its items.
  const bool unsettled = fields.reading == RegFieldsReading::Unsettled ||
                         fields.reading == RegFieldsReading::NoReading || fields.reading == RegFieldsReading::Ambiguous;
  // The unsettled test comes first so that no key is opened on fields that are not yet known to be
  // right.
  if (unsettled || system.OpenKeyForWrite(rootKey, fields.path) != ERROR_SUCCESS) {
    Settle(decision, FALSE, RemovalReason::KeyDoesNotOpen);
    return;
  }

  decision.dataType = ParseInt(dataType);
  decision.recordedText = data;
  DWORD type = REG_NONE;
  std::string bytes;
  const bool read = system.QueryValue(rootKey, fields.path, fields.name, type, bytes) == ERROR_SUCCESS;
  // Set only after a successful read, so REG_NONE in the decision can mean that no value was there
  // to look at.
  if (read) decision.liveType = type;
  // A value that could not be read leaves liveText empty and is still compared, so a missing value
  // matches an empty Data and gives ValueUnchanged. The comparison respects case: "C:\App" and
  // "c:\app" count as changed.
  if (decision.dataType == kDataTypeString) {
    // A value of another type reads as no text at all, not as an empty one:
    // a number another program wrote there never matches an empty Data.
    decision.liveValueRead = read && ValueText(type, bytes, decision.liveText);
    if (read && !decision.liveValueRead)
      Settle(decision, FALSE, RemovalReason::ValueTypeDiffers);
    else if (std::strcmp(decision.liveText, decision.recordedText) == 0)
      Settle(decision, TRUE, RemovalReason::ValueUnchanged);
    else
      Settle(decision, FALSE, RemovalReason::ValueChanged);
  } else if (decision.dataType == kDataTypeNumber) {
    // The numbers are compared last because both start at 0: without the liveValueRead test, a
    // missing value would match a recorded Data of 0 and be removed. An unusable Data is reported
    // ahead of anything wrong with the live value.
    const BOOL recorded = ParseDword(data, decision.recordedNumber);
    const bool number = read && type == REG_DWORD;
    decision.liveValueRead = number && ValueNumber(bytes, decision.liveNumber);
    if (!recorded)
      Settle(decision, FALSE, RemovalReason::DataOutOfRange);
    else if (read && !number)
      Settle(decision, FALSE, RemovalReason::ValueTypeDiffers);
    else if (!decision.liveValueRead)
      Settle(decision, FALSE, RemovalReason::NumberUnreadable);
    else if (decision.liveNumber == decision.recordedNumber)
      Settle(decision, TRUE, RemovalReason::ValueUnchanged);
    else
      Settle(decision, FALSE, RemovalReason::ValueChanged);
  } else {
    Settle(decision, FALSE, RemovalReason::UnknownDataType);
  }
}

// A key's default value stays unless it holds what was recorded: the live
// value test's verdict, in the words of a value another program may take
// over.
void DecideDefaultValue(RemovalDecision& decision) {
  // Rewords the reason only; each verdict changed here was already to leave the item.
  // ValueUnchanged passes through and still removes, and reasons such as KeyDoesNotOpen keep their
  // own wording.
  switch (decision.reason) {
    case RemovalReason::ValueChanged:
    case RemovalReason::ValueTypeDiffers:
    case RemovalReason::NumberUnreadable:
      Settle(decision, FALSE, RemovalReason::DefaultValueChanged);
      break;
    case RemovalReason::MissingValueField:
      // A missing Root, Path or Name stays MissingValueField, since the fault then lies in
      // locating the value and not in having nothing to compare it with.
      if (decision.missingKey == item_key::kData || decision.missingKey == item_key::kDataType)
        Settle(decision, FALSE, RemovalReason::DefaultValueUnrecorded);
      break;
    default:
      break;
  }
}

}  // namespace

bool IsKnownUninstallFlag(int flag) { return flag >= 0 && flag <= 5; }

bool IsKnownUpdateType(int type) { return type >= 0 && type <= 3; }

BOOL IsDecidedByContent(const CSetupItem* item) {
  // Serves only to receive the flag rule's result; no file or live value is read to answer this
  // question.
  RemovalDecision decision;
  if (!DecideByFlags(item, decision)) return TRUE;
  // With flag 2 and an empty Name the answer is TRUE, because the live value can still save the
  // item. With flag 1 it is FALSE, as the item stays without a comparison.
  return decision.remove && RecordedRegItemFields(item).IsDefaultValue();
}

RemovalDecision DecideFileRemoval(const CSetupItem* item, const CCheckedPath& file, CRemovalSystem& system) {
  RemovalDecision decision;
  // An empty path is passed over by the file phase anyway.
  if (!file.IsUsable() && file.Verdict() != PathVerdict::Empty) {
    // Called for the flags it records, so the decision can still show them; its verdict is
    // replaced on the next line.
    DecideByFlags(item, decision);
    Settle(decision, FALSE, RemovalReason::PathRefused);
    decision.pathVerdict = file.Verdict();
    return decision;
  }
  if (!DecideByFlags(item, decision)) DecideByFileDate(item, file, system, decision);
  return decision;
}

RemovalDecision DecideFileRemoval(const CSetupItem* item, CRemovalSystem& system) {
  const CString* fileName = item->FindValue(item_key::kFileName);
  // An absent FileName is checked as an empty path. DecideByFileDate looks at the item again and
  // so still tells an absent name from an empty one.
  return DecideFileRemoval(item, CCheckedPath(fileName ? *fileName : CString()), system);
}

RemovalDecision DecideRegItemRemoval(const CSetupItem* item, const CRegItemFields& fields, CRemovalSystem& system) {
  RemovalDecision decision;
  // Set ahead of the early returns, so that they are filled in whichever gate ends the decision.
  decision.keyItem = fields.IsKey();
  decision.defaultValue = fields.IsDefaultValue();
  const bool byFlags = DecideByFlags(item, decision);
  // A flag that keeps the item keeps it under any reading of its fields.
  if (byFlags && !decision.remove) return decision;
  // Where no user's registry is reached, another account's is never looked
  // at in its place.
  if (!system.RegistryUser().Reaches(RootKeyFromName(fields.root))) {
    // Placed before the reading checks: with no hive reached, whether Path and Name could be
    // settled says nothing about this user's registry.
    Settle(decision, FALSE, RemovalReason::UserNotSignedIn);
    return decision;
  }
  if (fields.reading == RegFieldsReading::NoReading) {
    Settle(decision, FALSE, RemovalReason::NoReadingThere);
    return decision;
  }
  if (fields.reading == RegFieldsReading::Ambiguous) {
    // Keeps how many readings named something, for whoever explains the decision.
    decision.readings = static_cast<int>(fields.found.size());
    Settle(decision, FALSE, RemovalReason::ReadingsAmbiguous);
    return decision;
  }
  // A default value goes on to the live test even after a flag said remove. With flag 2, Data
  // "App.Document" and a live value of "Other.Document", the verdict runs from FlagRemoves through
  // ValueChanged to DefaultValueChanged, and the value stays.
  if (byFlags && !decision.defaultValue) return decision;
  DecideByLiveValue(item, fields, system, decision);
  if (decision.defaultValue) DecideDefaultValue(decision);
  return decision;
}

RemovalDecision DecideRegItemRemoval(const CSetupItem* item, CRemovalSystem& system) {
  // For a caller without fields at hand. One that also acts on the item should read the fields
  // once and pass them to the other overload, so that decision and removal rest on the same
  // reading.
  return DecideRegItemRemoval(item, ReadRegItemFields(item, system), system);
}
