#include "removal/RemovalDecision.h"

#include <cstring>

#include "recordfile/Numbers.h"
#include "recordfile/RecordNames.h"
#include "removal/ModifyTime.h"
#include "removal/PathRules.h"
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
  decision.hasUninstall = item->GetValue(item_key::kUninstall, text);
  if (decision.hasUninstall) decision.uninstall = ParseInt(text);
  decision.hasUpdateType = item->GetValue(item_key::kUpdateType, text);
  if (decision.hasUpdateType) decision.updateType = ParseInt(text);

  if (!decision.hasUninstall) {
    Settle(decision, TRUE, RemovalReason::NoUninstallFlag);
    return true;
  }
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

void DecideByFileDate(const CSetupItem* item, const CCheckedPath& file, InstallationView view,
                      RemovalDecision& decision) {
  CString modifyDate;
  if (!item->FindValue(item_key::kFileName)) {
    Settle(decision, FALSE, RemovalReason::NoFileName);
    return;
  }
  if (!item->GetValue(item_key::kModifyDate, modifyDate)) {
    Settle(decision, TRUE, RemovalReason::NoModifyDate);
    return;
  }
  if (!GetFileModifyTime(file.Path(), decision.fileTime, view)) {
    decision.error = ::GetLastError();
    Settle(decision, FALSE, RemovalReason::FileTimeUnavailable);
    return;
  }
  ParseModifyDate(modifyDate, decision.recordedTime);
  if (decision.fileTime == decision.recordedTime)
    Settle(decision, TRUE, RemovalReason::FileUnchanged);
  else
    Settle(decision, FALSE, RemovalReason::FileChanged);
}

void DecideByLiveValue(const CSetupItem* item, InstallationView view, RemovalDecision& decision) {
  CString root, path, dataType, data, name;
  const struct {
    LPCSTR key;
    CString* value;
  } fields[] = {{item_key::kRoot, &root},
                  {item_key::kPath, &path},
                  {item_key::kDataType, &dataType},
                  {item_key::kData, &data},
                  {item_key::kName, &name}};
  for (const auto& field : fields) {
    if (!item->GetValue(field.key, *field.value)) {
      decision.missingKey = field.key;
      Settle(decision, FALSE, RemovalReason::MissingValueField);
      return;
    }
  }

  HKEY rootKey = RootKeyFromName(root);
  if (!rootKey) {
    Settle(decision, FALSE, RemovalReason::UnknownRoot);
    return;
  }
  CRegistryKey key;
  if (!key.Open(rootKey, path, view)) {
    Settle(decision, FALSE, RemovalReason::KeyDoesNotOpen);
    return;
  }

  decision.dataType = ParseInt(dataType);
  decision.recordedText = data;
  if (decision.dataType == kDataTypeString) {
    decision.liveValueRead = key.QueryString(name, decision.liveText);
    if (std::strcmp(decision.liveText, decision.recordedText) == 0)
      Settle(decision, TRUE, RemovalReason::ValueUnchanged);
    else
      Settle(decision, FALSE, RemovalReason::ValueChanged);
  } else if (decision.dataType == kDataTypeNumber) {
    const BOOL recorded = ParseDword(data, decision.recordedNumber);
    decision.liveValueRead = key.QueryDword(name, &decision.liveNumber);
    if (!recorded)
      Settle(decision, FALSE, RemovalReason::DataOutOfRange);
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

}  // namespace

bool IsKnownUninstallFlag(int flag) { return flag >= 0 && flag <= 5; }

bool IsKnownUpdateType(int type) { return type >= 0 && type <= 3; }

BOOL IsDecidedByContent(const CSetupItem* item) {
  RemovalDecision decision;
  return !DecideByFlags(item, decision);
}

RemovalDecision DecideFileRemoval(const CSetupItem* item, const CCheckedPath& file, InstallationView view) {
  RemovalDecision decision;
  // An empty path is passed over by the file phase anyway.
  if (!file.IsUsable() && file.Verdict() != PathVerdict::Empty) {
    DecideByFlags(item, decision);
    Settle(decision, FALSE, RemovalReason::PathRefused);
    decision.pathVerdict = file.Verdict();
    return decision;
  }
  if (!DecideByFlags(item, decision)) DecideByFileDate(item, file, view, decision);
  return decision;
}

RemovalDecision DecideFileRemoval(const CSetupItem* item) {
  const CString* fileName = item->FindValue(item_key::kFileName);
  return DecideFileRemoval(item, CCheckedPath(fileName ? *fileName : CString()), InstallationView::Own);
}

RemovalDecision DecideRegItemRemoval(const CSetupItem* item, InstallationView view) {
  RemovalDecision decision;
  if (!DecideByFlags(item, decision)) DecideByLiveValue(item, view, decision);
  return decision;
}

RemovalDecision DecideRegItemRemoval(const CSetupItem* item) {
  return DecideRegItemRemoval(item, InstallationView::Own);
}
