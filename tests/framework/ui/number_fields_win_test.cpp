// Number fields of a real dialog under the user's decimal separator and the
// C runtime's number locale, both ways round.
#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "framework/ui/dialog_helpers_win.h"
#include "tests/framework/ui/ui_harness_win.h"

namespace {

// Returning TRUE only for WM_INITDIALOG lets the system give focus to the first control; every
// other message gets FALSE, so default dialog handling applies.
INT_PTR CALLBACK FieldDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The user's decimal separator while it lives.
class CUserSeparator {
 public:
  // Saves the current user separator into old_ before replacing it, so the destructor can put it
  // back. At most 8 bytes, terminator included, are read.
  explicit CUserSeparator(const char* separator) {
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_, sizeof(old_));
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
  }
  ~CUserSeparator() { SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_); }
  // Copies are deleted so the saved separator is written back exactly once.
  CUserSeparator(const CUserSeparator&) = delete;
  CUserSeparator& operator=(const CUserSeparator&) = delete;

 private:
  char old_[8] = {};
};

// Runs four rounds: each user separator with each runtime number locale. Every round must give the
// same results, so neither setting may change how a field is read. For example, "1,5" and "1.5"
// both read as 1.5 in every round. With strict off, "12x" reads its leading 12; with strict on it
// gives -1 and status 61455. "1e300" is expected to come back as 100, the upper bound passed.
TEST(NumberFieldsInADialog, ReadAndWriteUnderEveryLocale) {
  SetUpFramework();
  std::vector<WORD> layout = EditDialogTemplate();
  HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                           reinterpret_cast<LPCDLGTEMPLATEA>(layout.data()),
                                           nullptr, FieldDialogProc, 0);
  ASSERT_TRUE(dialog);
  const struct {
    const char* text;
    bool strict;
    double value;
    int status;
  } reads[] = {
      {"1,5", true, 1.5, 0}, {"1.5", true, 1.5, 0},    {"12x", false, 12, 0},
      {"12x", true, -1, 61455}, {"", false, -1, 61454}, {"abc", false, -1, 61455},
      {"1e300", true, 100, 0},
  };
  for (const char* separator : {",", "."}) {
    CUserSeparator user(separator);
    for (const char* runtime : {"C", "German"}) {
      const char* set = setlocale(LC_NUMERIC, runtime);
      // setlocale gives null when the named locale is not installed; the test then stops instead
      // of checking the wrong locale.
      ASSERT_TRUE(set) << runtime;
      EXPECT_STREQ(runtime[0] == 'C' ? "." : ",", localeconv()->decimal_point);
      for (const auto& r : reads) {
        SetDlgItemTextA(dialog, 100, r.text);
        // Seeding the status with -7 proves that each read writes it, including the 0 of a good
        // read.
        gLastStatus = -7;
        EXPECT_DOUBLE_EQ(r.value, GetDlgItemDouble(dialog, 100, -1, 100, r.strict))
            << r.text << " user " << separator << " runtime " << runtime;
        EXPECT_EQ(r.status, gLastStatus) << r.text << " user " << separator << " runtime " << runtime;
      }
      SetDlgItemTextA(dialog, 100, "12x");
      EXPECT_EQ(12, GetDlgItemInteger(dialog, 100, 0, 50, false));
      EXPECT_EQ(0, GetDlgItemInteger(dialog, 100, 0, 50, true));
      EXPECT_EQ(61455, gLastStatus);
      // Writing follows the user separator, not the runtime one: 2.5 must show as "2,5" under the
      // "," user setting even with the "C" runtime.
      SetDlgItemDouble(dialog, 100, 2.5);
      char text[32] = {};
      GetDlgItemTextA(dialog, 100, text, sizeof(text));
      EXPECT_EQ(std::string("2") + separator + "5", text) << "runtime " << runtime;
      // A tiny negative value is written as plain "0", with no minus sign and no fraction.
      SetDlgItemDouble(dialog, 100, -0.0001);
      GetDlgItemTextA(dialog, 100, text, sizeof(text));
      EXPECT_STREQ("0", text);
      SetDlgItemInteger(dialog, 100, -42);
      EXPECT_EQ(-42, GetDlgItemInteger(dialog, 100, -100, 100, true));
    }
    // Puts the runtime back to "C" before the user separator changes and after the last round.
    setlocale(LC_NUMERIC, "C");
  }
  DestroyWindow(dialog);
}

// Returns null without setting any text when the dialog cannot be created.
HWND MakeFieldDialog(const char* text) {
  std::vector<WORD> layout = EditDialogTemplate();
  HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                           reinterpret_cast<LPCDLGTEMPLATEA>(layout.data()),
                                           nullptr, FieldDialogProc, 0);
  if (dialog) SetDlgItemTextA(dialog, 100, text);
  return dialog;
}

// Reports its own thread's status through the caller's int.
DWORD WINAPI ReadAGoodField(LPVOID status) {
  // The update check's way: a dialog of the thread's own.
  HWND dialog = MakeFieldDialog("42");
  GetDlgItemInteger(dialog, 100, 0, 100, true);
  *static_cast<int32_t*>(status) = gLastStatus;
  DestroyWindow(dialog);
  return 0;
}

// A failed read on this thread must keep its status while another thread's good read sets that
// thread's status to 0.
TEST(NumberFieldsInADialog, EachThreadKeepsItsOwnStatus) {
  SetUpFramework();
  HWND dialog = MakeFieldDialog("abc");
  ASSERT_TRUE(dialog);
  GetDlgItemInteger(dialog, 100, 0, 100, true);
  ASSERT_EQ(61455, gLastStatus);
  int32_t other = -1;
  HANDLE thread = CreateThread(nullptr, 0, ReadAGoodField, &other, 0, nullptr);
  ASSERT_TRUE(thread);
  // Waits at most 5 s; a thread that has not finished by then leaves other at -1 and fails the
  // check.
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);
  EXPECT_EQ(0, other);
  EXPECT_EQ(61455, gLastStatus);
  DestroyWindow(dialog);
}

}  // namespace
