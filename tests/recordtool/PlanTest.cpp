// The plan command on a prepared installation: exactly the lists and the
// reasons expected, nothing changed on disk or in the registry, and the
// JSON form parses and carries the same content as the plan.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InstallationFixture.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "ToolTesting.h"
#include "recordfile/RecordNames.h"
#include "recordtool/Plan.h"
#include "removal/ShellObjectRemoval.h"
#include "recordtool/TextQuote.h"
#include "run/OutcomeText.h"

namespace {

using namespace testing_support;
using namespace recordtool_testing;

// Gives the CString's text as a std::string, so that gtest compares it by content with literals
// and composed paths and prints it when a check fails.
std::string S(const CString& text) { return std::string(text); }

using Lines = std::vector<const CReportLine*>;

// The items a phase acts on, in its order; those it leaves, in the
// record's order.
Lines Acted(const Plan& plan, RunPhase phase) { return PhaseLines(plan, phase, true); }
Lines Left(const Plan& plan, RunPhase phase) { return PhaseLines(plan, phase, false); }

// A field of the line's item as recorded; empty when it has none.
std::string Recorded(const CReportLine& line, const char* key) {
  // FindValue gives null for a key the item lacks, and that comes back as "" just like a key
  // recorded with nothing after it. A check that must tell the two apart, like the one for the
  // shell object without a Type, asks FindValue itself.
  const CString* value = line.item->FindValue(key);
  return value ? value->Str() : std::string();
}

// What the plan shows of the DescPath sweep.
const CReportLine& Desc(const Plan& plan) {
  // The function returns a reference, so the line handed out when the plan has no DescFolder line
  // must outlive the call; hence the static. Callers can then read its fields without a null
  // check.
  static const CReportLine kNone;
  const CReportLine* desc = WholeLine(plan, ItemKind::DescFolder);
  return desc ? *desc : kNone;
}

// gtest makes a new fixture object for each TEST_F, so each of these tests starts from its own
// freshly prepared installation and sees nothing of what another one did.
class PlanTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE cannot be used here because it returns without a value, so a failed build is only
  // reported and the test goes on with whatever the plan holds. The callers therefore assert a
  // list's size before they index into it.
  Plan BuildOrFail() {
    Plan plan;
    EXPECT_TRUE(BuildPlan(m_inst.record.c_str(), TestSystemFolders(), plan));
    return plan;
  }

  CPreparedInstallation m_inst;
};

