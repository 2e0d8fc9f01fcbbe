/*
 * Maps item sections to their display names and item kinds to the run phase that handles them,
 * through switches that name each enumerator.
 */
#include "removal/ItemKind.h"

const char* SectionName(ItemSection section) {
  switch (section) {
    case ItemSection::CopyFile: return "CopyFile";
    case ItemSection::CreateDir: return "CreateDir";
    case ItemSection::RegItem: return "RegItem";
    case ItemSection::ShellObj: return "ShellObj";
    case ItemSection::Comm: return "Comm";
    case ItemSection::Cleanup: return "Clean-up";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// A false return leaves phase unwritten, so callers must test the result before using it. Key and
// Value share one phase, as do Shortcut and Group.
bool PhaseOf(ItemKind kind, RunPhase& phase) {
  switch (kind) {
    case ItemKind::Component: phase = RunPhase::Components; return true;
    case ItemKind::File: phase = RunPhase::Files; return true;
    case ItemKind::Directory: phase = RunPhase::Dirs; return true;
    case ItemKind::Key:
    case ItemKind::Value: phase = RunPhase::RegItems; return true;
    case ItemKind::Shortcut:
    case ItemKind::Group: phase = RunPhase::ShellObjs; return true;
    case ItemKind::SharedCount:
    case ItemKind::UninstallEntry:
    case ItemKind::DescFolder:
    case ItemKind::SweptFolder:
    case ItemKind::StayingEntry:
    case ItemKind::UninstallerFile:
    case ItemKind::UninstallFolder: return false;
  }
  return false;
}
