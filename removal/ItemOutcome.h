// What became of one item of an uninstall, as the run and the clean-up at
// its end tell it, through one event: the report of the run, the progress
// dialog, RecordTool's plan and the demonstration's forecast all hear every
// item the same way, and each switches on its kind. An outcome says what
// happened, not how to say it: the words are made where a line is shown or
// written (run/OutcomeText.h, run/LineText.h).
//
// The parts of an outcome are the run's own objects, valid during the call
// only; the record's items stay valid while its document does.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "recordfile/SetupItem.h"
#include "removal/CheckedPath.h"
#include "removal/ItemKind.h"
#include "removal/RegItemFields.h"
#include "removal/RemovalDecision.h"
#include "removal/RemovalOutcome.h"
#include "removal/SharedFiles.h"

// How the clean-up at the end went, for the uninstall folder and for the
// items handed to it.
struct CCleanupEnd {
  enum class Way {
    Ran,       // the program left the uninstall folder and cleaned it up before it ended
    Deferred,  // left to the copy that runs once the program has ended (copied), the next restart (scheduled), or both
    NotRun,    // no clean-up runs (why), or it was due and could not (failed)
  };
  Way way = Way::Ran;
  CString folder;   // the uninstall folder; empty for NotRun
  CString movedTo;  // Ran: where the program's own file went, deleted at the next restart; empty when nowhere
  // Ran: the program's own file at movedTo, at a volume's root, could be
  // neither scheduled for deletion nor moved back: it stays there.
  bool movedToStays = false;
  bool copied = false;
  bool scheduled = false;
  CString why;
  bool failed = false;
};

struct CItemOutcome {
  ItemSection section = ItemSection::Comm;
  // The item's number in its section, from 1; 0 for a step on the whole or
  // of the clean-up.
  int number = 0;
  ItemKind kind = ItemKind::File;

  // The item as recorded; null for the steps beside the record's items.
  const CSetupItem* item = nullptr;
  // As recorded where no record item holds it: the [Comm] DescPath, the
  // GUID that names the Uninstall entry.
  const CString* recorded = nullptr;
  // Where the run acted: the checked path of a file, folder or shell object
  // (refused ones too); the folder a sweep removed or the entry it left;
  // one of the uninstaller's own files; the uninstall folder.
  const CString* path = nullptr;
  // Why the run does not act on the path (Usable: it does), and the
  // system's folder concerned where that is the reason.
  PathVerdict verdict = PathVerdict::Usable;
  const CString* systemFolder = nullptr;
  // A registry item's fields as the run read them, and removed it by.
  const CRegItemFields* fields = nullptr;

  // The rule's decision, where it is made: a [CopyFile] or [RegItem] item
  // while the lists are built. listed: the lists take it, and its removal
  // is told at its turn, with no decision then.
  const RemovalDecision* decision = nullptr;
  bool listed = false;
  // What became of it: Kept where the rules keep it, NotThere where the
  // run found nothing of it.
  RemovalResult result = RemovalResult::Of(Outcome::Kept);

  // A component's "RegType".
  UINT regType = 0;
  // A shared file's count of users, before this installation let go.
  const CSharedCount* shared = nullptr;
  // The running program that holds a file scheduled for the next restart,
  // by the name its user knows; null when none is known.
  const CString* heldBy = nullptr;

  // The clean-up at the end is to remove it (it is one of the uninstaller's
  // own files, or holds the uninstall folder); with cleanup, how that went,
  // and result is what the clean-up left.
  bool handedOver = false;
  const CCleanupEnd* cleanup = nullptr;
  // The uninstall folder: a junction or link, of which only the link goes;
  // or what still holds it where it stays.
  bool isLink = false;
  const std::vector<CString>* holding = nullptr;

  static CItemOutcome Of(ItemSection section, int number, ItemKind kind) {
    CItemOutcome outcome;
    outcome.section = section;
    outcome.number = number;
    outcome.kind = kind;
    return outcome;
  }
};

// Hears what became of each item.
class COutcomeListener {
 public:
  virtual ~COutcomeListener() = default;
  virtual void OnItemDone(const CItemOutcome& outcome) = 0;
};
