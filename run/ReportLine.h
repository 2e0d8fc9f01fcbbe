// One line of the report of a run: what became of one recorded item, or of
// one step on the installation as a whole or of the clean-up at its end,
// kept as the run told it (removal/ItemOutcome.h), with no words: those are
// made where the line is shown or written (LineText.h).
#pragma once

#include <optional>
#include <vector>

#include "platform/CString.h"
#include "recordfile/SetupItem.h"
#include "removal/ItemOutcome.h"

struct CReportLine {
  ItemSection section = ItemSection::Comm;
  int number = 0;  // the item's number in its section; 0 for the whole and the clean-up
  // The item's own kind: File for a [CopyFile] item, whatever its parts;
  // for a shell object the run passes over, Shortcut.
  ItemKind kind = ItemKind::File;
  // The item in the run's document, which outlives the report; null for
  // the whole and the clean-up.
  const CSetupItem* item = nullptr;
  // As recorded where no item holds it: the DescPath folder, the GUID.
  CString recorded;
  // Where the run acted (ItemOutcome.h), and why it did not.
  CString path;
  PathVerdict verdict = PathVerdict::Usable;
  CString systemFolder;
  std::optional<CRegItemFields> fields;
  // The rule's decision: kept where the rules keep the item, and for an
  // item they let go where every line is kept.
  std::optional<RemovalDecision> decision;
  // The lists took the item: the rule lets it go, and its turn came (or
  // comes) in its phase.
  bool listed = false;

  // What became of the item itself: Kept where the rules keep it.
  RemovalResult result = RemovalResult::Of(Outcome::Kept);
  // A [CopyFile] item's other parts: its unregistration (RegType, and the
  // verdict on a path it was not run on) and its count of users in
  // SharedDLLs (as it was before). PassedOver: none was due.
  RemovalResult registration;
  UINT regType = 0;
  PathVerdict registrationVerdict = PathVerdict::Usable;
  RemovalResult sharedCount;
  CSharedCount shared;
  // The running program that held the file when it was scheduled for the
  // next restart, by the name its user knows; empty when none is known.
  CString heldBy;

  // Handed to the clean-up at the end; settled once it has told how it went
  // (cleanup), result then being what it left.
  bool handedOver = false;
  std::optional<CCleanupEnd> cleanup;
  // The uninstall folder: a junction or link; what still holds it.
  bool isLink = false;
  std::vector<CString> holding;

  // A step that is no item of its own (the DescPath sweep, an Uninstall
  // entry the record does not name): it only says what it does, and counts
  // nowhere.
  bool IsNote() const;
  // Where the item stands: the worst of its parts.
  ItemEnd End() const;
};

// The run in figures, derived from the lines.
struct CRunSummary {
  // The record was read whole; otherwise nothing was removed.
  bool readWhole = false;
  int recordedItems = 0;  // lines of the record's sections
  int wholeSteps = 0;     // lines on the whole and of the clean-up that count
  int gone = 0;
  int kept = 0;       // by the rules
  int failed = 0;     // due to go, and still there
  int atRestart = 0;  // they go when Windows next starts
  // The uninstall folder is among them.
  bool folderAtRestart = false;
  // Handed to the clean-up at the end, which has not been settled (a run
  // without its clean-up): not known to be gone.
  int handedOver = 0;
  // How the clean-up at the end went; none where it was not told.
  std::optional<CCleanupEnd> cleanup;

  // The exit code of a run that got as far as its record (UninstallResult.h
  // has them all).
  int ExitCode() const;
};
