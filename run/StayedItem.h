// One recorded item that is still there after the run, and why, in the
// words the preview uses. The finish dialog lists these when anything
// stayed; a silent run writes them to its log.
#pragma once

#include <vector>

#include "platform/CString.h"

enum class StayKind {
  KeptByRule,  // the record's rules keep it: changed by the user, shared, a folder that still holds files
  Failed,      // it was due to go and could not: held by a running program, access denied
  AtRestart,   // held now; it is scheduled for deletion when Windows next starts
};

struct CStayedItem {
  StayKind m_kind = StayKind::KeptByRule;
  CString m_strItem;    // the file, folder, key or value, as the user knows it
  CString m_strReason;  // one reason
};

using CStayedList = std::vector<CStayedItem>;
