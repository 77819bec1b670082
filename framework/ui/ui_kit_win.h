#pragma once
// The UI kit's shared state and the calls every item, menu and dialog makes:
// the command table, the live items and the mouse between them, the tooltip,
// the open popup, message boxes, modal dialogs and help. Its last section is
// what only the windows above the kit know; framework/window answers it.
// The application object is built on the kit; code of the kit reaches it
// through gUiKit.
#include <windows.h>

#include <cstdint>

#include "framework/base/grow_array.h"
#include "framework/base/program_facts_win.h"
#include "framework/text/format_check.h"
#include "framework/ui/command_table.h"

class CAppWindow;
class CDockBar;
class CMenu;
class CUIItem;

// The message-box style word.
enum : unsigned {
  kBoxIconError = 1,
  kBoxIconExclamation = 2,
  kBoxIconAsterisk = 4,
  kBoxIconQuestion = 8,
  kBoxOk = 16,
  kBoxOkCancel = 32,
  kBoxYesNo = 64,
  kBoxYesNoCancel = 128,
  kBoxBoldHeading = 0x100,
  kBoxDefaultOk = 512,
  kBoxDefaultCancel = 1024,
  kBoxDefaultYes = 2048,
  kBoxDefaultNo = 4096,
  kBoxProgramIcon = 0x2000,
  kBoxError = 273,  // error icon, OK, bold heading
};

// ShowHelp results.
enum : int { kHelpShown = 0, kHelpNotChm = 1, kHelpNoViewer = 2, kHelpMissing = 3,
             kHelpStartFailed = 4 };

// How the items share the mouse: the item under it, the one that took the
// last press, and when and where each button was last pressed.
struct ItemMouseState {
  HWND hot;
  HWND pressed;
  HWND hovered;          // the item whose status text shows
  DWORD pressTick[3];    // left, right, middle
  HWND pressWindow[3];
};

class CUiKit : public ProgramFacts {
 public:
  CUiKit() = default;
  CUiKit(const CUiKit&) = delete;
  CUiKit& operator=(const CUiKit&) = delete;

  // Message boxes, modal dialogs and help. ShowMessage returns the pressed
  // button (1 OK, 2 Cancel, 6 Yes, 7 No), or -666.
  int ShowMessage(HWND owner, const char* caption, const char* format, unsigned style,
                  int focusControl, ...) BW_PRINTF(4, 7);
  // The same with a format of the text table (the program's own texts).
  int ShowMessageText(HWND owner, const char* caption, uint16_t textId, int variant,
                      unsigned style, int focusControl, ...);
  INT_PTR RunModalDialog(HWND owner, int dialogId, DLGPROC procedure, LPARAM parameter);
  int ShowHelp(const char* helpFile, const char* topic);

  // The command table. Operations on an id answer 61447 when the id is
  // unknown; the ones that change how a command looks are the window kit's,
  // which repaints its items.
  int AddCommand(uint16_t id, uint16_t kind, uint32_t flags, uint16_t image, uint16_t text,
                 void* data, float widthFactor = 0.0f, float heightFactor = 0.0f) {
    return m_commands.Add(id, kind, flags, image, text, data, widthFactor, heightFactor);
  }
  int FindCommand(uint16_t id) const { return m_commands.Find(id); }
  int GetCommand(uint16_t id, CommandRecord* record) const;
  int64_t GetCommandFlags(uint16_t id) const { return m_commands.GetFlags(id); }
  void RemoveCommand(uint16_t id) { m_commands.Remove(id); }
  void RemoveCommands(uint16_t first, uint32_t end) { m_commands.RemoveRange(first, end); }
  CommandRecord* Command(uint16_t id) const { return m_commands.Get(id); }

  // The live items.
  void AddItem(CUIItem* item);
  void RemoveItem(CUIItem* item);
  // Forgets the window as the hot, pressed or hovered item and as the
  // place of the last presses (it is going, or hidden with its popup).
  void ForgetItemWindow(HWND window);
  int GetItemCount() const { return m_aItems.count; }
  CUIItem* GetItemAt(int index) const { return static_cast<CUIItem*>(m_aItems.data[index]); }

  // The root of the open popup chain and the window it belongs to.
  CMenu* GetOpenPopup() const { return m_pOpenPopup; }
  void SetOpenPopup(CMenu* root, uint16_t windowId);

  // --- What the windows above the kit know. ---
  // What items report of the mouse.
  virtual void OnItemButtonDown(CUIItem* item, int buttons) = 0;
  virtual void OnItemClick(CUIItem* item, int buttons) = 0;
  virtual void OnItemDoubleClick(CUIItem* item, int buttons) = 0;
  virtual void OnItemHover(CUIItem* item) = 0;
  virtual void OnItemLeave(CUIItem* item) = 0;
  virtual void OnItemMouseMove(CUIItem* item) = 0;
  // Counts a modal dialog or box in or out and tells the windows.
  virtual void EnterModal(bool on) = 0;
  // The framework window that is this window, or null.
  virtual CAppWindow* FindAppWindow(HWND window) const = 0;
  // The first framework window's handle (the program's main window), or null.
  virtual HWND FirstWindowHandle() const = 0;
  // Shows a dialog's owner, as its framework window shows when it is one.
  virtual void ShowOwner(HWND owner) = 0;
  // The framework window around a control that takes the focus remembers
  // where the focus came from.
  virtual void RememberLostFocus(HWND control, HWND previous) = 0;
  // True when the framework window around the control has its sizes locked.
  virtual bool AreBarSizesLocked(HWND control) const = 0;
  // A bar's DPI when it is docked and its frame knows it, else 0; the bar's
  // own window.
  virtual int DockedBarDpi(const CDockBar* bar) const = 0;
  virtual HWND BarWindow(const CDockBar* bar) const = 0;

  HWND m_hwndTooltip = nullptr;
  CCommandTable m_commands;
  CPointerArray m_aItems;        // every live CUIItem
  ItemMouseState m_itemMouse = {};
  UINT m_uDoubleClickTime = 0;
  bool m_bPopupShown = false;    // a popup painted since the chain opened

 protected:
  ~CUiKit() = default;

  CMenu* m_pOpenPopup = nullptr;   // root of the open popup chain
  uint16_t m_wPopupWindowId = 0;   // the window the open popup belongs to

 private:
  // Item tooltips off while a chain of popups is open (`root`), on again
  // after it.
  void QuietTooltips(CMenu* root);
};

// The application object, as the UI kit sees it.
extern CUiKit& gUiKit;
