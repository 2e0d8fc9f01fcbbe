// Measures the record-file reader and writer on a large record: 100,000
// [CopyFile] items with all six keys and 20,000 [RegItem] items. Prints
// figures; checks nothing but that the saved file equals the generated one.
//
//   bench_recordfile.exe [folder]
//
// The folder (default: the temporary folder) receives the record files and
// is cleaned up afterwards.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/WriteCheck.h"

// Every allocation of the program's own code goes through these: counted,
// they tell what Load asks of the heap, exactly and whatever the machine's
// load.
namespace {
// Plain counters with no locking, which suffices while the allocations measured come from a single
// thread; the benchmark itself starts no other. The first two only grow, so a stretch of code is
// measured by taking them before and after and subtracting.
size_t g_allocations = 0;
size_t g_bytesAllocated = 0;
// Goes up in operator new and down in operator delete, so the difference across a call is the
// number of blocks it left allocated.
size_t g_liveAllocations = 0;
}  // namespace

// A request for zero bytes asks malloc for one, because malloc(0) may return null and that would
// be taken for a failure. The counts hold the size asked for, not what the heap rounds it up to.
void* operator new(size_t size) {
  ++g_allocations;
  ++g_liveAllocations;
  g_bytesAllocated += size;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  // Deleting null is legal and was never counted by operator new; without this return the live
  // count would drift downwards.
  if (!block) return;
  --g_liveAllocations;
  std::free(block);
}
// The compiler may choose this sized form where it knows the type. Forwarding keeps the count and
// the release in one place, so a block is counted off once whichever form is called.
void operator delete(void* block, size_t) noexcept { operator delete(block); }

namespace {

constexpr int kCopyFileItems = 100000;
constexpr int kRegItems = 20000;
constexpr int kRounds = 3;

// Seconds from an arbitrary starting point, so only differences between two calls mean anything.
// The counter's frequency is fixed while the system runs and is therefore asked for once.
double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Best of kRounds; prepare runs untimed before each round.
double BestOf(const std::function<void()>& prepare, const std::function<void()>& work) {
  // Larger than any real round, so the first round replaces it. The minimum is kept rather than
  // the mean because other activity on the machine can only add time.
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    prepare();
    double start = Seconds();
    work();
    best = std::min(best, Seconds() - start);
  }
  return best;
}

// Memory figures through K32GetProcessMemoryInfo, looked up at run time so
// that the program imports nothing beyond kernel32 for it.
struct MemoryFigures {
  SIZE_T workingSet = 0;
  SIZE_T peakWorkingSet = 0;
};

// If neither library offers the function, both figures stay zero. The comparison of peak and
// working set in main then fails, and it prints that memory figures are unavailable.
MemoryFigures ReadMemory() {
  using Query = BOOL(WINAPI*)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
  static Query query = [] {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    FARPROC proc = kernel ? GetProcAddress(kernel, "K32GetProcessMemoryInfo") : nullptr;
    if (!proc) {
      // Systems without the K32 name in kernel32 have the same function in psapi.dll. The library
      // stays loaded because the static pointer goes on referring to it.
      HMODULE psapi = LoadLibraryA("psapi.dll");
      proc = psapi ? GetProcAddress(psapi, "GetProcessMemoryInfo") : nullptr;
    }
    return reinterpret_cast<Query>(reinterpret_cast<void*>(proc));
  }();
  MemoryFigures figures;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (query && query(GetCurrentProcess(), &counters, sizeof counters)) {
    figures.workingSet = counters.WorkingSetSize;
    figures.peakWorkingSet = counters.PeakWorkingSetSize;
  }
  return figures;
}

// Writes everything in one call, so the size must fit a DWORD. A short write counts as failure.
// With flush set, the time includes getting the data to the disk, as a fair comparison with Save
// needs.
bool WriteAll(const std::string& path, const std::string& bytes, bool flush) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  if (flush) ok = FlushFileBuffers(file) && ok;
  CloseHandle(file);
  return ok;
}

// A file that cannot be opened gives an empty string, the same as an empty file. The final resize
// cuts the buffer to what was really read, so a short read leaves no zero bytes at the end.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
  bytes.resize(read);
  CloseHandle(file);
  return bytes;
}

