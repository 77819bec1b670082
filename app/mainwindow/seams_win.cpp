// The later parts' seams that name Windows types, empty until each part
// fills its own.
#include "app/dragout/drag_file_win.h"
#include "app/imagedialogs/operation_dialogs_win.h"
#include "app/mainwindow/clipboard_text_seam.h"
#include "app/mainwindow/clipboard_text_win.h"
#include "app/mainwindow/drag_out_seam.h"
#include "app/mainwindow/drawing_tools_seam.h"
#include "app/mainwindow/image_dialogs_seam.h"
#include "app/mainwindow/main_window_shared_win.h"
#include "app/mainwindow/printing_seam.h"
#include "app/mainwindow/profile_dialogs_seam.h"
#include "app/mainwindow/scanning_seam.h"
#include "app/mainwindow/script_seam.h"
#include "app/mainwindow/send_to_seam.h"
#include "app/mainwindow/still_image_seam.h"
#include "app/options/options_host_win.h"
#include "app/profiles/profile_organizer_win.h"
#include "app/scanning/scanning_win.h"
#include "app/scanning/twain_client_win.h"
#include "app/script/script_runner_win.h"
#include "app/view/drawing_tools_win.h"

ClipboardTextSeam gClipboardTextSeam = {OnClipboardUpdate};
DragOutSeam gDragOutSeam = {[](const char* path) { return uint32_t(DragFile(path)); }};
DrawingToolsSeam gDrawingToolsSeam = {EndDrawHover, GetTextToolDialog, UpdateDrawingToolWindows};
ImageDialogsSeam gImageDialogsSeam = {AdjustColorsCommandDialog, ConfirmReplaceColors,
                                      ConfirmResizeImage, ConfirmRotateAngle};
PrintingSeam gPrintingSeam = {ShowPrintOptions, nullptr, nullptr, nullptr};
namespace {

// The organiser edits and makes profiles in the profile options; its tree
// keeps their names unique.
bool OrganizeProfiles() {
  return ShowProfileOrganizer({EditOrganizedProfile, CreateOrganizedProfile}) == IDOK;
}

// Every road to the program options (View > Options, and the failed save,
// print, scan or send that open them at their page) keeps what OK accepted
// on disk at once, not only at exit, and tells of a file not written.
bool ShowAndSaveProgramOptions(int page) {
  if (!ShowProgramOptions(page)) return false;
  SaveSettingsAndTell();
  return true;
}

}  // namespace

ProfileDialogsSeam gProfileDialogsSeam = {OrganizeProfiles, ShowAndSaveProgramOptions,
                                          EditProfileOptions, CreateProfileOptions, nullptr};
ScanningSeam gScanningSeam = {TwainShutdown, FillTwainSourceList, ShowTwainSourceOptions,
                               TakeScannedPage};
ScriptSeam gScriptSeam = {RunScriptFile, GetScriptProgressWindow};
SendToSeam gSendToSeam = {};
StillImageSeam gStillImageSeam = {};
