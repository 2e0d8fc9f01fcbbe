// The removal lists of an uninstall, built in one place for the run, the
// preview and the tests: before anything is removed, every item of the
// record is decided as the machine is then, so that every rule sees the
// installation as it was. Each path is checked once, where its item enters
// the lists. The uninstaller's own files are left to the clean-up at the
// end, a file other installations still use stays with its registration,
// and a registry item's Path and Name held as one text are settled against
// the registry.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "recordfile/SetupInfo.h"
#include "removal/CheckedPath.h"
#include "removal/ItemOutcome.h"
#include "removal/RegItemFields.h"
#include "removal/RemovalSystem.h"
#include "removal/SharedFiles.h"

// One item of a section of the record, with its number in that section and
// its path as checked where it entered the lists; every step after acts on
// that path. The item lives in the document, which outlives the lists.
struct CListItem {
  const CSetupItem* item;
  int number;
  CCheckedPath path;
};

// A recorded component: unregistered where its path is usable and no other
// installation still uses its file; passed over otherwise, its step taken
// all the same.
struct CListedComponent {
  CListItem entry;
  UINT kind;
  bool unregister;
};

struct CRemovalLists {
  // Every [CopyFile] item whose "RegType" is above 0.
  std::vector<CListedComponent> components;
  // The files the rules let go.
  std::vector<CListItem> files;
  // The created folders the run acts on.
  std::vector<CListItem> dirs;
  // The registry items the rules let go, their fields settled.
  std::vector<CListItem> regItems;
  // Every [ShellObj] item; those the run does not act on (ActsOn) take
  // their step all the same.
  std::vector<CListItem> shellObjs;
  // The shared files whose count this run lowers: not one an interrupted
  // run of the installation lowered, nor a second entry of the same file.
  std::vector<std::pair<CListItem, CSharedCount>> shared;
  // The listed registry items whose Path and Name were settled against the
  // registry, by item number: the few whose fields are not the record's.
  std::map<int, CRegItemFields> resolved;

  // The fields a listed registry item is removed by.
  CRegItemFields FieldsOf(const CListItem& entry) const;
  // The run acts on a shell object that has a Type and a usable path.
  static bool ActsOn(const CListItem& shellObj);
  // Every item of every list: each takes one step of the run.
  size_t Count() const;
};

// Builds the lists of record, whose uninstaller runs from ownFolder, on
// system. listener, when given, hears every item the lists leave out, with
// why and whether it is there at all (the machine is looked at for an item
// the rules keep), and every item they take, listed, with its decision.
void BuildRemovalLists(const CSetupInfo& record, const CString& ownFolder, CRemovalSystem& system,
                       COutcomeListener* listener, CRemovalLists& lists);
