// The options pages over the records oracle's records, in this process.
// Every page set walked with Next and closed with OK leaves each byte of the
// profile and the options as it was, in cm and in inch (the print set
// without printers too, also while the printer list is still being made);
// each ranged field takes its lowest and highest value, which the sanitizer
// then leaves alone, and refuses one step beyond with text 10000; and a few
// pages' own rules. The dialog runs modal on the test's thread; a helper
// thread plays the user with the controls' own messages (typed characters,
// clicks) and the mouse for the colour well.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/options/options_host_win.h"
#include "app/printing/printing_win.h"
#include "app/records/program_records.h"
#include "app/records/record_sanitizers.h"
#include "app/scanning/scanning_win.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace {

const char kNumberError[] =
    "The number you have entered is not valid.\nPlease enter a valid number.";
constexpr int kNext = 1025, kHeadline = 1236;

// The profile pages' headlines in tree order, bit by bit.
const char* const kHeadlines[21] = {
    "Image Source",    "Capture Area",         "Capture Options", "Open Options",
    "Paste Options",   "Image Data Source",    "Scan Options",    "Image Manipulation",
    "Color Format",    "Image Geometry",       "Adjust Colors",   "Image Destination",
    "Save As Options", "Save Options",         "Copy Options",    "Printer",
    "Print Options",   "Page Header & Footer", "Send To Options", "Execute Profile Options",
    "General Options"};

// ---- Windows of this process -------------------------------------------

struct Search {
  const char* title;
  HWND found;
};

BOOL CALLBACK FindOwn(HWND window, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[32] = {}, title[128] = {};
  GetClassNameA(window, name, sizeof(name));
  GetWindowTextA(window, title, sizeof(title));
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) || strcmp(name, "#32770") != 0)
    return TRUE;
  const bool box = GetDlgItem(window, 50108) != nullptr;
  if (search->title ? (!box && strcmp(title, search->title) == 0) : box) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A dialog of this process by its title; null title: the program's box.
HWND Own(const char* title) {
  Search search = {title, nullptr};
  EnumWindows(FindOwn, LPARAM(&search));
  return search.found;
}

HWND WaitOwn(const char* title) {
  HWND found = nullptr;
  WaitFor([&] { return (found = Own(title)) != nullptr; }, 10000);
  return found;
}

std::string Text(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

std::string Headline(HWND dialog) { return Text(GetDlgItem(dialog, kHeadline)); }

// The page the dialog shows.
HWND CurrentPage(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof(name));
    if (strcmp(name, "#32770") == 0 && IsWindowVisible(child)) return child;
  }
  return nullptr;
}

// The page that holds a field: the page itself, or the shown image page it
// embeds (Image Geometry's resize page, Adjust Colors' colour page, the Save
// page's format page).
HWND FieldPage(HWND page, int id) {
  if (GetDlgItem(page, id)) return page;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof(name));
    if (strcmp(name, "#32770") == 0 && IsWindowVisible(child) && GetDlgItem(child, id)) return child;
  }
  return page;
}

