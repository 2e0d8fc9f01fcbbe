/*
 * Turns an uninstall plan into one JSON object for other tools. PlanJson opens the root object and
 * hands its one CJsonWriter by reference to the helpers, so the keys come out in the order of the
 * calls and each Begin needs its End. The plan keeps its items as report lines: PhaseLines picks
 * those of one phase, with true for the list the run acts on and false for the ones it leaves, and
 * NoteOf gives the further facts about a line. Values that are absent are mostly written as null,
 * which a reader can tell from empty text.
 */
#include "recordtool/PlanJson.h"

#include "recordfile/RecordNames.h"
#include "recordtool/JsonWriter.h"
#include "recordtool/PlanWords.h"
#include "removal/ShellObjectRemoval.h"
#include "run/OutcomeText.h"

namespace {

// The keys after updateType depend on the reason, so a reader has to look at reason before
// expecting, say, fileTime. The file flag goes to DescribeDecision alone; the file lists pass true
// and the registry lists pass false.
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
      // installed and now keep their names in both branches but change their JSON type. With
      // kDataTypeNumber, a recorded 5 and a live 7 give the numbers 5 and 7; another data type
      // gives two strings. now is null when the live value was not read, so that liveNumber or
      // liveText is not passed off as a reading.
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
    case RemovalReason::ValueTypeDiffers:
      json.Number("dataType", d.dataType);
      json.String("valueType", RegistryTypeName(d.liveType).c_str());
      break;
    case RemovalReason::UnknownDataType:
      json.Number("dataType", d.dataType);
      break;
    // A reason without a case here adds no keys, so new detail in RemovalDecision stays out of the
    // JSON until it gets a case.
    default:
      break;
  }
}

