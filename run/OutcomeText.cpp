/*
 * Turns the results of a run into English: what became of an item, why a rule kept or removed it,
 * what an error code means, whose registry was used. There are two registers, a detailed one for
 * the log (DescribeOutcome, DescribeDecision) and a short everyday one for the user
 * (DescribePlainly, DescribeDecisionPlainly). Both outcome functions first map the item's kind
 * through WordsKind, then choose by outcome and, where that is not enough, by the error code kept
 * in the result. No state is kept between calls, so they may come in any order. The pieces do
 * depend on each other's wording: DescribeError's form "error N: text" is cut apart again by two
 * of its callers.
 */
#include "run/OutcomeText.h"

#include <cstdio>

#include "removal/FileRemoval.h"
#include "unregister/ComponentRegistration.h"

namespace {

// Gives a backslash, an x and two hex digits, so byte 0x0A becomes \x0A. That is four characters
// and a terminator, which the buffer of 8 holds.
std::string HexByte(unsigned char value) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", value);
  return text;
}

// The system's own text for an error, without its final full stop.
std::string SystemMessage(DWORD error) {
  // FormatMessageA returns 0 for a code the system has no text for, or for a text longer than the
  // buffer. The message is then empty, and DescribeError shows the number alone.
  char text[512] = "";
  // IGNORE_INSERTS is needed because some system messages hold placeholders such as %1 and no
  // arguments are passed for them here.
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
  std::string message(text, length);
  // System messages end in a full stop and a line break. "Access is denied.\r\n" is cut back to
  // "Access is denied", so that it can stand inside brackets or before a colon. The empty test
  // must come first, since back() on an empty string is undefined.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.'))
    message.pop_back();
  return message;
}

// The kind whose words an item of kind takes: the steps beside the record's
// items are said of as the file or folder they are.
ItemKind WordsKind(ItemKind kind) {
  // Each kind is listed and there is no default, so that a compiler which checks switches over
  // enums can point here when a kind is added. A new kind needs a decision: words of its own, or
  // those of a file or folder.
  switch (kind) {
    case ItemKind::DescFolder:
    case ItemKind::SweptFolder:
    case ItemKind::UninstallFolder: return ItemKind::Directory;
    case ItemKind::StayingEntry:
    case ItemKind::UninstallerFile: return ItemKind::File;
    case ItemKind::SharedCount:
    case ItemKind::Component:
    case ItemKind::File:
    case ItemKind::Directory:
    case ItemKind::Key:
    case ItemKind::Value:
    case ItemKind::Shortcut:
    case ItemKind::Group:
    case ItemKind::UninstallEntry: return kind;
  }
  return kind;
}

// Expects a kind that has been through WordsKind. A raw SweptFolder or DescFolder would answer
// false and get the words of a file.
bool IsFolderKind(ItemKind kind) { return kind == ItemKind::Directory || kind == ItemKind::Group; }
bool IsRegistryKind(ItemKind kind) {
  return kind == ItemKind::Value || kind == ItemKind::Key || kind == ItemKind::UninstallEntry;
}

// What became of a component's unregistration that another program's code
// ended: a library's call ended at its time limit, or an exception in the
// component's code. Empty for any other reason.
std::string ComponentEnded(DWORD error) {
  // The limit is kept in milliseconds and shown in whole seconds; the integer division drops any
  // remainder.
  if (error == kEndedAtTimeLimit)
    return "stopped responding and was ended after " + std::to_string(kLibraryTimeoutMs / 1000) + " seconds";
  if (IsExceptionCode(error)) {
    // Exception codes are known by their hex form, such as 0xC0000005. Ten characters and the
    // terminator fit in the 16.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(error));
    return std::string("failed with an error in its own code (") + code + ")";
  }
  // Both callers take the empty string as the sign to use their general wording with the error
  // text.
  return std::string();
}

