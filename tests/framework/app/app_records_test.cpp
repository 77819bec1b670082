/*
 * Tests the app layer's record helpers: default and sanitised application state, terminated
 * install-record text, OS version codes, window rescaling across monitor layouts, restore-name and
 * path checks, and the restore-archive check. For the archive check, small ZIP images are built
 * byte by byte. RawEntry describes an entry, Pack stores or deflates its data with zlib and
 * computes the CRC-32, and Header writes a local or central header. Archive then joins the local
 * records, the central directory and the end record. Each table row is opened with ZipOpenMemory,
 * and the verdict from CheckRestoreArchive is compared with the one the row expects.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/app/app_math.h"
#include "framework/base/app_state.h"
#include "framework/settings/restore_check.h"
#include "framework/settings/restore_names.h"
#include "framework/zip/zip.h"

namespace {

TEST(AppStateRecord, DefaultsAndSanitising) {
  AppStateRecord state;
  // Filling with 0xAB first means every byte checked below must have been written by
  // SetAppStateDefaults rather than left over.
  memset(&state, 0xAB, sizeof(state));
  SetAppStateDefaults(&state);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&state);
  // The bytes are checked at raw offsets 8 to 11 and 17 to 19, so any change to the record's
  // layout breaks these expectations.
  EXPECT_EQ(255, bytes[8]);
  EXPECT_EQ(0x18, bytes[9]);
  EXPECT_EQ(0x6E, bytes[10]);
  EXPECT_EQ(0xEE, bytes[11]);
  EXPECT_EQ(0xFF, bytes[17]);
  EXPECT_EQ(0xAD, bytes[18]);
  EXPECT_EQ(0x55, bytes[19]);
  EXPECT_EQ(0, int(state.iFontSize));

  // Negative, too large and extreme values all fall back to 0, while 1 survives below: 1 is
  // accepted and 2 is not.
  for (int language : {-1, 2, 5, INT32_MIN}) {
    state.iLanguage = language;
    SanitizeAppState(&state);
    EXPECT_EQ(0, int(state.iLanguage)) << language;
  }
  state.iLanguage = 1;
  SanitizeAppState(&state);
  EXPECT_EQ(1, int(state.iLanguage));

  // The face buffer is filled with no terminator anywhere; sanitising must terminate it so that
  // strlen finds 259 characters.
  memset(state.szFontFace, 'F', sizeof(state.szFontFace));
  SanitizeAppState(&state);
  EXPECT_EQ(259u, strlen(state.szFontFace));
  char face[32];
  // GetStateFontFace writes into a 32-byte buffer, so the long face is cut to 31 characters plus
  // the terminator.
  GetStateFontFace(state, face);
  EXPECT_EQ(31u, strlen(face));
  strcpy(state.szFontFace, "Arial");
  GetStateFontFace(state, face);
  EXPECT_STREQ("Arial", face);
}

TEST(InstallRecord, EveryTextFieldIsTerminated) {
  InstallRecord record;
  // Filling with 'x' leaves no terminator; SanitizeInstallRecord must terminate each of the four
  // text fields itself, and each one ends up 259 characters long.
  memset(&record, 'x', sizeof(record));
  SanitizeInstallRecord(&record);
  EXPECT_EQ(259u, strlen(record.szProgramFolder));
  EXPECT_EQ(259u, strlen(record.szCustomDataFolder));
  EXPECT_EQ(259u, strlen(record.szUpdateUrl));
  EXPECT_EQ(259u, strlen(record.szDownloadUrl));
}

// Major, minor and build numbers map to codes 6, 7, 8, 10 and 11. Both 6.2 and 6.3 give 8, and on
// 10.0 build 22000 gives 11 where 19045 gives 10. Pairs such as 6.4, 5.1 or 11.0 give 0.
TEST(OsVersionCode, MapsTheKnownVersions) {
  EXPECT_EQ(6, OsVersionCode(6, 0, 6000));
  EXPECT_EQ(7, OsVersionCode(6, 1, 7601));
  EXPECT_EQ(8, OsVersionCode(6, 2, 9200));
  EXPECT_EQ(8, OsVersionCode(6, 3, 9600));
  EXPECT_EQ(0, OsVersionCode(6, 4, 9800));
  EXPECT_EQ(10, OsVersionCode(10, 0, 19045));
  EXPECT_EQ(11, OsVersionCode(10, 0, 22000));
  EXPECT_EQ(0, OsVersionCode(5, 1, 2600));
  EXPECT_EQ(0, OsVersionCode(11, 0, 0));
}

// Builds a RECT from its four edges so the tests can write rectangles inline.
RECT Rect(LONG l, LONG t, LONG r, LONG b) {
  RECT rect;
  rect.left = l;
  rect.top = t;
  rect.right = r;
  rect.bottom = b;
  return rect;
}

TEST(Rescale, KeepsThePlaceRelativeToTheMonitorOrigin) {
  // A secondary monitor at 1280,256 that grows from 1280x1024 to 1920x1536.
  RECT scaled;
  // The factor is 1920/1280 = 1.5, applied to offsets from the monitor origin. Left 1380 is 100
  // from 1280, giving 150 and 1430; top 356 is 100 from 256, giving 406; right 500 becomes 750,
  // giving 2030; bottom 400 becomes 600, giving 856.
  ASSERT_TRUE(RescaleWindowRect(Rect(1380, 356, 1780, 656), Rect(1280, 256, 2560, 1280),
                                Rect(1280, 256, 3200, 1792), &scaled));
  EXPECT_EQ(1430, scaled.left);
  EXPECT_EQ(406, scaled.top);
  EXPECT_EQ(2030, scaled.right);
  EXPECT_EQ(856, scaled.bottom);
  // Half away from zero, also left of the origin.
  ASSERT_TRUE(RescaleWindowRect(Rect(-3, -1, 1, 1), Rect(0, 0, 2, 2), Rect(0, 0, 3, 3), &scaled));
  EXPECT_EQ(-5, scaled.left);  // -4.5
  EXPECT_EQ(-2, scaled.top);   // -1.5
  EXPECT_EQ(2, scaled.right);  // 1.5
  // An old monitor rect with no height (top and bottom both 5), or below with no width, makes
  // RescaleWindowRect return false.
  EXPECT_FALSE(RescaleWindowRect(Rect(0, 0, 1, 1), Rect(5, 5, 5, 9), Rect(0, 0, 3, 3), &scaled));
  EXPECT_FALSE(RescaleWindowRect(Rect(0, 0, 1, 1), Rect(5, 5, 9, 5), Rect(0, 0, 3, 3), &scaled));
}

TEST(Rescale, LayoutComparisonAndMonitorChoice) {
  MonitorLayout before;
  MonitorLayout after;
  // The bounds given to ResetMonitorLayout enclose both monitors. Each AddMonitorToLayout call
  // appends a rect, a device name and a DPI value.
  ResetMonitorLayout(&before, 0, 0, 2560, 1280);
  AddMonitorToLayout(&before, Rect(0, 0, 1280, 1024), "DISPLAY1", 96);
  AddMonitorToLayout(&before, Rect(1280, 256, 2560, 1280), "DISPLAY2", 96);
  after = before;
  EXPECT_EQ(kLayoutUnchanged, CompareMonitorLayouts(before, after));
  // Only the second monitor's DPI differs and the rects are equal, which is reported as a DPI
  // change rather than a rescale.
  after.uDpi[1] = 144;
  EXPECT_EQ(kLayoutDpiChanged, CompareMonitorLayouts(before, after));
  ResetMonitorLayout(&after, 0, 0, 3200, 1536);
  AddMonitorToLayout(&after, Rect(0, 0, 1280, 1024), "DISPLAY1", 96);
  AddMonitorToLayout(&after, Rect(1280, 0, 3200, 1536), "DISPLAY2", 96);
  // The second monitor moved from 1280,256 to 1280,0 and grew from 1280x1024 to 1920x1536, which
  // is reported as a rescale.
  EXPECT_EQ(kLayoutRescaled, CompareMonitorLayouts(before, after));
  RECT scaled;
  // The window lay on the second monitor, so it is mapped onto that monitor's new rect: its offset
  // from the monitor origin is scaled by 1.5 even though the origin itself moved up.
  ASSERT_TRUE(RescaleWindowForLayout(before, after, Rect(1380, 356, 1780, 656), &scaled));
  EXPECT_EQ(1430, scaled.left);
  EXPECT_EQ(150, scaled.top);  // 0 + (356 - 256) * 1.5
  // A window on the unchanged first monitor keeps its coordinates, 100 to 300.
  ASSERT_TRUE(RescaleWindowForLayout(before, after, Rect(100, 100, 300, 200), &scaled));
  EXPECT_EQ(100, scaled.left);
  EXPECT_EQ(300, scaled.right);
}

TEST(RestoreNames, RefusesNamesThatLeaveTheFolder) {
  // Relative names pass even with interior dot runs. Refused: empty or null names; '.' or '..'
  // components with either separator; a leading separator; a drive prefix; an empty component; and
  // a trailing separator.
  EXPECT_TRUE(IsSafeRestoreName("Options.kzc"));
  EXPECT_TRUE(IsSafeRestoreName("sub/x.kzc"));
  EXPECT_TRUE(IsSafeRestoreName("a..b/c...kzc"));
  EXPECT_FALSE(IsSafeRestoreName(""));
  EXPECT_FALSE(IsSafeRestoreName(nullptr));
  EXPECT_FALSE(IsSafeRestoreName("../evil.kzc"));
  EXPECT_FALSE(IsSafeRestoreName("sub\\..\\..\\evil.kzc"));
  EXPECT_FALSE(IsSafeRestoreName("sub/.."));
  EXPECT_FALSE(IsSafeRestoreName("./x.kzc"));
  EXPECT_FALSE(IsSafeRestoreName("/abs.kzc"));
  EXPECT_FALSE(IsSafeRestoreName("\\abs.kzc"));
  EXPECT_FALSE(IsSafeRestoreName("C:evil.kzc"));
  EXPECT_FALSE(IsSafeRestoreName("sub//x.kzc"));
  EXPECT_FALSE(IsSafeRestoreName("sub/"));
}

TEST(RestoreNames, SeparatorsAndContainment) {
  char local[16];
  // Forward slashes become backslashes. The 16-character text fails in a 16-byte buffer because
  // the terminator needs one byte more.
  EXPECT_TRUE(ToLocalSeparators("a/b/c.kzc", local, sizeof(local)));
  EXPECT_STREQ("a\\b\\c.kzc", local);
  EXPECT_FALSE(ToLocalSeparators("0123456789abcdef", local, sizeof(local)));
  // Folder names are compared regardless of case, and the folder may end with a backslash or not.
  // A separator must follow the folder name, so DataX is not inside Data, and the folder itself
  // does not count as inside.
  EXPECT_TRUE(IsPathInsideFolder("C:\\Data\\x.kzc", "c:\\data"));
  EXPECT_TRUE(IsPathInsideFolder("C:\\Data\\s\\x.kzc", "C:\\Data\\"));
  EXPECT_FALSE(IsPathInsideFolder("C:\\DataX\\x.kzc", "C:\\Data"));
  EXPECT_FALSE(IsPathInsideFolder("C:\\Data", "C:\\Data"));
  EXPECT_FALSE(IsPathInsideFolder("C:\\Other\\x.kzc", "C:\\Data"));
}

// --- The archive check. The archives are laid out byte by byte here, after
// the format's own description, with zlib's deflate and CRC-32. ---

struct RawEntry {
  // Name in the central directory, and also in the local header unless localName is set.
  std::string name;
  std::string data;       // stored as it is
  uint32_t zeros = 0;     // instead of data: this many zero bytes, deflated
  std::string localName;  // empty: the central name
  // >= 0: only a central header, pointing this many bytes into the data of
  // the entry before it, where the test put a local header of its own.
  int32_t inPrevious = -1;
};

// A stored entry with the given name and bytes, using method 0.
RawEntry File(const std::string& name, const std::string& data) {
  RawEntry entry;
  entry.name = name;
  entry.data = data;
  return entry;
}

// An entry of count zero bytes, deflated by Pack, so large uncompressed sizes stay small in the
// archive.
RawEntry Zeros(const std::string& name, uint32_t count) {
  RawEntry entry = File(name, "");
  entry.zeros = count;
  return entry;
}

// The bytes as written, the CRC-32 and size of the uncompressed data, and the method: 0 for
// stored, 8 for deflated.
struct Packed {
  std::string bytes;
  uint32_t crc, size;
  uint16_t method;
};

// Little-endian writers: the low 16 or 32 bits of v are appended, least significant byte first.
void Put16(std::string* out, uint32_t v) { out->append({char(v), char(v >> 8)}); }
void Put32(std::string* out, uint32_t v) {
  out->append({char(v), char(v >> 8), char(v >> 16), char(v >> 24)});
}

// Entries without zeros are stored as they are. Otherwise a raw deflate stream (windowBits -15, so
// no zlib wrapper) is made by feeding a 64 KiB block of zeros repeatedly and updating the CRC per
// block. The inner loop drains the output until deflate leaves room, and Z_FINISH is passed only
// with the last block.
Packed Pack(const RawEntry& entry) {
  const Bytef* data = reinterpret_cast<const Bytef*>(entry.data.data());
  if (!entry.zeros)
    return {entry.data, uint32_t(crc32(0, data, uInt(entry.data.size()))),
            uint32_t(entry.data.size()), 0};
  // crc32(0, nullptr, 0) gives zlib's starting CRC value, which each block then extends.
  Packed packed = {"", uint32_t(crc32(0, nullptr, 0)), entry.zeros, 8};
  std::vector<Bytef> in(1 << 16, 0), out(1 << 16);
  z_stream z = {};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  for (uint32_t left = entry.zeros; left > 0;) {
    const uint32_t n = left < in.size() ? left : uint32_t(in.size());
    packed.crc = uint32_t(crc32(packed.crc, in.data(), n));
    left -= n;
    z.next_in = in.data();
    z.avail_in = n;
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      deflate(&z, left ? Z_NO_FLUSH : Z_FINISH);
      packed.bytes.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return packed;
}

// Central headers get one extra 16-bit field before the fields shared with local headers, and
// comment, disk, attribute and offset fields after the name and extra lengths. The compressed size
// is the packed byte count; offset is written only into central headers.
std::string Header(bool central, const std::string& name, const Packed& packed, uint32_t offset) {
  std::string h;
  Put32(&h, central ? 0x02014B50 : 0x04034B50);
  if (central) Put16(&h, 0x0B17);
  Put16(&h, 20);
  Put16(&h, 0);  // flags
  Put16(&h, packed.method);
  Put16(&h, 0);
  Put16(&h, 0x21);  // 1980-01-01
  Put32(&h, packed.crc);
  Put32(&h, uint32_t(packed.bytes.size()));
  Put32(&h, packed.size);
  Put16(&h, uint32_t(name.size()));
  Put16(&h, 0);  // extra
  if (central) {
    Put16(&h, 0);  // comment
    Put16(&h, 0);  // disk
    Put16(&h, 0);  // internal attributes
    Put32(&h, 0);  // external attributes
    Put32(&h, offset);
  }
  return h + name;
}

// A local header and its data, as they stand in an archive.
std::string LocalRecord(const RawEntry& entry) {
  // The local header takes localName when it is set, so a test can make it disagree with the
  // central name.
  const Packed packed = Pack(entry);
  return Header(false, entry.localName.empty() ? entry.name : entry.localName, packed, 0) +
         packed.bytes;
}

// body holds the local records and directory holds the central headers, in the same order. Each
// central header points at its own local header, or for an inPrevious entry at previousData plus
// that offset. Such an entry adds nothing to body.
std::string Archive(const std::vector<RawEntry>& entries) {
  std::string body, directory;
  uint32_t previousData = 0;
  for (const RawEntry& entry : entries) {
    const Packed packed = Pack(entry);
    uint32_t offset = uint32_t(body.size());
    if (entry.inPrevious >= 0) {
      offset = previousData + uint32_t(entry.inPrevious);
    } else {
      body += Header(false, entry.localName.empty() ? entry.name : entry.localName, packed, 0);
      // Recorded after the header and before the data, so inPrevious counts from the first data
      // byte of the previous entry.
      previousData = uint32_t(body.size());
      body += packed.bytes;
    }
    directory += Header(true, entry.name, packed, offset);
  }
  std::string end;
  // End record: signature, disk numbers, the entry count twice, the directory size, the directory
  // start (which equals body's size), and comment length 0.
  Put32(&end, 0x06054B50);
  Put32(&end, 0);
  Put16(&end, uint32_t(entries.size()));
  Put16(&end, uint32_t(entries.size()));
  Put32(&end, uint32_t(directory.size()));
  Put32(&end, uint32_t(body.size()));
  Put16(&end, 0);
  return body + directory + end;
}

const char kProduct[] = "Brightwarden";
// The data is a zero byte followed by a version text. Every archive here starts with this entry,
// and its size counts against the data limit in the table below.
const RawEntry kProductEntry = File(kProduct, std::string("\0", 1) + "1.0.0");

// The product entry, then these files with a little data each.
std::string Backup(const std::vector<std::string>& names) {
  std::vector<RawEntry> entries = {kProductEntry};
  for (const std::string& name : names) entries.push_back(File(name, "data of " + name));
  return Archive(entries);
}

// The product entry and this many empty files.
std::string ManyFiles(uint32_t files) {
  std::vector<RawEntry> entries = {kProductEntry};
  for (uint32_t i = 0; i < files; ++i)
    entries.push_back(File("f" + std::to_string(i) + ".kzc", ""));
  return Archive(entries);
}

// As the program writes a backup: its own writer, deflated entries.
std::string WrittenBackup() {
  // Writes the product entry, a 5000-byte entry and one in a subfolder through the program's own
  // writer into a 1 MiB block. The image is copied out before the writer is closed.
  std::vector<char> block(1 << 20);
  ZipHandle zip = ZipCreateMemory(block.data(), uint32_t(block.size()), nullptr);
  EXPECT_EQ(ZIP_OK, ZipAddMemory(zip, kProduct, kProductEntry.data.data(),
                                 uint32_t(kProductEntry.data.size())));
  const std::string options(5000, 'o'), profile = "Profile record";
  EXPECT_EQ(ZIP_OK, ZipAddMemory(zip, "Options.kzc", options.data(), uint32_t(options.size())));
  EXPECT_EQ(ZIP_OK, ZipAddMemory(zip, "sub/Profile0.kzc", profile.data(),
                                 uint32_t(profile.size())));
  void* image = nullptr;
  uint32_t length = 0;
  EXPECT_EQ(ZIP_OK, ZipGetImage(zip, &image, &length));
  std::string bytes(static_cast<char*>(image), length);
  ZipCloseWriter(zip);
  return bytes;
}

TEST(RestoreCheck, RefusesEveryArchiveARestoreCouldNotApplyWhole) {
  const uint32_t productSize = uint32_t(kProductEntry.data.size());
  // "b.kzc" hidden inside the data of "a.kzc", and listed on its own too.
  RawEntry hidden = File("b.kzc", "bbb");
  // Two filler bytes followed by a complete local record of b.kzc; setting inPrevious to 2 points
  // b.kzc's central header at that record inside a.kzc's data, so the two entries overlap.
  const std::string inside = "xx" + LocalRecord(hidden);
  hidden.inPrevious = 2;
  // Named b.kzc in the central directory but a.kzc in its local header.
  RawEntry renamed = File("b.kzc", "bbb");
  renamed.localName = "a.kzc";
  // Names that could leave the folder or alias a device are damaged, as are duplicates in any case
  // or separator, overlapping entries and mismatched local names. The counts include the product
  // entry: ManyFiles(kConfigMaxEntries - 1) gives exactly kConfigMaxEntries entries, and the zeros
  // fill the data to exactly kConfigMaxDataBytes, with one more in each following row.
  struct Row {
    const char* what;
    std::string archive;
    int verdict;
  } rows[] = {
      {"a faithful backup", WrittenBackup(), kRestorable},
      {"three dots", Backup({".../evil3.kzc"}), kRestoreDamaged},
      {"four dots", Backup({"..../evil.kzc"}), kRestoreDamaged},
      {"a trailing dot", Backup({"a./b.kzc"}), kRestoreDamaged},
      {"dots after a blank", Backup({"sub/ ../x.kzc"}), kRestoreDamaged},
      {"a trailing blank", Backup({"x "}), kRestoreDamaged},
      {"a drive", Backup({"C:x.kzc"}), kRestoreDamaged},
      {"a device path", Backup({"\\\\?\\C:\\x.kzc"}), kRestoreDamaged},
      {"a device", Backup({"CON"}), kRestoreDamaged},
      {"a device with an extension", Backup({"sub/nul.kzc"}), kRestoreDamaged},
      {"an absolute name", Backup({"/etc/x.kzc"}), kRestoreDamaged},
      {"an absolute name with a drive", Backup({"C:/x.kzc"}), kRestoreDamaged},
      {"a name twice", Backup({"Options.kzc", "Options.kzc"}), kRestoreDamaged},
      {"a name twice in two cases", Backup({"sub/Options.kzc", "SUB\\OPTIONS.KZC"}),
       kRestoreDamaged},
      {"overlapping entries",
       Archive({kProductEntry, File("a.kzc", inside), hidden}), kRestoreDamaged},
      {"a local name that is not the central one",
       Archive({kProductEntry, renamed}), kRestoreDamaged},
      {"as many entries as a configuration holds", ManyFiles(kConfigMaxEntries - 1), kRestorable},
      {"one entry more", ManyFiles(kConfigMaxEntries), kRestoreTooLarge},
      {"as much data as a configuration holds",
       Archive({kProductEntry, Zeros("big.kzc", uint32_t(kConfigMaxDataBytes) - productSize)}),
       kRestorable},
      {"one byte more",
       Archive({kProductEntry, Zeros("big.kzc", uint32_t(kConfigMaxDataBytes) - productSize + 1)}),
       kRestoreTooLarge},
  };
  for (const Row& row : rows) {
    ZipHandle zip = ZipOpenMemory(row.archive.data(), uint32_t(row.archive.size()), nullptr);
    ASSERT_NE(nullptr, zip) << row.what;
    RestoreArchiveFacts facts;
    // Only the length of a data folder path is passed as the third argument; facts is filled but
    // not inspected here.
    EXPECT_EQ(row.verdict, CheckRestoreArchive(zip, kProduct, strlen("C:\\data"), &facts))
        << row.what;
    ZipCloseReader(zip);
  }
}

}  // namespace