// Writes the record in canonical form, a section at a time, so that
// generating it leaves no large peak in the process.
bool GenerateRecord(const std::string& path) {
  // main compares the output of Save with these bytes, so the order of sections and keys, the
  // Count lines and the line ends must stay exactly as Save writes them.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  std::string chunk;
  auto flush = [&] {
    DWORD written = 0;
    // Testing ok first means nothing more is written after a failure, while the chunk is still
    // cleared, so it cannot grow without limit.
    ok = ok && WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) &&
         written == chunk.size();
    chunk.clear();
  };
  char line[512];
  auto add = [&](const char* format, auto... args) {
    // snprintf returns the length the whole text would need, even if it was cut, so each formatted
    // piece must stay under 512 bytes. The longest is the [Comm] block at about 220.
    int length = std::snprintf(line, sizeof line, format, args...);
    chunk.append(line, static_cast<size_t>(length));
    // The chunk goes out whenever it passes 1 MiB, which keeps the buffer near that size however
    // many items a section has.
    if (chunk.size() > (1 << 20)) flush();
  };
  add("[CopyFile]\r\n");
  for (int i = 1; i <= kCopyFileItems; ++i) {
    add("Item%d=C:\\Program Files\\Demo Application\\Modules\\Group%03d\\module%06d.dll\r\n", i, i % 500, i);
    add("Item%d_RegType=%d\r\n", i, i % 7 == 0 ? 1 : 0);
    add("Item%d_Uninstall=%d\r\n", i, i % 3);
    add("Item%d_FileGroup=Group%03d\r\n", i, i % 500);
    // The remainders keep each part in range without padding: item 3661 gets day 1 + 21, hour 13,
    // minute 1 and second 61 % 60 = 1, written "2007-5-22 13:1:1". Days stop at 28.
    add("Item%d_ModifyDate=2007-5-%d %d:%d:%d\r\n", i, 1 + i % 28, i % 24, i % 60, (i / 60) % 60);
    add("Item%d_UpdateType=%d\r\n", i, i % 4);
  }
  add("Count=%d\r\n", kCopyFileItems);
  add("[CreateDir]\r\nCount=0\r\n");
  add("[RegItem]\r\n");
  for (int i = 1; i <= kRegItems; ++i) {
    // The 20,000 values are spread over 1,000 keys, 20 to a key: item 1001 is Value001001 under
    // Settings0001, the key of item 1 as well.
    add("Item%d=Value,HKEY_LOCAL_MACHINE,Software\\Demo Company\\Demo Application\\Settings%04d,Value%06d\r\n", i,
        i % 1000, i);
    add("Item%d_DataType=%d\r\n", i, i % 2);
    add("Item%d_Data=setting data %d\r\n", i, i);
    add("Item%d_Uninstall=%d\r\n", i, i % 3);
    add("Item%d_UpdateType=%d\r\n", i, i % 4);
  }
  add("Count=%d\r\n", kRegItems);
  add("[ShellObj]\r\nCount=0\r\n");
  add("[Comm]\r\nUnInstallFolder=C:\\Program Files\\Demo Application\\Uninstall\r\nAppName=Demo Application\r\n"
      "GUID={8E1F6C2A-1234-4D5E-9F00-ABCDEF012345}\r\nDescPath=C:\\Program Files\\Demo Application\r\n"
      "Compent=\r\nFileGroup=\r\nSetupType=0\r\n");
  // What was added since the last 1 MiB mark is still in the chunk and would be lost without this.
  flush();
  CloseHandle(file);
  return ok;
}

// The floor: the bytes read in one call and cut at carriage returns into
// lines, each kept as a string of its own.
size_t ReadAndKeepLines(const std::string& path) {
  std::string bytes = ReadAll(path);
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  // Counting the carriage returns first lets the vector reserve its full size, so no regrowth is
  // timed. The count starts at 1 for text after the last carriage return; it may be one too many,
  // which only reserves a spare place.
  size_t count = 1;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p))));
       ++p) {
    ++count;
  }
  std::vector<CString> lines;
  lines.reserve(count);
  // Only the carriage return is dropped, so the line feed of a CR LF pair begins the next line:
  // "A\r\nB" gives "A" and "\nB".
  for (const char* p = begin; p < end;) {
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    const char* stop = cr ? cr : end;
    lines.emplace_back(p, static_cast<int>(stop - p));
    p = cr ? cr + 1 : end;
  }
  return lines.size();
}

// A lower floor: the bytes read in blocks into one buffer and each line
// copied out into one reused string, which is all a reader that keeps
// nothing does.
size_t ReadAndPassLines(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::vector<char> block(64 * 1024);
  CString line;
  size_t count = 0;
  DWORD read = 0;
  while (ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &read, nullptr) && read > 0) {
    const char* p = block.data();
    const char* end = p + read;
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      // A line cut by the end of a block is kept and continued from the next one: "Item" at the
      // end of one block and "5=x\r" at the start of the next make "Item5=x". The string is
      // emptied only once a carriage return is found.
      line.Append(p, static_cast<int>((cr ? cr : end) - p));
      if (!cr) break;
      ++count;
      line.Empty();
      p = cr + 1;
    }
  }
  CloseHandle(file);
  // Text left after the last carriage return counts as a line; in a CR LF file that is the final
  // line feed.
  return count + (line.IsEmpty() ? 0 : 1);
}

