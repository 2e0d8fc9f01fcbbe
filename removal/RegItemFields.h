// The fields of a [RegItem] item as the run acts on them. A main line of
// four fields gives Type, Root, Path and Name as written. A line of more
// gives Type, Root and the text after Root's comma (PathAndName), whose
// split into a Path and a Name the format cannot tell, as in "Software\Acme,
// Inc.,Size": the run reads it against the registry, and acts only where
// exactly one split names something on the machine. A field cut at a comma
// of its own names another key or value, which is never the item's.
#pragma once

#include <utility>
#include <vector>

#include "platform/CString.h"
#include "recordfile/SetupInfoParse.h"
#include "recordfile/SetupItem.h"
#include "removal/RemovalSystem.h"

enum class RegFieldsReading {
  AsRecorded,  // four fields: Path and Name as written
  Incomplete,  // a field is missing (missing says which): there is nothing to act on
  // Path and Name as one text:
  Unsettled,  // not read against the registry: its Root names none of the predefined keys
  Resolved,   // exactly one split names something on the machine: Path and Name are that one
  NoReading,  // no split does: nothing of the item is there
  Ambiguous,  // more than one does: which the item means is not known
};

// A split of a PathAndName: its Path and its Name.
using RegReading = std::pair<CString, CString>;

struct CRegItemFields {
  CString type;
  CString root;
  // As written, or the one reading; empty where the reading is not settled.
  CString path;
  CString name;
  RegFieldsReading reading = RegFieldsReading::AsRecorded;
  // Path and Name as one text, as written (its closing comma included);
  // its readings are PathAndNameSplits (SetupInfoParse.h).
  CString pathAndName;
  // The splits that name something on the machine: the one of Resolved,
  // those of Ambiguous.
  std::vector<RegReading> found;
  // Incomplete: the first of Type, Root, Path and Name the item lacks.
  const char* missing = nullptr;

  // A "Key" item (in any letter case); any other type is a value.
  bool IsKey() const;
  // The run acts on Path and Name: as written, or as the one reading.
  bool Settled() const { return reading == RegFieldsReading::AsRecorded || reading == RegFieldsReading::Resolved; }
  // A value whose Name is empty: the key's default value, "(Default)".
  bool IsDefaultValue() const { return Settled() && !IsKey() && name.IsEmpty(); }
};

// The fields as the record gives them, nothing looked up: a PathAndName is
// Unsettled.
CRegItemFields RecordedRegItemFields(const CSetupItem* item);

// The fields the run acts on: a PathAndName read against the registry
// through system, in the installation's view. A split counts where its key
// holds the value (for a "Key" item: where its subkey exists); one whose
// key item has an empty Name names nothing.
CRegItemFields ReadRegItemFields(const CSetupItem* item, CRemovalSystem& system);