// An outcome: its short name, the system's error where it failed, and the
// words the reports use.
void ResultJson(CJsonWriter& json, ItemKind kind, const RemovalResult& result) {
  json.String("outcome", OutcomeName(result.outcome));
  // ERROR_SUCCESS becomes null, so a number under error stands for a real system error code.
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

const char* PersonSourceName(PersonSource source) {
  switch (source) {
    case PersonSource::Own: return "own";
    case PersonSource::SessionShell: return "sessionShell";
    case PersonSource::StartingProcess: return "startingProcess";
    case PersonSource::RecordProfile: return "recordProfile";
  }
  return "?";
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
  if (f.pathAndName.IsEmpty())
    json.Null("pathAndName");
  else
    json.String("pathAndName", f.pathAndName);
  // The array is written even when found is empty, so the key can be relied on. Each reading is a
  // pair with the path first and the name second.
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
  const CRegistryUser& user = plan.registryUser;
  json.BeginObject("currentUser");
  json.Bool("reached", user.reach != UserRegistryReach::None);
  if (user.UserKeyName().IsEmpty())
    json.Null("key");
  else
    json.String("key", user.UserKeyName());
  json.String("sid", user.sid);
  json.String("account", user.name);
  json.String("foundBy", PersonSourceName(user.source));
  json.Bool("ownAccount", user.ownAccount);
  StringArrayJson(json, "profilesNamed", user.profiles);
  json.String("says", DescribeRegistryUser(user).c_str());
  json.EndObject();
  json.BeginArray("running");
  for (const CRunningImage& program : plan.running) {
    json.BeginObject();
    json.Number("processId", program.processId);
    json.String("path", program.path);
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("shared");
  // The outcome here is that of lowering the count (sharedCount), not the file's own result, which
  // the files list reports. The two can differ, so they must not be swapped.
  for (const CReportLine* s : SharedLines(plan)) {
    json.BeginObject();
    json.Number("item", s->number);
    json.String("path", s->path);
    json.String("valueName", s->shared.valueName);
    json.Number("count", s->shared.count);
    json.Number("countAfter", CountAfterRelease(s->shared.count));
    json.String("outcome", OutcomeName(s->sharedCount.outcome));
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("components");
  for (const CReportLine* c : PhaseLines(plan, RunPhase::Components, true)) {
    const CPlanNote& note = NoteOf(plan, *c);
    json.BeginObject();
    json.Number("item", c->number);
    json.String("path", c->path);
    json.Number("regType", c->regType);
    json.String("way", ComponentWayName(note.way));
    json.String("route", RouteName(note.route));
    json.String("fileKind", FileKindName(note.fileKind));
    json.Bool("present", note.present);
    json.String("operation", ComponentOperation(*c, note).c_str());
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("componentsSkipped");
  for (const CReportLine* c : PhaseLines(plan, RunPhase::Components, false)) {
    json.BeginObject();
    json.Number("item", c->number);
    // Components are judged by registrationVerdict, while directories and shell objects below use
    // verdict. Mixing the two would report the wrong reason.
    json.String("because", VerdictName(c->registrationVerdict));
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("files");
  for (const CReportLine* f : PhaseLines(plan, RunPhase::Files, true)) {
    json.BeginObject();
    json.Number("item", f->number);
    json.String("path", f->path);
    ResultJson(json, ItemKind::File, f->result);
    // The decision is dereferenced without a test, so a line must have one to be in either file
    // list. The registry lists rely on the same for both decision and fields.
    DecisionJson(json, *f->decision, true);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("filesKept");
  for (const CReportLine* f : PhaseLines(plan, RunPhase::Files, false)) {
    json.BeginObject();
    json.Number("item", f->number);
    // A kept file need not have a recorded name. The condition looks the value up and keeps the
    // pointer, so path is the text as recorded, or null when the item has none.
    if (const CString* path = f->item->FindValue(item_key::kFileName))
      json.String("path", *path);
    else
      json.Null("path");
    DecisionJson(json, *f->decision, true);
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("directories");
  for (const CReportLine* d : PhaseLines(plan, RunPhase::Dirs, true)) {
    json.BeginObject();
    json.Number("item", d->number);
    json.String("path", d->path);
    ResultJson(json, ItemKind::Directory, d->result);
    StringArrayJson(json, "holds", NoteOf(plan, *d).holds);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("directoriesSkipped");
  for (const CReportLine* d : PhaseLines(plan, RunPhase::Dirs, false)) {
    json.BeginObject();
    json.Number("item", d->number);
    json.String("because", VerdictName(d->verdict));
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("registryItems");
  for (const CReportLine* r : PhaseLines(plan, RunPhase::RegItems, true)) {
    const CPlanNote& note = NoteOf(plan, *r);
    json.BeginObject();
    json.Number("item", r->number);
    RegFieldsJson(json, *r->fields);
    ResultJson(json, r->kind, r->result);
    if (!note.holds.empty()) StringArrayJson(json, "holds", note.holds);
    DecisionJson(json, *r->decision, false);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("registryItemsKept");
  for (const CReportLine* r : PhaseLines(plan, RunPhase::RegItems, false)) {
    const CRegItemFields& f = *r->fields;
    json.BeginObject();
    json.Number("item", r->number);
    RegFieldsJson(json, f);
    // lacks is set when the rule would remove the item but a field is missing. An item the rule
    // keeps anyway gets null even if a field is missing, because then the decision, and not the
    // gap, is why it stays.
    if (r->decision->remove && f.missing)
      json.String("lacks", f.missing);
    else
      json.Null("lacks");
    DecisionJson(json, *r->decision, false);
    json.EndObject();
  }
  json.EndArray();

  json.BeginArray("shellObjects");
  for (const CReportLine* s : PhaseLines(plan, RunPhase::ShellObjs, true)) {
    // The type is copied out without a null test, so a line in this list must have one. The
    // skipped list below is where an item without a type is expected.
    const CString type = *s->item->FindValue(item_key::kType);
    const bool group = ShellObjectKindOf(type) == ShellObjectKind::Group;
    json.BeginObject();
    json.Number("item", s->number);
    json.String("type", type);
    json.String("path", s->path);
    // A type that does not map to Group is described with the words for a shortcut, and gets no
    // holds array.
    ResultJson(json, group ? ItemKind::Group : ItemKind::Shortcut, s->result);
    if (group) StringArrayJson(json, "holds", NoteOf(plan, *s).holds);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("shellObjectsSkipped");
  for (const CReportLine* s : PhaseLines(plan, RunPhase::ShellObjs, false)) {
    json.BeginObject();
    json.Number("item", s->number);
    // The order of the tests matters: type, then path, then the verdict. The last branch
    // dereferences the path without a test, which holds as long as an item without a path gets
    // PathVerdict::Empty.
    if (!s->item->FindValue(item_key::kType)) {
      json.String("lacks", item_key::kType);
    } else if (s->verdict == PathVerdict::Empty) {
      json.String("lacks", item_key::kPath);
    } else {
      json.Null("lacks");
      json.String("because", VerdictName(s->verdict));
      json.String("path", *s->item->FindValue(item_key::kPath));
    }
    json.EndObject();
  }
  json.EndArray();

  json.BeginObject("uninstallKey");
  // Without such a line the object stays empty. With one, key can still be null while guid and the
  // outcome are written.
  if (const CReportLine* key = WholeLine(plan, ItemKind::UninstallEntry)) {
    json.String("guid", key->recorded);
    const CString keyPath = UninstallEntryKey(*key);
    if (keyPath.IsEmpty())
      json.Null("key");
    else
      json.String("key", CString("HKEY_LOCAL_MACHINE\\") + keyPath);
    ResultJson(json, ItemKind::UninstallEntry, key->result);
  }
  json.EndObject();

  json.BeginObject("descFolder");
  const CReportLine* desc = WholeLine(plan, ItemKind::DescFolder);
  // When there is no line for the folder, path is null and the other keys are left out, so a
  // reader must test path first.
  if (!desc) {
    json.Null("path");
  } else {
    json.String("path", desc->recorded);
    json.String("refused", desc->verdict == PathVerdict::Usable ? "none" : VerdictName(desc->verdict));
    if (desc->verdict == PathVerdict::SystemFolder) json.String("systemFolder", desc->systemFolder);
    ResultJson(json, ItemKind::Directory, desc->result);
    StringArrayJson(json, "removed", plan.descSweep.removed);
    StringArrayJson(json, "staying", plan.descSweep.staying);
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
    // refused is present only when the cleanup does not run. A Usable path then leaves the lack of
    // a record file as the cause, hence noRecordFile in place of a verdict name.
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
