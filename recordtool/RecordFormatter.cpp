#include "recordtool/RecordFormatter.h"

#include "recordfile/RecordNames.h"
#include "recordfile/SetupInfo.h"
#include "run/OutcomeText.h"

FormatResult SaveRecord(CSetupInfo& document, const CString& out, std::vector<CUnwritableValue>& unwritable,
                        DWORD& error) {
  if (document.Save(out)) return FormatResult::Saved;
  error = ::GetLastError();
  if (error != ERROR_INVALID_DATA) return FormatResult::CannotWrite;
  FindUnwritable(document, unwritable);
  return FormatResult::CannotCarry;
}

FormatResult FormatRecordFile(const CString& in, const CString& out, std::vector<CUnwritableValue>& unwritable,
                              DWORD& error) {
  CSetupInfo document;
  if (!document.Load(in)) {
    error = ::GetLastError();
    return FormatResult::CannotRead;
  }
  return SaveRecord(document, out, unwritable, error);
}

std::string DescribeUnwritableValue(const CString& key, UnwritableReason reason) {
  const std::string its = "its " + key.Str();
  switch (reason) {
    case UnwritableReason::MainFieldMissing:
      return its + " is missing, so the item has no main line, and the items after it would lose their numbers";
    case UnwritableReason::UnlistedKey:
      return "its key " + Quoted(key) + " is not one the section has a line for";
    case UnwritableReason::EmptyNotWritten:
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
    case UnwritableReason::PathAndNameSplits:
      return "its PathAndName holds fewer than two commas (besides one at its end), so it would read back as a "
             "Path and a Name";
  }
  return its + ": ?";
}

std::string DescribeUnwritable(const CUnwritableValue& value) {
  std::string subject = "[" + std::string(value.section) + "]";
  if (value.index > 0) subject += " item " + std::to_string(value.index);
  return subject + ": " + DescribeUnwritableValue(value.key, value.reason);
}
