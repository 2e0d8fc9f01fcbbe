/*
 * Loads a record the way the uninstaller does and writes it out again, or explains why it cannot.
 * FormatRecordFile first calls ReadAsTheUninstallerDoes and goes on to SaveRecord only if the
 * whole record was read, so a refused input never reaches the save. When the save refuses the
 * document, FindUnwritable lists the values concerned, and the two Describe functions turn each
 * one into a sentence.
 */
#include "recordtool/RecordFormatter.h"

#include "recordfile/RecordNames.h"
#include "recordfile/SetupInfo.h"
#include "run/UninstallInfo.h"
#include "run/OutcomeText.h"

FormatResult SaveRecord(CSetupInfo& document, const CString& out, std::vector<CUnwritableValue>& unwritable,
                        DWORD& error) {
  if (document.Save(out)) return FormatResult::Saved;
  // Read directly after the failed Save, before another call can replace the thread's last error.
  // ERROR_INVALID_DATA is taken as the document's own refusal, and other codes as trouble with
  // writing. On CannotCarry error holds that code too.
  error = ::GetLastError();
  if (error != ERROR_INVALID_DATA) return FormatResult::CannotWrite;
  FindUnwritable(document, unwritable);
  return FormatResult::CannotCarry;
}

FormatResult ReadAsTheUninstallerDoes(const CString& path, CUninstallInfo& info, DWORD& error) {
  // The load reports only through m_bReadWhole, so a path that cannot be reached is caught here
  // first, with the system's code for it.
  if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    error = ::GetLastError();
    return FormatResult::CannotRead;
  }
  // The path must be set before LoadSetupInfo, which takes no argument. On NotReadWhole error is
  // left alone, and the reason is in info.
  info.m_strPath = path;
  info.LoadSetupInfo();
  return info.m_bReadWhole ? FormatResult::Saved : FormatResult::NotReadWhole;
}

FormatResult FormatRecordFile(const CString& in, const CString& out, std::vector<CUnwritableValue>& unwritable,
                              DWORD& error, CString* notReadWhole) {
  CUninstallInfo info;
  const FormatResult read = ReadAsTheUninstallerDoes(in, info, error);
  // Saved means here that the reading went well; nothing has been written yet. The reason text is
  // copied on CannotRead as well, when no load has taken place, so callers should use it only with
  // NotReadWhole.
  if (read != FormatResult::Saved) {
    if (notReadWhole) *notReadWhole = info.m_strNotReadWhole;
    return read;
  }
  return SaveRecord(info.m_setupInfo, out, unwritable, error);
}

std::string DescribeUnwritableValue(const CString& key, UnwritableReason reason) {
  const std::string its = "its " + key.Str();
  switch (reason) {
    case UnwritableReason::MainFieldMissing:
      return its + " is missing, so the item has no main line, and the items after it would lose their numbers";
    case UnwritableReason::UnlistedKey:
      return "its key " + Quoted(key) + " is not one the section has a line for";
    case UnwritableReason::EmptyNotWritten:
      // Only UpdateType is told apart; another key with this reason gets the ModifyDate text. A
      // further key that can be empty but not written needs its own branch.
      if (key == item_key::kUpdateType)
        return "its UpdateType is empty, which reads as 0, but the record file can only leave it out, which the "
               "removal rule takes otherwise: remove it or give it a number";
      return "its ModifyDate is empty, which matches no file time, but the record file can only leave it out, "
             "which lets the file go unchecked: remove it or give it a date";
    case UnwritableReason::LineBreak:
      return its + " holds a line break, and a value must fit on its line";
    case UnwritableReason::NulByte:
      return its + " holds a NUL byte, which the reader drops";
    case UnwritableReason::EdgeWhiteSpace:
      return its + " starts with a blank or ends with white space, which the reader trims";
    case UnwritableReason::FieldSplit:
      return its + " holds a comma, where the reader splits the fields of the main line";
    case UnwritableReason::PathAndNameBeside:
      return "its PathAndName stands beside a Path or Name, and the main line carries either the one or the "
             "other two";
    // The comma at the end does not count: "a,b," has one comma that matters, and would read back
    // as the Path a and the Name b.
    case UnwritableReason::PathAndNameSplits:
      return "its PathAndName holds fewer than two commas (besides one at its end), so it would read back as a "
             "Path and a Name";
    case UnwritableReason::ProfileReadsOtherwise:
      return its + " would read otherwise to the system's profile reader, which the uninstaller reads it "
             "through: it takes off quotes around a value and white space or Ctrl-Z at its ends, and the "
             "uninstaller reads at most 1023 characters of it";
    case UnwritableReason::ReadsAsUtf8:
      return its + " holds characters beyond ASCII that, with the rest of the text, form well-formed UTF-8: the "
             "uninstaller would read the record as UTF-8, not in the ANSI code page it is written in";
  }
  // Reached only by a value outside the cases above, so the key is still named.
  return its + ": ?";
}

std::string DescribeUnwritable(const CUnwritableValue& value) {
  std::string subject = "[" + std::string(value.section) + "]";
  // An index of 0 or less stands for a value without an item number, so the subject is then the
  // section alone, as in "[Comm]: its ...".
  if (value.index > 0) subject += " item " + std::to_string(value.index);
  return subject + ": " + DescribeUnwritableValue(value.key, value.reason);
}