double Megabytes(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Load time of a generated file at two sizes, to show that the time grows
// with the input and no faster.
void PrintScaling(const std::string& folder, const char* name,
                  const std::function<std::string(size_t)>& makeBytes, size_t smallSize) {
  double perMegabyte[2] = {0, 0};
  // With four times the input, a time per MB that stays level means linear growth, while quadratic
  // growth would show as about four times the figure.
  size_t sizes[2] = {smallSize, smallSize * 4};
  for (int i = 0; i < 2; ++i) {
    std::string path = folder + "\\scaling.qxf";
    std::string bytes = makeBytes(sizes[i]);
    WriteAll(path, bytes, false);
    double seconds = BestOf([] {}, [&] {
      // A new document each round, so no round loads into one already filled. Its construction and
      // destruction fall inside the timed work.
      CSetupInfo info;
      info.Load(path.c_str());
    });
    perMegabyte[i] = seconds * 1000.0 / Megabytes(bytes.size());
    DeleteFileA(path.c_str());
  }
  std::printf("  %-34s %7.1f ms/MB at %5.1f MB, %7.1f ms/MB at %5.1f MB\n", name, perMegabyte[0],
              Megabytes(sizes[0]), perMegabyte[1], Megabytes(sizes[1]));
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (argc > 1) {
    folder = argv[1];
  } else {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder = temp;
  }
  // GetTempPathA returns a path ending in a backslash, and a folder argument may too; it is
  // dropped because the next line adds its own.
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  // The process ID keeps runs going on at the same time out of each other's files.
  folder += "\\recordfile-bench-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string source = folder + "\\Setup.qxf";
  std::string saved = folder + "\\Saved.qxf";
  std::string bare = folder + "\\Bare.qxf";

  if (!GenerateRecord(source)) {
    std::printf("cannot write %s\n", source.c_str());
    return 1;
  }
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  GetFileAttributesExA(source.c_str(), GetFileExInfoStandard, &attributes);
  size_t fileSize = attributes.nFileSizeLow;
  const int items = kCopyFileItems + kRegItems;

  // Load first, while the process is small, so that its peak is its own.
  MemoryFigures before = ReadMemory();
  CSetupInfo* first = new CSetupInfo;
  // Taken after the document is constructed, so the counts cover Load alone. This load is timed by
  // hand rather than through BestOf, which would repeat it and mix several loads into the counts.
  const size_t allocationsBefore = g_allocations, bytesBefore = g_bytesAllocated, liveBefore = g_liveAllocations;
  double firstLoad = Seconds();
  BOOL loaded = first->Load(source.c_str());
  firstLoad = Seconds() - firstLoad;
  MemoryFigures after = ReadMemory();
  const double allocations = static_cast<double>(g_allocations - allocationsBefore);
  const double bytesAllocated = static_cast<double>(g_bytesAllocated - bytesBefore);
  const double blocksKept = static_cast<double>(g_liveAllocations - liveBefore);
  // Figures per item would mean nothing for a record read only in part, so both lists must hold
  // every generated item.
  if (!loaded || first->m_lstCopyFile.GetCount() != kCopyFileItems || first->m_lstRegItem.GetCount() != kRegItems) {
    std::printf("Load did not read the generated record\n");
    return 1;
  }
  delete first;

  CSetupInfo* info = nullptr;
  // Replacing the document happens in the untimed step, so only Load is measured. The document of
  // the last round stays in info, and the Save and check timings below work on it.
  double loadTime = BestOf([&] { delete info; info = new CSetupInfo; }, [&] { info->Load(source.c_str()); });
  // The separately timed first load counts as one more round.
  loadTime = std::min(loadTime, firstLoad);
  double floorTime = BestOf([] {}, [&] { ReadAndKeepLines(source); });
  double passTime = BestOf([] {}, [&] { ReadAndPassLines(source); });

  // Each round saves to a name that does not exist yet. The file of the last round remains and is
  // compared with the source below.
  double saveTime = BestOf([&] { DeleteFileA(saved.c_str()); }, [&] { info->Save(saved.c_str()); });
  double checkTime = BestOf([] {}, [&] {
    std::vector<CUnwritableValue> found;
    FindUnwritable(*info, found, 1);
  });
  std::string savedBytes = ReadAll(saved);
  // An unreadable saved file also fails here, since it reads as empty and the source is not. The
  // bytes are then reused for the bare writes, so Save is compared with writing the same content.
  if (savedBytes != ReadAll(source)) {
    std::printf("the saved record differs from the generated one\n");
    return 1;
  }
  double bareFlushed = BestOf([&] { DeleteFileA(bare.c_str()); }, [&] { WriteAll(bare, savedBytes, true); });
  double bareUnflushed = BestOf([&] { DeleteFileA(bare.c_str()); }, [&] { WriteAll(bare, savedBytes, false); });
  delete info;

  std::printf("record: %d [CopyFile] items with six keys, %d [RegItem] items, %.1f MB\n", kCopyFileItems,
              kRegItems, Megabytes(fileSize));
  std::printf("times are the best of %d rounds\n", kRounds);
  std::printf("  read bytes, split into kept lines (floor)  %8.1f ms\n", floorTime * 1000);
  std::printf("  read blocks, pass lines through one string %8.1f ms\n", passTime * 1000);
  std::printf("  Load                                       %8.1f ms\n", loadTime * 1000);
  std::printf("  Save (temporary file, flush, replace)      %8.1f ms\n", saveTime * 1000);
  std::printf("    of which the check that it reads back  %8.1f ms\n", checkTime * 1000);
  std::printf("  write same bytes in one call + flush       %8.1f ms\n", bareFlushed * 1000);
  std::printf("  write same bytes in one call, no flush     %8.1f ms\n", bareUnflushed * 1000);
  // Under user-mode emulation (tools/bench.sh says when) the times are the
  // emulator's: no ratio is printed.
  if (std::getenv("UNINSTALL_BENCH_EMULATED")) {
    std::printf("  (emulated: the times above are not comparable, and no ratios are given)\n");
  } else {
    std::printf("  Load / floor                               %8.2f\n", loadTime / floorTime);
    std::printf("  Load / lines passed through one string     %8.2f\n", loadTime / passTime);
    std::printf("  Save / bare write (both flushed)           %8.2f\n", saveTime / bareFlushed);
    std::printf("  Save / bare write without flush            %8.2f\n", saveTime / bareUnflushed);
  }
  if (after.peakWorkingSet > before.workingSet) {
    // Growth from before the document existed, shared over all 120,000 items: 60,000,000 bytes
    // would print as 500.
    std::printf("  peak memory of the first Load per item     %8.0f bytes\n",
                static_cast<double>(after.peakWorkingSet - before.workingSet) / items);
    std::printf("  document held after Load per item          %8.0f bytes\n",
                static_cast<double>(after.workingSet - before.workingSet) / items);
  } else {
    std::printf("  memory figures unavailable\n");
  }
  std::printf("  allocations of the first Load per item     %8.2f (%.0f bytes asked for), %.2f blocks kept\n",
              allocations / items, bytesAllocated / items, blocksKept / items);

  std::printf("Load of damaged records at two sizes (time per MB should stay level):\n");
  PrintScaling(folder, "one line of random bytes and NULs", [](size_t size) {
    std::string bytes = "[CopyFile]\r\nItem1=";
    // The fixed seed gives the same bytes on every run. The byte is taken from bit 16 upwards
    // because the low bits of such a generator repeat after short periods, and carriage returns
    // become NULs so that everything stays on one line.
    unsigned seed = 12345;
    while (bytes.size() < size) {
      seed = seed * 1103515245u + 12345u;
      char ch = static_cast<char>(seed >> 16);
      bytes += ch == '\r' ? '\0' : ch;
    }
    return bytes;
  }, 1 << 20);
  PrintScaling(folder, "lone carriage returns", [](size_t size) {
    // Each repeat gives item number 1 again, followed by two empty lines, with no line feed
    // anywhere.
    std::string bytes = "[RegItem]\r";
    while (bytes.size() < size) bytes += "Item1=Value,HKEY_CURRENT_USER,A,B\r\r\r";
    return bytes;
  }, 1 << 20);
  PrintScaling(folder, "numbered lines, one item each", [](size_t size) {
    std::string bytes = "[CreateDir]\r\n";
    // Every line brings a new number, so the item list grows with the input: about 66,000 items at
    // 1 MiB.
    for (int i = 1; bytes.size() < size; ++i) bytes += "Item" + std::to_string(i) + "=C:\\D\r\n";
    return bytes;
  }, 1 << 20);
  PrintScaling(folder, "item numbers near 2^31", [](size_t size) {
    std::string bytes = "[CopyFile]\r\n";
    // The numbers run from 2147483600 to 2147483699 and start over, so they cross 2147483647, the
    // largest signed 32-bit value. The sum is unsigned because it would overflow an int.
    for (unsigned i = 0; bytes.size() < size; ++i) bytes += "Item" + std::to_string(2147483600u + i % 100) + "=x\r\n";
    return bytes;
  }, 1 << 20);

  DeleteFileA(source.c_str());
  DeleteFileA(saved.c_str());
  DeleteFileA(bare.c_str());
  // A folder can be removed only when empty, so this comes after the files are deleted;
  // PrintScaling has already deleted its own.
  RemoveDirectoryA(folder.c_str());
  return 0;
}
