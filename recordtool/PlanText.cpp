/*
 * Turns a finished Plan into one string of numbered steps. PlanText asks PhaseLines twice for each
 * of the five item phases, with true for the lines the run acts on and with false for the ones it
 * leaves, then adds the Uninstall entry, the description folder and the uninstall folder. The
 * helpers before it word a single step: they join the outcome stored in the report line with what
 * the matching CPlanNote says still holds a folder or key.
 */
#include "recordtool/PlanText.h"

#include "recordfile/RecordNames.h"
#include "recordtool/PlanWords.h"
#include "removal/RegistryRemoval.h"
#include "removal/ShellObjectRemoval.h"
#include "run/OutcomeText.h"

namespace {

std::string Count(size_t count) { return std::to_string(count); }

// The head is indented by three spaces, and the detail lines below an item by six, so that they
// read as belonging to it.
std::string ItemHead(const CReportLine& line) {
  return "   " + std::string(SectionName(line.section)) + " item " + std::to_string(line.number) + ": ";
}

// A key the item does not have and a key with an empty value both come back as an empty string.
// Where the difference matters, PlanText asks FindValue itself, as for a kept file's FileName and
// a shell object's Type.
CString Recorded(const CReportLine& line, LPCSTR key) {
  const CString* value = line.item->FindValue(key);
  return value ? *value : CString();
}

// What became of an item at its turn, after its name: nothing for an item
// that simply goes.
std::string Note(ItemKind kind, const RemovalResult& result) {
  // A removed file or shortcut needs no note. A directory, group or key gets its outcome in
  // brackets even when it is Removed, because its step is only worded as a condition ("if it is
  // empty by then").
  if (result.outcome == Outcome::Removed && kind != ItemKind::Directory && kind != ItemKind::Group &&
      kind != ItemKind::Key)
    return "";
  return "  [" + DescribeOutcome(kind, result) + "]";
}

// "[it holds a, b\\]" for what keeps a folder or key, when anything does.
std::string HoldsNote(const std::vector<CString>& holds) {
  // The commas go before each entry but the first, so holds of "a" and "b" gives "  [it holds a,
  // b]". The two leading spaces set it off from the outcome that Note may have put before it.
  if (holds.empty()) return "";
  std::string text = "  [it holds ";
  for (size_t i = 0; i < holds.size(); ++i) text += (i ? ", " : "") + Str(holds[i]);
  return text + "]";
}

// SystemFolder gets its own sentence because only here can the folder in question be named. The
// other verdicts use the general words of DescribeVerdict.
std::string SweepRefusalText(const CReportLine& desc) {
  if (desc.verdict == PathVerdict::SystemFolder)
    return "the system's folder " + Str(desc.systemFolder) + ", or a folder above it: nothing is swept";
  // Dropping the text up to the first space takes off the leading verb: "is not an absolute path"
  // becomes "not an absolute path". In a text without a space, find gives npos, npos + 1 wraps to
  // 0, and the whole text stays.
  std::string why = DescribeVerdict(desc.verdict);
  // "is not an absolute path ..." reads as a sentence after the path.
  return why.substr(why.find(' ') + 1) + ": nothing is swept";
}

std::string RegKeyText(const CRegItemFields& f) { return Str(f.root) + "\\" + Str(f.path); }

std::string RegItemText(const CRegItemFields& f) { return Str(DescribeRegItem(f)); }

// Takes lines of registry items only, since fields is dereferenced without a test. A passed-over
// item starts with "nothing: ", so its line cannot be taken for a deletion.
std::string RegStepText(const CReportLine& r, const CPlanNote& note) {
  const CRegItemFields& f = *r.fields;
  // This case must come before the general one below. With a root name that RootKeyFromName does
  // not know, the message is about the key that does not open, so it shows root and path rather
  // than the item.
  if (r.result.outcome == Outcome::PassedOver && RootKeyFromName(f.root) == nullptr)
    return "nothing: " + RegKeyText(f) + " does not open: " + DescribeOutcome(r.kind, r.result);
  if (r.result.outcome == Outcome::PassedOver) return "nothing: " + RegItemText(f) + ": " + DescribeOutcome(r.kind, r.result);
  // Only a key is conditional: it goes if nothing is left in it at its turn. A value is deleted
  // outright.
  std::string when = f.IsKey() ? " if it holds nothing by then" : "";
  return "delete " + RegItemText(f) + when + Note(r.kind, r.result) + HoldsNote(note.holds);
}

// Why a registry item the run does not remove stays, as the plan heads it.
std::string RegKeptLabel(const RemovalDecision& d) {
  // Reasons not named here fall to "stays: ". A new RemovalReason that does not mean a deliberate
  // keep needs its own case, or the plan will head it with the wrong words.
  if (d.reason == RemovalReason::ReadingsAmbiguous || d.reason == RemovalReason::UserNotSignedIn)
    return "not removed: ";
  if (d.reason == RemovalReason::NoReadingThere) return "not there: ";
  return "stays: ";
}

// The recorded Type text alone picks the wording. A type that is neither of the two still appears
// in the plan, as a step that does nothing, with the type quoted so that an empty one can be seen.
std::string ShellStepText(const CReportLine& s, const CPlanNote& note) {
  const CString type = Recorded(s, item_key::kType);
  switch (ShellObjectKindOf(type)) {
    case ShellObjectKind::Group:
      return "remove group folder " + Str(s.path) + " if it is empty by then" + Note(ItemKind::Group, s.result) +
             HoldsNote(note.holds);
    case ShellObjectKind::Shortcut:
      return "delete shortcut " + Str(s.path) + Note(ItemKind::Shortcut, s.result);
    case ShellObjectKind::Other:
      break;
  }
  return "nothing: type " + Quoted(type) + " is neither Group nor Shortcut";
}

std::string UninstallKeyText(const CReportLine& key) {
  // PassedOver is read here as a record without a GUID. The test comes first because
  // UninstallEntryKey then has no key to give and the sentence would end after the root.
  if (key.result.outcome == Outcome::PassedOver) return "nothing: the record has no GUID";
  return "delete HKEY_LOCAL_MACHINE\\" + Str(UninstallEntryKey(key)) + Note(ItemKind::UninstallEntry, key.result);
}

}  // namespace

