#pragma once
// The program's own start-up between the framework and the main window, and
// the end of what it began once the main window has gone.

// 0, or 41 (images), 42 (commands), 43 (menus) when a registration failed;
// the steps after the registrations run in every case.
int InitApplication();
// Frees the lists, the stamp buffer and the hotkeys. The lists only when
// their threads have ended.
void ExitApplication();