// Acted and Left split each phase in two, and the expected numbers are the items' numbers in their
// record section, counted from 1, not positions in the lists. Each list's size is asserted before
// its entries are read, so a list that is too short ends the test instead of being read past its
// end.
TEST_F(PlanTest, ListsEveryPhaseInTheDriversOrderWithItsReasons) {
  Plan plan = BuildOrFail();
  const CPreparedInstallation& i = m_inst;
  EXPECT_EQ(i.record, S(plan.record));
  EXPECT_EQ("Plan Demo", S(plan.appName));

  // Components carry the numbers of their CopyFile items, so 8 and 9 turn up again among the files
  // below: 8 is deleted there and 9 is kept. A component is thus unregistered even where its file
  // stays.
  const Lines components = Acted(plan, RunPhase::Components);
  ASSERT_EQ(2u, components.size());
  EXPECT_EQ(8, components[0]->number);
  EXPECT_EQ(i.File("comp.dll"), S(components[0]->path));
  EXPECT_EQ(1u, components[0]->regType);
  EXPECT_EQ(RegistrationRoute::ByFileType, NoteOf(plan, *components[0]).route);
  EXPECT_EQ(ComponentFileKind::Library, NoteOf(plan, *components[0]).fileKind);
  EXPECT_EQ(9, components[1]->number);
  EXPECT_EQ(RegistrationRoute::Service, NoteOf(plan, *components[1]).route);

  struct FileRow {
    int item;
    std::string name;
    RemovalReason reason;
    Outcome outcome;
  };
  // Files go first to last. The numbers left out here, 2, 4, 5, 6 and 9, are the rows of the kept
  // table below, so each of the 11 items is expected in exactly one of the two lists. An item
  // added to the installation needs a row in one of them.
  const std::vector<FileRow> files = {
      {1, i.File("readme.txt"), RemovalReason::NoUninstallFlag, Outcome::Removed},
      {3, i.File("same.dat"), RemovalReason::FileUnchanged, Outcome::Removed},
      {7, i.File("locked.txt"), RemovalReason::FlagRemoves, Outcome::RemovedAfterReset},
      {8, i.File("comp.dll"), RemovalReason::FlagRemoves, Outcome::Removed},
      {10, i.File("data\\cache\\tmp.bin"), RemovalReason::NoUninstallFlag, Outcome::Removed},
      {11, i.desc + "\\notes.txt", RemovalReason::NoUninstallFlag, Outcome::Removed},
  };
  const Lines planFiles = Acted(plan, RunPhase::Files);
  ASSERT_EQ(files.size(), planFiles.size());
  for (size_t n = 0; n < files.size(); ++n) {
    SCOPED_TRACE(files[n].name);
    EXPECT_EQ(files[n].item, planFiles[n]->number);
    EXPECT_EQ(files[n].name, S(planFiles[n]->path));
    // One side is made a std::string so that the names are compared as text; two plain character
    // pointers would be compared by address. Comparing names instead of enum values also makes a
    // failure readable.
    EXPECT_EQ(ReasonCode(files[n].reason), std::string(ReasonCode(planFiles[n]->decision->reason)));
    EXPECT_EQ(OutcomeName(files[n].outcome), std::string(OutcomeName(planFiles[n]->result.outcome)));
  }

  struct KeptRow {
    int item;
    RemovalReason reason;
    // A piece of the sentence DescribeDecision gives, looked for anywhere in it. Null where only
    // the reason code is checked.
    const char* says;
  };
  // Item 4 is there with another time than the recorded one, while item 5 has no file whose time
  // could be read. Both stay, but for different reasons, so that the plan does not call a missing
  // file a changed one.
  const std::vector<KeptRow> kept = {
      {2, RemovalReason::FlagKeeps, "Uninstall 1: the record keeps it installed"},
      {4, RemovalReason::FileChanged,
       "changed since the installation: installed 2021-03-04 05:06:07, now 2021-03-04 06:06:07"},
      {5, RemovalReason::FileTimeUnavailable, "the file is missing"},
      {6, RemovalReason::UpdateTypeKeeps, "Uninstall 0 with UpdateType 3: the update type keeps it"},
      {9, RemovalReason::FlagKeeps, nullptr},
  };
  const Lines filesKept = Left(plan, RunPhase::Files);
  ASSERT_EQ(kept.size(), filesKept.size());
  for (size_t n = 0; n < kept.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(kept[n].item, filesKept[n]->number);
    EXPECT_EQ(ReasonCode(kept[n].reason), std::string(ReasonCode(filesKept[n]->decision->reason)));
    // The second argument picks the wording: true for a file's decision, false for a registry
    // item's.
    std::string because = DescribeDecision(*filesKept[n]->decision, true);
    if (kept[n].says) {
      EXPECT_NE(std::string::npos, because.find(kept[n].says)) << because;
    }
  }
  // filesKept[1] is item 4. The sentence above was checked for its text; here the two times it was
  // made from are checked in the decision itself.
  EXPECT_EQ(i.InstalledTime(), LocalTimeText(filesKept[1]->decision->recordedTime));
  EXPECT_EQ(i.ChangedTime(), LocalTimeText(filesKept[1]->decision->fileTime));

  // Directories from the last to the first, each as the run finds it at its
  // turn: the cache is empty once its file is gone, and then so is its
  // parent. The one without a name is passed over.
  const Lines dirs = Acted(plan, RunPhase::Dirs);
  ASSERT_EQ(4u, dirs.size());
  // The five items run backwards without number 4, which is looked for among the skipped ones
  // below. The backward order is what lets a folder recorded before its subfolder be empty when
  // its turn comes.
  const int dirItems[] = {5, 3, 2, 1};
  const Outcome dirOutcomes[] = {Outcome::Removed, Outcome::Removed, Outcome::Removed, Outcome::NotEmpty};
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(dirItems[n], dirs[n]->number);
    EXPECT_EQ(OutcomeName(dirOutcomes[n]), std::string(OutcomeName(dirs[n]->result.outcome)));
  }
  EXPECT_EQ(i.app + "\\empty", S(dirs[0]->path));
  std::vector<std::string> holds;
  for (const CString& name : NoteOf(plan, *dirs[3]).holds) holds.push_back(S(name));
  // These names are why item 1 stays. Of the five kept files one is missing from the disk, which
  // leaves four; a folder is listed with a backslash at its end. Uninst still counts here because
  // it goes only in the clean-up, after this phase.
  EXPECT_EQ((std::vector<std::string>{"changed.dat", "settings.ini", "shared.dll", "svc.exe", "Uninst\\"}), holds);
  const Lines dirsSkipped = Left(plan, RunPhase::Dirs);
  ASSERT_EQ(1u, dirsSkipped.size());
  EXPECT_EQ(4, dirsSkipped[0]->number);
  EXPECT_EQ(PathVerdict::Empty, dirsSkipped[0]->verdict);

  // Registry items from the last to the first.
  struct RegRow {
    int item;
    Outcome outcome;
    RemovalReason reason;
  };
  // Being acted on does not mean being removed: item 8 is tried and found not there, and item 2 is
  // found not empty. Only 5, 3 and 1 go. The numbers 4, 6 and 7 follow in the kept list.
  const std::vector<RegRow> regs = {
      {8, Outcome::NotThere, RemovalReason::FlagRemoves},
      {5, Outcome::Removed, RemovalReason::ValueUnchanged},
      {3, Outcome::Removed, RemovalReason::ValueUnchanged},
      {2, Outcome::NotEmpty, RemovalReason::NoUninstallFlag},
      {1, Outcome::Removed, RemovalReason::NoUninstallFlag},
  };
  const Lines regItems = Acted(plan, RunPhase::RegItems);
  ASSERT_EQ(regs.size(), regItems.size());
  for (size_t n = 0; n < regs.size(); ++n) {
    SCOPED_TRACE(regs[n].item);
    EXPECT_EQ(regs[n].item, regItems[n]->number);
    EXPECT_EQ(OutcomeName(regs[n].outcome), std::string(OutcomeName(regItems[n]->result.outcome)));
    EXPECT_EQ(ReasonCode(regs[n].reason), std::string(ReasonCode(regItems[n]->decision->reason)));
    // For an item of type Key too, the path is the parent key and the name is the key to delete
    // below it: item 1 has this path and the name Empty.
    EXPECT_EQ(i.Reg(), S(regItems[n]->fields->path));
  }
  // regItems[1] is item 5, and the 5 expected here is the number its value holds now, not the
  // item's number. The decision keeps what it read from the registry beside its reason.
  EXPECT_EQ(5u, regItems[1]->decision->liveNumber);

  // The kept items come in the record's order, 4, 6, 7, and not backwards like the ones acted on.
  // Item 6 stays because its key does not open, whereas item 8 above goes by its flag, so the run
  // tries it and finds nothing there.
  const Lines regItemsKept = Left(plan, RunPhase::RegItems);
  ASSERT_EQ(3u, regItemsKept.size());
  EXPECT_EQ(4, regItemsKept[0]->number);
  EXPECT_EQ(RemovalReason::ValueChanged, regItemsKept[0]->decision->reason);
  EXPECT_EQ("fast", S(regItemsKept[0]->decision->recordedText));
  EXPECT_EQ("slow", S(regItemsKept[0]->decision->liveText));
  EXPECT_NE(std::string::npos, DescribeDecision(*regItemsKept[0]->decision, false)
                                   .find("no longer holds the installed data: installed \"fast\", now \"slow\""));
  EXPECT_EQ(6, regItemsKept[1]->number);
  EXPECT_EQ(RemovalReason::KeyDoesNotOpen, regItemsKept[1]->decision->reason);
  EXPECT_EQ(7, regItemsKept[2]->number);
  EXPECT_EQ(RemovalReason::FlagKeeps, regItemsKept[2]->decision->reason);

  // Shell objects from the last to the first.
  const Lines shellObjects = Acted(plan, RunPhase::ShellObjs);
  ASSERT_EQ(3u, shellObjects.size());
  EXPECT_EQ(3, shellObjects[0]->number);
  // A Type that is recorded but is neither Shortcut nor Group still counts as acted on, with the
  // outcome PassedOver. Only an item that lacks its Type, number 4 below, is listed among the
  // skipped.
  EXPECT_EQ(ShellObjectKind::Other, ShellObjectKindOf(Recorded(*shellObjects[0], "Type").c_str()));
  EXPECT_EQ(Outcome::PassedOver, shellObjects[0]->result.outcome);
  EXPECT_EQ(2, shellObjects[1]->number);
  EXPECT_EQ(ShellObjectKind::Shortcut, ShellObjectKindOf(Recorded(*shellObjects[1], "Type").c_str()));
  EXPECT_EQ(Outcome::Removed, shellObjects[1]->result.outcome);
  EXPECT_EQ(1, shellObjects[2]->number);
  EXPECT_EQ(ShellObjectKind::Group, ShellObjectKindOf(Recorded(*shellObjects[2], "Type").c_str()));
  EXPECT_EQ(Outcome::Removed, shellObjects[2]->result.outcome);  // its shortcut went just before
  const Lines shellObjectsSkipped = Left(plan, RunPhase::ShellObjs);
  ASSERT_EQ(1u, shellObjectsSkipped.size());
  EXPECT_EQ(4, shellObjectsSkipped[0]->number);
  EXPECT_EQ(nullptr, shellObjectsSkipped[0]->item->FindValue("Type"));  // it lacks its Type

  const CReportLine* uninstallKey = WholeLine(plan, ItemKind::UninstallEntry);
  ASSERT_NE(nullptr, uninstallKey);
  EXPECT_EQ(Outcome::Removed, uninstallKey->result.outcome);
  // The line records only the entry's own name; the key it lies under is put in front to get the
  // full path.
  EXPECT_EQ(i.UninstallEntry(), std::string(kUninstallKey) + "\\" + S(uninstallKey->recorded));

  EXPECT_EQ(i.desc, S(Desc(plan).recorded));
  EXPECT_EQ(PathVerdict::Usable, Desc(plan).verdict);
  EXPECT_EQ(Outcome::NotEmpty, Desc(plan).result.outcome);
  // The staying list names the file that holds the folder, not the folder kept around it. The
  // other file of this tree, notes.txt, is item 11 of the files and is gone by the time of the
  // sweep, so it must not appear here.
  ASSERT_EQ(1u, plan.descSweep.staying.size());
  EXPECT_EQ(i.desc + "\\kept\\user.txt", S(plan.descSweep.staying[0]));
  ASSERT_EQ(2u, plan.descSweep.removed.size());
  // The order counts: a folder can be removed only once it is empty, so branch has to go before
  // the folder that holds it.
  EXPECT_EQ(i.desc + "\\empty\\branch", S(plan.descSweep.removed[0]));
  EXPECT_EQ(i.desc + "\\empty", S(plan.descSweep.removed[1]));

  // The clean-up at the end: the record file goes, then its folder; the
  // application's folder keeps the files the rules keep.
  EXPECT_EQ(i.app + "\\Uninst", S(plan.cleanup.folder));
  EXPECT_TRUE(plan.cleanup.runs);
  ASSERT_EQ(1u, plan.cleanup.deleted.size());
  EXPECT_EQ(i.record, S(plan.cleanup.deleted[0]));
  ASSERT_EQ(1u, plan.cleanup.removed.size());
  EXPECT_EQ(i.app + "\\Uninst", S(plan.cleanup.removed[0]));
}

