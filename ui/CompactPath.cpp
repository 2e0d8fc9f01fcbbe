#include "ui/CompactPath.h"

#include <vector>

#include "platform/Mbcs.h"

namespace {

const char kEllipsis[] = "...";

// Every character boundary of text, its end included.
std::vector<int> Boundaries(const CString& text, UINT codePage) {
  std::vector<int> cuts;
  const size_t length = static_cast<size_t>(text.GetLength());
  for (size_t pos = 0; pos < length; pos += mbcs::CharLength(text, length, pos, codePage))
    cuts.push_back(static_cast<int>(pos));
  cuts.push_back(static_cast<int>(length));
  return cuts;
}

// The largest i in [0, count) for which fits(i) holds, where fits holds up
// to some point and not after; -1 where it never holds.
template <typename Fits>
int LastFitting(int count, Fits fits) {
  int low = -1, high = count - 1;
  while (low < high) {
    int middle = (low + high + 1) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

}  // namespace

CString CompactPath(const CString& path, int width, const TextWidth& measure, UINT codePage) {
  if (measure(path) <= width) return path;
  const int length = path.GetLength();
  const int lastSlash = mbcs::ReverseFind(path, static_cast<size_t>(length), '\\', codePage);
  const std::vector<int> cuts = Boundaries(path, codePage);

  if (lastSlash > 0) {
    const CString tail = path.Mid(lastSlash);
    // The head keeps cuts[i] bytes; the first cut keeps none.
    int kept = LastFitting(static_cast<int>(cuts.size()), [&](int i) {
      return cuts[i] <= lastSlash && measure(path.Left(cuts[i]) + kEllipsis + tail) <= width;
    });
    if (kept >= 0) return path.Left(cuts[kept]) + kEllipsis + tail;
  }
  // Not even the last part fits: its end, behind the ellipsis.
  int from = LastFitting(static_cast<int>(cuts.size()), [&](int i) {
    return measure(CString(kEllipsis) + path.Mid(cuts[cuts.size() - 1 - i])) <= width;
  });
  if (from < 0) return kEllipsis;
  return CString(kEllipsis) + path.Mid(cuts[cuts.size() - 1 - from]);
}

CString CompactPath(HDC dc, const CString& path, int width) {
  return CompactPath(path, width, [dc](const CString& text) {
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    return static_cast<int>(size.cx);
  });
}
