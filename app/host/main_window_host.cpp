/*
 * The host hooks, all null until the main window fills them.
 */
#include "app/host/main_window_host.h"

MainWindowHost gMainWindowHost = {};
