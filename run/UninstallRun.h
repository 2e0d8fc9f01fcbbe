// An uninstall run, in its order, written once: the record file is loaded,
// five lists are built before anything is removed, the phases run through
// them (components first to last, files first to last, created folders,
// registry items and shell objects last to first), and two final steps
// remove the application's Uninstall entry and the empty folders of
// [Comm] DescPath. Every listed file, folder and registry item, every
// recorded component (a [CopyFile] item whose "RegType" is above 0) and
// every [ShellObj] item, acted on or passed over, and each final step take
// one step of progress.
//
// The run counts nothing itself: it tells its observer what became of each
// item, and whoever reports the run counts from that (RunReport.h).
//
// The run acts through a CRemovalSystem: the machine itself, under the
// progress dialog, or a model of it, for the preview. An observer is told
// what the run is doing (for the dialog) and what became of each item (for
// the preview's report).
#pragma once

#include <map>
#include <vector>

#include "recordfile/SetupInfo.h"
#include "removal/FileRemoval.h"
#include "removal/CheckedPath.h"
#include "removal/RegItemFields.h"
#include "removal/RegistryRemoval.h"
#include "removal/RemovalDecision.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalSystem.h"
#include "removal/SharedFiles.h"
#include "removal/ShellObjectRemoval.h"
#include "run/UninstallInfo.h"

enum class RunPhase { Components, Files, Dirs, RegItems, ShellObjs };

// One item of a section of the record, with its number in that section,
// and its path checked once, where it enters the run ([CopyFile],
// [CreateDir] and [ShellObj] items); every step after acts on that path.
struct CRunItem {
  const CSetupItem* item;
  int number;
  CCheckedPath path;
};

class CRunObserver : public CFolderSweepListener {
 public:
  // While the record is read and the lists are built.
  virtual void OnLoading() {}
  // The lists are ready: total is the number of steps of the run.
  virtual void OnListsReady(int /*total*/) {}
  virtual void OnPhaseBegin(RunPhase) {}
  virtual void OnPhaseEnd(RunPhase) {}
  // The item about to be acted on: its path as the record spells it for
  // components, files and folders; empty for registry items and shell
  // objects, which show none. An item passed over (an empty file path, a
  // component or shell object the run does not act on) is not shown. The
  // text lives in the document (or is a constant) and stays valid while the
  // run's document does.
  virtual void OnItem(RunPhase, const CString& /*path*/) {}
  // A step that can hold the run for a while (a component's registration
  // code runs, or a program is waited for) is about to start.
  virtual void OnBlockingStep() {}
  // One step of progress is done.
  virtual void OnStep() {}

  // While the lists are built: every [CopyFile] item's removal decision,
  // every [RegItem] item's with its fields as the run reads them, and the
  // items of the other sections that the run passes over, with the verdict
  // on their path (Empty: the item lacks its path, or a field of its
  // entry).
  virtual void OnFileDecided(const CRunItem&, const RemovalDecision&) {}
  virtual void OnRegItemDecided(const CRunItem&, const CRegItemFields&, const RemovalDecision&, bool /*listed*/) {}
  virtual void OnSkipped(RunPhase, const CRunItem&, PathVerdict) {}

  // What became of each listed item, as its removal reported it. The
  // item's path is its checked path; a registry item comes with the fields
  // it was removed by.
  virtual void OnComponentDone(const CRunItem&, UINT /*kind*/, const RemovalResult&) {}
  virtual void OnFileDone(const CRunItem&, const RemovalResult&) {}
  virtual void OnDirDone(const CRunItem&, const RemovalResult&) {}
  virtual void OnRegItemDone(const CRunItem&, const CRegItemFields&, const RemovalResult&) {}
  virtual void OnShellObjDone(const CRunItem&, const RemovalResult&) {}
  virtual void OnUninstallKeyDone(const CString& /*guid*/, const RemovalResult&) {}
  // A shared file's count of users in SharedDLLs, lowered by this
  // installation's use before anything is removed: Removed when none is
  // left (the file then goes by its rule), NotEmpty when others remain.
  virtual void OnSharedReleased(const CRunItem&, const CSharedCount&, const RemovalResult&) {}
  // The DescPath sweep: the folder as recorded (empty: none) and the guard's
  // verdict (anything but Usable: the sweep does not run), with the system
  // folder concerned; then the sweep's own events.
  virtual void OnDescFolder(const CString& /*folder*/, PathVerdict, const CString& /*systemFolder*/) {}
  // The run is over: its last step is done.
  virtual void OnRunDone() {}
  void OnFolderRemoved(const CString& /*folder*/) override {}
  void OnEntryKept(const CString& /*path*/, DWORD /*attributes*/) override {}
};

// Tells two observers the same: the report of a run and the dialog that
// shows it.
class CRunObserverPair : public CRunObserver {
 public:
  CRunObserverPair(CRunObserver& first, CRunObserver& second) : m_first(first), m_second(second) {}