// Takes a kind already mapped by WordsKind. Components and shared counts are answered before the
// switch, because there the same codes would be told as the state of a file: a sharing violation
// while unregistering must not read as "in use by another program: it stays".
std::string DescribeFailure(ItemKind kind, DWORD error) {
  if (kind == ItemKind::Component) {
    // Kept apart from kEndedAtTimeLimit, which ComponentEnded handles: this one says only that the
    // unregistration did not end in time, the other that it was ended.
    if (error == ERROR_TIMEOUT) return "its unregistration did not end in time: its registration stays";
    const std::string ended = ComponentEnded(error);
    if (!ended.empty()) return "its unregistration " + ended + ": its registration stays";
    return "its unregistration failed (" + DescribeError(error) + "): its registration stays";
  }
  if (kind == ItemKind::SharedCount)
    return "its count of users in SharedDLLs could not be lowered (" + DescribeError(error) + ")";
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "in use by another program: it stays";
    // Only a file has special words for this code. Other kinds break out of the switch to the
    // general sentence at the end, which names the error; the cases below do the same for kinds
    // they have no words for.
    case ERROR_DIRECTORY_NOT_SUPPORTED:
      if (kind == ItemKind::File) return "a folder, not a file: it stays, its attributes as they were";
      break;
    case ERROR_DIR_NOT_EMPTY:
      if (IsRegistryKind(kind)) return "it has subkeys, and the system deletes no key that has subkeys: it stays";
      break;
    // UninstallEntry must be tested before IsRegistryKind, which is true for it as well and would
    // give it the vaguer "its key". Folders and program groups match none of these and get the
    // general sentence.
    case ERROR_ACCESS_DENIED:
      if (kind == ItemKind::UninstallEntry) return "no write access to the Uninstall key: it stays";
      if (IsRegistryKind(kind)) return "no write access to its key: it stays";
      if (kind == ItemKind::Shortcut) return "read-only, or no rights to delete it: it stays";
      if (kind == ItemKind::File) return "access denied (a program that is running, or no rights): it stays";
      break;
    default:
      break;
  }
  return "cannot be removed (" + DescribeError(error) + "): it stays";
}

// The rule for a key's default value, after the flag that lets it go.
std::string DefaultValueRule(const RemovalDecision& d) {
  // Built in the same form as in DescribeDecision, so that a default value's line names the flag
  // as other lines do. It is used only when a flag was recorded.
  std::string flag = "Uninstall " + std::to_string(d.uninstall);
  if (d.hasUpdateType) flag += " with UpdateType " + std::to_string(d.updateType);
  // The flag itself asks for a comparison when it is 3, or when it is 5 with no UpdateType or with
  // UpdateType 1. So "Uninstall 5 with UpdateType 1" reads "asks for the live value test", while
  // "Uninstall 5 with UpdateType 0" reads "the rule removes it".
  const bool contentTest =
      d.hasUninstall && (d.uninstall == 3 || (d.uninstall == 5 && (!d.hasUpdateType || d.updateType == 1)));
  std::string first = !d.hasUninstall ? "no Uninstall flag is recorded"
                      : contentTest   ? flag + " asks for the live value test"
                                      : flag + ": the rule removes it";
  // Ends in a colon and a space because DescribeDecision appends the result of the comparison
  // straight after it.
  return first + ", and a key's default value goes only while it still holds what the installation wrote: ";
}

// Goes through the C string, so the copy ends at the first zero byte.
std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text)); }

std::string FolderList(const std::vector<CString>& folders) {
  std::string text;
  for (const CString& folder : folders) text += (text.empty() ? "" : ", ") + Text(folder);
  return text;
}

// Pairs are parted by "; " because each already holds a comma. Two readings give: Path "A", Name
// "B,C"; Path "A,B", Name "C". The quotes show where a comma belongs to a name, and make an empty
// name visible.
std::string Readings(const std::vector<RegReading>& readings) {
  std::string text;
  for (const RegReading& reading : readings)
    text += (text.empty() ? "" : "; ") + std::string("Path ") + Quoted(reading.first) + ", Name " +
            Quoted(reading.second);
  return text;
}

