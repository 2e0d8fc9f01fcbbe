// The inventory of the system's own folders, which no uninstall removes or
// sweeps: the folders and the identity of each of them and of every folder
// above it, so that a folder is told by what it is on the volume and not by
// how the record spells it. The program asks for one inventory and hands it
// to the machine object (RemovalSystem.h), through which the guards
// (FolderGuards.h) and their callers reach it; a test or a model supplies
// its own.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "removal/CheckedPath.h"

class CSystemFolders {
 public:
  // The system's own folders, asked of the system when first needed (a
  // record that names no folder never asks): the Windows folder, its
  // system folder (and under WoW64 the native one, Sysnative) and temporary
  // folder, Program Files and Common Files (both views), ProgramData, the
  // folder of user profiles, every user's profile (those in the folder of
  // profiles and those the system lists, the Public and the Default profile)
  // with its standard folders (the Desktop, Documents, AppData with Roaming,
  // Local and LocalLow, the Start menu with Programs and Startup, ...), and
  // the temporary folder. The profile folders belong to whoever runs the
  // program.
  CSystemFolders();
  // An inventory of these folders alone (their identities taken when first
  // needed), for a test.
  explicit CSystemFolders(std::vector<CString> folders);
  ~CSystemFolders();
  CSystemFolders(const CSystemFolders&) = delete;
  CSystemFolders& operator=(const CSystemFolders&) = delete;

  // A usable path (or one refused as a system folder) that is one of the
  // folders, or a folder above one. which, when given, becomes the system
  // folder concerned.
  bool IsSystemFolderOrAbove(const CCheckedPath& folder, CString* which = nullptr) const;

 private:
  struct CFolderSet;
  const CFolderSet& Folders() const;

  bool m_bAskSystem;
  std::vector<CString> m_given;
  mutable std::unique_ptr<CFolderSet> m_set;
};