// One snapshot is compared after all three ways to get a plan: built in this process, printed as
// text and printed as JSON. A change made by any of them shows in the last comparison.
TEST_F(PlanTest, ChangesNothing) {
  const std::string before = m_inst.Snapshot();
  Plan plan = BuildOrFail();
  EXPECT_EQ(0, RunTool({"plan", m_inst.record}).exitCode);
  EXPECT_EQ(0, RunTool({"plan", m_inst.record, "--json"}).exitCode);
  EXPECT_EQ(before, m_inst.Snapshot());
  // The component was only looked at: it was never loaded, so it logged nothing.
  EXPECT_FALSE(PathExists(m_inst.File("calls.log")));
}

// The JSON entries of a list against the plan's, field by field.
template <typename Check>
void ExpectSameList(const JsonValue& list, const Lines& steps, Check check) {
  // A failed ASSERT leaves only this function, so a list of the wrong kind or size is reported and
  // the caller goes on with its next list.
  ASSERT_EQ(JsonValue::Array, list.kind);
  ASSERT_EQ(steps.size(), list.size());
  for (size_t n = 0; n < steps.size(); ++n) {
    SCOPED_TRACE(n);
    // The item number is compared here for all lists, so the check passed in needs to cover only
    // the fields its own list has.
    EXPECT_EQ(steps[n]->number, static_cast<int>(list[n]["item"].number));
    check(list[n], *steps[n]);
  }
}