// The live value is of another type than the recorded one.
bool IsOtherType(const RemovalDecision& d) {
  // REG_NONE without a value read means there is no live type to compare, so the difference is not
  // put down to the type. A value that was read and really is REG_NONE goes on and counts as
  // another type.
  if (d.liveType == REG_NONE && !d.liveValueRead) return false;
  if (d.dataType == kDataTypeNumber) return d.liveType != REG_DWORD;
  // Both string types count as text: a recorded text now held as REG_EXPAND_SZ is not of another
  // type. A recorded number accepts REG_DWORD alone, so a REG_QWORD is.
  return d.liveType != REG_SZ && d.liveType != REG_EXPAND_SZ;
}

// "a REG_DWORD value".
std::string TypedValue(DWORD type) { return "a " + RegistryTypeName(type) + " value"; }

// The data the installation wrote, as recorded: "text "abc"", "number 5".
std::string InstalledData(const RemovalDecision& d) {
  // Any type but the number one is told as text, so callers should come here only once DataType is
  // known to be one of the two.
  if (d.dataType == kDataTypeNumber) return "number " + std::to_string(d.recordedNumber);
  return "text " + Quoted(d.recordedText);
}

}  // namespace

// While it is not settled where Path ends and Name begins, the recorded text is shown whole
// instead of a split that may be wrong. An Incomplete entry is the exception: it is shown by the
// separate fields it has.
CString DescribeRegItem(const CRegItemFields& f) {
  if (!f.Settled() && f.reading != RegFieldsReading::Incomplete)
    return (f.IsKey() ? "key " : "value of ") + f.root + "\\" + f.pathAndName + " (Path and Name as written)";
  if (f.IsKey()) return "key " + f.root + "\\" + f.path + "\\" + f.name;
  // An empty name means a key's default value in the registry. For an Incomplete entry it may just
  // be a missing field, so that one is shown as value "" and not called (Default).
  if (f.name.IsEmpty() && f.reading != RegFieldsReading::Incomplete) return "value (Default) of " + f.root + "\\" + f.path;
  return "value \"" + f.name + "\" of " + f.root + "\\" + f.path;
}

// Explains how commas in Path and Name were read. Empty when there was nothing to settle, which
// RegistryWhat in LineText.cpp takes as nothing to add.
std::string DescribeReading(const CRegItemFields& f) {
  const std::string what = f.IsKey() ? "a key" : "a value";
  switch (f.reading) {
    case RegFieldsReading::Resolved:
      return "read as Path " + Quoted(f.path) + ", Name " + Quoted(f.name) + ": the only reading that names " +
             what + " on this machine";
    case RegFieldsReading::Ambiguous:
      return "the readings that name " + what + ": " + Readings(f.found);
    // No reading was found to exist, so the candidates are worked out again from the recorded text
    // to show what was looked for.
    case RegFieldsReading::NoReading:
      return "the readings tried: " + Readings(PathAndNameSplits(f.pathAndName));
    case RegFieldsReading::Unsettled:
      return "its Path and Name hold commas, and its Root names no key to read them against";
    case RegFieldsReading::AsRecorded:
    case RegFieldsReading::Incomplete:
      break;
  }
  return std::string();
}

