#pragma once
// Menus: a CMenu is an item (a menu-bar entry, a split button, a sub-menu
// entry) that owns a popup window of its own class, made at the first
// opening. Opening the popup makes
// one item per command id of the menu's list inside it and stacks them;
// closing hides them, and they are shown again when the popup opens with
// the same list (made anew for another). The window kit decides
// when.
#include <windows.h>

#include <vector>

#include "framework/base/grow_array.h"
#include "framework/ui/popup_background_win.h"
#include "framework/ui/ui_item_win.h"

class CMenu : public CUIItem {
 public:
  CMenu();
  ~CMenu() override;

  int OnCreate(CommandRecord* command, HWND parent, HWND ownerWindow, CMenu* inPopup) override;
  void OnLayout(const CommandRecord* command, int orientation) override;
  void OnDestroy() override;
  void Paint(HDC dc, const RECT& client) override;

  // 0; 61456 without an id list, 61447 for an unknown command, 61443 when an
  // item failed (the items made so far stay until ClosePopup).
  int OpenPopup(const RECT& anchor);
  // Closes the open sub-popups first, then this one; its items stay, hidden,
  // for the next opening (a list left half made goes).
  void ClosePopup();
  // Shows another menu command from now on, keeping the popup window
  // (the one menu that menus opened from code use). 0 or 61447.
  int Retarget(uint16_t commandId);
  // True when the cursor lies on the arrow part (the last arrowWidth pixels).
  bool HitTestArrow() const;
  // Repaints a split entry when the cursor moves onto or off its arrow part.
  void TrackArrowPart();

  int GetEntryCount() const { return items.count; }
  CUIItem* GetEntry(int index) const { return static_cast<CUIItem*>(items.data[index]); }
  HWND PopupWindow() const { return popupWindow; }
  bool IsOpen() const { return popupOpen; }
  // The popup's background into a context in popup coordinates (the popup's
  // own painting and its transparent entries).
  void PaintBackground(HDC dc);

  CMenu* openSub = nullptr;   // the menu whose popup is open from this popup
  bool popupOpen = false;
  bool overArrow = false;
  uint32_t createFlags = 0;   // the command's flags at creation
  HWND popupWindow = nullptr; // class "ORVAppMenuPopup", from the first opening
  CPointerArray items;        // the popup's items
  // A list the item's maker keeps for it (a bar's overflow menu), ended by
  // 0xFFFF; without one the command's or the owner's list is read at each
  // opening.
  uint16_t* idList = nullptr;

 private:
  // One id of the list the items were made from, and its command's kind then.
  struct KeptId {
    uint16_t id;
    uint16_t kind;
  };

  bool MakePopupWindow();
  bool IsBesideMenuColumn() const;
  void FollowAnchorMonitor(const RECT& anchor);
  const uint16_t* ListToShow(const CommandRecord& command) const;
  bool EntriesFit(const uint16_t* list) const;
  int MakeEntries(const uint16_t* list);
  int MeasureEntries();
  int PlaceEntries(int contentWidth, int* bottom);
  void MoveEntries(const std::vector<int>& moved);
  void DiscardEntries();
  void LetEntriesRest();
  void PlaceAndShow(const RECT& anchor, int contentWidth, int contentHeight);

  CGrowArray<KeptId> keptIds_;  // the list the items were made for
  bool keptWhole_ = false;      // every item of that list was made
  CGrowArray<RECT> placed_;     // the rectangle each item's window has
  CPopupBackground background_;
};

LRESULT CALLBACK MenuPopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
