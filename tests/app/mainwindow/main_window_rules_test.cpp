/*
 * Checks the main window's pure decision functions against tables of inputs and expected results,
 * with no window or message loop involved. Covers which commands pass while the window is busy,
 * progress percentages across phases, wheel zooming through the zoom table, tray click handling
 * under the click and action options, the image a profile shows for its source step, file names
 * for dragged-out images, and which copied texts become web addresses. Each test builds a small
 * case array, runs the function on every row and streams the inputs into the failure message, so a
 * failing row can be named.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/host/command_ids.h"
#include "app/mainwindow/clipboard_text.h"
#include "app/mainwindow/main_window_rules.h"

namespace {

TEST(MainWindowRules, OnlyHideAndExitPassWhileBusy) {
  // Walks all 65536 possible 16-bit ids, so any id other than hide and exit that slips through
  // while busy fails here by its number.
  for (uint32_t id = 0; id < 0x10000; ++id)
    EXPECT_EQ(id == kCmdHide || id == kCmdExit, CommandPassesWhileBusy(uint16_t(id))) << id;
}

TEST(MainWindowRules, ProgressStaysWithinItsPhaseAndBounds) {
  // From these rows, the current step counts as done: step 0 of 4 gives 25, not 0. A later phase
  // starts at base/phases of the whole, so step 0 of 2 in phase 1 of 2 is 50 + 25 = 75.
  struct Case { int step, count, base, phases, percent; } cases[] = {
      {0, 0, 0, 1, 0},       // nothing to count: 0 %, never a division by zero
      {5, 10, 0, 0, 0},      // no phases either
      {0, 4, 0, 1, 25},      {3, 4, 0, 1, 100},
      {0, 2, 1, 2, 75},      // second of two phases starts at half
      {1, 2, 1, 2, 100},
      {99, 100, 0, 1, 100},  {250, 10, 0, 1, 100},  // past the end: clamped
      {-7, 10, 0, 1, 0},     // before the start: clamped
      {2147483647, 1, 0, 1, 100},  // no overflow
  };
  // The row's step, count, base and phase count are streamed on failure so the broken case can be
  // named.
  for (const Case& c : cases)
    EXPECT_EQ(c.percent, ProgressPercent(c.step, c.count, c.base, c.phases))
        << c.step << "/" << c.count << " phase " << c.base << "/" << c.phases;
  // Within one phase the display never goes back.
  for (int phases = 1; phases <= 3; ++phases)
    for (int base = 0; base < phases; ++base)
      for (int step = 1, last = -1; step < 40; ++step) {
        // Sweeps every phase of one to three phases over 40 steps, starting from step 1.
        int now = ProgressPercent(step, 40, base, phases);
        // Successive steps within one phase must never lower the percentage.
        EXPECT_GE(now, last);
        // No step may show less than the share the earlier phases have already finished, e.g.
        // phase 2 of 3 never shows below 66.
        EXPECT_GE(now, base * 100 / phases);
        last = now;
      }
}

// Indexes 0 and 11 are the ends of the zoom table in these rows.
TEST(MainWindowRules, WheelZoomsOneStepInsideTheTable) {
  // A positive delta moves one index down, e.g. 6 to 5, and a negative one moves up, 6 to 7. Going
  // past either end, or a zero delta, returns -1 for no change.
  struct Case { int index, delta, next; } cases[] = {
      {6, 120, 5}, {6, -120, 7}, {0, 120, -1}, {11, -120, -1}, {0, -120, 1}, {11, 120, 10},
      {6, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.next, ZoomIndexAfterWheel(c.index, c.delta));
}

TEST(MainWindowRules, TrayClicksFollowTheOptions) {
  // The tray messages are named by the values this test feeds in: button up, double click, right
  // button and mouse move.
  const uint32_t up = 0x0202, dbl = 0x0203, right = 0x0205, move = 0x0200;
  // With click option 0 a button-up acts and a double click does nothing; option 1 is the reverse.
  // The action option picks toggling the window (0) or running the profile (1). The right button
  // always opens the menu, whatever the options.
  struct Case { uint32_t message; int click, action; TrayAction expected; } cases[] = {
      {up, 0, 0, kTrayToggleWindow}, {up, 0, 1, kTrayRunProfile}, {dbl, 0, 0, kTrayNothing},
      {dbl, 1, 0, kTrayToggleWindow}, {dbl, 1, 1, kTrayRunProfile}, {up, 1, 1, kTrayNothing},
      {right, 0, 0, kTrayMenu}, {right, 1, 1, kTrayMenu}, {move, 0, 0, kTrayNothing},
  };
  // The message is printed in hex on failure.
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, DecideTrayAction(c.message, c.click, c.action)) << std::hex << c.message;
}

TEST(MainWindowRules, ProfileImageFollowsTheSourceStep) {
  // The named bits of the step mask that decide which command's image a profile shows.
  const uint32_t capture = 1u << 1, open = 1u << 3, paste = 1u << 4, scan = 1u << 5,
                 print = 1u << 15;
  // Expected results when several source bits are set: capture with open shows Open, open with
  // paste shows Paste, paste with scan shows Scan, and scan with print shows Photocopy. Print
  // alone, capture alone, or no bits at all fall back to New.
  struct Case { uint32_t steps; uint16_t image; } cases[] = {
      {0, kCmdNew}, {capture, kCmdNew}, {capture | open, kCmdOpen}, {open | paste, kCmdPaste},
      {paste | scan, kCmdScan}, {scan | print, kCmdPhotocopy}, {print, kCmdNew},
      {0x100887, kCmdNew},  // the built-in template captures
  };
  for (const Case& c : cases) EXPECT_EQ(c.image, SourceStepImage(c.steps)) << std::hex << c.steps;
}

TEST(MainWindowRules, DraggedOutFilesAlwaysHaveAFormat) {
  // An empty or null expanded name gives a fixed default name. PNG and JPG endings are kept in any
  // letter case, and so is TIF, judged by the last dot only ("a.b.tif"). Any other ending, "jpeg"
  // included, gets ".opt" appended, as does a name with no dot.
  struct Case { const char* expanded; const char* name; } cases[] = {
      {"", "Brightwarden.opt"},       {nullptr, "Brightwarden.opt"},
      {"shot.png", "shot.png"},       {"shot.JPG", "shot.JPG"},
      {"shot.jpeg", "shot.jpeg.opt"}, {"notes.txt", "notes.txt.opt"},
      {"shot", "shot.opt"},           {"a.b.tif", "a.b.tif"},
  };
  for (const Case& c : cases) {
    // 260 bytes, the size DragOutFileName is told through its third argument.
    char out[260];
    DragOutFileName(c.expanded, out, sizeof(out));
    EXPECT_STREQ(c.name, out);
  }
}

// A copied text opens at most a strict address, which only ever becomes a
// browser's argument: each hostile text is refused or cut at its first
// blank to an address that holds nothing else.
TEST(MainWindowRules, CopiedTextsOpenOnlyStrictAddresses) {
  // fits is exactly kMaxWebAddress characters long; fits + "a" is one too many and must be
  // refused.
  const std::string host = "http://x.org/";
  const std::string fits = host + std::string(kMaxWebAddress - host.size(), 'a');
  const std::string www(kMaxWebAddress - 7, 'w');  // "http://" goes in front
  // An empty address: refused.
  struct Case { std::string text, address; } cases[] = {
      {"http://x.org/..\\..\\..\\..\\windows\\system32\\winver.exe", ""},
      {"www.x.org\\..\\..\\evil.exe", ""},
      {"Ftp://x.org/..\\..\\evil.exe", ""},
      {"http://x.org/a\\", ""},              // a backslash before the closing quote
      {"http://x.org/a\\\" -evil", ""},
      {"http://x.org/%COMSPEC%", ""},
      {"www.%windir%.org", ""},
      {"http://x.org/%4", ""},
      {"http://x.org/%", ""},
      {"http://x.org/%41%4a/b", "http://x.org/%41%4a/b"},
      {"  \thttp://x.org/../../a b", "http://x.org/../../a"},  // dots are the browser's
      {"HTTP://X.org/A", "http://X.org/A"},
      {"Ftp://files.x.org/pub", "ftp://files.x.org/pub"},
      {"WWW.x.org more words", "http://WWW.x.org"},
      {"fTp.x.org", "ftp://fTp.x.org"},
      {"http://x.org/a\xA0--new-window y", "http://x.org/a"},  // the no-break space
      {"http://x.org/a\xC2\xA0z", ""},                    // the same in UTF-8
      {"http://x.org/a\x85z", ""},
      {"http://x.org/\xE9t\xE9", ""},
      {"http://x.org/a\r\ncalc.exe", "http://x.org/a"},
      {"http://x.org/a\x7F" "b", "http://x.org/a"},
      {"http://x.org/<a>|{b}^`", ""},
      {"http://", ""},
      {"http:///windows/system32", ""},
      {"ftp://?x", ""},
      {"file://c:/windows/system32/winver.exe", ""},
      {"javascript:alert(1)", ""},
      {"", ""},
      {fits, fits},
      {fits + "a", ""},
      {"www." + www.substr(4), "http://www." + www.substr(4)},
      {"www." + www.substr(3), ""},
      {host + std::string(100000, 'a'), ""},
  };
  for (const Case& c : cases) {
    // One byte beyond kMaxWebAddress holds the terminator of a full-length address; zeroing it
    // keeps a failed call's buffer readable.
    char out[kMaxWebAddress + 1] = {};
    const bool opened = WebAddressOf(c.text.c_str(), out);
    // The function's result must match whether the row expects an address; only the first 80
    // characters are printed, because one row is 100000 characters long.
    EXPECT_EQ(!c.address.empty(), opened) << c.text.substr(0, 80);
    if (opened) EXPECT_EQ(c.address, out) << c.text.substr(0, 80);
  }
  // A null text with a null output buffer must return false rather than write.
  EXPECT_FALSE(WebAddressOf(nullptr, nullptr));
}

}  // namespace