std::string PlanText(const Plan& plan) {
  std::string out;
  // Each output line goes through this lambda, which adds the line feed. Texts handed to it must
  // hold no line break of their own, which is why recorded values pass through Str or Quoted.
  auto line = [&out](const std::string& text) { out += text + "\n"; };

  line("Uninstall plan for " + Str(plan.record) + " (" + Quoted(plan.appName) + ")");
  line("What an uninstall would do now, in its order, each folder and key as it would find it at its");
  line("turn. Nothing has been changed.");
  line(DescribeRegistryUser(plan.registryUser) + ".");

  if (!plan.running.empty()) {
    line("");
    line("Programs of the installation running now: " + Count(plan.running.size()));
    line("   The uninstaller asks for them to be closed first. Left running, the files they hold are");
    line("   scheduled for deletion when Windows next starts, and so are the folders only they keep.");
    for (const CRunningImage& program : plan.running)
      line("   process " + std::to_string(program.processId) + ": " + Str(program.path));
  }

  // This block describes counts only. The files themselves appear again in the component and file
  // phases below, with their own decisions.
  const std::vector<const CReportLine*> shared = SharedLines(plan);
  if (!shared.empty()) {
    line("");
    line("Shared files, counted in SharedDLLs: " + Count(shared.size()));
    line("   Each count of users goes down by this installation's one first. A file whose count stays");
    line("   above 0 stays with its registration; at 0 its value goes, and it is unregistered and removed");
    line("   by its rule.");
    for (const CReportLine* s : shared) {
      // Shows the count as it is and as CountAfterRelease gives it. If sharedCount is a failure,
      // its error follows inside the same bracket, so the second number is not read as one that
      // was reached.
      std::string count = std::to_string(s->shared.count) + " -> " + std::to_string(CountAfterRelease(s->shared.count));
      line(ItemHead(*s) + Str(s->path) + "  [count " + count +
           (s->sharedCount.IsFailure() ? ": " + DescribeError(s->sharedCount.error) : std::string()) + "]");
    }
  }

  line("");
  // PhaseLines fixes the order of the output: the loops print its lines as they come, so the
  // "first to last" and "last to first" in the headings hold only as long as it returns them in
  // that order.
  const std::vector<const CReportLine*> components = PhaseLines(plan, RunPhase::Components, true);
  line("1. Components to unregister, first to last: " + Count(components.size()));
  for (const CReportLine* c : components) {
    const CPlanNote& note = NoteOf(plan, *c);
    line(ItemHead(*c) + Str(c->path) + (note.present ? "" : "  [not there now]"));
    line("      " + ComponentOperation(*c, note));
  }
  // These components are left alone because of registrationVerdict, which is a field apart from
  // the verdict used for directories and shell objects. The recorded FileName is passed along so
  // that the message can show it.
  for (const CReportLine* c : PhaseLines(plan, RunPhase::Components, false))
    line(ItemHead(*c) + "not unregistered: " +
         DescribePathVerdict(c->registrationVerdict, "FileName", Recorded(*c, item_key::kFileName), CString()));

  line("");
  const std::vector<const CReportLine*> files = PhaseLines(plan, RunPhase::Files, true);
  line("2. Files to delete, first to last: " + Count(files.size()));
  for (const CReportLine* f : files) {
    // For a passed-over file the outcome text stands in for the path and the note. The decision
    // still follows, so the reader sees both that the rule would remove the file and why nothing
    // happens.
    if (f->result.outcome == Outcome::PassedOver)
      line(ItemHead(*f) + DescribeOutcome(ItemKind::File, f->result));
    else
      line(ItemHead(*f) + Str(f->path) + Note(ItemKind::File, f->result));
    line("      goes: " + DescribeDecision(*f->decision, true));
  }
  const std::vector<const CReportLine*> filesKept = PhaseLines(plan, RunPhase::Files, false);
  line("   Files kept: " + Count(filesKept.size()));
  for (const CReportLine* f : filesKept) {
    // A kept file is shown with the FileName from the record, not with path. The pointer is tested
    // because an item can be kept while lacking that key.
    const CString* path = f->item->FindValue(item_key::kFileName);
    line(ItemHead(*f) + (path ? Str(*path) : std::string("(no FileName)")));
    line("      stays: " + DescribeDecision(*f->decision, true));
  }

  line("");
  const std::vector<const CReportLine*> dirs = PhaseLines(plan, RunPhase::Dirs, true);
  line("3. Directories to remove when empty, last to first: " + Count(dirs.size()));
  for (const CReportLine* d : dirs)
    line(ItemHead(*d) + Str(d->path) + Note(ItemKind::Directory, d->result) + HoldsNote(NoteOf(plan, *d).holds));
  // Directories the run does not touch carry a verdict on their DirName. The systemFolder goes
  // with it so that the message can name the folder concerned.
  for (const CReportLine* d : PhaseLines(plan, RunPhase::Dirs, false))
    line(ItemHead(*d) + "passed over: " +
         DescribePathVerdict(d->verdict, "DirName", Recorded(*d, item_key::kDirName), d->systemFolder));

  line("");
  const std::vector<const CReportLine*> regItems = PhaseLines(plan, RunPhase::RegItems, true);
  line("4. Registry items to remove, last to first: " + Count(regItems.size()));
  for (const CReportLine* r : regItems) {
    line(ItemHead(*r) + RegStepText(*r, NoteOf(plan, *r)));
    line("      goes: " + DescribeDecision(*r->decision, false));
    // An empty reading means there is nothing to add, and no line is printed. Otherwise the text
    // goes through Str, so control bytes from the record stay visible.
    const std::string reading = DescribeReading(*r->fields);
    if (!reading.empty()) line("      " + Str(reading.c_str()));
  }
  const std::vector<const CReportLine*> regKept = PhaseLines(plan, RunPhase::RegItems, false);
  line("   Registry items kept: " + Count(regKept.size()));
  for (const CReportLine* r : regKept) {
    const CRegItemFields& f = *r->fields;
    const RemovalDecision& d = *r->decision;
    // The rule would remove it, and it lacks a field of its entry.
    const CString missing = d.remove && f.missing ? CString(f.missing) : CString();
    // An item can be kept for two different causes. If missing is set, the rule said remove and
    // only the absent field stops it, so that field is named in place of the item. If it is empty,
    // the rule itself keeps the item, and RegKeptLabel heads the reason.
    line(ItemHead(*r) + (missing.IsEmpty() ? RegItemText(f) : "(no " + Str(missing) + ")"));
    if (!missing.IsEmpty())
      line("      stays: the rule would remove it (" + DescribeDecision(d, false) + "), but it has no " + Str(missing));
    else
      line("      " + RegKeptLabel(d) + DescribeDecision(d, false));
    // For a user who is not signed in, the reading is left out and the decision stands alone.
    const std::string reading = d.reason == RemovalReason::UserNotSignedIn ? std::string() : DescribeReading(f);
    if (!reading.empty()) line("      " + Str(reading.c_str()));
  }

  line("");
  const std::vector<const CReportLine*> shellObjects = PhaseLines(plan, RunPhase::ShellObjs, true);
  line("5. Shell objects to remove, last to first: " + Count(shellObjects.size()));
  for (const CReportLine* s : shellObjects) line(ItemHead(*s) + ShellStepText(*s, NoteOf(plan, *s)));
  for (const CReportLine* s : PhaseLines(plan, RunPhase::ShellObjs, false)) {
    // The missing Type is tested before the path, so an item lacking both is reported for its Type
    // only. An empty Path gets its own words, and the other verdicts go through
    // DescribePathVerdict.
    if (!s->item->FindValue(item_key::kType))
      line(ItemHead(*s) + "passed over: it has no Type");
    else if (s->verdict == PathVerdict::Empty)
      line(ItemHead(*s) + "passed over: it has no Path");
    else
      line(ItemHead(*s) + "passed over: " +
           DescribePathVerdict(s->verdict, "Path", Recorded(*s, item_key::kPath), s->systemFolder));
  }

  line("");
  if (const CReportLine* key = WholeLine(plan, ItemKind::UninstallEntry)) line("6. Uninstall entry: " + UninstallKeyText(*key));

  line("");
  const CReportLine* desc = WholeLine(plan, ItemKind::DescFolder);
  // The null test must come first, since the other branches read desc. Only a Usable verdict leads
  // to the sweep listing; with the others descSweep is not looked at.
  if (!desc) {
    line("7. Description folder: none recorded");
  } else if (desc->verdict != PathVerdict::Usable) {
    line("7. Description folder " + Str(desc->recorded) + ": " + SweepRefusalText(*desc));
  } else {
    line("7. Description folder " + Str(desc->recorded) +
         ": its empty folders are removed, itself too when nothing is left");
    for (const CString& folder : plan.descSweep.removed) line("      removed: " + Str(folder));
    for (const CString& entry : plan.descSweep.staying) line("      stays: " + Str(entry));
    // Printed after the entries that stay, as their consequence: the folder itself remains because
    // something in it does.
    if (desc->result.outcome == Outcome::NotEmpty) line("      so " + Str(desc->recorded) + " stays");
  }

  line("");
  const CleanupPlan& cleanup = plan.cleanup;
  // The order of these tests matters. Each branch relies on the earlier ones having failed, and
  // the lists of files and folders are printed only in the last, where the clean-up runs on a real
  // folder and not on a link.
  if (cleanup.folder.IsEmpty()) {
    line("8. Uninstall folder: none recorded, so nothing is cleaned up at the end of the run");
  } else if (cleanup.elsewhere) {
    line("8. Uninstall folder " + Str(cleanup.folder) +
         ": left alone: it is not the folder this record file is in, and the uninstaller cleans up only the folder "
         "it runs from");
  } else if (!cleanup.runs) {
    line("8. Uninstall folder " + Str(cleanup.folder) + ": left alone: " +
         (cleanup.refused == PathVerdict::Usable ? std::string("it holds no record file")
                                                  : "its path " + std::string(DescribeVerdict(cleanup.refused))));
  } else if (cleanup.isLink) {
    line("8. Uninstall folder " + Str(cleanup.folder) + ": a junction or link: only the link is removed");
  } else {
    line("8. Uninstall folder " + Str(cleanup.folder) +
         ", cleaned up at the end of the run, once the uninstaller has moved itself out of it:");
    line("   it deletes the uninstaller's own files, then the folders that are empty by then");
    for (const CString& file : cleanup.deleted) line("      deleted: " + Str(file));
    for (const CString& file : cleanup.notDeleted) line("      stays: " + Str(file) + " (it cannot be deleted)");
    for (const CString& folder : cleanup.removed) line("      removed: " + Str(folder));
    for (const CString& entry : cleanup.staying)
      line("      stays: " + Str(entry) + " (not one of the uninstaller's own files: the record lists it as kept, "
           "or does not know it)");
  }
  return out;
}
