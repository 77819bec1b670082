#pragma once
// The start-up work that does not decide the first picture: the printer and
// source lists (their threads; the source manager loads with its list), the
// send-to list, the tooltips, the daily due-checks and the default browser.
// It runs once the main window has painted (or the loop found nothing to
// paint), a step at a time and only while no input waits, so the first
// picture and the first click come before it. A run that needs a list
// sooner asks for it itself.
#include <windows.h>

// Arms the main window's timer; call it just before the message loop.
void ScheduleAfterFirstPaint(HWND mainWindow);
// The main window's WM_TIMER: true when the timer was this one (its steps
// ran as far as the queue let them).
bool OnAfterFirstPaintTimer(HWND mainWindow, WPARAM timerId);