void Press(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// Types text into a field as a user does: select all, then the characters
// (a backspace for nothing); a combo box takes them in its edit.
void Type(HWND page, int id, const std::string& text) {
  HWND field = GetDlgItem(page, id);
  COMBOBOXINFO combo = {};
  combo.cbSize = sizeof(combo);
  if (GetComboBoxInfo(field, &combo) && combo.hwndItem) field = combo.hwndItem;
  SendMessageA(field, EM_SETSEL, 0, -1);
  if (text.empty()) SendMessageA(field, WM_CHAR, VK_BACK, 0);
  for (char c : text) SendMessageA(field, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
}

std::string BoxMessage(HWND box) {
  return Text(GetDlgItem(box, 50108)) + "\n" + Text(GetDlgItem(box, 50109));
}

// The box that a press brought up, answered with OK; its text.
std::string AnswerBox() {
  HWND box = WaitOwn(nullptr);
  if (!box) return "<no box>";
  const std::string text = BoxMessage(box);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  WaitFor([&] { return !IsWindow(box); }, 5000);
  return text;
}

// Runs the dialog that `open` shows on this thread while `play` acts on it
// from a helper thread; a dialog the play left open is cancelled.
INT_PTR RunDialog(const char* title, std::function<INT_PTR()> open,
                  std::function<void(HWND)> play) {
  std::thread user([&] {
    HWND dialog = WaitOwn(title);
    if (!dialog) {
      ADD_FAILURE() << "no dialog \"" << title << "\"";
      return;
    }
    play(dialog);
    if (!WaitFor([&] { return !IsWindow(dialog); }, 5000)) {
      ADD_FAILURE() << "the dialog stayed open at " << Headline(dialog);
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  });
  const INT_PTR result = open();
  user.join();
  return result;
}

// Presses Next until it is disabled, then OK; the headlines seen.
std::vector<std::string> WalkToOk(HWND dialog) {
  std::vector<std::string> seen;
  for (int guard = 0; guard < 40; ++guard) {
    const std::string headline = Headline(dialog);
    seen.push_back(headline);
    if (!IsWindowEnabled(GetDlgItem(dialog, kNext))) break;
    Press(dialog, kNext);
    if (!WaitFor([&] { return Headline(dialog) != headline || Own(nullptr); }, 5000) ||
        Own(nullptr)) {
      ADD_FAILURE() << "Next stayed at " << headline << ": " << AnswerBox();
      Press(dialog, IDCANCEL);
      return seen;
    }
  }
  Press(dialog, IDOK);
  return seen;
}

// ---- Records -----------------------------------------------------------

template <class T>
T ReadRecord(const std::string& name) {
  T record;
  const std::vector<uint8_t> bytes = ReadWholeFile(TestOutputPath("pages_in/" + name + ".bin"));
  EXPECT_EQ(sizeof(T), bytes.size()) << name << ": records_oracle.py extremes did not run";
  memcpy(&record, bytes.data(), bytes.size() < sizeof(T) ? bytes.size() : sizeof(T));
  return record;
}

std::string FirstDifference(const void* a, const void* b, size_t size) {
  const uint8_t* x = static_cast<const uint8_t*>(a);
  const uint8_t* y = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < size; ++i)
    if (x[i] != y[i]) return "byte " + std::to_string(i);
  return "";
}

class OptionsPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gApp.m_hInstance = GetModuleHandleA(nullptr);
    gStringTable.SetLanguageTable(0, gProgramTexts);
    // An empty data folder: no stored profiles to chain or to clash with.
    const std::string data = TestOutputPath("data");
    RemoveTree(data);
    MakeFolders(data);
    ASSERT_TRUE(SetDataFolder(data.c_str()));
  }
  void SetUp() override {
    giPrinterCount = 0;
    giTwainSourceCount = 0;
  }
};

// ---- Load then store changes nothing -----------------------------------

