/*
 * Turns a registry item of the record into fields to act on, in two steps. The first copies what
 * the item holds and classifies it without a registry lookup. The second takes only an Unsettled
 * result further: it tests the possible splits of the joined text through the removal system and
 * settles on a sole match.
 */
#include "removal/RegItemFields.h"

#include "recordfile/RecordNames.h"
#include "recordfile/RecordText.h"
#include "removal/RegistryRemoval.h"

bool CRegItemFields::IsKey() const { return IsKeyItemType(type); }

CRegItemFields RecordedRegItemFields(const CSetupItem* item) {
  CRegItemFields fields;
  const bool hasType = item->GetValue(item_key::kType, fields.type);
  const bool hasRoot = item->GetValue(item_key::kRoot, fields.root);
  const bool hasPath = item->GetValue(item_key::kPath, fields.path);
  const bool hasName = item->GetValue(item_key::kName, fields.name);
  // Asked for only when Path and Name are both absent; an item with just one of them ends up
  // Incomplete.
  const bool joined = !hasPath && !hasName && item->GetValue(item_key::kPathAndName, fields.pathAndName);
  if (!hasType)
    fields.missing = item_key::kType;
  else if (!hasRoot)
    fields.missing = item_key::kRoot;
  else if (!joined && !hasPath)
    fields.missing = item_key::kPath;
  else if (!joined && !hasName)
    fields.missing = item_key::kName;
  // Tested before joined, so a joined text without Type or Root is never looked up.
  if (fields.missing)
    fields.reading = RegFieldsReading::Incomplete;
  else if (joined)
    fields.reading = RegFieldsReading::Unsettled;
  return fields;
}

CRegItemFields ReadRegItemFields(const CSetupItem* item, CRemovalSystem& system) {
  CRegItemFields fields = RecordedRegItemFields(item);
  if (fields.reading != RegFieldsReading::Unsettled) return fields;
  HKEY root = RootKeyFromName(fields.root);
  // A registry the run does not reach tells no reading.
  if (!root || !system.RegistryUser().Reaches(root)) return fields;
  const bool key = fields.IsKey();
  for (const RegReading& split : PathAndNameSplits(fields.pathAndName)) {
    const bool there = key ? !split.second.IsEmpty() && system.KeyExists(root, KeyItemPath(split.first, split.second))
                           : system.ValueExists(root, split.first, split.second) != FALSE;
    if (there) fields.found.push_back(split);
  }
  if (fields.found.empty()) {
    fields.reading = RegFieldsReading::NoReading;
  } else if (fields.found.size() > 1) {
    // Path and Name stay empty here, so Settled() is false and the candidates are only in found.
    fields.reading = RegFieldsReading::Ambiguous;
  } else {
    fields.reading = RegFieldsReading::Resolved;
    fields.path = fields.found.front().first;
    fields.name = fields.found.front().second;
  }
  return fields;
}
