#pragma once
// The clipboard text watcher (keep, collect, open addresses), after each
// clipboard change; false when the clipboard could not be opened.
bool OnClipboardUpdate();
