// The zip core's system layer for the native build (POSIX). Paths may use
// '\' as the Windows build does; it is read as '/'.
#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "framework/zip/zip_platform.h"
#include "framework/zip/zip_time.h"

namespace {

// Turns every backslash into a slash, so dir\a.txt opens dir/a.txt; a path without backslashes
// comes back unchanged.
std::string HostPath(const char* path) {
  std::string s(path);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

// Converts Unix seconds plus nanoseconds to 100-ns ticks offset by kFileTimeUnixEpoch: 2 s and
// 500000000 ns give 2 * kFileTimePerSecond + 5000000 + kFileTimeUnixEpoch. Negative seconds clamp
// to the epoch itself.
uint64_t ToFileTime(time_t seconds, long nanoseconds) {
  if (seconds < 0) return kFileTimeUnixEpoch;
  return uint64_t(seconds) * kFileTimePerSecond + uint64_t(nanoseconds) / 100 + kFileTimeUnixEpoch;
}

// Inverse of ToFileTime at microsecond precision; any value at or before the epoch gives a zeroed
// timeval, that is the Unix epoch.
struct timeval ToTimeval(uint64_t fileTime) {
  struct timeval tv = {};
  if (fileTime > kFileTimeUnixEpoch) {
    uint64_t t = fileTime - kFileTimeUnixEpoch;
    tv.tv_sec = static_cast<time_t>(t / kFileTimePerSecond);
    tv.tv_usec = static_cast<suseconds_t>((t % kFileTimePerSecond) / 10);
  }
  return tv;
}

class CPosixFileStream : public CZipStream {
 public:
  CPosixFileStream(int fd, bool owns) : m_iFd(fd), m_bOwns(owns) {}
  ~CPosixFileStream() override {
    if (m_bOwns) close(m_iFd);
  }
  // Retries reads interrupted by a signal; returns -1 on error and 0 at end of file.
  int64_t Read(void* buffer, uint32_t count) override {
    ssize_t n;
    do n = read(m_iFd, buffer, count);
    while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<int64_t>(n);
  }
  // Loops over partial writes; a zero-byte write counts as failure so the loop cannot spin
  // forever.
  bool Write(const void* data, uint32_t count) override {
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
      ssize_t n = write(m_iFd, p, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      count -= static_cast<uint32_t>(n);
    }
    return true;
  }
  // Success means lseek landed exactly on the requested offset.
  bool Seek(uint64_t position) override {
    return lseek(m_iFd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
  }
  bool Tell(uint64_t* position) override {
    off_t p = lseek(m_iFd, 0, SEEK_CUR);
    if (p < 0) return false;
    *position = static_cast<uint64_t>(p);
    return true;
  }
  bool GetSize(uint64_t* size) override {
    struct stat st;
    if (fstat(m_iFd, &st) != 0) return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
  }
  // fsync pushes the data to the device, not just to the kernel.
  bool Flush() override { return fsync(m_iFd) == 0; }
  // futimes sets only the access and modification times, so the creation time is ignored.
  bool SetTimes(uint64_t creation, uint64_t access, uint64_t modification) override {
    (void)creation;
    struct timeval tv[2] = {ToTimeval(access), ToTimeval(modification)};
    return futimes(m_iFd, tv) == 0;
  }

 private:
  int m_iFd;
  bool m_bOwns;
};

}  // namespace

CZipStream* ZipPlatformOpenSource(const char* path, ZipFileFacts* facts) {
  int fd = open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return nullptr;
  }
  // Attributes are built from the mode: directory or archive, plus read-only when the owner write
  // bit is clear.
  facts->ulAttributes = S_ISDIR(st.st_mode) ? kZipAttrDirectory : kZipAttrArchive;
  if (!(st.st_mode & S_IWUSR)) facts->ulAttributes |= kZipAttrReadOnly;
  facts->ullSize = static_cast<uint64_t>(st.st_size);
  facts->ftModification = ToFileTime(st.st_mtime, st.st_mtim.tv_nsec);
  facts->ftAccess = ToFileTime(st.st_atime, st.st_atim.tv_nsec);
  // st_ctime is the status-change time, used here as the creation time.
  facts->ftCreation = ToFileTime(st.st_ctime, st.st_ctim.tv_nsec);
  // The stream owns fd and closes it; each earlier failure path closes it by hand.
  return new CPosixFileStream(fd, true);
}

CZipStream* ZipPlatformCreateArchive(const char* path) {
  // 0644 applies only when the file is created and is reduced by the umask; O_TRUNC empties an
  // existing archive.
  int fd = open(HostPath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? nullptr : new CPosixFileStream(fd, true);
}

CZipStream* ZipPlatformOpenArchive(const char* path) {
  int fd = open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? nullptr : new CPosixFileStream(fd, true);
}

CZipStream* ZipPlatformCreateTarget(const char* path, uint32_t attributes) {
  // The mode takes effect only for a new file; an existing target keeps its permission bits,
  // though O_TRUNC empties it.
  mode_t mode = (attributes & kZipAttrReadOnly) ? 0444 : 0644;
  int fd = open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  return fd < 0 ? nullptr : new CPosixFileStream(fd, true);
}

CZipStream* ZipPlatformCreateTempBeside(const char* target, uint32_t attributes, char* tempPath,
                                        size_t size) {
  // The temp file goes in the target's folder so the later rename stays on one file system, which
  // rename requires. For out\a.txt the pattern is out/.zx-XXXXXX; with no folder it is .zx-XXXXXX
  // in the current folder.
  std::string path = HostPath(target);
  size_t slash = path.rfind('/');
  std::string pattern = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                        ".zx-XXXXXX";
  // tempPath must hold the pattern plus its terminator; mkstemp rewrites the X's in place, so the
  // caller receives the real name in host form.
  if (pattern.size() >= size) return nullptr;
  memcpy(tempPath, pattern.c_str(), pattern.size() + 1);
  int fd = mkstemp(tempPath);
  if (fd < 0) return nullptr;
  // mkstemp creates the file as 0600; this sets the mode the target should end up with.
  fchmod(fd, (attributes & kZipAttrReadOnly) ? 0444 : 0644);
  return new CPosixFileStream(fd, true);
}

bool ZipPlatformReplaceFile(const char* from, const char* to) {
  // rename replaces an existing target in one step.
  return rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

CZipStream* ZipPlatformAdoptHandle(void* handle) {
  // The handle pointer carries a file descriptor number that must fit a non-negative int. The
  // stream does not own it, so the caller's descriptor stays open after the stream is deleted.
  intptr_t fd = reinterpret_cast<intptr_t>(handle);
  if (fd < 0 || fd > 0x7FFFFFFF) return nullptr;
  return new CPosixFileStream(static_cast<int>(fd), false);
}

bool ZipPlatformCreateFolder(const char* path) {
  std::string p = HostPath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // The mkdir result is ignored: success means a directory exists afterwards, so an already
  // existing folder also succeeds.
  mkdir(p.c_str(), 0755);
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ZipPlatformDeleteFile(const char* path) { return unlink(HostPath(path).c_str()) == 0; }

bool ZipPlatformCurrentFolder(char* buffer, size_t size) {
  // getcwd gets one byte less than the buffer to leave room for the appended slash. With size 10
  // the path is at most 8 characters, the slash lands at index 8 and the terminator at 9.
  if (size < 2 || !getcwd(buffer, size - 1)) return false;
  size_t n = strlen(buffer);
  if (n == 0 || buffer[n - 1] != '/') {
    buffer[n] = '/';
    buffer[n + 1] = 0;
  }
  return true;
}

void* ZipPlatformMapPagingFile(uint32_t size, void** mapping) {
  void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (view == MAP_FAILED) return nullptr;
  *mapping = reinterpret_cast<void*>(static_cast<uintptr_t>(size));
  return view;
}

void ZipPlatformUnmapPagingFile(void* view, void* mapping) {
  if (view) munmap(view, static_cast<size_t>(reinterpret_cast<uintptr_t>(mapping)));
}

uint64_t ZipPlatformNow() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  // Microseconds are scaled to nanoseconds so ToFileTime can be reused.
  return ToFileTime(tv.tv_sec, static_cast<long>(tv.tv_usec) * 1000);
}

bool ZipPlatformToLocal(uint64_t fileTime, ZipLocalTime* local) {
  // Sub-second ticks are dropped, and values before the epoch become the epoch.
  time_t t = ToTimeval(fileTime).tv_sec;
  struct tm tm;
  if (!localtime_r(&t, &tm)) return false;
  *local = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  return true;
}

bool ZipPlatformFromLocal(const ZipLocalTime& local, uint64_t* fileTime) {
  struct tm tm = {};
  tm.tm_year = local.iYear - 1900;
  tm.tm_mon = local.iMonth - 1;
  tm.tm_mday = local.iDay;
  tm.tm_hour = local.iHour;
  tm.tm_min = local.iMinute;
  tm.tm_sec = local.iSecond;
  // -1 lets mktime decide whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  // Local times before the epoch are refused, as are times mktime cannot represent.
  if (t == static_cast<time_t>(-1) || t < 0) return false;
  *fileTime = uint64_t(t) * kFileTimePerSecond + kFileTimeUnixEpoch;
  return true;
}

unsigned ZipPlatformRandomSeed() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  // Mixes the process id with the current time in milliseconds, so two processes started in the
  // same millisecond still get different seeds.
  return static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

#endif  // !_WIN32