TEST_F(OptionsPages, WalkingEverySetChangesNoByteInEitherUnit) {
  const char* const profiles[] = {"profile_template",      "profile_low",
                                  "profile_high",          "profile_special_gone",
                                  "profile_special_empty", "profile_special_unset",
                                  "profile_ff"};
  for (const char* name : profiles) {
    // Besides the oracle's records, one of 0xFF bytes as an imported file
    // may hold them, after the sanitizer that every load runs.
    ProfileRecord original;
    if (strcmp(name, "profile_ff") == 0) {
      memset(&original, 0xFF, sizeof original);
      SanitizeProfile(&original);
    } else {
      original = ReadRecord<ProfileRecord>(name);
    }
    const std::string optionsName = strstr(name, "low")    ? "options_low"
                                    : strstr(name, "high") ? "options_high"
                                                           : "options_default";
    OptionsRecord baseOptions = ReadRecord<OptionsRecord>(optionsName);
    ProfileRecord sanitized = original;
    SanitizeProfile(&sanitized);
    EXPECT_EQ("", FirstDifference(&sanitized, &original, sizeof original)) << name << " sanitized";
    std::vector<std::string> expected;
    const uint32_t mask = original.ulSteps | 0x100881;  // the groups are always shown
    for (int bit = 0; bit < 21; ++bit)
      if (mask >> bit & 1) expected.push_back(kHeadlines[bit]);
    for (uint8_t units : {0, 1}) {
      SCOPED_TRACE(std::string(name) + (units ? " in inch" : " in cm"));
      OptionsRecord options = baseOptions;
      options.iUnits = units;
      const OptionsRecord optionsBefore = options;
      ProfileRecord profile = original;
      SetOptionsPage(kProfilePageSet, 0);
      std::vector<std::string> seen;
      EXPECT_EQ(IDOK,
                RunDialog(
                    "Profile Options",
                    [&] { return ShowOptionsDialog(kProfilePageSet, &profile, &options, 2007); },
                    [&](HWND dialog) { seen = WalkToOk(dialog); }));
      EXPECT_EQ(expected, seen);
      EXPECT_EQ("", FirstDifference(&profile, &original, sizeof profile)) << "profile";
      EXPECT_EQ("", FirstDifference(&options, &optionsBefore, sizeof options)) << "options";

      // The print and scan sets of the system profile: no printers, no
      // sources; once while the printer list is still being made.
      for (OptionsPageSet set : {kPrintPageSet, kTwainPageSet}) {
        const char* title = set == kPrintPageSet ? "Print Options" : "Twain Data Source Options";
        giPrinterCount = set == kPrintPageSet && units == 1 ? -1 : 0;
        SetOptionsPage(set, 0);
        EXPECT_EQ(IDOK, RunDialog(
                            title, [&] { return ShowOptionsDialog(set, &profile, &options, 2007); },
                            [&](HWND dialog) {
                              if (giPrinterCount < 0) {
                                HWND combo = GetDlgItem(CurrentPage(dialog), 1102);
                                EXPECT_EQ("Looking for printers. Please wait...", Text(combo));
                              }
                              seen = WalkToOk(dialog);
                            }));
        EXPECT_EQ(set == kPrintPageSet ? 3u : 2u, seen.size()) << title;
        EXPECT_EQ("", FirstDifference(&profile, &original, sizeof profile)) << title;
        EXPECT_EQ("", FirstDifference(&options, &optionsBefore, sizeof options)) << title;
      }
    }
  }
}

// ---- Ranged fields -----------------------------------------------------

struct Typed {
  double low, high;
  std::string kind;  // plain, seconds, length, scan, decimal
};

std::map<std::string, Typed> TypedRanges() {
  std::map<std::string, Typed> ranges;
  std::ifstream in(TestOutputPath("pages_in/typed_ranges.txt"));
  std::string name;
  Typed typed;
  while (in >> name >> typed.low >> typed.high >> typed.kind) ranges[name] = typed;
  return ranges;
}

// Where a field is typed: the page (its row), its controls (one per entry),
// what makes them enabled, and the dialog a button opens for it.
struct Field {
  const char* name;
  int row;
  std::vector<int> controls;
  std::function<void(ProfileRecord*)> prepare;
  int opener;
  const char* dialog;
  std::function<double(const ProfileRecord&, const OptionsRecord&, int)> read;
};