// Gives the log's words for an outcome. They are a fragment without a capital or full stop, as
// LineText.cpp puts text before and after it. result.error matters only for PassedOver and Failed;
// the other outcomes ignore it.
std::string DescribeOutcome(ItemKind itemKind, const RemovalResult& result) {
  const ItemKind kind = WordsKind(itemKind);
  switch (result.outcome) {
    case Outcome::Removed:
      if (kind == ItemKind::Component) return "unregistered";
      if (kind == ItemKind::Key) return "empty by then: deleted";
      return IsFolderKind(kind) ? "empty by then: removed" : "deleted";
    case Outcome::RemovedAfterReset:
      return "read-only: deleted after its attributes are reset";
    case Outcome::NotThere:
      return "not there";
    case Outcome::PassedOver:
      // The outcome alone does not say what was lacking. For keys and values, ERROR_INVALID_DATA
      // marks a missing name or field and any other code an unknown Root; for components,
      // ERROR_BAD_FORMAT marks a file that is neither library nor program.
      switch (kind) {
        case ItemKind::File: return "no path: passed over";
        case ItemKind::Key:
          if (result.error == ERROR_INVALID_DATA)
            return "its Name is empty, so it names no key of its own: nothing is touched";
          return "its Root names none of the keys the uninstaller knows: nothing is touched";
        case ItemKind::Value:
          if (result.error == ERROR_INVALID_DATA) return "its entry lacks a field: nothing is touched";
          return "its Root names none of the keys the uninstaller knows: nothing is touched";
        case ItemKind::UninstallEntry: return "the record has no GUID: nothing is touched";
        case ItemKind::Component:
          if (result.error == ERROR_BAD_FORMAT)
            return "neither a library nor a program by its name or version information: nothing is run to "
                   "unregister it";
          return "its RegType names no way to unregister it: nothing is run";
        case ItemKind::Shortcut:
        case ItemKind::Group: return "its type is neither Group nor Shortcut: nothing is touched";
        case ItemKind::SharedCount:
        case ItemKind::Directory:
        case ItemKind::DescFolder:
        case ItemKind::SweptFolder:
        case ItemKind::StayingEntry:
        case ItemKind::UninstallerFile:
        case ItemKind::UninstallFolder: return "nothing to remove: passed over";
      }
      break;
    case Outcome::NotEmpty:
      // The outcome does not tell a key with content from one that could not be read, so the words
      // leave both open.
      if (kind == ItemKind::Key) return "it still holds values or subkeys, or cannot be read: it stays";
      return "not empty by then: it stays";
    case Outcome::IsLink:
      return "a junction or link, not the installation's folder: it stays, and so does what it leads to";
    case Outcome::Failed:
      return DescribeFailure(kind, result.error);
    case Outcome::Ambiguous:
      return "its Path and Name hold commas and more than one reading names something on this machine: nothing is "
             "touched";
    case Outcome::NotSignedIn:
      return "it belongs to a user who is not signed in: nothing is touched";
    case Outcome::AtRestart:
      // A folder can go only after its content, so its words speak of what it holds; a file is
      // said to be in use itself.
      if (IsFolderKind(kind)) return "it holds only what goes at the next restart: it is removed after that";
      return "in use now: it is deleted when Windows next starts";
    case Outcome::Kept:
      return "the record's rules keep it";
    case Outcome::LeftToCleanup:
      return "it holds the uninstall folder: handed to the clean-up at the end";
  }
  return "?";
}

// The everyday counterpart of DescribeOutcome, as full sentences without a closing full stop.
// heldBy names the program that holds a file and is used only for an item that goes at the
// restart.
std::string DescribePlainly(ItemKind itemKind, const RemovalResult& result, const CString& heldBy) {
  const ItemKind kind = WordsKind(itemKind);
  // The number alone: the system's own words for it go to the log.
  const std::string full = DescribeError(result.error);
  // DescribeError puts its first colon right after the number, so "error 5: Access is denied"
  // becomes " (error 5)". With no system text there is no colon: find gives npos and substr keeps
  // the whole string.
  const std::string error = " (" + full.substr(0, full.find(':')) + ")";
  switch (result.outcome) {
    case Outcome::Removed:
    case Outcome::RemovedAfterReset:
    case Outcome::NotThere:
      // Nothing stayed, so there is nothing to explain to the user.
      return std::string();
    case Outcome::PassedOver:
      return "The uninstall information about this is incomplete";
    case Outcome::NotEmpty:
      // What it holds may be the installation's own settings that the
      // rules keep, such as a default value another program took over.
      if (kind == ItemKind::Key) return "This key still holds other settings";
      if (kind == ItemKind::Group) return "This group still holds shortcuts that are not part of the installation";
      return "This folder still holds files that are not part of the installation";
    case Outcome::IsLink:
      return "This leads to another folder, which is left as it is";
    case Outcome::Failed:
      // As in DescribeFailure, components and shared counts come before the tests on file errors,
      // so that a code from unregistering is not told as a file in use.
      if (kind == ItemKind::Component) {
        if (result.error == ERROR_TIMEOUT) return "Windows took too long to unregister this file";
        const std::string ended = ComponentEnded(result.error);
        if (!ended.empty()) return "Its unregistration " + ended;
        return "Windows could not unregister this file" + error;
      }
      if (kind == ItemKind::SharedCount) return "Windows' count of the programs that use this file could not be lowered" + error;
      if (result.error == ERROR_SHARING_VIOLATION || result.error == ERROR_LOCK_VIOLATION)
        return "Another program is using this file";
      // Limited to registry kinds: for a folder this code falls through to the general sentence
      // with the number.
      if (result.error == ERROR_DIR_NOT_EMPTY && IsRegistryKind(kind)) return "This key still holds other keys";
      if (result.error == ERROR_ACCESS_DENIED) return "Windows denied access" + error;
      return "Windows could not remove this" + error;
    case Outcome::Ambiguous:
      return "The uninstall information does not say which setting this is";
    case Outcome::NotSignedIn:
      return "This setting belongs to a user who is not signed in";
    case Outcome::AtRestart:
      if (IsFolderKind(kind)) return "Removed when Windows restarts, with what it holds";
      if (!heldBy.IsEmpty()) return "In use by " + std::string(static_cast<LPCSTR>(heldBy)) + ": removed when Windows restarts";
      return "In use: removed when Windows restarts";
    case Outcome::Kept:
      return "The installation asked to keep this";
    case Outcome::LeftToCleanup:
      return "Removed at the end, with the uninstaller's own files";
  }
  return std::string();
}