  void OnLoading() override { Both([&](CRunObserver& o) { o.OnLoading(); }); }
  void OnListsReady(int total) override { Both([&](CRunObserver& o) { o.OnListsReady(total); }); }
  void OnPhaseBegin(RunPhase phase) override { Both([&](CRunObserver& o) { o.OnPhaseBegin(phase); }); }
  void OnPhaseEnd(RunPhase phase) override { Both([&](CRunObserver& o) { o.OnPhaseEnd(phase); }); }
  void OnItem(RunPhase phase, const CString& path) override { Both([&](CRunObserver& o) { o.OnItem(phase, path); }); }
  void OnBlockingStep() override { Both([&](CRunObserver& o) { o.OnBlockingStep(); }); }
  void OnStep() override { Both([&](CRunObserver& o) { o.OnStep(); }); }
  void OnFileDecided(const CRunItem& entry, const RemovalDecision& decision) override {
    Both([&](CRunObserver& o) { o.OnFileDecided(entry, decision); });
  }
  void OnRegItemDecided(const CRunItem& entry, const CRegItemFields& fields, const RemovalDecision& decision,
                        bool listed) override {
    Both([&](CRunObserver& o) { o.OnRegItemDecided(entry, fields, decision, listed); });
  }
  void OnSkipped(RunPhase phase, const CRunItem& entry, PathVerdict why) override {
    Both([&](CRunObserver& o) { o.OnSkipped(phase, entry, why); });
  }
  void OnComponentDone(const CRunItem& entry, UINT kind, const RemovalResult& result) override {
    Both([&](CRunObserver& o) { o.OnComponentDone(entry, kind, result); });
  }
  void OnFileDone(const CRunItem& entry, const RemovalResult& result) override {
    Both([&](CRunObserver& o) { o.OnFileDone(entry, result); });
  }
  void OnDirDone(const CRunItem& entry, const RemovalResult& result) override {
    Both([&](CRunObserver& o) { o.OnDirDone(entry, result); });
  }
  void OnRegItemDone(const CRunItem& entry, const CRegItemFields& fields, const RemovalResult& result) override {
    Both([&](CRunObserver& o) { o.OnRegItemDone(entry, fields, result); });
  }
  void OnShellObjDone(const CRunItem& entry, const RemovalResult& result) override {
    Both([&](CRunObserver& o) { o.OnShellObjDone(entry, result); });
  }
  void OnUninstallKeyDone(const CString& guid, const RemovalResult& result) override {
    Both([&](CRunObserver& o) { o.OnUninstallKeyDone(guid, result); });
  }
  void OnSharedReleased(const CRunItem& entry, const CSharedCount& shared, const RemovalResult& result) override {
    Both([&](CRunObserver& o) { o.OnSharedReleased(entry, shared, result); });
  }
  void OnDescFolder(const CString& folder, PathVerdict verdict, const CString& systemFolder) override {
    Both([&](CRunObserver& o) { o.OnDescFolder(folder, verdict, systemFolder); });
  }
  void OnRunDone() override { Both([&](CRunObserver& o) { o.OnRunDone(); }); }
  void OnFolderRemoved(const CString& folder) override { Both([&](CRunObserver& o) { o.OnFolderRemoved(folder); }); }
  void OnEntryKept(const CString& path, DWORD attributes) override {
    Both([&](CRunObserver& o) { o.OnEntryKept(path, attributes); });
  }

 private:
  template <typename Call>
  void Both(Call call) {
    call(m_first);
    call(m_second);
  }
  CRunObserver& m_first;
  CRunObserver& m_second;
};

class CUninstallRun {
 public:
  // info, system and observer outlive the run.
  CUninstallRun(CUninstallInfo& info, CRemovalSystem& system, CRunObserver& observer);
  CUninstallRun(const CUninstallRun&) = delete;
  CUninstallRun& operator=(const CUninstallRun&) = delete;

  // The whole run, in its order.
  void Run();

  // Loads the record (once per process) and builds the five lists.
  void BuildLists();
  // Lowers the counts of the shared files: before the phases, and without
  // a step of progress of its own.
  void ReleaseSharedFiles();
  // The phases; each walks its whole list, one step per item.
  void UnregisterComponents();
  void RemoveFiles();
  void RemoveDirectories();
  void RemoveRegItems();
  void RemoveShellObjs();
  // The two final steps.
  void DeleteUninstallKey();
  void RemoveDescFolder();

  // The number of steps of the run: every item of the lists, and the two
  // final steps.
  int GetTotal() const;

 private:
  // A recorded component: unregistered where its path is usable and no
  // other installation still uses its file; passed over otherwise.
  struct CRunComponent {
    CRunItem entry;
    UINT kind;
    bool unregister;
  };
  // The fields a listed registry item is removed by.
  CRegItemFields FieldsOf(const CRunItem& entry) const;

  CUninstallInfo& m_info;
  CRemovalSystem& m_system;
  CRunObserver& m_observer;
  // Items of the document, which outlives the run: the lists hold no copies
  // of the paths.
  std::vector<CRunComponent> m_components;
  std::vector<CRunItem> m_files;
  std::vector<CRunItem> m_dirs;
  std::vector<CRunItem> m_regItems;
  // Every [ShellObj] item; those the run does not act on take their step.
  std::vector<CRunItem> m_shellObjs;
  // The listed registry items whose Path and Name were settled against the
  // registry, by item number: the few whose fields are not the record's.
  std::map<int, CRegItemFields> m_resolved;
  std::vector<std::pair<CRunItem, CSharedCount>> m_shared;
};
