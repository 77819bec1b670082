#pragma once
// The colour well: a static control whose window procedure is replaced. It
// shows its colour (a red cross for none); a press and drag takes the
// screen colour under the cursor, a release over the well opens the colour
// dialog, the right button switches none on and off where that is allowed.
// Every change tells the parent: WM_COMMAND with the control id in wParam
// and the well's word (see page_rules.h) in lParam.
#include <windows.h>

#include <cstdint>

void AttachColorWell(HWND control, uint32_t word);
uint32_t GetColorWellWord(HWND control);
void SetColorWellWord(HWND control, uint32_t word);
LRESULT CALLBACK ColorWellWndProc(HWND well, UINT message, WPARAM wParam, LPARAM lParam);
