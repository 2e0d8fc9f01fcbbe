// What an uninstall acts on, spelled once: the kinds of the record's items
// and of the steps beside them, and the sections they are counted in.
// Everything that reports a run (the report and its words, RecordTool's
// plan, the demonstration's forecast) switches on these without a default:
// a new kind does not build until each of them says what it makes of it.
#pragma once

enum class ItemKind {
  // A [CopyFile] item in its three parts: its count of users in SharedDLLs,
  // lowered before anything is removed; its registration, when its
  // "RegType" is above 0; the file itself.
  SharedCount,
  Component,
  File,
  // A [CreateDir] item.
  Directory,
  // A [RegItem] item: a "Key" item, or a value.
  Key,
  Value,
  // A [ShellObj] item: a shortcut (or an object of a type the run does not
  // know), or a program group.
  Shortcut,
  Group,
  // The installation as a whole: its Uninstall entry, and the [Comm]
  // DescPath folder, which is swept of its empty folders.
  UninstallEntry,
  DescFolder,
  // What a sweep of empty folders comes upon: a folder it removes (or
  // schedules for the next restart), and an entry that stays and keeps the
  // folders above it.
  SweptFolder,
  StayingEntry,
  // The clean-up at the end: one of the uninstaller's own files, and the
  // uninstall folder.
  UninstallerFile,
  UninstallFolder,
};

// Where an outcome is counted: one of the record's four item sections, the
// steps on the installation as a whole, or the clean-up at the end.
enum class ItemSection { CopyFile, CreateDir, RegItem, ShellObj, Comm, Cleanup };

// "CopyFile", ..., "Comm" for the whole, "Clean-up".
const char* SectionName(ItemSection section);

// The run's phases, in its order; each acts on the items of its kinds
// (PhaseOf).
enum class RunPhase { Components, Files, Dirs, RegItems, ShellObjs };

// The phase that acts on items of kind; FALSE for a kind no phase acts on
// (the counts lowered before them, the final steps, the sweeps and the
// clean-up).
bool PhaseOf(ItemKind kind, RunPhase& phase);
