/*
 * Renders an uninstall plan in two forms, numbered text for people and a JSON object for tools.
 * Both walk the same vectors of the plan, which hold the steps of each phase beside the items it
 * keeps or skips, and both keep the order they find there. Much of the wording comes from shared
 * describing functions, so a change in one of those shows in both forms. PlanText joins its lines
 * from small text helpers into one string, while PlanJson sends the steps through one CJsonWriter,
 * whose Begin and End calls must match.
 */
#include "recordtool/PlanReport.h"

#include "recordtool/JsonWriter.h"
#include "recordtool/TextQuote.h"
#include "removal/InstallationView.h"
#include "run/OutcomeText.h"

namespace {

// A path or name as the report shows it: control bytes made visible, so
// that a value holding a line break cannot pass for two lines.
std::string Str(const CString& text) {
  // Quoted puts a mark at both ends, and the cut takes one character off each: a result of 5
  // characters gives substr(1, 3), the 3 between the marks. An empty text comes back as 2 marks
  // and gives an empty string. The result must have at least 2 characters, or size() - 2 would
  // wrap around.
  std::string quoted = Quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

std::string Count(size_t count) { return std::to_string(count); }

// ---------------------------------------------------------------------------
// Text.

std::string ComponentOperation(const ComponentStep& c, InstallationView view) {
  std::string kind = "RegType " + std::to_string(c.kind) + ": ";
  switch (c.route) {
    case RegistrationRoute::None:
      return kind + "nothing runs (neither bit 0 nor bit 1 is set)";
    case RegistrationRoute::Service:
      return kind + "a service executable: runs " + Str(ServiceCommandLine(c.path, false)) + ", waited for up to " +
             std::to_string(kServiceTimeoutMs) + " ms";
    case RegistrationRoute::ByFileType:
      break;
  }
  switch (c.fileKind) {
    case ComponentFileKind::Library:
      // The view is tested first, so Is64BitImage is asked only for a Native installation. When
      // either test fails, the library takes the return below, which tells of a call to its entry
      // point and not of a regsvr32 process.
      if (view == InstallationView::Native && Is64BitImage(c.path, view))
        return kind + "a 64-bit library of a 64-bit installation: the system's own regsvr32 runs " +
               Str(NativeLibraryCommandLine(NativeSystemFolder(), c.path, false)) + ", waited for up to " +
               std::to_string(kNativeLibraryTimeoutMs) + " ms";
      return kind + "a library: its " + RegistrationEntryName(false) + " is called";
    case ComponentFileKind::Server:
      return kind + "a server: runs " + Str(ServerCommandLine(c.path, false)) + ", waited for up to " +
             std::to_string(kServerTimeoutMs) + " ms";
    case ComponentFileKind::None:
      break;
  }
  return kind +
         "nothing runs: the name ends in none of .dll, .ocx and .exe (a name without a dot needs a version "
         "resource that says library or program)";
}

// What became of an item at its turn, after its name: nothing for an item
// that simply goes.
std::string Note(ItemKind kind, const RemovalResult& result) {
  // Directories, groups and keys get a note even when they are removed, because their steps are
  // worded on condition, such as "if it is empty by then", and the note says how that turned out.
  // For the other kinds Removed adds nothing, and a different outcome is noted for every kind.
  if (result.outcome == Outcome::Removed && kind != ItemKind::Directory && kind != ItemKind::Group &&
      kind != ItemKind::Key)
    return "";
  return "  [" + DescribeOutcome(kind, result) + "]";
}

// "[it holds a, b\\]" for what keeps a folder or key, when anything does.
std::string HoldsNote(const std::vector<CString>& holds) {
  if (holds.empty()) return "";
  std::string text = "  [it holds ";
  for (size_t i = 0; i < holds.size(); ++i) text += (i ? ", " : "") + Str(holds[i]);
  return text + "]";
}

std::string SweepRefusalText(const DescFolderPlan& desc) {
  if (desc.verdict == PathVerdict::SystemFolder)
    return "the system's folder " + Str(desc.systemFolder) + ", or a folder above it: nothing is swept";
  std::string why = DescribeVerdict(desc.verdict);
  // "is not an absolute path ..." reads as a sentence after the path.
  return why.substr(why.find(' ') + 1) + ": nothing is swept";
}

std::string RegKeyText(const CRegItemFields& f) { return Str(f.root) + "\\" + Str(f.path); }

std::string RegItemText(const CRegItemFields& f) { return Str(DescribeRegItem(f)); }

// Keys and values are both RegItem items, but their outcomes are described by different kinds.
// Text and JSON both take the kind from here, so they agree.
ItemKind RegKind(const CRegItemFields& f) { return f.IsKey() ? ItemKind::Key : ItemKind::Value; }

std::string RegStepText(const RegStep& r) {
  // An item passed over has two texts, and the root is looked at first. With a root name that
  // RootKeyFromName does not know, the text speaks of the key that does not open; the next return
  // covers a root that is known. In the other order this text would never appear.
  if (r.result.outcome == Outcome::PassedOver && RootKeyFromName(r.fields.root) == nullptr)
    return "nothing: " + RegKeyText(r.fields) + " does not open: " + DescribeOutcome(RegKind(r.fields), r.result);
  if (r.result.outcome == Outcome::PassedOver)
    return "nothing: " + RegItemText(r.fields) + ": " + DescribeOutcome(RegKind(r.fields), r.result);
  // The condition is for keys alone: a key goes if nothing is left in it at its turn, and
  // HoldsNote lists what stands in the way.
  std::string when = r.fields.IsKey() ? " if it holds nothing by then" : "";
  return "delete " + RegItemText(r.fields) + when + Note(RegKind(r.fields), r.result) + HoldsNote(r.holds);
}

// Why a registry item the run does not remove stays, as the plan heads it.
std::string RegKeptLabel(const RemovalDecision& d) {
  // Two reasons need a label other than "stays": with ambiguous readings the run does not pick
  // one, and with no reading there is nothing that could stay.
  if (d.reason == RemovalReason::ReadingsAmbiguous) return "not removed: ";
  if (d.reason == RemovalReason::NoReadingThere) return "not there: ";
  return "stays: ";
}

std::string ShellStepText(const ShellStep& s) {
  // Group and Shortcut return from the switch, and Other leaves it for the last line, where
  // nothing is done. That line shows the type with Quoted and not Str, so even an empty type is
  // visible between its marks.
  switch (s.kind) {
    case ShellObjectKind::Group:
      return "remove group folder " + Str(s.path) + " if it is empty by then" + Note(ItemKind::Group, s.result) +
             HoldsNote(s.holds);
    case ShellObjectKind::Shortcut:
      return "delete shortcut " + Str(s.path) + Note(ItemKind::Shortcut, s.result);
    case ShellObjectKind::Other:
      break;
  }
  return "nothing: type " + Quoted(s.type) + " is neither Group nor Shortcut";
}

std::string UninstallKeyText(const UninstallKeyPlan& key) {
  // PassedOver is taken here to mean that the record has no GUID, so the key path is not shown.
  if (key.result.outcome == Outcome::PassedOver) return "nothing: the record has no GUID";
  return "delete HKEY_LOCAL_MACHINE\\" + Str(key.keyPath) + Note(ItemKind::UninstallEntry, key.result);
}

}  // namespace

std::string PlanText(const Plan& plan) {
  std::string out;
  // Each line gets its line break here, the last one included, so callers pass text without one.
  // Recorded values put into a line must go through Str or Quoted first, or a line break inside a
  // value would split it.
  auto line = [&out](const std::string& text) { out += text + "\n"; };

  line("Uninstall plan for " + Str(plan.record) + " (" + Quoted(plan.appName) + ")");
  line("What an uninstall would do now, in its order, each folder and key as it would find it at its");
  line("turn. Nothing has been changed.");

  // This section and the shared files are left out when they are empty, while the headings 1 to 8
  // are printed for every plan.
  if (!plan.running.empty()) {
    line("");
    line("Programs of the installation running now: " + Count(plan.running.size()));
    line("   The uninstaller asks for them to be closed first. Left running, the files they hold are");
    line("   scheduled for deletion when Windows next starts, and so are the folders only they keep.");
    for (const CRunningImage& program : plan.running)
      line("   process " + std::to_string(program.processId) + ": " + Str(program.path));
  }

  if (!plan.shared.empty()) {
    line("");
    line("Shared files, counted in SharedDLLs: " + Count(plan.shared.size()));
    line("   Each count of users goes down by this installation's one first. A file whose count stays");
    line("   above 0 stays with its registration; at 0 its value goes, and it is unregistered and removed");
    line("   by its rule.");
    for (const SharedStep& s : plan.shared) {
      // A count of 3 that is released to 2 prints as "[count 3 -> 2]". When the step fails, the
      // error text follows after a colon, and the two numbers are printed all the same.
      std::string count = std::to_string(s.shared.count) + " -> " + std::to_string(CountAfterRelease(s.shared.count));
      line("   CopyFile item " + std::to_string(s.item) + ": " + Str(s.path) + "  [count " + count +
           (s.result.IsFailure() ? ": " + DescribeError(s.result.error) : std::string()) + "]");
    }
  }

  line("");
  line("1. Components to unregister, first to last: " + Count(plan.components.size()));
  for (const ComponentStep& c : plan.components) {
    line("   CopyFile item " + std::to_string(c.item) + ": " + Str(c.path) + (c.present ? "" : "  [not there now]"));
    line("      " + ComponentOperation(c, plan.view));
  }
  for (const ComponentSkipped& c : plan.componentsSkipped)
    line("   CopyFile item " + std::to_string(c.item) + ": not unregistered: " +
         DescribePathVerdict(c.why, "FileName", c.path, CString()));

  line("");
  line("2. Files to delete, first to last: " + Count(plan.files.size()));
  for (const FileStep& f : plan.files) {
    // A file passed over shows its outcome in place of its path; otherwise the path comes with a
    // note unless the file simply goes. The decision line follows in both cases, since the rule
    // and the outcome are separate facts.
    if (f.result.outcome == Outcome::PassedOver) {
      line("   CopyFile item " + std::to_string(f.item) + ": " + DescribeOutcome(ItemKind::File, f.result));
    } else {
      line("   CopyFile item " + std::to_string(f.item) + ": " + Str(f.path) + Note(ItemKind::File, f.result));
    }
    line("      goes: " + DescribeDecision(f.decision, true));
  }
  line("   Files kept: " + Count(plan.filesKept.size()));
  for (const FileKept& f : plan.filesKept) {
    line("   CopyFile item " + std::to_string(f.item) + ": " + (f.hasPath ? Str(f.path) : std::string("(no FileName)")));
    line("      stays: " + DescribeDecision(f.decision, true));
  }

  line("");
  line("3. Directories to remove when empty, last to first: " + Count(plan.dirs.size()));
  // The loop keeps the order of plan.dirs, which has to be last to first already for the heading
  // to be true.
  for (const DirStep& d : plan.dirs)
    line("   CreateDir item " + std::to_string(d.item) + ": " + Str(d.path) + Note(ItemKind::Directory, d.result) +
         HoldsNote(d.holds));
  for (const DirSkipped& d : plan.dirsSkipped)
    line("   CreateDir item " + std::to_string(d.item) + ": passed over: " +
         DescribePathVerdict(d.why, "DirName", d.path, d.systemFolder));

  line("");
  line("4. Registry items to remove, last to first: " + Count(plan.regItems.size()));
  for (const RegStep& r : plan.regItems) {
    line("   RegItem item " + std::to_string(r.item) + ": " + RegStepText(r));
    line("      goes: " + DescribeDecision(r.decision, false));
    const std::string reading = DescribeReading(r.fields);
    if (!reading.empty()) line("      " + Str(reading.c_str()));
  }
  line("   Registry items kept: " + Count(plan.regItemsKept.size()));
  // missing tells which of two causes keeps the item. If it is set, the rule would have removed
  // the item but a field is lacking, so the line names the gap. If it is empty, the decision
  // itself explains the stay, under the label from RegKeptLabel.
  for (const RegKept& r : plan.regItemsKept) {
    line("   RegItem item " + std::to_string(r.item) + ": " +
         (r.missing.IsEmpty() ? RegItemText(r.fields) : "(no " + Str(r.missing) + ")"));
    if (!r.missing.IsEmpty())
      line("      stays: the rule would remove it (" + DescribeDecision(r.decision, false) + "), but it has no " +
           Str(r.missing));
    else
      line("      " + RegKeptLabel(r.decision) + DescribeDecision(r.decision, false));
    const std::string reading = DescribeReading(r.fields);
    if (!reading.empty()) line("      " + Str(reading.c_str()));
  }

  line("");
  line("5. Shell objects to remove, last to first: " + Count(plan.shellObjects.size()));
  for (const ShellStep& s : plan.shellObjects) line("   ShellObj item " + std::to_string(s.item) + ": " + ShellStepText(s));
  for (const ShellSkipped& s : plan.shellObjectsSkipped) {
    if (s.missing.IsEmpty())
      line("   ShellObj item " + std::to_string(s.item) + ": passed over: " +
           DescribePathVerdict(s.why, "Path", s.path, s.systemFolder));
    else
      line("   ShellObj item " + std::to_string(s.item) + ": passed over: it has no " + Str(s.missing));
  }

  line("");
  line("6. Uninstall entry: " + UninstallKeyText(plan.uninstallKey));

  line("");
  const DescFolderPlan& desc = plan.descFolder;
  // The empty path is caught first, so that a record without a folder is not reported as a refused
  // one. The removed and staying lists are printed for a Usable folder alone.
  if (desc.path.IsEmpty()) {
    line("7. Description folder: none recorded");
  } else if (desc.verdict != PathVerdict::Usable) {
    line("7. Description folder " + Str(desc.path) + ": " + SweepRefusalText(desc));
  } else {
    line("7. Description folder " + Str(desc.path) + ": its empty folders are removed, itself too when nothing is left");
    for (const CString& folder : desc.removed) line("      removed: " + Str(folder));
    for (const CString& entry : desc.staying) line("      stays: " + Str(entry));
    if (desc.result.outcome == Outcome::NotEmpty) line("      so " + Str(desc.path) + " stays");
  }

  line("");
  const CleanupPlan& cleanup = plan.cleanup;
  // The first test that fits gives the whole text of section 8: no folder, a folder other than the
  // record's, a cleanup that does not run, a link, and last the full cleanup. If more than one
  // holds, the earlier one is shown, so a new case belongs where its reason outranks those after
  // it.
  if (cleanup.folder.IsEmpty()) {
    line("8. Uninstall folder: none recorded, so no temporary copy cleans up after the run");
  } else if (cleanup.elsewhere) {
    line("8. Uninstall folder " + Str(cleanup.folder) +
         ": left alone: it is not the folder this record file is in, and the uninstaller hands its temporary copy "
         "only the folder it runs from");
  } else if (!cleanup.runs) {
    line("8. Uninstall folder " + Str(cleanup.folder) + ": left alone: " +
         (cleanup.refused == PathVerdict::Usable ? std::string("it holds no record file")
                                                  : "its path " + std::string(DescribeVerdict(cleanup.refused))));
  } else if (cleanup.isLink) {
    line("8. Uninstall folder " + Str(cleanup.folder) + ": a junction or link: only the link is removed");
  } else {
    line("8. Uninstall folder " + Str(cleanup.folder) + ", cleaned up by the temporary copy after the run:");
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

namespace {

// ---------------------------------------------------------------------------
// JSON.

void DecisionJson(CJsonWriter& json, const RemovalDecision& d, bool file) {
  json.String("reason", ReasonCode(d.reason));
  json.String("because", DescribeDecision(d, file).c_str());
  if (d.hasUninstall)
    json.Number("uninstall", d.uninstall);
  else
    json.Null("uninstall");
  if (d.hasUpdateType)
    json.Number("updateType", d.updateType);
  else
    json.Null("updateType");
  switch (d.reason) {
    case RemovalReason::FileChanged:
    case RemovalReason::FileUnchanged:
      json.String("recordedTime", LocalTimeText(d.recordedTime).c_str());
      json.String("fileTime", LocalTimeText(d.fileTime).c_str());
      break;
    case RemovalReason::FileTimeUnavailable:
      json.Number("error", d.error);
      break;
    case RemovalReason::MissingValueField:
      json.String("missingKey", d.missingKey);
      break;
    case RemovalReason::DefaultValueUnrecorded:
      json.String("missingKey", d.missingKey);
      break;
    case RemovalReason::ReadingsAmbiguous:
      json.Number("readings", d.readings);
      break;
    case RemovalReason::ValueChanged:
    case RemovalReason::ValueUnchanged:
    case RemovalReason::NumberUnreadable:
    case RemovalReason::DefaultValueChanged:
      json.Number("dataType", d.dataType);
      // The JSON type of installed and now follows dataType: a number recorded as 1 that now reads
      // 0 gives 1 and 0, while a text gives strings. A live value that was not read is null, which
      // a reader can tell from a real 0 or an empty text.
      if (d.dataType == kDataTypeNumber) {
        json.Number("installed", d.recordedNumber);
        if (d.liveValueRead)
          json.Number("now", d.liveNumber);
        else
          json.Null("now");
      } else {
        json.String("installed", d.recordedText);
        if (d.liveValueRead)
          json.String("now", d.liveText);
        else
          json.Null("now");
      }
      break;
    case RemovalReason::UnknownDataType:
      json.Number("dataType", d.dataType);
      break;
    default:
      break;
  }
}

// An outcome: its short name, the system's error where it failed, and the
// words the reports use.
void ResultJson(CJsonWriter& json, ItemKind kind, const RemovalResult& result) {
  json.String("outcome", OutcomeName(result.outcome));
  if (result.error != ERROR_SUCCESS)
    json.Number("error", result.error);
  else
    json.Null("error");
  json.String("says", DescribeOutcome(kind, result).c_str());
}

void StringArrayJson(CJsonWriter& json, const char* name, const std::vector<CString>& texts) {
  json.BeginArray(name);
  for (const CString& text : texts) json.String(nullptr, text);
  json.EndArray();
}

const char* ReadingName(RegFieldsReading reading) {
  switch (reading) {
    case RegFieldsReading::AsRecorded: return "asRecorded";
    case RegFieldsReading::Incomplete: return "incomplete";
    case RegFieldsReading::Unsettled: return "unsettled";
    case RegFieldsReading::Resolved: return "resolved";
    case RegFieldsReading::NoReading: return "noReading";
    case RegFieldsReading::Ambiguous: return "ambiguous";
  }
  return "?";
}

// The fields as the run read them: Path and Name held as one text come with
// that text, how they were read, and the readings that name something.
void RegFieldsJson(CJsonWriter& json, const CRegItemFields& f) {
  json.String("type", f.type);
  json.String("root", f.root);
  json.String("path", f.path);
  json.String("name", f.name);
  json.Bool("defaultValue", f.IsDefaultValue());
  json.String("reading", ReadingName(f.reading));
  // An empty text is written as null, so a reader can tell by the JSON type whether Path and Name
  // came as one text.
  if (f.pathAndName.IsEmpty())
    json.Null("pathAndName");
  else
    json.String("pathAndName", f.pathAndName);
  json.BeginArray("readingsFound");
  for (const RegReading& reading : f.found) {
    json.BeginObject();
    json.String("path", reading.first);
    json.String("name", reading.second);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

std::string PlanJson(const Plan& plan) {
  CJsonWriter json;
  json.BeginObject();
  json.String("record", plan.record);
  json.String("appName", plan.appName);
  // Unlike the text, the JSON keeps the running and shared arrays when they are empty, so a reader
  // finds these keys in every plan.
  json.BeginArray("running");
  for (const CRunningImage& program : plan.running) {
    json.BeginObject();
    json.Number("processId", program.processId);
    json.String("path", program.path);
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("shared");
  for (const SharedStep& s : plan.shared) {
    json.BeginObject();
    json.Number("item", s.item);
    json.String("path", s.path);
    json.String("valueName", s.shared.valueName);
    json.Number("count", s.shared.count);
    json.Number("countAfter", CountAfterRelease(s.shared.count));
    // This is the outcome of changing the count, not of deleting the file, which the files list
    // reports.
    json.String("outcome", OutcomeName(s.result.outcome));
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("components");
  for (const ComponentStep& c : plan.components) {
    json.BeginObject();
    json.Number("item", c.item);
    json.String("path", c.path);
    json.Number("regType", c.kind);
    json.String("route", RouteName(c.route));
    json.String("fileKind", FileKindName(c.fileKind));
    // Comparing with FALSE gives Bool a real bool, and any nonzero value counts as true.
    json.Bool("present", c.present != FALSE);
    json.String("operation", ComponentOperation(c, plan.view).c_str());
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("componentsSkipped");
  for (const ComponentSkipped& c : plan.componentsSkipped) {
    json.BeginObject();
    json.Number("item", c.item);
    json.String("because", VerdictName(c.why));
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("files");
  for (const FileStep& f : plan.files) {
    json.BeginObject();
    json.Number("item", f.item);
    json.String("path", f.path);
    ResultJson(json, ItemKind::File, f.result);
    DecisionJson(json, f.decision, true);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("filesKept");
  for (const FileKept& f : plan.filesKept) {
    json.BeginObject();
    json.Number("item", f.item);
    if (f.hasPath)
      json.String("path", f.path);
    else
      json.Null("path");
    DecisionJson(json, f.decision, true);
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("directories");
  for (const DirStep& d : plan.dirs) {
    json.BeginObject();
    json.Number("item", d.item);
    json.String("path", d.path);
    ResultJson(json, ItemKind::Directory, d.result);
    // Written for each directory, even when nothing is held. Registry items below leave the key
    // out in that case, so a reader must allow for both.
    StringArrayJson(json, "holds", d.holds);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("directoriesSkipped");
  for (const DirSkipped& d : plan.dirsSkipped) {
    json.BeginObject();
    json.Number("item", d.item);
    json.String("because", VerdictName(d.why));
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("registryItems");
  for (const RegStep& r : plan.regItems) {
    json.BeginObject();
    json.Number("item", r.item);
    RegFieldsJson(json, r.fields);
    ResultJson(json, RegKind(r.fields), r.result);
    if (!r.holds.empty()) StringArrayJson(json, "holds", r.holds);
    DecisionJson(json, r.decision, false);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("registryItemsKept");
  for (const RegKept& r : plan.regItemsKept) {
    json.BeginObject();
    json.Number("item", r.item);
    RegFieldsJson(json, r.fields);
    // A name under lacks means that the rule would remove the item but this field is missing, the
    // same split as in the text.
    if (r.missing.IsEmpty())
      json.Null("lacks");
    else
      json.String("lacks", r.missing);
    DecisionJson(json, r.decision, false);
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("shellObjects");
  for (const ShellStep& s : plan.shellObjects) {
    json.BeginObject();
    json.Number("item", s.item);
    json.String("type", s.type);
    json.String("path", s.path);
    // Whatever is not a Group is described as a Shortcut, the kind Other included, so the type key
    // and not the words under says tells what the item is.
    ResultJson(json, s.kind == ShellObjectKind::Group ? ItemKind::Group : ItemKind::Shortcut, s.result);
    if (s.kind == ShellObjectKind::Group) StringArrayJson(json, "holds", s.holds);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("shellObjectsSkipped");
  for (const ShellSkipped& s : plan.shellObjectsSkipped) {
    json.BeginObject();
    json.Number("item", s.item);
    // An item that lacks a field gets neither because nor path; otherwise lacks is null and both
    // are written.
    if (s.missing.IsEmpty()) {
      json.Null("lacks");
      json.String("because", VerdictName(s.why));
      json.String("path", s.path);
    } else {
      json.String("lacks", s.missing);
    }
    json.EndObject();
  }
  json.EndArray();

  json.BeginObject("uninstallKey");
  // guid and the outcome are written for every plan, while key is null without a key path. The
  // root's name is put in front, since the text form does the same with keyPath.
  json.String("guid", plan.uninstallKey.guid);
  if (plan.uninstallKey.keyPath.IsEmpty())
    json.Null("key");
  else
    json.String("key", CString("HKEY_LOCAL_MACHINE\\") + plan.uninstallKey.keyPath);
  ResultJson(json, ItemKind::UninstallEntry, plan.uninstallKey.result);
  json.EndObject();

  json.BeginObject("descFolder");
  const DescFolderPlan& desc = plan.descFolder;
  if (desc.path.IsEmpty()) {
    json.Null("path");
  } else {
    json.String("path", desc.path);
    // "none" means that the path was accepted. systemFolder is written for the one verdict it
    // belongs to, so a reader has to check refused before looking for it.
    json.String("refused", desc.verdict == PathVerdict::Usable ? "none" : VerdictName(desc.verdict));
    if (desc.verdict == PathVerdict::SystemFolder) json.String("systemFolder", desc.systemFolder);
    ResultJson(json, ItemKind::Directory, desc.result);
    StringArrayJson(json, "removed", desc.removed);
    StringArrayJson(json, "staying", desc.staying);
  }
  json.EndObject();

  json.BeginObject("cleanup");
  const CleanupPlan& cleanup = plan.cleanup;
  if (cleanup.folder.IsEmpty()) {
    json.Null("folder");
  } else {
    json.String("folder", cleanup.folder);
    json.Bool("elsewhere", cleanup.elsewhere != FALSE);
    json.Bool("runs", cleanup.runs != FALSE);
    // The key is there only when the cleanup does not run, and noRecordFile then stands for a
    // usable path whose folder has no record file. The text shows a single reason for section 8,
    // but elsewhere, runs and isLink are written side by side here.
    if (!cleanup.runs) json.String("refused", cleanup.refused == PathVerdict::Usable ? "noRecordFile"
                                                                                    : VerdictName(cleanup.refused));
    json.Bool("isLink", cleanup.isLink != FALSE);
    StringArrayJson(json, "deleted", cleanup.deleted);
    StringArrayJson(json, "notDeleted", cleanup.notDeleted);
    StringArrayJson(json, "removed", cleanup.removed);
    StringArrayJson(json, "staying", cleanup.staying);
  }
  json.EndObject();

  json.EndObject();
  return json.Text();
}