// Says why a rule kept an item. DescribeLinePlainly in LineText.cpp uses it only for an item whose
// outcome is Kept, and turns to DescribePlainly when this is empty.
std::string DescribeDecisionPlainly(const RemovalDecision& d) {
  switch (d.reason) {
    case RemovalReason::PathRefused:
      // The uninstaller's own files are refused to the ordinary removal only because the clean-up
      // at the end takes them, so they must not read as a place left alone.
      if (d.pathVerdict == PathVerdict::UninstallerFile) return "Removed at the end, with the uninstaller's own files";
      return "The uninstaller does not touch this place";
    case RemovalReason::SharedFileKeeps:
      return "Another program still uses this file";
    case RemovalReason::FlagKeeps:
    case RemovalReason::UpdateTypeKeeps:
      return "The installation asked to keep this";
    case RemovalReason::NoFileName:
    case RemovalReason::MissingValueField:
    case RemovalReason::UnknownRoot:
    case RemovalReason::DataOutOfRange:
    case RemovalReason::UnknownDataType:
      return "The uninstall information about this is incomplete";
    case RemovalReason::FileTimeUnavailable:
      return "Could not check whether you changed this file";
    case RemovalReason::FileChanged:
      return "You changed this file after it was installed";
    case RemovalReason::KeyDoesNotOpen:
      return "Could not check whether this setting was changed";
    case RemovalReason::ValueChanged:
    case RemovalReason::ValueTypeDiffers:
    case RemovalReason::NumberUnreadable:
      return "This setting was changed after installation";
    case RemovalReason::DefaultValueUnrecorded:
      return "The installation did not record what this setting held";
    case RemovalReason::DefaultValueChanged:
      return "Another program may have taken this setting over";
    case RemovalReason::ReadingsAmbiguous:
      return "The uninstall information does not say which setting this is";
    case RemovalReason::UserNotSignedIn:
      return "This setting belongs to a user who is not signed in";
    // These reasons have no everyday words: they do not say that a rule kept something.
    case RemovalReason::NoReadingThere:
    case RemovalReason::NoUninstallFlag:
    case RemovalReason::FlagRemoves:
    case RemovalReason::NoModifyDate:
    case RemovalReason::FileUnchanged:
    case RemovalReason::ValueUnchanged:
      return std::string();
  }
  return std::string();
}

