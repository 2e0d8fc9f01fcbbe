// One recorded item that is still there after the run, and why, in the
// words the preview uses and in everyday words. The finish dialog lists these when anything
// stayed; a silent run writes them to its log.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "removal/RemovalOutcome.h"

// Why an item is still there: kept by the rules, failed, or due at the next
// restart (never Gone in a list of what stayed).
using StayKind = ItemEnd;

struct CStayedItem {
  StayKind m_kind = StayKind::KeptByRule;
  CString m_strItem;    // the file, folder, key or value, as the user knows it
  CString m_strReason;       // one reason, in the words of the rules (the log, the copied list)
  CString m_strPlainReason;  // the same reason in everyday words, as the list shows it
};

using CStayedList = std::vector<CStayedItem>;
