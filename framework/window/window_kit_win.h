#pragma once
// The UI kit's top floor: the framework's top-level windows and dock bars,
// what changes to a command do to the items that show it, what an item's
// mouse report does, the menus opened from code or the keyboard, and the
// keys that reach a window before it sees them. Its last section is what
// only the application object above it knows. Code of the window floor
// reaches the application object through gWindowKit.
#include <windows.h>

#include <cstdint>

#include "framework/base/grow_array.h"
#include "framework/ui/accelerators.h"
#include "framework/ui/ui_kit_win.h"
#include "framework/window/app_window_win.h"
#include "framework/window/dock_bar_win.h"

// Messages the application object sends to its windows (items and menus
// send theirs, framework/ui/ui_messages.h).
constexpr UINT MSG_TRAY_NOTIFY = 33777;
constexpr UINT MSG_TASKBAR_RECREATED = 33793;  // re-add the tray icon
constexpr UINT MSG_MODAL_COUNT = 33795;
constexpr UINT MSG_SCREEN_RESCALED = 33804;
constexpr UINT MSG_MONITOR_DPI_CHANGED = 33805;

// The modal popup's wait: rounds of 50 ms.
constexpr UINT_PTR TIMER_POPUP_WAIT = 39321;

class CWindowKit : public CUiKit {
 public:
  CWindowKit();

  // Commands whose look changes: every item of the command is repainted,
  // and only when something really changed.
  int SetCommand(uint16_t id, const CommandRecord& record);
  int SetCommandFlags(uint16_t id, uint32_t flags);
  int SetCommandImage(uint16_t id, uint16_t image);
  int SetCommandText(uint16_t id, uint16_t text, bool relayout);
  int CheckCommand(uint16_t id, bool on);
  int EnableCommand(uint16_t id, bool on);
  void ChangeCommandFlags(CUIItem* item, uint32_t setBits, uint32_t clearBits);
  int RedrawCommandItems(uint16_t id, bool relayout, int value);
  int RefreshCommand(uint16_t id, int value, bool relayout) {
    return RedrawCommandItems(id, relayout, value);
  }

  // Bits 16, 17, 18 of the key ask for Shift, Control, Alt. Returns 0.
  int AddAccelerator(uint32_t key, uint16_t windowId, uint16_t commandId);

  // What items report (framework/window/item_notify_win.cpp).
  void OnItemButtonDown(CUIItem* item, int buttons) override;
  void OnItemClick(CUIItem* item, int buttons) override;
  void OnItemDoubleClick(CUIItem* item, int buttons) override;
  void OnItemHover(CUIItem* item) override;
  void OnItemLeave(CUIItem* item) override;
  void OnItemMouseMove(CUIItem* item) override;

  // Menus opened from code and the menu bar's keys (framework/window/menu_tracking_win.cpp).
  CMenu* TrackMenu(uint16_t menuId, const POINT* point, HWND window);
  int ShowPopupMenu(uint16_t menuId, const POINT* point);
  CMenu* CancelMenus(CMenu* popup);
  int MenuBarKeyboard(int mode);
  int HotEntryIndex(CMenu* menu) const;
  int NextMenuEntry(CMenu* menu, int index, int step) const;
  int NextMenuBarEntry(int index, int step) const;
  bool IsMenuMode() const { return m_bMenuMode; }
  void SetMenuMode(bool on) { m_bMenuMode = on; }
  bool IsModalPopupRunning() const { return m_bModalPopup; }

  // Windows and bars (framework/window/registries_win.cpp).
  // The window's index, or -1. Zero x, y, width or height ask for defaults.
  int AddWindow(uint16_t id, WNDPROC procedure, uint16_t titleTextId, uint32_t flags,
                uint16_t iconId = 1, int x = 0, int y = 0, int width = 0, int height = 0);
  CAppWindow* FindAppWindowById(uint16_t id) const;
  CAppWindow* GetWindowAt(int index) const;
  int GetWindowCount() const { return m_aWindows.count; }
  // Makes the bar (CDockBar::Create's arguments), inserts it by id and adds
  // the command that shows and hides it (kind 1, text textId, or the bar id
  // for 0xFFFF). The index, or -1.
  int AddBar(uint16_t barId, uint16_t frameId, int side, int row, int x, int y, int length,
             int thickness, uint16_t flags, uint16_t titleId, uint16_t textId,
             const uint16_t* idList);
  void ShowBar(CDockBar* bar, bool show);
  CDockBar* FindBar(uint16_t id) const;
  int GetBarCount() const { return m_aBars.count; }
  CDockBar* GetBarAt(int index) const;
  CAppWindow* FindAppWindow(HWND window) const override;
  CAppWindow* FindParentWindow(HWND window) const;
  CDockBay* FindDockBay(uint16_t bayId) const;
  CAppWindow* GetForegroundAppWindow() const;
  void DockBarAt(CDockBar* bar, POINT point, POINT cursor);
  void SetStatusTextF(uint16_t windowId, int part, const char* format, ...) BW_PRINTF(4, 5);
  void RepaintFrames();
  void SetTheme(int scheme);
  void OnWindowActivated(CAppWindow* window, bool active);

  // What the kit below asks of its windows.
  HWND FirstWindowHandle() const override;
  void ShowOwner(HWND owner) override;
  void RememberLostFocus(HWND control, HWND previous) override;
  bool AreBarSizesLocked(HWND control) const override;
  int DockedBarDpi(const CDockBar* bar) const override;
  HWND BarWindow(const CDockBar* bar) const override;

  // --- What only the application object knows. ---
  // Pumps messages for up to the time; false when a WM_QUIT arrived
  // meanwhile (it is posted again).
  virtual bool Wait(DWORD milliseconds, UINT_PTR timerId) = 0;
  virtual void RequestRestart(int kind = -1, const char* arguments = nullptr,
                              bool broadcast = false) = 0;
  virtual BOOL SetTrayIcon(int windowId, int iconResourceId, const char* tipFormat, ...) = 0;

  CPointerArray m_aWindows;  // CAppWindow*, sorted by id
  CPointerArray m_aBars;     // CDockBar*, sorted by id
  CGrowArray<AcceleratorRecord> m_aAccelerators;
  bool m_bAcceleratorsEnabled = true;
  CPointerArray m_aMenuBar;      // menu-bar entries for keyboard access, built on demand
  int m_iActiveWindowId = -1;    // the framework window activated last

 protected:
  ~CWindowKit() = default;

  bool HandlePopupKeys(MSG* message);
  bool HandlePopupKey(WPARAM key);
  bool HandleKeys(MSG* message);
  bool HandleAccelerator(MSG* message);
  void LeaveMenuMode();
  int OpenMenuBarEntry(int index);
  bool FindMenuBarEntries();

  bool m_bMenuMode = false;
  bool m_bModalPopup = false;      // ShowPopupMenu is waiting
  int m_iModalChoice = 0;          // the command it returns
  CMenu* m_pTrackedMenu = nullptr; // the one menu item TrackMenu and ShowPopupMenu use
  bool m_bAltUsed = false;         // an Alt shortcut ran: its Alt release is not a menu key
};

// The application object, as the window floor sees it.
extern CWindowKit& gWindowKit;