// Callers depend on the exact shape: DescribeDecision cuts off the first six characters, "error ",
// and DescribePlainly cuts at the first colon. Change the format only together with both.
std::string DescribeError(DWORD error) {
  std::string message = SystemMessage(error);
  std::string number = std::to_string(error);
  // With the top bit set, as in HRESULTs and exception codes, the decimal form is hard to
  // recognise: 2147500037 is shown as 0x80004005. Smaller codes stay decimal, as Windows documents
  // them.
  if (error & 0x80000000u) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(error));
    number = hex;
  }
  return "error " + number + (message.empty() ? "" : ": " + message);
}

// field is the record's name for the entry the path came from. systemFolder is used for the
// SystemFolder verdict alone. Usable would land in the default and read as a refusal, so callers
// test for it first.
std::string DescribePathVerdict(PathVerdict why, const std::string& field, const CString& path,
                                const CString& systemFolder) {
  switch (why) {
    case PathVerdict::Empty:
      return "it has no " + field + ", or an empty one";
    case PathVerdict::SystemFolder:
      return "its " + field + " " + Quoted(path) + " is the system's folder " + Quoted(systemFolder) +
             ", or a folder above it, so the run leaves it alone";
    case PathVerdict::UninstallerFile:
      return "its " + field + " " + DescribeVerdict(why) + ": the run leaves it to that";
    default:
      return "its " + field + " " + Quoted(path) + " " + DescribeVerdict(why) + ", so the run leaves it alone";
  }
}

// Makes recorded text fit for one log line: control bytes are written as hex, so a line break in
// the record cannot split the line. Quotes and backslashes inside the text stay as they are, so
// the result is for reading and cannot be parsed back without doubt.
std::string Quoted(const CString& text) {
  std::string out = "\"";
  for (int i = 0; i < text.GetLength(); ++i) {
    // char may be signed. Without the cast a byte such as 0xE9 would be -23, pass the test for
    // below 0x20 and be escaped, which would spoil accented letters.
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch < 0x20 || ch == 0x7F)
      out += HexByte(ch);
    else
      out += static_cast<char>(ch);
  }
  return out + "\"";
}

std::string RegistryTypeName(DWORD type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK: return "REG_LINK";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    default: return "type " + std::to_string(type);
  }
}

std::string LocalTimeText(const CTime& time) {
  struct tm fields;
  // fields is not set beforehand, so it must not be printed when the conversion fails.
  if (!time.GetLocalTm(fields)) return "(no such time)";
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 print as 2024-01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
  return text;
}

