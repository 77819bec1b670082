#pragma once
// What the main window's procedure, its command handler and its helpers
// share among themselves.
#include <windows.h>

#include <cstdint>

#include "app/errors/operation_errors.h"

struct ProfileRecord;

// An operation, the capture overlay or a profile run is under way: user
// commands, hotkeys, drops and tray clicks wait for it to end.
bool IsProgramBusy();
// Runs a profile's source and processing steps and reports a failure; no
// profile starts while another runs.
OperationError RunProfile(ProfileRecord* profile);
// The program's box with one of its texts (format arguments follow).
int ShowProgramBox(uint16_t textId, unsigned style, ...);
// Makes index the zoom step (the zoom slider follows) and redraws the view
// with mode.
void SetZoomIndex(int index, int mode);
// Settings are saved on the way out exactly once: by the close or exit that
// ends the loop, else after the loop; a collected print page still open is
// printed first. A file that could not be written, and a page the spooler
// lost, are told in a box unless tell is false (the session is ending).
void SaveSettingsOnExit(bool tell = true);
bool SettingsSavedOnExit();
// Saves the settings now and names in a box each file that was not written.
void SaveSettingsAndTell();
// The program options at page (-1: the page shown last). Every road to
// them (View > Options, and the failed save, print, scan or send that open
// them at their page) keeps what OK accepted on disk at once, not only at
// exit, and tells of a file not written. False when cancelled.
bool ShowAndSaveProgramOptions(int page);

// Message box styles of the program's questions and notes.
constexpr unsigned kBoxQuestion = 4488;  // question icon, Yes and No, No as default
constexpr unsigned kBoxNote = 273;       // error icon, OK, bold heading
