#include "removal/RemovalLists.h"

#include "recordfile/RecordNames.h"
#include "removal/ItemPaths.h"
#include "removal/RemovalDecision.h"
#include "removal/RegistryRemoval.h"
#include "removal/ShellObjectRemoval.h"

namespace {

// Calls visit(item) for each item of a section, numbered from 1.
template <typename Visit>
void ForEachItem(const CSetupItemList& list, Visit visit) {
  int number = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) visit(CListItem{list.GetNext(pos), ++number, CCheckedPath()});
}

class CListBuilder {
 public:
  CListBuilder(const CString& ownFolder, CRemovalSystem& system, COutcomeListener* listener, CRemovalLists& lists)
      : m_ownFolder(ownFolder), m_system(system), m_listener(listener), m_lists(lists) {}

  void CopyFiles(const CSetupInfo& record) {
    CSharedCounts sharedCounts(m_system, record.m_strGUID);
    ForEachItem(record.m_lstCopyFile, [&](CListItem entry) {
      entry.path = CheckItemPath(entry.item, item_key::kFileName);
      if (IsUninstallerFile(entry.path, m_ownFolder)) entry.path.Refuse(PathVerdict::UninstallerFile);
      // A file other installations still use stays with its registration.
      CSharedCount shared;
      const CString* recorded = entry.item->FindValue(item_key::kFileName);
      bool sharedCounted = recorded && sharedCounts.Find(entry.path, *recorded, shared);
      // A count is released once: not where an interrupted run of this
      // installation lowered it, nor for a second entry of the same file.
      if (sharedCounted && !shared.releasedBefore && !shared.namedBefore) m_lists.shared.push_back({entry, shared});
      bool othersUseIt = sharedCounted && shared.CountLeft() > 0;
      // Every component takes its step, whether it is unregistered or not.
      UINT kind = 0;
      if (GetComponentKind(entry.item, kind)) {
        m_lists.components.push_back({entry, kind, entry.path.IsUsable() && !othersUseIt});
        if (!othersUseIt && !entry.path.IsUsable()) {
          CItemOutcome outcome = Outcome(ItemSection::CopyFile, entry, ItemKind::Component);
          outcome.regType = kind;
          Tell(outcome);
        }
      }
      RemovalDecision decision = DecideFileRemoval(entry.item, entry.path, m_system);
      if (othersUseIt) {
        decision.remove = FALSE;
        decision.reason = RemovalReason::SharedFileKeeps;
        // The count with this installation's use in it.
        decision.sharedCount = shared.CountLeft() + 1;
      }
      if (decision.remove) m_lists.files.push_back(entry);
      if (!m_listener) return;
      CItemOutcome outcome = Outcome(ItemSection::CopyFile, entry, ItemKind::File);
      outcome.decision = &decision;
      outcome.listed = decision.remove != FALSE;
      if (decision.reason == RemovalReason::PathRefused) {
        // The clean-up at the end deletes the uninstaller's own files once
        // the run is over.
        outcome.handedOver = decision.pathVerdict == PathVerdict::UninstallerFile;
        outcome.result = RemovalResult::Of(entry.path.Verdict() == PathVerdict::Empty ? Outcome::PassedOver
                                                                                       : Outcome::Kept);
      } else if (!decision.remove) {
        // Kept by its rule: it stays where it is there at all.
        bool there = entry.path.IsUsable() && MayBeThere(m_system, entry.path.Path());
        outcome.result = RemovalResult::Of(there ? Outcome::Kept : Outcome::NotThere);
      }
      Tell(outcome);
    });
  }

  void CreatedDirs(const CSetupInfo& record) {
    ForEachItem(record.m_lstCreateDir, [&](CListItem entry) {
      entry.path = CheckItemFolder(entry.item, item_key::kDirName, m_system.SystemFolders());
      if (IsUninstallerFile(entry.path, m_ownFolder)) entry.path.Refuse(PathVerdict::UninstallerFile);
      if (entry.path.IsUsable())
        m_lists.dirs.push_back(entry);
      else
        TellPassedOver(ItemSection::CreateDir, entry, ItemKind::Directory, entry.path.Verdict());
    });
  }

  void RegItems(const CSetupInfo& record) {
    ForEachItem(record.m_lstRegItem, [&](const CListItem& entry) {
      // A Path and Name held as one text are settled here, before anything
      // is removed, so that the rule and its live value test see the fields
      // the removal acts on.
      const CRegItemFields fields = ReadRegItemFields(entry.item, m_system);
      // The rule first: its live value test runs even for an item that then
      // turns out to lack a field of its entry.
      const RemovalDecision decision = DecideRegItemRemoval(entry.item, fields, m_system);
      const bool listed = decision.remove && fields.Settled();
      if (listed) {
        m_lists.regItems.push_back(entry);
        if (fields.reading == RegFieldsReading::Resolved) m_lists.resolved[entry.number] = fields;
      }
      if (!m_listener) return;
      CItemOutcome outcome =
          Outcome(ItemSection::RegItem, entry, fields.IsKey() ? ItemKind::Key : ItemKind::Value);
      outcome.fields = &fields;
      outcome.decision = &decision;
      outcome.listed = listed;
      if (!listed) outcome.result = KeptRegItemResult(fields, decision);
      Tell(outcome);
    });
  }