std::vector<Field> Fields() {
  using P = const ProfileRecord&;
  using O = const OptionsRecord&;
  auto none = [](ProfileRecord*) {};
  auto scan = [](ProfileRecord* p) {
    p->iSTOUsePar = 1;
    p->iSTOArea = 0;
    p->fSTOWidth = p->fSTOHeight = 10;
  };
  auto exact = [](ProfileRecord* p) {
    p->iDPZoomMode = 2;
    p->fDPZoomWidth = p->fDPZoomHeight = 5;
  };
  auto resize = [](ProfileRecord* p) { p->iIGResize = 1; };
  auto jpeg = [](ProfileRecord* p) { p->iDSType = 2; };
  return {
      {"iSCWidth",
       1,
       {1129},
       [](ProfileRecord* p) { p->iSCMode = 5; },
       0,
       nullptr,
       [](P p, O, int) { return double(p.iSCWidth); }},
      {"iSCHeight",
       1,
       {1128},
       [](ProfileRecord* p) { p->iSCMode = 5; },
       0,
       nullptr,
       [](P p, O, int) { return double(p.iSCHeight); }},
      {"iSCArea",
       1,
       {1117, 1119, 1118, 1116},
       [](ProfileRecord* p) { p->iSCMode = 4; },
       0,
       nullptr,
       [](P p, O, int i) { return double(p.iSCArea[i]); }},
      {"iSCODelay",
       2,
       {1126},
       [](ProfileRecord* p) { p->iSCOUseDelay = 1; },
       0,
       nullptr,
       [](P p, O, int) { return double(p.iSCODelay); }},
      {"iSTODpi", 6, {1097}, scan, 0, nullptr, [](P p, O, int) { return double(p.iSTODpi); }},
      {"fSTOWidth", 6, {1161}, scan, 0, nullptr, [](P p, O, int) { return double(p.fSTOWidth); }},
      {"fSTOHeight", 6, {1160}, scan, 0, nullptr, [](P p, O, int) { return double(p.fSTOHeight); }},
      {"fSTOFrame",
       6,
       {1117, 1119, 1118, 1116},
       [](ProfileRecord* p) {
         p->iSTOUsePar = 1;
         p->iSTOArea = 1;
         p->fSTOWidth = p->fSTOHeight = 10;
       },
       0,
       nullptr,
       [](P p, O, int i) { return double(p.fSTOFrame[i]); }},
      {"iSTChangeB", 6, {1120}, scan, 0, nullptr, [](P p, O, int) { return double(p.iSTChangeB); }},
      {"iSTChangeC", 6, {1124}, scan, 0, nullptr, [](P p, O, int) { return double(p.iSTChangeC); }},
      {"iDPCopies", 15, {1125}, none, 0, nullptr, [](P p, O, int) { return double(p.iDPCopies); }},
      {"iDPZoom", 16, {1164}, none, 0, nullptr, [](P p, O, int) { return double(p.iDPZoom); }},
      {"fDPZoomWidth",
       16,
       {1166},
       exact,
       0,
       nullptr,
       [](P p, O, int) { return double(p.fDPZoomWidth); }},
      {"fDPZoomHeight",
       16,
       {1165},
       exact,
       0,
       nullptr,
       [](P p, O, int) { return double(p.fDPZoomHeight); }},
      {"fDPMargin",
       15,
       {1144, 1146, 1145, 1143},
       none,
       1022,
       "Printer Page Margins",
       [](P p, O, int i) { return double(p.fDPMargin[i]); }},
      {"iTxtOvlFrame",
       7,
       {2202},
       [](ProfileRecord* p) { p->iTxtOvl = 1; },
       1273,
       "Text Overlay",
       [](P p, O, int) { return double(p.iTxtOvlFrame); }},
      {"iTxtOvlXOff",
       7,
       {2203},
       [](ProfileRecord* p) { p->iTxtOvl = 1; },
       1273,
       "Text Overlay",
       [](P p, O, int) { return double(p.iTxtOvlXOff); }},
      {"iTxtOvlYOff",
       7,
       {2204},
       [](ProfileRecord* p) { p->iTxtOvl = 1; },
       1273,
       "Text Overlay",
       [](P p, O, int) { return double(p.iTxtOvlYOff); }},
      {"iPrtNumber",
       13,
       {1148},
       none,
       0,
       nullptr,
       [](P, O o, int) { return double(o.iPrtNumber); }},
      {"iDPInitNumber",
       13,
       {1139},
       none,
       0,
       nullptr,
       [](P, O o, int) { return double(o.iDPInitNumber); }},
      {"fIGNewW", 9, {1138}, resize, 0, nullptr, [](P p, O, int) { return double(p.fIGNewW); }},
      {"fIGNewH", 9, {1137}, resize, 0, nullptr, [](P p, O, int) { return double(p.fIGNewH); }},
      {"iIGDpi", 9, {1135}, resize, 0, nullptr, [](P p, O, int) { return double(p.iIGDpi); }},
      {"iJPGQuality",
       13,
       {1140},
       jpeg,
       0,
       nullptr,
       [](P p, O, int) { return double(p.iJPGQuality); }},
      {"iIBBrightness",
       10,
       {1120},
       none,
       0,
       nullptr,
       [](P p, O, int) { return double(p.iIBBrightness); }},
      {"iIBContrast",
       10,
       {1124},
       none,
       0,
       nullptr,
       [](P p, O, int) { return double(p.iIBContrast); }},
      {"iIBGamma", 10, {1125}, none, 0, nullptr, [](P p, O, int) { return double(p.iIBGamma); }},
      {"iIBSaturation",
       10,
       {1126},
       none,
       0,
       nullptr,
       [](P p, O, int) { return double(p.iIBSaturation); }},
      {"iIBHue", 10, {1127}, none, 0, nullptr, [](P p, O, int) { return double(p.iIBHue); }},
  };
}

