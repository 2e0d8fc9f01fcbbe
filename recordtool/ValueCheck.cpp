/*
 * Compares how a value is written with what the uninstaller's own parsing makes of it, and adds a
 * finding where the two differ. CheckItemValue chooses the checks by key. For a numeric key,
 * CheckNumberText judges the spelling, and then the number actually read is held against the known
 * ones, so one value can bring two findings. CheckModifyDate repeats the scan and the correction
 * of a date one by one, to tell which step changed it.
 */
#include "recordtool/ValueCheck.h"

#include "platform/CTime.h"
#include "recordfile/Numbers.h"
#include "recordfile/RecordNames.h"
#include "recordtool/CheckWords.h"
#include "removal/ModifyTime.h"
#include "removal/RemovalDecision.h"
#include "run/OutcomeText.h"
#include "unregister/ComponentRegistration.h"

namespace {

// A number written plainly: an optional sign and digits that fit an int.
bool IsPlainNumber(const CString& text) {
  int i = 0;
  if (i < text.GetLength() && (text[i] == '-' || text[i] == '+')) ++i;
  // Rejects both an empty text and a sign alone, which also makes text[0] below a real character.
  if (i == text.GetLength()) return false;
  for (int j = i; j < text.GetLength(); ++j) {
    if (text[j] < '0' || text[j] > '9') return false;
  }
  long long value = 0;
  // Stops as soon as the value passes 0x80000000, so a long row of digits cannot overflow the sum.
  for (int j = i; j < text.GetLength() && value <= 0x80000000LL; ++j) value = value * 10 + (text[j] - '0');
  // The negative range reaches one further: "-2147483648" is plain, "2147483648" is not.
  return text[0] == '-' ? value <= 0x80000000LL : value <= 0x7FFFFFFFLL;
}

void CheckModifyDate(int number, const CString& value, std::vector<Finding>& findings) {
  CTime time;
  // This is the full reading, whose result every finding below quotes; the scan that follows only
  // serves to explain it.
  ParseModifyDate(value, time);
  const std::string readAs = "; the uninstaller takes it as " + LocalTimeText(time);
  ModifyDateFields scanned = ScanModifyDate(value);
  if (scanned.scanned < 6) {
    AddFinding(findings, number, FindingKind::ModifyDateMalformed,
        "ModifyDate " + Quoted(value) + " does not read as \"year-month-day hour:minute:second\": " +
            Number(scanned.scanned) + " of its 6 numbers are read and the rest count as 0" + readAs);
    // With numbers lacking, the comparisons below would only report the same defect again.
    return;
  }
  // Blanks alone after the seconds are not reported. Other text is, but the check goes on, because
  // the date before it may have a fault of its own.
  CString rest = value.Mid(scanned.end);
  rest.TrimLeft();
  if (!rest.IsEmpty()) {
    AddFinding(findings, number, FindingKind::ModifyDateMalformed,
        "ModifyDate " + Quoted(value) + " has text after the seconds, " + Quoted(rest) + ", which is ignored" +
            readAs);
  }
  // The correction works on a copy, so the month and day as written remain for the comparison and
  // the message.
  ModifyDateFields corrected = scanned;
  CorrectModifyDate(corrected);
  if (corrected.month != scanned.month || corrected.day != scanned.day) {
    std::string parts = corrected.month != scanned.month ? "month " + Number(scanned.month) : "";
    // If month 13 and day 40 are both corrected, parts becomes "month 13 and day 40", and the "
    // and " in it later selects "are" instead of "is".
    if (corrected.day != scanned.day) parts += (parts.empty() ? "day " : " and day ") + Number(scanned.day);
    AddFinding(findings, number, FindingKind::ModifyDateCorrected,
        "ModifyDate " + Quoted(value) + ": " + parts + " out of range " +
            (parts.find(" and ") != std::string::npos ? "are" : "is") + " read as 1" + readAs);
    return;
  }
  // Breaking the time down again shows whether the calendar moved it. If 31 April gets past the
  // correction, it comes back as 1 May and differs in month and day. tm_year counts from 1900 and
  // tm_mon from 0, hence the additions.
  struct tm local;
  if (time.GetLocalTm(local) &&
      (local.tm_year + 1900 != corrected.year || local.tm_mon + 1 != corrected.month ||
       local.tm_mday != corrected.day || local.tm_hour != corrected.hour || local.tm_min != corrected.minute ||
       local.tm_sec != corrected.second)) {
    AddFinding(findings, number, FindingKind::ModifyDateCorrected,
        "ModifyDate " + Quoted(value) + " names no such moment: the calendar carries it over" + readAs);
  }
}

}  // namespace

bool CheckNumberText(int number, const CString& key, const CString& value, std::vector<Finding>& findings) {
  // A leading "+" or leading zeros still count as plain; a blank or letter anywhere does not.
  if (IsPlainNumber(value)) return true;
  AddFinding(findings, number, FindingKind::NumberText,
             std::string(key) + " " + Quoted(value) + " reads as " + Number(ParseInt(value)) +
                 ": a number is read as far as its digits go, and no digits give 0");
  return false;
}

void CheckItemValue(int number, const CString& key, const CString& value, std::vector<Finding>& findings) {
  int read = ParseInt(value);
  if (key == item_key::kModifyDate) {
    CheckModifyDate(number, value, findings);
  } else if (key == item_key::kUninstall) {
    // The result is not needed, since the number is judged in either case: "7x" is reported for
    // its spelling and, read as 7, also as an unknown flag.
    CheckNumberText(number, key, value, findings);
    if (!IsKnownUninstallFlag(read))
      AddFinding(findings, number, FindingKind::UnknownUninstallFlag,
          "Uninstall " + Number(read) + " is not one of the rules 0 to 5: the item is never removed");
  } else if (key == item_key::kUpdateType) {
    CheckNumberText(number, key, value, findings);
    if (!IsKnownUpdateType(read))
      AddFinding(findings, number, FindingKind::UnknownUpdateType,
          "UpdateType " + Number(read) + " is not one of the known update types 0 to 3");
  } else if (key == item_key::kDataType) {
    CheckNumberText(number, key, value, findings);
    if (read != kDataTypeString && read != kDataTypeNumber)
      AddFinding(findings, number, FindingKind::UnknownDataType,
          "DataType " + Number(read) + " is neither " + Number(kDataTypeString) + " (text) nor " +
              Number(kDataTypeNumber) + " (number): where the live value decides, the item is never removed");
  } else if (key == item_key::kRegType) {
    CheckNumberText(number, key, value, findings);
    // Zero and negative numbers bring no finding here, and testing for them first keeps a negative
    // one from turning into a large UINT. RegType 4 has neither bit 0 nor bit 1 set and is
    // reported; 1, 2 and 3 are not.
    if (read > 0 && ChooseRegistrationRoute(static_cast<UINT>(read)) == RegistrationRoute::None)
      AddFinding(findings, number, FindingKind::RegTypeRunsNothing,
          "RegType " + Number(read) +
              " makes the file a component, but chooses no way to unregister it (neither bit 0 nor bit 1 is "
              "set): nothing runs for it");
  }
}