// Gives the log's words for a rule's decision. file chooses between the date test and the live
// value test. Each reason starts from one of three openings: the flag alone where the flag
// decided, test where a comparison followed, or neither where the flag was never the point.
std::string DescribeDecision(const RemovalDecision& d, bool file) {
  std::string flag = "Uninstall " + std::to_string(d.uninstall);
  if (d.hasUpdateType) flag += " with UpdateType " + std::to_string(d.updateType);
  std::string test = flag + (file ? " asks for the date test: " : " asks for the live value test: ");
  // A key's default value is tested whatever the flag.
  if (d.defaultValue && !file) test = DefaultValueRule(d);
  const std::string item = d.keyItem ? "a key" : "a value";
  switch (d.reason) {
    case RemovalReason::PathRefused:
      if (d.pathVerdict == PathVerdict::UninstallerFile)
        return std::string("its FileName ") + DescribeVerdict(d.pathVerdict) + ": the run leaves it to that";
      return std::string("its FileName ") + DescribeVerdict(d.pathVerdict) + ", so the run leaves it alone";
    case RemovalReason::SharedFileKeeps:
      // The count still includes this installation: with 3 recorded, the text says the file stays
      // for the 2 left.
      return "shared with other programs: SharedDLLs counts " + std::to_string(d.sharedCount) +
             " installations that use it; this one lets go, and the file and its registration stay for the " +
             std::to_string(d.sharedCount - 1) + " left";
    case RemovalReason::NoUninstallFlag:
      return "no Uninstall flag is recorded";
    case RemovalReason::FlagRemoves:
      return flag + ": the rule removes it";
    case RemovalReason::FlagKeeps:
      if (d.uninstall == 1) return flag + ": the record keeps it installed";
      // Reached for a flag other than 1, such as 7: an unknown number keeps the item instead of
      // removing it.
      return flag + ": " + std::to_string(d.uninstall) + " is not one of the rules 0 to 5, so it stays";
    case RemovalReason::UpdateTypeKeeps:
      return flag + ": the update type keeps it installed";
    case RemovalReason::NoFileName:
      return test + "the item has no FileName";
    case RemovalReason::NoModifyDate:
      return test + "no ModifyDate is recorded, so it passes";
    case RemovalReason::FileTimeUnavailable:
      if (d.error == ERROR_FILE_NOT_FOUND || d.error == ERROR_PATH_NOT_FOUND) return test + "the file is missing";
      // The first six characters, "error ", are dropped because the sentence has just written that
      // word: code 5 gives "(error 5: Access is denied)".
      return test + "the file cannot be opened to read its time (error " + DescribeError(d.error).substr(6) + ")";
    case RemovalReason::FileUnchanged:
      return test + "unchanged since the installation (" + LocalTimeText(d.fileTime) + ")";
    case RemovalReason::FileChanged:
      return test + "changed since the installation: installed " + LocalTimeText(d.recordedTime) + ", now " +
             LocalTimeText(d.fileTime);
    case RemovalReason::MissingValueField:
      return test + "the item has no " + std::string(d.missingKey);
    case RemovalReason::UnknownRoot:
      return test + "its Root is none of HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT and HKEY_CURRENT_USER, so no key opens";
    case RemovalReason::KeyDoesNotOpen:
      return test + "its key does not open (it is missing, or there is no write access to it)";
    case RemovalReason::ValueUnchanged:
      if (d.dataType == kDataTypeNumber)
        return test + "the value still holds the installed number " + std::to_string(d.recordedNumber);
      return test + "the value still holds the installed text " + Quoted(d.recordedText);
    case RemovalReason::ValueChanged:
      if (d.dataType == kDataTypeNumber)
        return test + "the value no longer holds the installed data: installed " + std::to_string(d.recordedNumber) +
               ", now " + std::to_string(d.liveNumber);
      // liveText means something only when a text was read; otherwise the line says so instead of
      // showing an empty text as if it were the value.
      return test + "the value no longer holds the installed data: installed " + Quoted(d.recordedText) + ", now " +
             (d.liveValueRead ? Quoted(d.liveText) : std::string("missing or not a text value"));
    case RemovalReason::ValueTypeDiffers:
      return test + "the value is now " + TypedValue(d.liveType) + ", not the " + InstalledData(d) +
             " that was installed, so it does not match";
    case RemovalReason::NumberUnreadable:
      return test + "the value is missing or longer than 4 bytes, so it cannot be compared with the installed number";
    case RemovalReason::DataOutOfRange:
      // The two ranges overlap in meaning, since a signed and an unsigned number share the same 32
      // bits: -1 and 4294967295 are one value.
      return test + "its Data " + Quoted(d.recordedText) +
             " names no 32-bit number (0 to 4294967295, or -2147483648 to -1), so no value matches it";
    case RemovalReason::UnknownDataType:
      return test + "DataType " + std::to_string(d.dataType) + " is neither 0 (text) nor 1 (number)";
    case RemovalReason::DefaultValueUnrecorded:
      return test + "no " + std::string(d.missingKey) + " is recorded to compare it with, so it stays";
    case RemovalReason::DefaultValueChanged:
      // The order of these tests matters. A change of type is told first, as comparing contents
      // would say little then; next comes a number that could not be read, before the line that
      // prints liveNumber; text is left for last.
      if (IsOtherType(d))
        return test + "it is now " + TypedValue(d.liveType) + ", not the " + InstalledData(d) +
               " that was installed: another program may have taken it over, so it stays";
      if (!d.liveValueRead && d.dataType == kDataTypeNumber)
        return test + "it is longer than 4 bytes, not the installed number " + std::to_string(d.recordedNumber) +
               ": another program may have taken it over, so it stays";
      if (d.dataType == kDataTypeNumber)
        return test + "it no longer holds the installed data: installed " + std::to_string(d.recordedNumber) +
               ", now " + std::to_string(d.liveNumber) + ": another program may have taken it over, so it stays";
      return test + "it no longer holds the installed data: installed " + Quoted(d.recordedText) + ", now " +
             (d.liveValueRead ? Quoted(d.liveText) : std::string("missing or not a text value")) +
             ": another program may have taken it over, so it stays";
    case RemovalReason::NoReadingThere:
      return "its Path and Name hold commas and no reading names " + item + " on this machine: it is not there";
    case RemovalReason::ReadingsAmbiguous:
      return "its Path and Name hold commas and " + std::to_string(d.readings) + " readings name " + item +
             " on this machine: nothing is touched";
    case RemovalReason::UserNotSignedIn:
      return "it belongs to a user who is not signed in: no registry of that user is reached, so nothing is "
             "touched";
  }
  return "?";
}