  void ShellObjs(const CSetupInfo& record) {
    ForEachItem(record.m_lstShellObj, [&](CListItem entry) {
      entry.path = CheckShellObjPath(entry.item, m_system.SystemFolders());
      // A shortcut or group item naming the record would take it away
      // before the clean-up reads it.
      if (IsUninstallerFile(entry.path, m_ownFolder)) entry.path.Refuse(PathVerdict::UninstallerFile);
      m_lists.shellObjs.push_back(entry);
      if (!CRemovalLists::ActsOn(entry))
        TellPassedOver(ItemSection::ShellObj, entry, ItemKind::Shortcut,
                       entry.path.IsUsable() ? PathVerdict::Empty : entry.path.Verdict());
    });
  }

 private:
  static CItemOutcome Outcome(ItemSection section, const CListItem& entry, ItemKind kind) {
    CItemOutcome outcome = CItemOutcome::Of(section, entry.number, kind);
    outcome.item = entry.item;
    outcome.path = &entry.path.Path();
    outcome.verdict = entry.path.Verdict();
    return outcome;
  }

  // An item whose path the run does not act on: it stays, or, one of the
  // uninstaller's own files, it is left to the clean-up.
  void TellPassedOver(ItemSection section, const CListItem& entry, ItemKind kind, PathVerdict why) {
    if (!m_listener) return;
    CItemOutcome outcome = Outcome(section, entry, kind);
    outcome.verdict = why;
    CString systemFolder;
    if (why == PathVerdict::SystemFolder) {
      m_system.SystemFolders().IsSystemFolderOrAbove(entry.path, &systemFolder);
      outcome.systemFolder = &systemFolder;
    }
    outcome.handedOver = why == PathVerdict::UninstallerFile;
    outcome.result = RemovalResult::Of(why == PathVerdict::Empty ? Outcome::PassedOver : Outcome::Kept);
    Tell(outcome);
  }

  // What becomes of a registry item the lists leave out.
  RemovalResult KeptRegItemResult(const CRegItemFields& fields, const RemovalDecision& decision) {
    // Due to go by its flags, and which key or value it means is not known:
    // it stays, and not by any rule.
    if (decision.reason == RemovalReason::ReadingsAmbiguous) return RemovalResult::Of(Outcome::Ambiguous);
    // Due to go by its flags, in a registry the run does not reach.
    if (decision.reason == RemovalReason::UserNotSignedIn) return RemovalResult::Of(Outcome::NotSignedIn);
    // Due to go, and its fields name nothing to act on.
    if (decision.remove) return RemovalResult::Of(Outcome::PassedOver);
    return RemovalResult::Of(IsThere(fields) ? Outcome::Kept : Outcome::NotThere);
  }

  // Something of a registry item the rules keep is there: not where no
  // reading of its Path and Name names anything, nor where its key or value
  // is missing. A reading that is not settled is not looked up.
  bool IsThere(const CRegItemFields& fields) {
    if (fields.reading == RegFieldsReading::NoReading) return false;
    if (fields.reading == RegFieldsReading::Ambiguous) return true;
    HKEY root = RootKeyFromName(fields.root);
    return !root || (fields.IsKey() ? m_system.KeyExists(root, KeyItemPath(fields.path, fields.name))
                                    : m_system.ValueExists(root, fields.path, fields.name));
  }

  void Tell(const CItemOutcome& outcome) {
    if (m_listener) m_listener->OnItemDone(outcome);
  }

  const CCheckedPath m_ownFolder;
  CRemovalSystem& m_system;
  COutcomeListener* m_listener;
  CRemovalLists& m_lists;
};

}  // namespace

CRegItemFields CRemovalLists::FieldsOf(const CListItem& entry) const {
  auto found = resolved.find(entry.number);
  return found != resolved.end() ? found->second : RecordedRegItemFields(entry.item);
}

bool CRemovalLists::ActsOn(const CListItem& shellObj) {
  return shellObj.item->FindValue(item_key::kType) && shellObj.path.IsUsable();
}

size_t CRemovalLists::Count() const {
  return components.size() + files.size() + dirs.size() + regItems.size() + shellObjs.size();
}

void BuildRemovalLists(const CSetupInfo& record, const CString& ownFolder, CRemovalSystem& system,
                       COutcomeListener* listener, CRemovalLists& lists) {
  // Room for every item at once: a list that grows by doubling copies its
  // items and keeps up to half again as much room as it uses.
  lists.files.reserve(static_cast<size_t>(record.m_lstCopyFile.GetCount()));
  lists.dirs.reserve(static_cast<size_t>(record.m_lstCreateDir.GetCount()));
  lists.regItems.reserve(static_cast<size_t>(record.m_lstRegItem.GetCount()));
  lists.shellObjs.reserve(static_cast<size_t>(record.m_lstShellObj.GetCount()));
  CListBuilder builder(ownFolder, system, listener, lists);
  builder.CopyFiles(record);
  builder.CreatedDirs(record);
  builder.RegItems(record);
  builder.ShellObjs(record);
}
