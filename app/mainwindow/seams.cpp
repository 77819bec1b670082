// The later parts' seams, empty until each part fills its own.
#include "app/mainwindow/clipboard_text_seam.h"

ClipboardTextSeam gClipboardTextSeam = {};