std::string Decimal(double value) {
  char text[64];
  snprintf(text, sizeof(text), "%.4f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// What the record keeps for a typed value, read from the page rules: a
// length in cm (2.54 a inch), a scan size rounded down to 0.01 cm, a delay
// in milliseconds, a decimal as its float.
double Stored(const Typed& range, double typed, int units) {
  if (range.kind == "seconds") return typed * 1000;
  if (range.kind == "plain") return typed;
  if (range.kind == "decimal") return double(float(typed));
  const long long tenThousandths = llround(typed * 10000);
  if (range.kind == "scan") {
    const long long hundredths = units ? tenThousandths * 254 / 10000 : tenThousandths / 100;
    return double(float(hundredths / 100.0));
  }
  return double(float(units ? tenThousandths * 254 / 1e6 : tenThousandths / 1e4));
}

// Typed values in one opening of the dialog: each refused one is answered
// with text 10000, the field's text selected and the page kept; the
// accepted one, typed last, is stored as the page rules say and left alone
// by the sanitizers.
void TryValues(const Field& field, const Typed& range, int units, double accepted,
               const std::vector<double>& refused) {
  auto shown = [&](double typed) {
    return range.kind == "plain" ? std::to_string(llround(typed)) : Decimal(typed);
  };
  SCOPED_TRACE(std::string(field.name) + " = " + shown(accepted) + (units ? " inch" : " cm"));
  ProfileRecord profile = ReadRecord<ProfileRecord>("profile_template");
  profile.ulSteps = 0x1FFFFF;
  snprintf(profile.szDSFile, sizeof profile.szDSFile, "n");
  field.prepare(&profile);
  OptionsRecord options = ReadRecord<OptionsRecord>("options_default");
  options.iUnits = uint8_t(units);
  SetOptionsPage(kProfilePageSet, field.row);
  const INT_PTR result = RunDialog(
      "Profile Options",
      [&] { return ShowOptionsDialog(kProfilePageSet, &profile, &options, 2007); },
      [&](HWND dialog) {
        HWND target = CurrentPage(dialog);
        if (field.opener) {
          Press(target, field.opener);
          target = WaitOwn(field.dialog);
          if (!target) return;
        } else {
          target = FieldPage(target, field.controls[0]);
        }
        HWND owner = field.opener ? target : dialog;
        for (double typed : refused) {
          SCOPED_TRACE("refused " + shown(typed));
          for (int id : field.controls) Type(target, id, shown(typed));
          Press(owner, IDOK);
          EXPECT_EQ(kNumberError, AnswerBox());
          HWND edit = GetDlgItem(target, field.controls[0]);
          COMBOBOXINFO combo = {};
          combo.cbSize = sizeof(combo);
          if (GetComboBoxInfo(edit, &combo) && combo.hwndItem) edit = combo.hwndItem;
          DWORD start = 1, end = 0;
          SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
          EXPECT_EQ(0u, start);
          EXPECT_EQ(DWORD(GetWindowTextLengthA(edit)), end) << "the field's text is selected";
          EXPECT_TRUE(IsWindow(target)) << "the refusal keeps the page";
        }
        for (int id : field.controls) Type(target, id, shown(accepted));
        Press(owner, IDOK);
        if (field.opener) {
          EXPECT_TRUE(WaitFor([&] { return !IsWindow(target) || Own(nullptr); }, 5000));
          if (Own(nullptr)) ADD_FAILURE() << AnswerBox();
          Press(dialog, IDOK);
        }
      });
  EXPECT_EQ(IDOK, result);
  for (size_t i = 0; i < field.controls.size(); ++i)
    EXPECT_DOUBLE_EQ(Stored(range, accepted, units), field.read(profile, options, int(i)))
        << "entry " << i;
  ProfileRecord sanitized = profile;
  SanitizeProfile(&sanitized);
  EXPECT_EQ("", FirstDifference(&sanitized, &profile, sizeof profile))
      << "the sanitizer changed it";
  OptionsRecord sanitizedOptions = options;
  SanitizeOptions(&sanitizedOptions);
  EXPECT_EQ("", FirstDifference(&sanitizedOptions, &options, sizeof options));
}

TEST_F(OptionsPages, RangedFieldsTakeTheirEndsAndRefuseOneStepBeyond) {
  const std::map<std::string, Typed> ranges = TypedRanges();
  const std::vector<Field> fields = Fields();
  ASSERT_EQ(ranges.size(), fields.size()) << "every typed range has a field here";
  for (const Field& field : fields) {
    ASSERT_TRUE(ranges.count(field.name)) << field.name;
    const Typed& range = ranges.at(field.name);
    const double step = range.kind == "plain" ? 1 : range.kind == "seconds" ? 0.001 : 0.0001;
    for (int units : {0, 1}) {
      TryValues(field, range, units, range.low, {range.low - step, range.high + step});
      TryValues(field, range, units, range.high, {});
      if (range.kind != "length" && range.kind != "scan") break;  // the unit plays no part
    }
  }
}

// ---- The pages' own rules ----------------------------------------------

// The dialog at a page of a profile with every page, in the given units.
struct PageRun {
  ProfileRecord profile;
  OptionsRecord options;
  INT_PTR result;
};

PageRun AtPage(int row, int units, std::function<void(ProfileRecord*)> prepare,
               std::function<void(HWND dialog, HWND page)> play) {
  PageRun run;
  run.profile = ReadRecord<ProfileRecord>("profile_template");
  run.profile.ulSteps = 0x1FFFFF;
  snprintf(run.profile.szDSFile, sizeof run.profile.szDSFile, "n");
  prepare(&run.profile);
  run.options = ReadRecord<OptionsRecord>("options_default");
  run.options.iUnits = uint8_t(units);
  SetOptionsPage(kProfilePageSet, row);
  run.result = RunDialog(
      "Profile Options",
      [&] { return ShowOptionsDialog(kProfilePageSet, &run.profile, &run.options, 2007); },
      [&](HWND dialog) { play(dialog, CurrentPage(dialog)); });
  return run;
}

std::string SelectedEntry(HWND combo) {
  const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[256] = {};
  if (index >= 0) SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
  return text;
}

TEST_F(OptionsPages, ScanSizesInInchAndNamedPaper) {
  auto scan = [](ProfileRecord* p) {
    p->iSTOUsePar = 1;
    p->iSTOArea = 0;
    p->fSTOWidth = p->fSTOHeight = 10;
  };
  PageRun inch = AtPage(6, 1, scan, [](HWND dialog, HWND page) {
    Type(page, 1161, "8.5");
    Type(page, 1160, "11");
    EXPECT_EQ("Letter", SelectedEntry(GetDlgItem(page, 1107)));
    Press(dialog, IDOK);
  });
  EXPECT_EQ(IDOK, inch.result);
  EXPECT_EQ(21.59f, inch.profile.fSTOWidth);
  EXPECT_EQ(27.94f, inch.profile.fSTOHeight);
  PageRun cm = AtPage(6, 0, scan, [](HWND dialog, HWND page) {
    Type(page, 1161, "21");
    Type(page, 1160, "29.7");
    EXPECT_EQ("A4", SelectedEntry(GetDlgItem(page, 1107)));
    Type(page, 1160, "29");
    EXPECT_EQ("Custom", SelectedEntry(GetDlgItem(page, 1107)));
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, cm.result);
}

TEST_F(OptionsPages, ChoosingPngRenamesTheBitmap) {
  PageRun run = AtPage(
      13, 0, [](ProfileRecord* p) { p->iDSType = 0; },
      [](HWND dialog, HWND page) {
        Type(page, 1158, "shot_%N.bmp");
        HWND types = GetDlgItem(page, 1105);
        SendMessageA(types, CB_SETCURSEL, 3, 0);
        PostMessageA(page, WM_COMMAND, MAKEWPARAM(1105, CBN_SELCHANGE), LPARAM(types));
        EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(page, 1158)) == "shot_%N.png"; }, 5000));
        Press(dialog, IDOK);
      });
  EXPECT_EQ(IDOK, run.result);
  EXPECT_STREQ("shot_%N.png", run.profile.szDSFile);
  EXPECT_EQ(3, run.profile.iDSType);
}

