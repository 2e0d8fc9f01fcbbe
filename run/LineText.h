// The words of a report's lines, made only where a line is shown (the
// finish dialog's list of what stayed) or written (the log): what became of
// an item and why, in the words of the rules and in everyday words, built
// from the outcome words every report shares (OutcomeText.h).
#pragma once

#include <vector>

#include "platform/CString.h"
#include "run/ReportLine.h"
#include "run/StayedItem.h"

// The item as the log names it: a path, "value ... of ...", "key ...",
// "Uninstall entry ...", "DescPath ...", "uninstall folder ...".
CString LineItemName(const CReportLine& line);
// The item as the list of what stayed shows it: as the log names it, and
// the DescPath folder by its path, as the other folders are.
CString ShownItemName(const CReportLine& line);

// What was done with the item and why, in the words of the rules.
CString DescribeLine(const CReportLine& line);
// Why the item stayed, in everyday words: a part that failed first, as it
// is what the user may have to see to; then the rule that kept the item,
// where one did; else what its removal did. Empty when it went.
CString DescribeLinePlainly(const CReportLine& line);
// The sweep of the DescPath folder, said once as a note: what it does, or
// why it does not run.
CString DescribeSweep(const CReportLine& line);

// Where an item stands, as the log says it: "gone", "kept", "not removed",
// ...
const char* StatusWord(ItemEnd end);

// How the clean-up at the end went, said once after the items.
CString DescribeCleanup(const CCleanupEnd& cleanup);

// The lines of the items still there (kept, failed, at the next restart),
// in words.
CStayedList StayedItems(const std::vector<CReportLine>& lines);
