#pragma once
// A dialog static turned into a link: blue text in the dialog face at 12
// points, the hand cursor, a tooltip naming the target, a focus rectangle,
// and a click or the space bar (while it has the focus) opens the target
// through the shell as the desktop user: a web address in the browser, a
// folder in the file manager. User interface thread only.
#include <windows.h>

class CHyperlink {
 public:
  CHyperlink() = default;
  ~CHyperlink() { Detach(); }
  CHyperlink(const CHyperlink&) = delete;
  CHyperlink& operator=(const CHyperlink&) = delete;

  // Links the dialog's static `id` to `target` (null: its own text). A
  // static without text shows the target, which then becomes its window
  // text too. A link attached before is detached first. False when the
  // dialog has no such item.
  bool Attach(HWND dialog, int id, const char* target);
  // Removes the tooltip and gives the static its own procedure back.
  void Detach();

  const char* GetTarget() const { return m_szTarget; }

  static LRESULT CALLBACK HyperlinkWndProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam);

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Open();
  void AddTooltip();

  int m_id = 0;
  HWND m_hwndDialog = nullptr;
  HWND m_hwndStatic = nullptr;
  HWND m_hwndTip = nullptr;
  char m_szText[260] = {};
  char m_szTarget[260] = {};
  UINT m_uFormat = 0;  // alignment and path ellipsis, as text-drawing flags
  WNDPROC m_pfnOldProc = nullptr;
};