// The plan is made twice, once in this process and once by the tool in its own, and the two are
// compared. That works only because making a plan leaves the installation as it was; a change in
// between would make the two differ.
TEST_F(PlanTest, JsonParsesAndCarriesTheSameContent) {
  Plan plan = BuildOrFail();
  ToolRun run = RunTool({"plan", m_inst.record, "--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  JsonValue json;
  std::string error;
  ASSERT_TRUE(ParseJson(run.out, json, error)) << error << "\n" << run.out;
  ASSERT_EQ(JsonValue::Object, json.kind);

  EXPECT_EQ(S(plan.record), json["record"].text);
  EXPECT_EQ("Plan Demo", json["appName"].text);
  // Way, route and file kind are not fields of the report line. NoteOf finds them in the plan for
  // the given line, which is why this check captures the plan.
  ExpectSameList(json["components"], Acted(plan, RunPhase::Components), [&](const JsonValue& j, const CReportLine& s) {
    EXPECT_EQ(S(s.path), j["path"].text);
    EXPECT_EQ(s.regType, static_cast<UINT>(j["regType"].number));
    EXPECT_EQ(ComponentWayName(NoteOf(plan, s).way), j["way"].text);
    EXPECT_EQ(RouteName(NoteOf(plan, s).route), j["route"].text);
    EXPECT_EQ(FileKindName(NoteOf(plan, s).fileKind), j["fileKind"].text);
  });
  // The checks above get their expected names from the same functions the plan's code offers, so a
  // renamed value could change on both sides unnoticed. The names written out here hold the JSON's
  // spelling fixed.
  EXPECT_EQ("ownProcess", json["components"][0]["way"].text);
  EXPECT_EQ("service", json["components"][1]["way"].text);
  EXPECT_NE(std::string::npos, json["components"][1]["operation"].text.find("\"" + m_inst.File("svc.exe") +
                                                                          "\" -unregserver"));
  // Compares the parts every decision has in the JSON, the reason code and the sentence. The flag
  // is passed on to DescribeDecision to choose between the wording for files and the one for
  // registry items.
  auto sameDecision = [](const JsonValue& j, const RemovalDecision& d, bool file) {
    EXPECT_EQ(ReasonCode(d.reason), j["reason"].text);
    EXPECT_EQ(DescribeDecision(d, file), j["because"].text);
  };
  ExpectSameList(json["files"], Acted(plan, RunPhase::Files), [&](const JsonValue& j, const CReportLine& s) {
    EXPECT_EQ(S(s.path), j["path"].text);
    EXPECT_EQ(OutcomeName(s.result.outcome), j["outcome"].text);
    sameDecision(j, *s.decision, true);
  });
  ExpectSameList(json["filesKept"], Left(plan, RunPhase::Files), [&](const JsonValue& j, const CReportLine& s) {
    // A kept file is shown with its FileName as the record has it, so the expected text comes from
    // the item and not from the line's path, which is used for the files that go.
    EXPECT_EQ(Recorded(s, "FileName"), j["path"].text);
    sameDecision(j, *s.decision, true);
  });
  const JsonValue& changed = json["filesKept"][1];
  EXPECT_EQ(CPreparedInstallation::InstalledTime(), changed["recordedTime"].text);
  EXPECT_EQ(CPreparedInstallation::ChangedTime(), changed["fileTime"].text);
  // filesKept[2] is item 5, whose file is missing; 2 is the Windows error code
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(2, static_cast<int>(json["filesKept"][2]["error"].number));

  ExpectSameList(json["directories"], Acted(plan, RunPhase::Dirs), [](const JsonValue& j, const CReportLine& s) {
    EXPECT_EQ(S(s.path), j["path"].text);
    EXPECT_EQ(OutcomeName(s.result.outcome), j["outcome"].text);
    EXPECT_EQ(DescribeOutcome(ItemKind::Directory, s.result), j["says"].text);
  });
  // The empty check is enough here: ExpectSameList itself still compares the number of entries and
  // their item numbers.
  ExpectSameList(json["directoriesSkipped"], Left(plan, RunPhase::Dirs), [](const JsonValue&, const CReportLine&) {});
  ExpectSameList(json["registryItems"], Acted(plan, RunPhase::RegItems), [&](const JsonValue& j, const CReportLine& s) {
    EXPECT_EQ(S(s.fields->type), j["type"].text);
    EXPECT_EQ(S(s.fields->root), j["root"].text);
    EXPECT_EQ(S(s.fields->path), j["path"].text);
    EXPECT_EQ(S(s.fields->name), j["name"].text);
    EXPECT_EQ(OutcomeName(s.result.outcome), j["outcome"].text);
    sameDecision(j, *s.decision, false);
  });
  ExpectSameList(json["registryItemsKept"], Left(plan, RunPhase::RegItems),
                 [&](const JsonValue& j, const CReportLine& s) {
                   EXPECT_EQ(S(s.fields->name), j["name"].text);
                   sameDecision(j, *s.decision, false);
                 });
  EXPECT_EQ("fast", json["registryItemsKept"][0]["installed"].text);
  EXPECT_EQ("slow", json["registryItemsKept"][0]["now"].text);
  ExpectSameList(json["shellObjects"], Acted(plan, RunPhase::ShellObjs), [](const JsonValue& j, const CReportLine& s) {
    EXPECT_EQ(Recorded(s, "Type"), j["type"].text);
    EXPECT_EQ(S(s.path), j["path"].text);
    EXPECT_EQ(OutcomeName(s.result.outcome), j["outcome"].text);
  });
  ExpectSameList(json["shellObjectsSkipped"], Left(plan, RunPhase::ShellObjs), [](const JsonValue& j, const CReportLine& s) {
    // The entry names the field the item lacks. Item 4 has no Type, so "Type" is expected; for an
    // item that has one, the text would have to be empty.
    EXPECT_EQ(s.item->FindValue("Type") ? std::string() : std::string("Type"), j["lacks"].text);
  });
  EXPECT_EQ("removed", json["uninstallKey"]["outcome"].text);
  EXPECT_EQ("HKEY_LOCAL_MACHINE\\" + m_inst.UninstallEntry(), json["uninstallKey"]["key"].text);
  EXPECT_EQ(m_inst.desc, json["descFolder"]["path"].text);
  // This is how the JSON says that the sweep runs, the counterpart of the verdict Usable in the
  // plan.
  EXPECT_EQ("none", json["descFolder"]["refused"].text);
  ASSERT_EQ(1u, json["descFolder"]["staying"].size());
  EXPECT_EQ(m_inst.desc + "\\kept\\user.txt", json["descFolder"]["staying"][0].text);
  EXPECT_EQ(2u, json["descFolder"]["removed"].size());
  EXPECT_EQ(m_inst.record, json["cleanup"]["deleted"][0].text);
  EXPECT_EQ(m_inst.app + "\\Uninst", json["cleanup"]["removed"][0].text);
}

// The pieces are looked for one by one, anywhere in the output, so their order is not tested here.
// The counts in the headings are the sizes of the lists checked above: 2 components, 6 files with
// 5 kept, 4 directories, 5 registry items and 3 shell objects.
TEST_F(PlanTest, TextFormNamesEveryPhaseAndReason) {
  ToolRun run = RunTool({"plan", m_inst.record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::string& text = run.out;
  for (const std::string& piece : std::vector<std::string>{
           "1. Components to unregister, first to last: 2",
           "RegType 1: a library: its DllUnregisterServer is called in a process of its own",
           "2. Files to delete, first to last: 6",
           m_inst.File("locked.txt") + "  [read-only: deleted after its attributes are reset]",
           "   Files kept: 5",
           "stays: Uninstall 3 asks for the date test: changed since the installation: installed 2021-03-04 "
           "05:06:07, now 2021-03-04 06:06:07",
           "3. Directories to remove when empty, last to first: 4",
           "CreateDir item 4: passed over: it has no DirName, or an empty one",
           "CreateDir item 1: " + m_inst.app + "  [not empty by then: it stays]  [it holds changed.dat, settings.ini, "
           "shared.dll, svc.exe, Uninst\\]",
           "4. Registry items to remove, last to first: 5",
           "RegItem item 1: delete key HKEY_CURRENT_USER\\" + m_inst.Reg() + "\\Empty if it holds nothing by then  [empty by then: deleted]",
           "stays: Uninstall 3 asks for the live value test: the value no longer holds the installed data: "
           "installed \"fast\", now \"slow\"",
           "5. Shell objects to remove, last to first: 3",
           "6. Uninstall entry: delete HKEY_LOCAL_MACHINE\\" + m_inst.UninstallEntry(),
           "stays: " + m_inst.desc + "\\kept\\user.txt",
           "8. Uninstall folder " + m_inst.app +
               "\\Uninst, cleaned up at the end of the run, once the uninstaller has moved itself out of it:",
           "deleted: " + m_inst.record,
       }) {
    EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
  }
}

// Paths without a drive or share are shown as left alone, and a DescPath
// at a drive root as a sweep that does not run, each with its reason.
TEST(PlanPathTest, ShowsWhatTheRunLeavesAloneAndWhy) {
  ScratchDir dir("planpaths");
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  // The first three characters are the root of the drive Windows is on: "C:\Windows" gives "C:\".
  // Used as DescPath, it has a drive and is absolute, so it must be refused for being a root and
  // not for being relative.
  const std::string drive = std::string(windows).substr(0, 3);
  std::string record = dir / "Setup.qxf";
  // Item 2 has a RegType, so it is expected twice: among the files left alone and among the
  // components left registered. Item 1 appears only among the files.
  WriteFileBytes(record, "[CopyFile]\r\nItem1=notes.txt\r\nItem2=bin\\comp.dll\r\nItem2_RegType=1\r\n"
                         "[CreateDir]\r\nItem1=cache\r\n[ShellObj]\r\nItem1=Shortcut,Menu.lnk\r\n"
                         "[Comm]\r\nAppName=Paths\r\nDescPath=" + drive + "\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  EXPECT_TRUE(Acted(plan, RunPhase::Files).empty());
  ASSERT_EQ(2u, Left(plan, RunPhase::Files).size());
  for (const CReportLine* kept : Left(plan, RunPhase::Files)) {
    EXPECT_EQ(RemovalReason::PathRefused, kept->decision->reason);
    EXPECT_EQ(PathVerdict::NotAbsolute, kept->decision->pathVerdict);
  }
  ASSERT_EQ(1u, Left(plan, RunPhase::Components).size());
  // The refusal stands in a different place for each phase: in registrationVerdict for a
  // component, in the decision's pathVerdict for a file and in the line's own verdict for a
  // directory.
  EXPECT_EQ(PathVerdict::NotAbsolute, Left(plan, RunPhase::Components)[0]->registrationVerdict);
  ASSERT_EQ(1u, Left(plan, RunPhase::Dirs).size());
  EXPECT_EQ(PathVerdict::NotAbsolute, Left(plan, RunPhase::Dirs)[0]->verdict);
  ASSERT_EQ(1u, Left(plan, RunPhase::ShellObjs).size());
  EXPECT_EQ("Menu.lnk", Recorded(*Left(plan, RunPhase::ShellObjs)[0], "Path"));
  EXPECT_EQ(PathVerdict::VolumeRoot, Desc(plan).verdict);
  EXPECT_TRUE(plan.descSweep.removed.empty());

  ToolRun run = RunTool({"plan", record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  for (const std::string& piece : std::vector<std::string>{
           "its FileName is not an absolute path (no drive or share), so the run leaves it alone",
           "CopyFile item 2: not unregistered: its FileName \"bin\\comp.dll\" is not an absolute path",
           "CreateDir item 1: passed over: its DirName \"cache\" is not an absolute path",
           "its Path \"Menu.lnk\" is not an absolute path",
           "7. Description folder " + drive + ": the root of a drive or share: nothing is swept",
       }) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
}

// A registry item whose Path and Name hold commas is shown with the reading
// the run settles on, with the readings that name something when there
// are several, or as not there; a key's default value as "(Default)" of
// its key, with the data test it goes by.
TEST(PlanRegistryFieldsTest, ShowsTheReadingsAndTheDefaultValue) {
  ScratchDir dir("planfields");
  ScratchRegKey base(HKEY_CURRENT_USER, "PlanFields");
  const std::string b = base.Path();
  // "Acme, Inc.,Size" can be split at either comma: key "Acme" with the value " Inc.,Size", or key
  // "Acme, Inc." with the value "Size". Both keys exist, but only the second holds its value, so a
  // key that merely exists must not count as a reading.
  RegSetString(HKEY_CURRENT_USER, b + "\\Acme, Inc.", "Size", "1");
  RegCreateKeyPath(HKEY_CURRENT_USER, b + "\\Acme");
  // Here both ways to split the text name a real value, so the plan must report two readings and
  // choose neither. For item 3 no key is made at all, which gives no reading.
  RegSetString(HKEY_CURRENT_USER, b + "\\Two, Ltd.", "Size", "1");
  RegSetString(HKEY_CURRENT_USER, b + "\\Two", " Ltd.,Size", "1");
  // An empty name is the key's default value. The record states the same installed data for both
  // keys; .rdx now holds something else and has to stay, while .rdy still holds that data and
  // goes.
  RegSetString(HKEY_CURRENT_USER, b + "\\.rdx", "", "Other.Document");
  RegSetString(HKEY_CURRENT_USER, b + "\\.rdy", "", "RunDemo.Document");
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[RegItem]\r\nItem1=Value,HKEY_CURRENT_USER," + b + "\\Acme, Inc.,Size\r\n"
                         "Item2=Value,HKEY_CURRENT_USER," + b + "\\Two, Ltd.,Size\r\n"
                         "Item3=Value,HKEY_CURRENT_USER," + b + "\\None, Inc.,Size\r\n"
                         "Item4=Value,HKEY_CURRENT_USER," + b + "\\.rdx,,\r\nItem4_DataType=0\r\n"
                         "Item4_Data=RunDemo.Document\r\n"
                         "Item5=Value,HKEY_CURRENT_USER," + b + "\\.rdy,,\r\nItem5_DataType=0\r\n"
                         "Item5_Data=RunDemo.Document\r\n"
                         "[Comm]\r\nAppName=Fields\r\n");
  ToolRun run = RunTool({"plan", record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  // Several of the expected pieces run over line ends and are written with a line feed alone, so
  // the carriage returns are taken out of the output first.
  run.out.erase(std::remove(run.out.begin(), run.out.end(), '\r'), run.out.end());
  for (const std::string& piece : std::vector<std::string>{
           "RegItem item 1: delete value \"Size\" of HKEY_CURRENT_USER\\" + b + "\\Acme, Inc.\n"
           "      goes: no Uninstall flag is recorded\n"
           "      read as Path \"" + b + "\\Acme, Inc.\", Name \"Size\": the only reading that names a value on this "
           "machine\n",
           "RegItem item 2: value of HKEY_CURRENT_USER\\" + b + "\\Two, Ltd.,Size (Path and Name as written)\n"
           "      not removed: its Path and Name hold commas and 2 readings name a value on this machine: nothing is "
           "touched\n"
           "      the readings that name a value: Path \"" + b + "\\Two\", Name \" Ltd.,Size\"; Path \"" + b +
           "\\Two, Ltd.\", Name \"Size\"\n",
           "RegItem item 3: value of HKEY_CURRENT_USER\\" + b + "\\None, Inc.,Size (Path and Name as written)\n"
           "      not there: its Path and Name hold commas and no reading names a value on this machine: it is not "
           "there\n",
           "RegItem item 4: value (Default) of HKEY_CURRENT_USER\\" + b + "\\.rdx\n"
           "      stays: no Uninstall flag is recorded, and a key's default value goes only while it still holds what "
           "the installation wrote: it no longer holds the installed data: installed \"RunDemo.Document\", now "
           "\"Other.Document\": another program may have taken it over, so it stays\n",
           "RegItem item 5: delete value (Default) of HKEY_CURRENT_USER\\" + b + "\\.rdy\n",
       }) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
  // Both values are shown as going, and both must still be there afterwards: the tool only reads.
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, b + "\\Acme, Inc.", "Size"));
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, b + "\\.rdy", ""));
}

// Spellings of system folders and paths into a device namespace are shown
// as the run treats them: left alone, with the true reason.
TEST(PlanPathTest, ShowsRefusedSpellingsWithTheirReasons) {
  ScratchDir dir("planrefused");
  char windows[MAX_PATH], programFiles[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles)));
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[CopyFile]\r\nItem1=\\\\.\\PhysicalDrive0\r\nItem2=" + dir / "Setup.qxf" +
                             "\r\n[CreateDir]\r\nItem1=\\\\?\\" + programFiles + "\r\n[Comm]\r\nAppName=Refused\r\n"
                             "UnInstallFolder=" + dir.Path() + "\r\nDescPath=" + windows + " \\\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  const Lines filesKept = Left(plan, RunPhase::Files);
  ASSERT_EQ(2u, filesKept.size());
  EXPECT_EQ(PathVerdict::DeviceNamespace, filesKept[0]->decision->pathVerdict);
  EXPECT_EQ(PathVerdict::UninstallerFile, filesKept[1]->decision->pathVerdict);
  ASSERT_EQ(1u, Left(plan, RunPhase::Dirs).size());
  EXPECT_EQ(PathVerdict::SystemFolder, Left(plan, RunPhase::Dirs)[0]->verdict);
  EXPECT_EQ(PathVerdict::SystemFolder, Desc(plan).verdict);
  EXPECT_TRUE(plan.descSweep.removed.empty());
  // Refusing the record file as a CopyFile item does not keep it for good. The clean-up still runs
  // and deletes it, as the last piece expected from the tool's output shows.
  EXPECT_TRUE(plan.cleanup.runs);

  ToolRun run = RunTool({"plan", record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  for (const std::string& piece : std::vector<std::string>{
           "its FileName names a device, a volume or a pipe, not a file or folder on a drive, so the run leaves it alone",
           "its FileName is one of the uninstaller's own files in its own folder",
           "CreateDir item 1: passed over: its DirName \"\\\\?\\" + std::string(programFiles) + "\" is the system's folder \"" + programFiles + "\"",
           "7. Description folder " + std::string(windows) + " \\: the system's folder",
           "deleted: " + record,
       }) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
}

// A DescPath on another computer's disk is never swept: the plan says why,
// in its words and in its JSON.
TEST(PlanPathTest, ADescPathOnAnotherComputerIsNotSwept) {
  ScratchDir dir("planremote");
  std::string record = dir / "Setup.qxf";
  // The path names a share, so it is not turned down as lacking a drive or share; the verdict has
  // to come from where the folder lies.
  WriteFileBytes(record, "[Comm]\r\nAppName=Remote\r\nUnInstallFolder=" + dir.Path() +
                             "\r\nDescPath=\\\\otherpc\\C$\\Apps\\Remote\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  EXPECT_EQ(PathVerdict::NotFixedDrive, Desc(plan).verdict);
  EXPECT_TRUE(plan.descSweep.removed.empty());
  ToolRun run = RunTool({"plan", record});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::string says = "7. Description folder \\\\otherpc\\C$\\Apps\\Remote: not on one of this computer's own "
                           "fixed drives";
  EXPECT_NE(std::string::npos, run.out.find(says)) << run.out;
  run = RunTool({"plan", record, "--json"});
  // The JSON carries the verdict as a short code where the text form has a sentence.
  EXPECT_NE(std::string::npos, run.out.find("\"notFixedDrive\"")) << run.out;
}

// A program of the installation that runs now is named, and its file is
// shown as going at the next restart, as the run would schedule it.
TEST(PlanPathTest, NamesTheInstallationsRunningProgramsAndWhatGoesAtRestart) {
  ScratchDir dir("planrunning");
  MakeDirs(dir / "App");
  std::string program = dir / "App\\tool.exe";
  // The helper program is copied into the installation's folder under a name the record lists, so
  // the process started from it runs a file that the plan wants to delete.
  CopyFileTo(BinDir() + "\\holdfile.exe", program);
  ChildProcess running;
  ASSERT_TRUE(running.Start("\"" + program + "\" \"" + (dir / "held.txt") + "\" \"" + (dir / "ready") + "\""));
  // The file named by the program's last argument appears once the program is under way. Waiting
  // for it keeps the plan from being made too early.
  ASSERT_TRUE(WaitUntil([&] { return PathExists(dir / "ready"); }, 20000));
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[CopyFile]\r\nItem1=" + program + "\r\n[CreateDir]\r\nItem1=" + (dir / "App") +
                             "\r\n[Comm]\r\nAppName=Running\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  ASSERT_EQ(1u, plan.running.size());
  EXPECT_EQ(running.Id(), plan.running[0].processId);
  // The case of the letters is ignored because Windows paths that differ only in case name the
  // same file.
  EXPECT_EQ(0, plan.running[0].path.CompareNoCase(program.c_str()));
  ASSERT_EQ(1u, Acted(plan, RunPhase::Files).size());
  EXPECT_EQ(Outcome::AtRestart, Acted(plan, RunPhase::Files)[0]->result.outcome);
  ASSERT_EQ(1u, Acted(plan, RunPhase::Dirs).size());
  // The folder holds the program's file until the restart deletes it, so the folder cannot go
  // before then either.
  EXPECT_EQ(Outcome::AtRestart, Acted(plan, RunPhase::Dirs)[0]->result.outcome);

  ToolRun run = RunTool({"plan", record});
  for (const std::string& piece : std::vector<std::string>{
           "Programs of the installation running now: 1", "process " + std::to_string(running.Id()) + ": " + program,
           program + "  [in use now: it is deleted when Windows next starts]"}) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
  // The program has to run until both the plan and the tool's output have been made; once it ends,
  // its file is no longer in use and would not wait for a restart.
  running.Kill();
  EXPECT_TRUE(PathExists(program));
}

// A file that other installations still use is shown as staying with its
// registration, its count of users going down by one; the machine keeps its
// count as it is.
TEST(PlanPathTest, ASharedFileStaysWhileOthersUseIt) {
  ScratchDir dir("planshared");
  std::string file = dir / "shared.dll";
  CopyFileTo(BinDir() + "\\regcomponent.dll", file);
  const char kShared[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  // In SharedDLLs the value's name is the file's full path and its data the number of
  // installations using it. With a count of 2, one user is left after this installation goes.
  RegSetDword(HKEY_LOCAL_MACHINE, kShared, file, 2);
  std::string record = dir / "Setup.qxf";
  WriteFileBytes(record, "[CopyFile]\r\nItem1=" + file + "\r\nItem1_RegType=1\r\n[Comm]\r\nAppName=Shared\r\n");
  Plan plan;
  ASSERT_TRUE(BuildPlan(record.c_str(), TestSystemFolders(), plan));
  ASSERT_EQ(1u, SharedLines(plan).size());
  // The plan holds the count as found, 2; the text form shows it with the count the run would
  // leave, 2 -> 1.
  EXPECT_EQ(2u, SharedLines(plan)[0]->shared.count);
  // The item has a RegType and would be a component to unregister, but the programs that still use
  // the file need its registration too, so nothing may be listed here.
  EXPECT_TRUE(Acted(plan, RunPhase::Components).empty());
  ASSERT_EQ(1u, Left(plan, RunPhase::Files).size());
  EXPECT_EQ(RemovalReason::SharedFileKeeps, Left(plan, RunPhase::Files)[0]->decision->reason);
  ToolRun run = RunTool({"plan", record});
  for (const std::string& piece : std::vector<std::string>{
           "Shared files, counted in SharedDLLs: 1", file + "  [count 2 -> 1]",
           "stays: shared with other programs: SharedDLLs counts 2 installations that use it"}) {
    EXPECT_NE(std::string::npos, run.out.find(piece)) << piece << "\n" << run.out;
  }
  HKEY key;
  DWORD count = 0, size = sizeof count;
  // The same handle is used to read the count and then to delete the value, so it needs more than
  // read access.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kShared, 0, KEY_ALL_ACCESS, &key));
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, file.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size));
  EXPECT_EQ(2u, count);
  // The value lies in a key of the whole machine and not in the scratch folder, so the test takes
  // it out itself.
  RegDeleteValueA(key, file.c_str());
  RegCloseKey(key);
}

// With a record that does not exist, standard output stays empty and the exit code is 2, so a
// program that reads the plan from there cannot take an error message for one.
TEST_F(PlanTest, UnreadableRecordGivesNoPlan) {
  ToolRun run = RunTool({"plan", m_inst.dir / "none.qxf"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_TRUE(run.out.empty());
}

// The tests above judge the tool's JSON through this reader, so it has to be strict: if it let
// malformed text pass, they would not notice a fault in the output.
TEST(JsonReaderTest, TellsValidFromInvalid) {
  const char* valid[] = {"{}", "[]", " {\"a\": [1, -2.5e3, true, false, null, \"x\\u00e9\\n\"]} ", "\"\"", "0"};
  // In turn: nothing at all, an object never closed, a missing colon, a comma before each kind of
  // closing bracket, a number with a leading zero, a bare control character in a string, text
  // after the value, an unknown escape and a literal cut short.
  const char* invalid[] = {"", "{", "{\"a\" 1}", "[1,]", "{\"a\":1,}", "01", "\"\x01\"", "[1] 2", "\"\\x\"", "tru"};
  JsonValue value;
  std::string error;
  for (const char* text : valid) EXPECT_TRUE(ParseJson(text, value, error)) << text << ": " << error;
  for (const char* text : invalid) EXPECT_FALSE(ParseJson(text, value, error)) << text;
  ASSERT_TRUE(ParseJson("{\"a\": [1, \"x\\u00e9\"]}", value, error));
  EXPECT_EQ("x\xC3\xA9", value["a"][1].text);
}

}  // namespace
