// The names the record file and the installation it describes go by: the
// uninstaller's own files, the keys of [Comm] and of an item, and the
// system's key where installed applications are listed. Spelled here once.
#pragma once

// The uninstaller's own files in the uninstall folder. The file system
// ignores case, so "Setup.Qxf" names the same file.
constexpr char kUninstallerFileName[] = "UnInstall.exe";
constexpr char kRecordFileName[] = "Setup.qxf";
constexpr char kTopBarFileName[] = "TopBar.bmp";    // the progress dialog's picture
constexpr char kLeftBarFileName[] = "LeftBar.bmp";  // the finish dialog's picture
// All four, as the clean-up at the end deletes them.
constexpr const char* kUninstallerFiles[] = {kUninstallerFileName, kRecordFileName, kTopBarFileName,
                                             kLeftBarFileName};

// The name the running uninstaller takes where it leaves the uninstall
// folder, and the name of its copy that cleans up that folder where it
// cannot leave it. Run under this name, the program is the copy.
constexpr char kCleanupCopyFileName[] = "strQXTemp.exe";

// The system's key below HKEY_LOCAL_MACHINE that lists installed
// applications, one subkey each, named by the record's [Comm] GUID.
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Keys of [Comm], as the record file spells them (RecordFormat.h lists
// them with what each sets).
namespace comm_key {
constexpr char kUnInstallFolder[] = "UnInstallFolder";
constexpr char kAppName[] = "AppName";
constexpr char kGUID[] = "GUID";
constexpr char kDescPath[] = "DescPath";
constexpr char kCompent[] = "Compent";
constexpr char kFileGroup[] = "FileGroup";
constexpr char kSetupType[] = "SetupType";
constexpr char kPlatform[] = "Platform";
}  // namespace comm_key

// Keys of the items, as the reader stores them.
namespace item_key {
constexpr char kFileName[] = "FileName";      // [CopyFile] main line
constexpr char kRegType[] = "RegType";
constexpr char kUninstall[] = "Uninstall";    // [CopyFile] and [RegItem]
constexpr char kFileGroup[] = "FileGroup";
constexpr char kModifyDate[] = "ModifyDate";
constexpr char kUpdateType[] = "UpdateType";  // [CopyFile] and [RegItem]
constexpr char kDirName[] = "DirName";        // [CreateDir] main line
constexpr char kType[] = "Type";              // [RegItem] and [ShellObj] main lines
constexpr char kRoot[] = "Root";
constexpr char kPath[] = "Path";              // [RegItem] and [ShellObj] main lines
constexpr char kName[] = "Name";
constexpr char kDataType[] = "DataType";
constexpr char kData[] = "Data";
// [RegItem] main line with more than four fields: the text after Root's
// comma as written, closing comma included, in the place of Path and Name.
// A comma of it may end the key's path or stand inside it or the value's
// name; the run settles the split against the registry.
constexpr char kPathAndName[] = "PathAndName";
}  // namespace item_key