// Builds one sentence for the log in two steps: source says how the user was found, then why says
// whether that user's registry was reached. A source of Own ends it at once, as no other user is
// involved.
std::string DescribeRegistryUser(const CRegistryUser& u) {
  // The account by its name where the system tells it; its key names its
  // SID anyway.
  const std::string who = u.name.IsEmpty() ? Text(u.sid) : Text(u.name);
  std::string found;
  switch (u.source) {
    case PersonSource::Own:
      return "HKEY_CURRENT_USER items are taken from the uninstaller's own HKEY_CURRENT_USER";
    case PersonSource::SessionShell:
      found = "the person signed in to this session (the user of its shell)";
      break;
    case PersonSource::StartingProcess:
      found = "the person signed in to this session (the user of the program that started the uninstaller)";
      break;
    case PersonSource::RecordProfile:
      found = "the user whose profile folder " + FolderList(u.profiles) +
              " the record's paths name, as no person is signed in to this session";
      break;
  }
  // Opens a bracket that each case using it has to close after its reason.
  const std::string stay = "HKEY_CURRENT_USER items stay: they belong to a user who is not signed in (";
  const std::string noPerson = "no person is signed in to this session, and the record's paths name ";
  std::string text;
  switch (u.why) {
    case NotSignedInWhy::Reached:
      // The user was reached through the process's own HKEY_CURRENT_USER, so no key under
      // HKEY_USERS is named.
      if (u.reach == UserRegistryReach::CurrentUser)
        return "HKEY_CURRENT_USER items are taken from the uninstaller's own HKEY_CURRENT_USER, the registry of " +
               who + ", " + found + " (it is not loaded under HKEY_USERS)";
      text = "HKEY_CURRENT_USER items are taken from " + Text(u.UserKeyName()) + ", the registry of " + who + ", " +
             found;
      // With the same account there is no second set of classes to explain, so the sentence ends
      // here.
      if (u.ownAccount) return text + ", who is the account the uninstaller runs as";
      return text + "; the uninstaller runs as another account, so HKEY_CLASSES_ROOT items are taken from that "
                    "user's classes where they hold the key, else from the machine's";
    case NotSignedInWhy::NoProfileNamed:
      text = stay + noPerson + "no user's profile folder)";
      break;
    case NotSignedInWhy::SeveralProfiles:
      text = stay + noPerson + std::to_string(u.profiles.size()) + " users' profile folders: " +
             FolderList(u.profiles) + ")";
      break;
    case NotSignedInWhy::ProfileNotListed:
      text = stay + noPerson + "the profile folder " + FolderList(u.profiles) +
             ", which is no user's that ProfileList gives)";
      break;
    case NotSignedInWhy::NotLoaded:
      // The SID comes first because it is the name the key under HKEY_USERS would have; the
      // account name follows in brackets where it is known.
      text = stay + Text(u.sid) + (u.name.IsEmpty() ? "" : " (" + Text(u.name) + ")") + ", " + found +
             ", has no registry loaded under HKEY_USERS)";
      break;
  }
  // The Reached case returns on each of its paths, so this ending goes only to the cases where the
  // user's items stay: without that registry, the machine's classes are what is left to use.
  return text + "; HKEY_CLASSES_ROOT items are taken from the machine's classes alone";
}
