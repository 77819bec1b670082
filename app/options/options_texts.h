#pragma once
// The texts of the options dialog in the program's text table: messages,
// and the lists and labels the pages fill in at run time (variants in
// order).
#include <cstdint>

enum : uint16_t {
  kNumberErrorText = 10000,    // a number field holds no valid number
  kPrinterAccessText = 10004,  // the printer's own dialog could not be opened
  kNameTakenText = 10006,      // a profile name that is empty or taken
  kNoSourceText = 10011,
  kNoPrinterText = 10012,
  kNoFileNameText = 10013,

  kMonitorTexts = 2120,    // Capture Area: main screen, all monitors
  kUnitTexts = 2130,       // 0 centimetres, 1 inches
  kScanColorTexts = 2131,  // the scan's colour modes
  kColorModeTexts = 2132,  // Color Format: the five colour classes
  kRotationTexts = 2133,   // Image Geometry: the three turns, 3 a free angle (%s)
  kAlignTexts = 2134,      // Text Overlay: left, centre, right
  kWaitTexts = 2135,       // 0 the source list, 1 the printer list is still being made
  kOptionsDialogTexts = 2136,
};

// Variants of kOptionsDialogTexts.
enum : int {
  kFolderPromptVariant = 0,    // the folder browser's title
  kAskDestinationVariant = 1,  // the send target that asks each time
  kFormatFrameVariant = 2,     // the save page's frame around a format page (%s the type)
  kWizardNextVariant = 3,      // the wizard's Next before its last page
  kWizardDoneVariant = 4,      // ... and on it
};