// A red square of its own thread, for the colour well to pick up.
class CRedSquare {
 public:
  CRedSquare() {
    thread_ = std::thread([this] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
      wc.lpszClassName = "OptionsRedSquare";
      RegisterClassA(&wc);
      window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                wc.lpszClassName, "red", WS_POPUP | WS_VISIBLE, 40, 40, 80, 80,
                                nullptr, nullptr, wc.hInstance, nullptr);
      threadId_ = GetCurrentThreadId();
      ready_ = true;
      MSG message;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      DestroyWindow(window_);
    });
    // Painted before its colour is picked from the screen.
    WaitFor([&] { return ready_ && !GetUpdateRect(window_, nullptr, FALSE); }, 10000);
  }
  ~CRedSquare() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  POINT Centre() const { return POINT{80, 80}; }

 private:
  std::thread thread_;
  std::atomic<bool> ready_{false};
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
};

POINT CentreOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The text colour picked from the screen by dragging off the well, and the
// background switched to none with the right button.
TEST_F(OptionsPages, ColourWellsPickTheScreenAndSwitchToNone) {
  CRedSquare red;
  PageRun run = AtPage(
      7, 0, [](ProfileRecord* p) { p->iTxtOvl = 1; },
      [&](HWND, HWND page) {
        Press(page, 1273);
        HWND overlay = WaitOwn("Text Overlay");
        ASSERT_NE(nullptr, overlay);
        // One drag off the text colour's well onto the red square, then a
        // right click on the background's well.
        HWND well = GetDlgItem(overlay, 2200), background = GetDlgItem(overlay, 2201);
        const POINT from = CentreOf(well), to = red.Centre(), none = CentreOf(background);
        char drag[256];
        snprintf(
            drag, sizeof(drag),
            "mousemove %ld %ld mousedown 1 mousemove %ld %ld mousemove %ld %ld sleep 0.3 mouseup 1 "
            "mousemove %ld %ld click 3",
            from.x, from.y, from.x + 40, from.y, to.x, to.y, none.x, none.y);
        EXPECT_TRUE(RunXdotool(drag));
        EXPECT_TRUE(
            WaitFor([&] { return GetWindowLongPtrA(background, GWLP_USERDATA) >> 24 == 1; }, 2000));
        EXPECT_EQ(0xFFFF0000u, uint32_t(GetWindowLongPtrA(well, GWLP_USERDATA)));
        Press(overlay, IDOK);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(overlay); }, 5000));
        Press(GetAncestor(page, GA_ROOT), IDOK);
      });
  EXPECT_EQ(IDOK, run.result);
  EXPECT_EQ(0x000000FFu, run.profile.crTxtOvlColor);
  EXPECT_EQ(0x80FFFFFFu, run.profile.crTxtOvlBgnd);
}

}  // namespace
