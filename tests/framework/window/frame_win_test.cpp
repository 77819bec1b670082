// Framework windows with four bars like the program's, driven by real input:
// first-start layout, dragging bars between bays and floating, the busy
// overlay, the window menu's commands, status texts from a worker, stored
// placements read back (also broken ones) and a DPI change.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <vector>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/app/app_win.h"
#include "framework/screen/monitors_win.h"
#include "framework/settings/data_folder.h"
#include "framework/ui/menu_item_win.h"
#include "framework/ui/ui_item_win.h"
#include "tests/framework/ui/ui_harness_win.h"
#include "tests/support/test_paths.h"

#include "tests/framework/window/frame_harness_win.h"

namespace {

// With its records cleared, the frame is built from defaults. The test then checks four things:
// which bay holds each bar, how the top row packs, each bar's length against its visible items,
// and that the client rectangle lies between the bays.
TEST_F(Frames, FirstStartPutsTheBarsWhereTheirDefaultsSay) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* menu = gApp.FindBar(kMenuBar);
  CDockBar* tools = gApp.FindBar(kToolbar);
  CDockBar* draw = gApp.FindBar(kDrawBar);
  CDockBar* info = gApp.FindBar(kInfoBar);
  // A docked bar's window is a child of its bay's window. The menu bar and tool bar belong in the
  // top bay, the draw bar in the left bay and the info bar in the bottom bay.
  EXPECT_EQ(frame->GetBay(kSideTop)->hwnd, GetParent(menu->hwnd));
  EXPECT_EQ(frame->GetBay(kSideTop)->hwnd, GetParent(tools->hwnd));
  EXPECT_EQ(frame->GetBay(kSideLeft)->hwnd, GetParent(draw->hwnd));
  EXPECT_EQ(frame->GetBay(kSideBottom)->hwnd, GetParent(info->hwnd));
  // The menu bar at 0 in row 0; the tool bar follows it (x -1 at creation).
  RECT menuRect = WindowRectOf(menu->hwnd), toolRect = WindowRectOf(tools->hwnd);
  RECT topBay = WindowRectOf(frame->GetBay(kSideTop)->hwnd);
  // The menu bar starts at the bay's left edge. The tool bar starts exactly where the menu bar
  // ends and shares its top, so the two bars sit in one row with no gap.
  EXPECT_EQ(topBay.left, menuRect.left);
  EXPECT_EQ(menuRect.right, toolRect.left);
  EXPECT_EQ(menuRect.top, toolRect.top);
  EXPECT_TRUE(tools->flags & kBarAlignPrevious);
  EXPECT_EQ(0, tools->row);
  // Each bar is as long as its items measure: gripper, items with gaps, margins.
  for (CDockBar* bar : {menu, tools}) {
    // Items hidden at this size are left out of both the width sum and the count of shown items.
    // The gap term below therefore counts only gaps between items that are on screen.
    int extent = 0, shown = 0;
    for (int i = 0; i < bar->items.count; ++i) {
      CUIItem* item = static_cast<CUIItem*>(bar->items.data[i]);
      if (!IsWindowVisible(item->hwnd)) continue;
      extent += WindowRectOf(item->hwnd).right - WindowRectOf(item->hwnd).left;
      ++shown;
    }
    int gripper = bar->gripperRect.right - bar->gripperRect.left;
    // The expected length is gripper, 2 pixels, the item widths, 2 pixels between each pair of
    // shown items, and 2 pixels at the end. For example, an 8-pixel gripper and three 20-pixel
    // items give 8 + 2 + 60 + 4 + 2 = 76. A failure message carries the bar's id.
    EXPECT_EQ(gripper + 2 + extent + 2 * (shown - 1) + 2, bar->length) << bar->id;
  }
  // The draw bar is vertical on the left, the info bar along the bottom,
  // and the client area lies between the bays.
  RECT drawRect = WindowRectOf(draw->hwnd), infoRect = WindowRectOf(info->hwnd);
  // Docked on the left, the draw bar is laid out vertically, so its window is taller than it is
  // wide.
  EXPECT_GT(drawRect.bottom - drawRect.top, drawRect.right - drawRect.left);
  RECT frameClient;
  GetClientRect(frame->hwnd, &frameClient);
  // The origin is the client area's top-left corner in screen coordinates. It turns screen edges
  // into the client coordinates that frame->clientRect uses.
  POINT origin = {0, 0};
  ClientToScreen(frame->hwnd, &origin);
  // The info bar's bottom matches the client area's bottom, so the bottom bay sits flush with the
  // frame's lower edge.
  EXPECT_EQ(origin.y + frameClient.bottom, infoRect.bottom);
  // Each edge of clientRect is a bay edge made relative to the origin: the draw bar's right, the
  // tool bar's bottom (the top row's lower edge), and the bottom bay's top.
  EXPECT_EQ(drawRect.right - origin.x, frame->clientRect.left);
  EXPECT_EQ(toolRect.bottom - origin.y, frame->clientRect.top);
  EXPECT_EQ(WindowRectOf(frame->GetBay(kSideBottom)->hwnd).top - origin.y,
            frame->clientRect.bottom);
  // The info bar's status item stretches over the bar, less the size grip.
  CUIItem* status = ItemOf(kStatusItem);
  ASSERT_TRUE(status);
  // The check is only that the status item is wider than half the bar. The size grip and margins
  // take the rest, so no exact width is required.
  EXPECT_GT(WindowRectOf(status->hwnd).right - WindowRectOf(status->hwnd).left,
            (infoRect.right - infoRect.left) / 2);
  WriteScreenRects(frame, "first_start", nullptr);
  TakeScreenshot("first_start.png");
}

// The placement formula uses monitor.right as a width, so it holds for a monitor whose left edge
// is 0. For 1920 x 1080: width 1280, height 720, left (640 / 2 + 80) % 640 = 400, and top (360 /
// 2) + 80 = 260.
TEST_F(Frames, DefaultPlacementOfAnotherWindowSteppedById) {
  ForgetRecords();
  RECT monitor;
  GetMonitorRect(0, 0, &monitor, false);
  // AddWindow gives the new window's index, and a negative index fails the test. Window id 2 is
  // the one the stepped default is computed for.
  int index = gApp.AddWindow(2, FrameProc, 0xFFFF, 0);
  ASSERT_GE(index, 0);
  RECT rect = WindowRectOf(gApp.GetWindowAt(index)->hwnd);
  int width = (monitor.right - monitor.left) * 2 / 3, height = (monitor.bottom - monitor.top) * 2 / 3;
  EXPECT_EQ(width, rect.right - rect.left);
  EXPECT_EQ(height, rect.bottom - rect.top);
  // The modulo keeps the left edge inside the free width (monitor.right - width), so the step can
  // never push the window off the right side.
  EXPECT_EQ(((monitor.right - width) / 2 + 80) % (monitor.right - width), rect.left);
  // The fixed numbers are checked only on a 1920 x 1080 monitor; on other monitors only the
  // formulas above apply.
  if (monitor.right == 1920 && monitor.bottom == 1080) {
    EXPECT_EQ(400, rect.left);
    EXPECT_EQ(260, rect.top);
    EXPECT_EQ(1280, rect.right - rect.left);
  }
}

TEST_F(Frames, DraggingTheToolBarFloatsAndDocksIt) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  CDockBar* menu = gApp.FindBar(kMenuBar);
  // Below the frame, over the bare screen.
  RECT frameRect = WindowRectOf(frame->hwnd);
  // The drop point is 80 pixels below the frame, away from the frame and all its bays, so the bar
  // floats and its dockSide becomes -1.
  Drag(GripperOf(tools), {frameRect.left + 200, frameRect.bottom + 80});
  EXPECT_EQ(-1, tools->dockSide);
  LONG_PTR style = GetWindowLongPtrA(tools->hwnd, GWL_STYLE);
  // WS_CHILD is in the mask, so a floating bar that kept its child style would fail. It must be a
  // captioned popup owned by the frame.
  EXPECT_EQ(LONG_PTR(WS_POPUP | WS_CAPTION), style & (WS_POPUP | WS_CAPTION | WS_CHILD));
  EXPECT_EQ(frame->hwnd, GetWindow(tools->hwnd, GW_OWNER));
  EXPECT_TRUE(IsWindowVisible(tools->hwnd));
  WriteScreenRects(frame, "drag_floating", nullptr);
  TakeScreenshot("drag_floating.png");
  // By its caption into the left bay: docked vertically.
  RECT floating = WindowRectOf(tools->hwnd);
  // The press point is 20 pixels in and just under the middle of the small caption, so the drag
  // grabs the floating window by its title, not by the gripper.
  POINT caption = {floating.left + 20, floating.top + GetSystemMetrics(SM_CYSMCAPTION) / 2 + 2};
  RECT leftBay = WindowRectOf(frame->GetBay(kSideLeft)->hwnd);
  // The drop point is 2 pixels right of the left bay's edge, at the bay's mid height, which is
  // close enough to dock there.
  Drag(caption, {leftBay.right + 2, (leftBay.top + leftBay.bottom) / 2});
  EXPECT_EQ(kSideLeft, tools->dockSide);
  EXPECT_EQ(frame->GetBay(kSideLeft)->hwnd, GetParent(tools->hwnd));
  RECT vertical = WindowRectOf(tools->hwnd);
  // Docked on the left, the tool bar turns vertical, like the draw bar.
  EXPECT_GT(vertical.bottom - vertical.top, vertical.right - vertical.left);
  // The extra pump lets the place the bar left repaint before the rectangles and screenshot are
  // taken; &floating marks that place in the record.
  Pump(60);
  WriteScreenRects(frame, "drag_left", &floating);  // the vacated place shows the screen
  TakeScreenshot("drag_left.png");
  // Back to the top bay, just after the menu bar: it sits beside it in row 0.
  RECT menuRect = WindowRectOf(menu->hwnd);
  // The drop point is 6 pixels past the menu bar's right edge, at its mid height. The bar rejoins
  // the menu bar's row and snaps to its right edge.
  Drag(GripperOf(tools), {menuRect.right + 6, (menuRect.top + menuRect.bottom) / 2});
  EXPECT_EQ(kSideTop, tools->dockSide);
  EXPECT_EQ(menu->row, tools->row);
  EXPECT_EQ(menuRect.right, WindowRectOf(tools->hwnd).left);
  WriteScreenRects(frame, "drag_top", nullptr);
  TakeScreenshot("drag_top.png");
}

TEST_F(Frames, LockedBarPositionsKeepABarInPlace) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  // The gripper's point is taken before locking, because locking removes the gripper. The drag
  // then starts where the gripper used to be.
  POINT grip = GripperOf(tools);
  // The command goes in as the menu sends it: a MSG_ITEM_NOTIFY carrying the command id in wParam.
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61777, 0);  // Lock > Bar Positions
  EXPECT_TRUE(frame->flags & kWindowBarPositionsLocked);
  RECT before = WindowRectOf(tools->hwnd);  // the gripper went: the bar is shorter
  Drag(grip, CentreOf(WindowRectOf(frame->hwnd)));
  EXPECT_EQ(kSideTop, tools->dockSide);
  RECT after = WindowRectOf(tools->hwnd);
  // memcmp compares the whole RECT, so the locked bar must neither move nor change size after the
  // drag.
  EXPECT_EQ(0, memcmp(&before, &after, sizeof(RECT)));
  // Position locked: moving from code changes neither the window nor the
  // placement that is saved.
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61779, 0);
  // The frame is moved 50 right and 40 down from code while its position is locked.
  RECT placed = WindowRectOf(frame->hwnd);
  frame->SetPosition({placed.left + 50, placed.top + 40, placed.right + 50, placed.bottom + 40},
                     false);
  RECT moved = WindowRectOf(frame->hwnd);
  // Both the window and normalRect, the placement that gets saved, keep the old corner.
  EXPECT_EQ(placed.left, moved.left);
  EXPECT_EQ(placed.left, frame->normalRect.left);
  EXPECT_EQ(placed.top, frame->normalRect.top);
}

TEST_F(Frames, BusyOverlayKeepsClicksOffEveryBar) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  RECT frameRect = WindowRectOf(frame->hwnd);
  // The tool bar is floated first, so the overlay is tested on a floating bar as well as on the
  // docked bays.
  Drag(GripperOf(tools), {frameRect.left + 200, frameRect.bottom + 60});
  ASSERT_EQ(-1, tools->dockSide);
  // A docked and a floating button, each answering a click while idle.
  POINT docked = CentreOf(WindowRectOf(ItemOf(kDraw1)->hwnd));
  POINT floating = CentreOf(WindowRectOf(ItemOf(kTool1)->hwnd));
  // The lambda clears the notices, clicks a point, pumps, and counts MSG_ITEM_NOTIFY. An idle
  // button gives 1; a button under the busy overlay gives 0.
  auto clicksNotified = [&](POINT at) {
    Notices().clear();
    ClickAt(at.x, at.y);
    Pump(30);
    return CountNotices(MSG_ITEM_NOTIFY);
  };
  ASSERT_EQ(1, clicksNotified(docked));
  ASSERT_EQ(1, clicksNotified(floating));
  // Modal mode is entered twice, which nests it. The overlays must stay until both levels are
  // left, as the step after the loop checks.
  gApp.EnterModal(true);
  gApp.EnterModal(true);
  ASSERT_TRUE(frame->busyOverlay);
  ASSERT_TRUE(tools->busyOverlay);
  EXPECT_EQ(0, clicksNotified(docked));
  EXPECT_EQ(0, clicksNotified(floating));
  // Over a covered button the cursor must be the system's wait cursor.
  MoveMouse(docked.x, docked.y);
  CURSORINFO cursor = {};
  cursor.cbSize = sizeof(cursor);
  GetCursorInfo(&cursor);
  EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), cursor.hCursor);
  // A right click in the client area opens no menu, also after a resize.
  for (int pass = 0; pass < 2; ++pass) {
    POINT client = CentreOf(WindowRectOf(frame->hwnd));
    MoveMouse(client.x, client.y);
    MouseButton(1, true);
    MouseButton(1, false);
    Pump(30);
    EXPECT_EQ(nullptr, gApp.GetOpenPopup()) << pass;
    RECT r = WindowRectOf(frame->hwnd);
    frame->Layout(r.left, r.top, r.right - r.left + 80, r.bottom - r.top + 40, false);
    Pump(20);
  }
  gApp.EnterModal(false);  // one level left: still busy
  EXPECT_EQ(0, clicksNotified(docked));
  gApp.EnterModal(false);
  // Only after the second leave do both overlays go, and clicks notify again.
  EXPECT_EQ(nullptr, frame->busyOverlay);
  EXPECT_EQ(nullptr, tools->busyOverlay);
  EXPECT_EQ(1, clicksNotified(docked));
  EXPECT_EQ(1, clicksNotified(floating));
}

TEST_F(Frames, CloseBoxHidesTheBarAndFloatingWidthsWrapTheItems) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  // Sizing a floating bar narrower wraps its items into more lines, and the
  // sizing rectangle follows what the lines need.
  RECT frameRect = WindowRectOf(frame->hwnd);
  Drag(GripperOf(tools), {frameRect.left + 200, frameRect.bottom + 60});
  ASSERT_EQ(-1, tools->dockSide);
  RECT wide = WindowRectOf(tools->hwnd);
  int wideThickness = tools->thickness;
  // A WM_SIZING from the right edge with half the width, sent directly. The bar rewrites the
  // rectangle in place to what its wrapped lines need, so `sizing` is read back afterwards.
  RECT sizing = wide;
  sizing.right = sizing.left + (wide.right - wide.left) / 2;
  SendMessageA(tools->hwnd, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&sizing));
  // Half the width means items wrap into more lines, so the bar's thickness (its cross size)
  // grows.
  EXPECT_GT(int(tools->thickness), wideThickness);
  // FloatingOuterSize turns the bar's length and thickness into the window's outer size. The
  // rewritten sizing rectangle must match it exactly in both directions.
  SIZE outer = tools->FloatingOuterSize(tools->length, tools->thickness);
  EXPECT_EQ(outer.cx, sizing.right - sizing.left);
  EXPECT_EQ(outer.cy, sizing.bottom - sizing.top);
  // The width that came back is still narrower than before, so wrapping did not restore the full
  // width.
  EXPECT_LT(sizing.right - sizing.left, wide.right - wide.left);
  // Back in the top bay, its close box hides it.
  RECT menuRect = WindowRectOf(gApp.FindBar(kMenuBar)->hwnd);
  RECT floatingRect = WindowRectOf(tools->hwnd);
  // The drag starts from a caption point (20, 5) and ends 6 pixels past the menu bar's right edge,
  // which docks the bar in the top row.
  Drag({floatingRect.left + 20, floatingRect.top + 5}, {menuRect.right + 6, menuRect.top + 4});
  ASSERT_EQ(kSideTop, tools->dockSide);
  // closeRect is in the bar's client coordinates, so its centre is converted to screen coordinates
  // before the real click.
  POINT close = CentreOf(tools->closeRect);
  ClientToScreen(tools->hwnd, &close);
  ClickAt(close.x, close.y);
  Pump(30);
  // The bar's own visibility state and its window's visibility must both be off.
  EXPECT_FALSE(tools->IsVisible());
  EXPECT_FALSE(IsWindowVisible(tools->hwnd));
}

TEST_F(Frames, WindowMenuListsTheBarsAndItsCommandsAct) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  // A real right click on the left bay below the draw bar opens it.
  RECT leftBay = WindowRectOf(frame->GetBay(kSideLeft)->hwnd);
  // The right click lands in the left bay 10 pixels above its bottom, below the draw bar, on bare
  // bay rather than on a bar.
  MoveMouse((leftBay.left + leftBay.right) / 2, leftBay.bottom - 10);
  MouseButton(1, true);
  MouseButton(1, false);
  Pump(60);
  CMenu* open = gApp.GetOpenPopup();
  ASSERT_TRUE(open);
  // The menu has one entry per bar (4), a separator, and 7 window commands.
  ASSERT_EQ(4 + 1 + 7, open->GetEntryCount());
  // The bar entries come first in this order, then the separator, then the command ids in the
  // order listed here.
  const uint16_t expected[] = {kMenuBar, kToolbar, kDrawBar, kInfoBar, kSeparatorCommand,
                               61712, 61713, 61728, 61744, 61760, 61776, 61792};
  for (int i = 0; i < open->GetEntryCount(); ++i)
    EXPECT_EQ(expected[i], open->GetEntry(i)->id) << i;
  // The tool bar is shown, so its entry is checked.
  EXPECT_TRUE(gApp.GetCommandFlags(kToolbar) & kCommandChecked);
  Tap(VK_ESCAPE);
  Pump(30);
  EXPECT_EQ(nullptr, gApp.GetOpenPopup());
  // Escape closed the menu without running a command, so the transparency is still 0.
  EXPECT_EQ(0, frame->transparency);
  // The commands as the menu sends them.
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61712, 0);
  EXPECT_TRUE(frame->flags & kWindowTopmost);
  // Wine 8 does not report WS_EX_TOPMOST for a frame that owns menu popups
  // (the same frame without bars does): only the flag is checked here.
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61798, 0);  // 50%
  BYTE alpha = 0;
  DWORD how = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(frame->hwnd, nullptr, &alpha, &how));
  EXPECT_EQ(127, alpha);
  // A bar entry hides the bar; its row closes up.
  RECT menuBefore = WindowRectOf(gApp.FindBar(kMenuBar)->hwnd);
  // A bar entry's command id is the bar's own id, so sending kMenuBar as a command hides the menu
  // bar.
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, kMenuBar, 0);
  Pump(30);
  EXPECT_FALSE(IsWindowVisible(gApp.FindBar(kMenuBar)->hwnd));
  // With the menu bar gone, the tool bar moves left into the freed space, so it now starts before
  // where the menu bar used to end.
  EXPECT_LT(WindowRectOf(tools->hwnd).left, menuBefore.right);
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61732, 0);  // Borderless
  Pump(30);

  EXPECT_TRUE(IsWindowVisible(frame->hwnd));
  // Borderless keeps the frame visible but removes its caption style.
  EXPECT_FALSE(GetWindowLongPtrA(frame->hwnd, GWL_STYLE) & WS_CAPTION);
  // Floating bars take the frame's transparency.
  POINT middle = CentreOf(WindowRectOf(frame->hwnd));
  // The tool bar floats only after the transparency was set, yet it must still come up with the
  // frame's alpha.
  Drag(GripperOf(tools), middle);
  ASSERT_EQ(-1, tools->dockSide);
  ASSERT_TRUE(GetLayeredWindowAttributes(tools->hwnd, nullptr, &alpha, &how));
  EXPECT_EQ(127, alpha);
}

TEST_F(Frames, ShrinkingMovesToolBarItemsIntoTheOverflowMenu) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  CDockBar* menu = gApp.FindBar(kMenuBar);
  RECT rect = WindowRectOf(frame->hwnd);
  // Room for the menu bar and half of what the tool bar could give up.
  RECT client;
  GetClientRect(frame->hwnd, &client);
  // The border is the frame's non-client width. The new width gives the menu bar its full length
  // and the tool bar half of the way from its minimum to its natural length. For example, menu
  // 200, minimum 40 and natural 300 leave 170 for the tools, so some items must move out.
  int border = (rect.right - rect.left) - client.right;
  int width = border + menu->length + (tools->minLength + tools->naturalLength) / 2;
  frame->Layout(rect.left, rect.top, width, rect.bottom - rect.top, false);
  Pump(30);
  // overflowIds is a list ended by kListEnd. A first entry other than kListEnd means at least one
  // item went into the overflow.
  ASSERT_NE(kListEnd, tools->overflowIds[0]);
  // In bar order, from the end, and never starting with a separator.
  EXPECT_NE(kSeparatorCommand, tools->overflowIds[0]);
  // n counts the entries before kListEnd.
  int n = 0;
  while (tools->overflowIds[n] != kListEnd) ++n;
  // Items overflow from the end, so the bar's last tool, kTool6, is the list's last entry.
  EXPECT_EQ(kTool6, tools->overflowIds[n - 1]);
  // Neighbouring entries must rise in id, which is bar order for the kTool ids. Pairs next to a
  // separator are skipped, because the separator's command value is not part of that order.
  for (int i = 1; i < n; ++i) {
    if (tools->overflowIds[i] != kSeparatorCommand && tools->overflowIds[i - 1] != kSeparatorCommand) {
      EXPECT_LT(tools->overflowIds[i - 1], tools->overflowIds[i]);
    }
  }
  // The overflow button is the bar's last item. It shows only while something has overflowed, and
  // kTool6's own button is hidden.
  CUIItem* overflow = static_cast<CUIItem*>(tools->items.data[tools->items.count - 1]);
  EXPECT_TRUE(IsWindowVisible(overflow->hwnd));
  EXPECT_FALSE(IsWindowVisible(ItemOf(kTool6)->hwnd));
  // The overflow menu opens with the hidden items; one of them notifies like its button.
  POINT at = CentreOf(WindowRectOf(overflow->hwnd));
  ClickAt(at.x, at.y);
  Pump(60);
  CMenu* open = gApp.GetOpenPopup();
  ASSERT_TRUE(open);
  // The menu holds one entry per overflow id, separators included, in the same order.
  ASSERT_EQ(n, open->GetEntryCount());
  CUIItem* last = open->GetEntry(n - 1);
  POINT entry = CentreOf(WindowRectOf(last->hwnd));
  Notices().clear();
  ClickAt(entry.x, entry.y);
  Pump(40);
  ASSERT_EQ(1, CountNotices(MSG_ITEM_NOTIFY));
  // The entry reports the same command as the hidden button would, in the low word of wParam.
  EXPECT_EQ(kTool6, LOWORD(Notices()[0].wParam));
  TakeScreenshot("overflow.png");
}

TEST_F(Frames, StatusTextsFollowThePartsAlsoFromAWorker) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  // The frame's status item is kStatusItem.
  EXPECT_EQ(kStatusItem, frame->statusCommand);
  // At the start, the status item's text (id 61444) and the long test text compare equal.
  EXPECT_STREQ(gStringTable.GetText(61444, 0), gStringTable.GetText(kTestTextLong, 0));
  gApp.SetStatusTextF(0, -1, "%s", "main part");
  gApp.SetStatusTextF(0, -2, nullptr);
  // After setting parts -1 and -2, the text read back for kTestTextLong is still the same as the
  // status item's.
  EXPECT_STREQ(gStringTable.GetText(61444, 0), gStringTable.GetText(kTestTextLong, 0));
  // Part 4 writes into the text that kTestTextLong reads back. "%s" passes the string as an
  // argument, so its %s and %n come through literally.
  gApp.SetStatusTextF(0, 4, "%s", "100% %s %n.png");
  EXPECT_STREQ("100% %s %n.png", gStringTable.GetText(kTestTextLong, 0));
  struct Worker {
    static DWORD WINAPI Run(LPVOID) {
      char text[1024];
      // Each text is the number, then 'x' for odd i or 'y' for even i, then letters up to the
      // length, which is 1 + i % 1000. For i = 1234: "1234y" followed by 'm' up to 235 characters.
      // For i = 0 the length is 1, so only "0" is left.
      for (int i = 0; i < 20000; ++i) {
        int length = 1 + i % 1000;
        memset(text, 'a' + i % 26, size_t(length));
        snprintf(text, sizeof(text), "%d", i);
        // This write replaces the NUL that snprintf left after the digits, so the memset letters
        // carry on after the marker.
        text[strlen(text)] = i % 2 ? 'x' : 'y';
        text[length] = 0;
        gApp.SetStatusTextF(0, 4, "%s", text);
      }
      gApp.SetStatusTextF(0, 4, "%s", "done");
      return 0;
    }
  };
  HANDLE thread = CreateThread(nullptr, 0, Worker::Run, nullptr, 0, nullptr);
  ASSERT_TRUE(thread);
  DWORD start = GetTickCount();
  // While the worker writes, the user interface thread repaints every child synchronously and
  // keeps setting part -2, so both threads reach the status text at once. The wait is capped at 60
  // seconds.
  while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT && GetTickCount() - start < 60000) {
    RedrawWindow(frame->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    gApp.SetStatusTextF(0, -2, "%s", "hover");
    Pump(5);
  }
  // Still running after the cap counts as stalled.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0)) << "the worker stalled";
  CloseHandle(thread);
  Pump(30);
  EXPECT_STREQ("hover", gStringTable.GetText(kTestTextLong, 0));  // the last record shows
  // Once the -2 text is cleared, what reads back is the worker's last part-4 text, "done".
  gApp.SetStatusTextF(0, -2, nullptr);
  EXPECT_STREQ("done", gStringTable.GetText(kTestTextLong, 0));
}

TEST_F(Frames, EditedAndBrokenRecordsStayUsable) {
  ForgetRecords();
  // Edited records: row 40, side 9, thickness 0, x 30000, transparency 200,
  // and a 5-byte placement.
  auto bar = [](int16_t x, int16_t y, uint16_t length, uint16_t thickness, uint16_t side,
                uint16_t row, uint16_t flags) {
    uint8_t b[16];
    int16_t fields[8] = {x, y, int16_t(length), int16_t(thickness), 0, int16_t(side),
                         int16_t(row), int16_t(flags)};
    memcpy(b, fields, 16);
    return std::string(reinterpret_cast<char*>(b), 16);
  };
  // The four records are, in bar order: row 40; side 9; thickness 0; and x and y of 30000 with
  // side 255.
  std::string records[] = {bar(0, 0, 200, 30, 0, 40, 0x20), bar(10, 0, 200, 30, 9, 0, 0x20),
                           bar(0, 0, 200, 0, 2, 0, 0x20), bar(30000, 30000, 200, 40, 255, 0, 0x20)};
  for (int i = 0; i < 4; ++i)
    WriteBytes(RecordPath("(ORV)Bar", kMenuBar + i), records[i].data(), 16);
  uint8_t placement[16] = {};
  // The placement puts x 30000 in its first two bytes and the transparency byte at offset 12.
  int16_t x = 30000;
  memcpy(placement, &x, 2);
  placement[4] = 0x20, placement[5] = 0x03;  // 800 wide
  placement[6] = 0x58, placement[7] = 0x02;  // 600 high
  placement[12] = 200;
  WriteBytes(RecordPath("(ORV)Win", 0), placement, 16);
  CAppWindow* edited = Build();
  ASSERT_TRUE(edited);
  // The union of all monitors is the virtual screen rectangle. Every frame and bar edge must stay
  // within it.
  RECT monitorsUnion = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT r = WindowRectOf(edited->hwnd);
  EXPECT_GE(r.left, monitorsUnion.left);
  EXPECT_LE(r.right, monitorsUnion.right);
  // The stored transparency of 200 reads back as 90.
  EXPECT_EQ(90, edited->transparency);
  for (int id = kMenuBar; id <= kInfoBar; ++id) {
    CDockBar* b = gApp.FindBar(uint16_t(id));
    EXPECT_TRUE(IsWindowVisible(b->hwnd)) << id;
    // The stored row of 40 comes back as at most 15.
    EXPECT_LE(b->row, 15);
    RECT br = WindowRectOf(b->hwnd);
    // The zero thickness stored in one record still yields a bar with a nonzero size.
    EXPECT_GT(br.right - br.left, 0);
    EXPECT_GT(br.bottom - br.top, 0);
    EXPECT_GE(br.left, monitorsUnion.left) << id;
    EXPECT_LE(br.right, monitorsUnion.right) << id;
  }
  gApp.DestroyAll();
  Pump(20);
  // A 5-byte placement is too short to read. The frame then takes the rectangle given to Build and
  // a transparency of 0.
  uint8_t shortRecord[5] = {1, 2, 3, 4, 5};
  WriteBytes(RecordPath("(ORV)Win", 0), shortRecord, 5);
  CAppWindow* fresh = Build(120, 90, 700, 500);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(0, fresh->transparency);
  RECT rect = WindowRectOf(fresh->hwnd);
  EXPECT_EQ(120, rect.left);
  EXPECT_EQ(700, rect.right - rect.left);
  // A button answers a real click.
  CUIItem* button = ItemOf(kDraw2);
  POINT at = CentreOf(WindowRectOf(button->hwnd));
  Notices().clear();
  ClickAt(at.x, at.y);
  Pump(30);
  EXPECT_EQ(1, CountNotices(MSG_ITEM_NOTIFY));
}

TEST_F(Frames, DpiChangeScalesBarThicknessAndMovesTheWindow) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* info = gApp.FindBar(kInfoBar);
  int before = info->thickness;
  // dpi is forced to 96 so that the message scales by exactly 144 / 96.
  frame->dpi = 96;
  RECT suggested = {200, 150, 200 + 1000, 150 + 700};
  // WM_DPICHANGED carries the new DPI in both words of wParam and a suggested window rectangle
  // through lParam.
  SendMessageA(frame->hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&suggested));
  Pump(20);
  EXPECT_EQ(144u, frame->dpi);
  ASSERT_TRUE(info->flags & kBarSizable);
  // Only a sizable bar's thickness is scaled: for example, 24 becomes 24 * 144 / 96 = 36.
  EXPECT_EQ(before * 144 / 96, int(info->thickness));
  RECT rect = WindowRectOf(frame->hwnd);
  // The frame takes the suggested rectangle: left 200, width 1000.
  EXPECT_EQ(200, rect.left);
  EXPECT_EQ(1000, rect.right - rect.left);
}

}  // namespace

namespace {

TEST_F(Frames, AltOpensTheMenuBarFromTheBarsOfTheActiveWindow) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  POINT middle = CentreOf(WindowRectOf(frame->hwnd));
  // The click makes the frame the active window, so Alt goes to its bars.
  ClickAt(middle.x, middle.y);  // the frame is the active window
  Pump(30);
  Tap(VK_MENU);
  Pump(60);
  CMenu* open = gApp.GetOpenPopup();
  ASSERT_TRUE(open);
  // Alt opens the first menu, kMenuFile, and Right moves on to kMenuEdit.
  EXPECT_EQ(kMenuFile, open->id);
  Tap(VK_RIGHT);
  Pump(40);
  ASSERT_TRUE(gApp.GetOpenPopup());
  EXPECT_EQ(kMenuEdit, gApp.GetOpenPopup()->id);
  Tap(VK_ESCAPE);
  Tap(VK_ESCAPE);
  Pump(40);
}

TEST_F(Frames, DropsNearRowBoundariesInsertRowsAndEndsSnap) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  CDockBar* info = gApp.FindBar(kInfoBar);
  CDockBay* top = frame->GetBay(kSideTop);
  // Just below the only row: a new row 1.
  RECT bay = WindowRectOf(top->hwnd);
  // A drop one pixel below the top bay's only row makes a new row 1 for the tool bar. The menu bar
  // stays in row 0.
  Drag(GripperOf(tools), {bay.left + 40, bay.bottom + 1});
  EXPECT_EQ(kSideTop, tools->dockSide);
  EXPECT_EQ(1, tools->row);
  EXPECT_EQ(0, gApp.FindBar(kMenuBar)->row);
  // The info bar dropped on the boundary between rows 0 and 1 pushes row 1 down.
  int boundary = WindowRectOf(gApp.FindBar(kMenuBar)->hwnd).bottom;
  Drag(GripperOf(info), {bay.left + 60, boundary - 1});
  EXPECT_EQ(kSideTop, info->dockSide);
  EXPECT_EQ(1, info->row);
  EXPECT_EQ(2, tools->row);
  TakeScreenshot("rows.png");
  // The tool bar ending near the row end aligns to it, also after a resize.
  RECT toolRect = WindowRectOf(tools->hwnd);
  bay = WindowRectOf(top->hwnd);
  POINT grip = GripperOf(tools);
  // The shift leaves the bar's right edge 4 pixels short of the bay's right edge. That is close
  // enough to snap: kBarAlignEnd gets set and the bar ends flush with the bay.
  int shift = (bay.right - 4) - toolRect.right;
  Drag(grip, {grip.x + shift, grip.y});
  EXPECT_TRUE(tools->flags & kBarAlignEnd);
  EXPECT_EQ(bay.right, WindowRectOf(tools->hwnd).right);
  RECT rect = WindowRectOf(frame->hwnd);
  // After the frame grows by 120, the end-aligned bar follows the bay's new right edge.
  frame->Layout(rect.left, rect.top, rect.right - rect.left + 120, rect.bottom - rect.top, false);
  Pump(30);
  EXPECT_EQ(WindowRectOf(top->hwnd).right, WindowRectOf(tools->hwnd).right);
}

TEST_F(Frames, SplitterSizesTheRowAndTheGripSizesTheFrame) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* info = gApp.FindBar(kInfoBar);
  CDockBay* bottom = frame->GetBay(kSideBottom);
  RECT bay = WindowRectOf(bottom->hwnd);
  int before = info->thickness;
  // The splitter is one pixel below the bottom bay's top. Hovering there shows the north-south
  // size cursor.
  POINT splitter = {(bay.left + bay.right) / 2, bay.top + 1};
  MoveMouse(splitter.x, splitter.y);
  CURSORINFO cursor = {};
  cursor.cbSize = sizeof(cursor);
  GetCursorInfo(&cursor);
  EXPECT_EQ(LoadCursor(nullptr, IDC_SIZENS), cursor.hCursor);
  Drag(splitter, {splitter.x, splitter.y - 30});
  // Dragging up by 30 adds 30 to the info bar's thickness and moves the bay's top up by 30.
  EXPECT_EQ(before + 30, int(info->thickness));
  EXPECT_EQ(bay.top - 30, WindowRectOf(bottom->hwnd).top);
  // Far beyond the frame: capped at its client height.
  bay = WindowRectOf(bottom->hwnd);
  Drag({splitter.x, bay.top + 1}, {splitter.x, bay.top - 4000}, 4);
  RECT client;
  GetClientRect(frame->hwnd, &client);
  // A drag far beyond the frame still leaves the thickness no larger than the client height.
  EXPECT_LE(int(info->thickness), client.bottom);
  // With bar sizes locked, the splitter no longer shows the size cursor. The same command sent
  // again unlocks them.
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61778, 0);  // Lock > Bar Sizes
  bay = WindowRectOf(bottom->hwnd);
  MoveMouse((bay.left + bay.right) / 2, bay.top + 1);
  GetCursorInfo(&cursor);
  EXPECT_NE(LoadCursor(nullptr, IDC_SIZENS), cursor.hCursor);
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61778, 0);
  // The size grip in the bottom-right corner sizes the frame.
  RECT frameBefore = WindowRectOf(frame->hwnd);
  bay = WindowRectOf(bottom->hwnd);
  // The grip point is 3 pixels inside the bottom bay's bottom-right corner.
  POINT grip = {bay.right - 3, bay.bottom - 3};
  MoveMouse(grip.x, grip.y);
  // The system's size loop runs inside the press: the rest of the drag
  // comes from another thread.
  struct Rest {
    POINT from;
    // The thread waits 150 ms so the press has already started the size loop. It then moves in 8
    // steps to +60, +40 (7, 15, 22, 30, ...). Each step sets the cursor and sends a zero relative
    // move so a move message arrives. Finally it releases the button.
    static DWORD WINAPI Run(LPVOID parameter) {
      POINT from = static_cast<Rest*>(parameter)->from;
      Sleep(150);
      for (int i = 1; i <= 8; ++i) {
        SetCursorPos(from.x + 60 * i / 8, from.y + 40 * i / 8);
        INPUT move = {};
        move.type = INPUT_MOUSE;
        move.mi.dwFlags = MOUSEEVENTF_MOVE;
        SendInput(1, &move, sizeof(move));
        Sleep(30);
      }
      INPUT up = {};
      up.type = INPUT_MOUSE;
      up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
      SendInput(1, &up, sizeof(up));
      return 0;
    }
  } rest = {grip};
  HANDLE thread = CreateThread(nullptr, 0, Rest::Run, &rest, 0, nullptr);
  MouseButton(0, true);
  // The pump runs until the thread has finished, for up to 5 seconds.
  PumpUntil([thread] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 5000);
  CloseHandle(thread);
  Pump(60);
  RECT frameAfter = WindowRectOf(frame->hwnd);
  // Sizing from the corner keeps the left edge and adds exactly 60 to the right and 40 to the
  // bottom.
  EXPECT_EQ(frameBefore.left, frameAfter.left);
  EXPECT_EQ(frameBefore.right + 60, frameAfter.right);
  EXPECT_EQ(frameBefore.bottom + 40, frameAfter.bottom);
}

}  // namespace

// ---- Benchmark (run with --gtest_also_run_disabled_tests; prints figures) ----

namespace {

// Milliseconds from the performance counter.
double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

struct Stats {
  double mean, p95, median;
};

// Sorts a copy, then returns the mean, the value at index size * 95 / 100, and the value at index
// size / 2. For 200 times these are indexes 190 and 100. Callers pass at least one time.
Stats Summarise(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  double sum = 0;
  for (double v : t) sum += v;
  return {sum / double(t.size()), t[t.size() * 95 / 100], t[t.size() / 2]};
}

// 200 resizes of a window, each timed around the synchronous SetWindowPos.
Stats TimeResizes(HWND window) {
  RECT rect = WindowRectOf(window);
  std::vector<double> times;
  for (int i = 0; i < 200; ++i) {
    // Widths cycle through 500..999 and heights through 400..599. For i = 20: width 500 + 740 %
    // 500 = 740, height 400 + 460 % 200 = 460.
    int width = 500 + (i * 37) % 500, height = 400 + (i * 23) % 200;
    double start = Now();
    SetWindowPos(window, nullptr, rect.left, rect.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    times.push_back(Now() - start);
    // One short pump every 20 resizes (at i = 0, 20, 40, ...).
    if (i % 20 == 0) Pump(1);
  }
  return Summarise(times);
}

// The host passes WM_SIZE on to its rebar (child id 1) so the rebar lays itself out at each resize
// being timed.
LRESULT CALLBACK RebarHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    HWND rebar = GetDlgItem(window, 1);
    if (rebar) SendMessageA(rebar, WM_SIZE, wParam, lParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Frames, DISABLED_BenchmarkLayoutDragAndStatus) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  Stats ours = TimeResizes(frame->hwnd);
  // The same buttons in four bands of a system rebar.
  INITCOMMONCONTROLSEX init = {sizeof(init), ICC_COOL_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&init);
  WNDCLASSA hostClass = {};
  hostClass.lpfnWndProc = RebarHostProc;
  hostClass.hInstance = gApp.m_hInstance;
  hostClass.lpszClassName = "BenchRebarHost";
  RegisterClassA(&hostClass);
  HWND host = CreateWindowExA(0, "BenchRebarHost", "rebar", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100,
                              80, 900, 600, nullptr, nullptr, gApp.m_hInstance, nullptr);
  HWND rebar = CreateWindowExA(0, REBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | RBS_VARHEIGHT |
                               CCS_NODIVIDER, 0, 0, 0, 0, host, HMENU(1), gApp.m_hInstance, nullptr);
  // The button counts give each band the same number of buttons as one of the four bars.
  // RBBS_BREAK starts the last band on a new line.
  const int buttonsPerBand[4] = {3, 8, 3, 1};
  for (int band = 0; band < 4; ++band) {
    HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT |
                                   TBSTYLE_LIST | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                                   0, 0, 0, 0, rebar, nullptr, gApp.m_hInstance, nullptr);
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    for (int b = 0; b < buttonsPerBand[band]; ++b) {
      TBBUTTON button = {};
      button.iBitmap = I_IMAGENONE;
      button.idCommand = 100 + band * 10 + b;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
      button.iString = reinterpret_cast<INT_PTR>("B");
      SendMessageA(toolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    }
    SIZE size = {};
    SendMessageA(toolbar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    REBARBANDINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE;
    info.fStyle = RBBS_GRIPPERALWAYS | (band == 3 ? RBBS_BREAK : 0);
    info.hwndChild = toolbar;
    // A band may shrink to half its toolbar's widest size.
    info.cxMinChild = size.cx / 2;
    info.cyMinChild = size.cy;
    info.cx = size.cx;
    SendMessageA(rebar, RB_INSERTBANDA, WPARAM(-1), reinterpret_cast<LPARAM>(&info));
  }
  Pump(30);
  // The same 200 resizes are timed on the rebar host for comparison.
  Stats system = TimeResizes(host);
  DestroyWindow(host);
  // Drag moves: the tool bar between a floating place and the top bay.
  CDockBar* tools = gApp.FindBar(kToolbar);
  RECT top = WindowRectOf(frame->GetBay(kSideTop)->hwnd);
  POINT middle = CentreOf(WindowRectOf(frame->hwnd));
  std::vector<double> moves;
  for (int i = 0; i < 100; ++i) {
    // Pairs of steps alternate between the frame's middle (floating) and the top bay (docked).
    // DockBarAt is called directly, without input.
    POINT cursor = i % 4 < 2 ? POINT{middle.x + i, middle.y} : POINT{top.left + 200 + i, top.top + 5};
    double start = Now();
    gApp.DockBarAt(tools, cursor, cursor);
    moves.push_back(Now() - start);
  }
  Stats drag = Summarise(moves);
  // Status texts from a worker while the user interface thread paints.
  static std::vector<double> statusTimes;
  statusTimes.clear();
  struct Worker {
    static DWORD WINAPI Run(LPVOID) {
      for (int i = 0; i < 5000; ++i) {
        double start = Now();
        gApp.SetStatusTextF(0, 4, "status %d", i);
        statusTimes.push_back(Now() - start);
      }
      return 0;
    }
  };
  HANDLE thread = CreateThread(nullptr, 0, Worker::Run, nullptr, 0, nullptr);
  // The user interface thread keeps painting and pumping while the worker sets texts, so the times
  // include contention.
  while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
    RedrawWindow(frame->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(2);
  }
  CloseHandle(thread);
  Stats status = Summarise(statusTimes);
  printf("BENCH layout per WM_SIZE: mean %.3f ms, p95 %.3f ms\n", ours.mean, ours.p95);
  printf("BENCH rebar per WM_SIZE: mean %.3f ms, p95 %.3f ms\n", system.mean, system.p95);
  // A ratio above 1 means the framework's layout took longer than the rebar's.
  printf("BENCH ratio mean %.2f, p95 %.2f\n", ours.mean / system.mean, ours.p95 / system.p95);
  printf("BENCH drag move (DockBarAt and relayout): mean %.3f ms, p95 %.3f ms\n", drag.mean,
         drag.p95);
  printf("BENCH SetStatusText from a worker: median %.4f ms, p95 %.4f ms\n", status.median,
         status.p95);
}

}  // namespace

// ---- The window menu's dialogs, answered from another thread ----

namespace {

// Presses OK on the first common dialog the window owns (not a message box).
HWND WaitForCommonDialog(HWND owner) {
  // Polls up to 500 times, 20 ms apart. Each pass walks the top-level windows in z order and keeps
  // the last match: a visible dialog-class window of this process owned by `owner` that has no
  // child with id 50108. Returns null when none turned up.
  for (int i = 0; i < 500; ++i) {
    HWND found = nullptr;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char name[16] = {};
      GetClassNameA(w, name, sizeof(name));
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (process == GetCurrentProcessId() && !strcmp(name, "#32770") && IsWindowVisible(w) &&
          GetWindow(w, GW_OWNER) == owner && !GetDlgItem(w, 50108))
        found = w;
    }
    if (found) return found;
    Sleep(20);
  }
  return nullptr;
}

// owner is the window whose dialog is expected. dialogSeen is set by the thread. expectBox decides
// whether `box` is driven after OK.
struct DialogDriver {
  HWND owner;
  bool dialogSeen;
  BoxDriver box;  // the restart question, when one follows
  bool expectBox;
};

// Waits for the dialog and sleeps 150 ms so it has finished showing. It posts OK rather than
// sending it, so this thread does not block on the dialog, then drives the message box if one is
// expected.
DWORD WINAPI DriveDialog(LPVOID parameter) {
  DialogDriver* driver = static_cast<DialogDriver*>(parameter);
  HWND dialog = WaitForCommonDialog(driver->owner);
  driver->dialogSeen = dialog != nullptr;
  if (!dialog) return 0;
  Sleep(150);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  if (driver->expectBox) DriveBox(&driver->box);
  return 0;
}

TEST_F(Frames, ColourAndFontDialogsStoreTheirChoice) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  // The stored colour is preset. OK pressed on an untouched dialog should keep it and switch the
  // scheme to 2.
  gApp.m_state.bColorScheme = 0;
  gApp.m_state.aulThemeValues[2] = RGB(10, 120, 230);
  DialogDriver colour = {frame->hwnd, false, {}, false};
  HANDLE thread = CreateThread(nullptr, 0, DriveDialog, &colour, 0, nullptr);
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61749, 0);  // Color > Custom > Focus
  // SendMessage returns only after the modal dialog closes, so the thread has finished, or nearly,
  // by the time it is waited for.
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  ASSERT_TRUE(colour.dialogSeen);
  EXPECT_EQ(2, gApp.m_state.bColorScheme);
  EXPECT_EQ(uint32_t(RGB(10, 120, 230)), gApp.m_state.aulThemeValues[2]);

  // The font: pixels at 96 DPI in, the same pixels back; the restart
  // question answered with Escape restarts nothing.
  snprintf(gApp.m_state.szFontFace, sizeof(gApp.m_state.szFontFace), "%s", "Liberation Sans");
  // 16 pixels at 96 DPI is 16 * 72 / 96 = 12 points. The same 16 pixels must come back.
  gApp.m_state.iFontSize = 16;  // 12 points at 96 DPI
  gApp.m_iRestartKind = kRestartNone;
  DialogDriver font = {frame->hwnd, false, {}, true};
  // The driver presses Escape on the restart question first, so no restart is requested.
  font.box.escapeFirst = true;
  thread = CreateThread(nullptr, 0, DriveDialog, &font, 0, nullptr);
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61762, 0);  // Font > Custom...
  WaitForSingleObject(thread, 15000);
  CloseHandle(thread);
  ASSERT_TRUE(font.dialogSeen);
  EXPECT_STREQ("Liberation Sans", gApp.m_state.szFontFace);
  EXPECT_EQ(16, gApp.m_state.iFontSize);
  ASSERT_TRUE(font.box.seen.found);
  // The word may be in the heading or in the text, so both are searched.
  std::string question = font.box.seen.heading + font.box.seen.text;
  EXPECT_NE(std::string::npos, question.find("restarted")) << question;
  EXPECT_EQ(kRestartNone, gApp.m_iRestartKind);
  // The font and colour state shared through gApp is put back for the tests that follow.
  gApp.m_state.szFontFace[0] = 0;
  gApp.m_state.iFontSize = 0;
  gApp.m_state.bColorScheme = 255;
}

}  // namespace

namespace {

TEST_F(Frames, WindowMenuByKeysSetsTransparencyOnFrameAndFloatingBar) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  RECT frameRect = WindowRectOf(frame->hwnd);
  Drag(GripperOf(tools), {frameRect.left + 200, frameRect.bottom + 60});
  // The tool bar floats, so the menu's transparency command must reach a floating bar too.
  ASSERT_EQ(-1, tools->dockSide);
  RECT leftBay = WindowRectOf(frame->GetBay(kSideLeft)->hwnd);
  MoveMouse((leftBay.left + leftBay.right) / 2, leftBay.bottom - 10);
  MouseButton(1, true);
  MouseButton(1, false);
  Pump(60);
  ASSERT_TRUE(gApp.GetOpenPopup());
  // From the last entry ("Transparency") into its menu, down to "50%".
  Tap(VK_UP);
  Pump(60);
  Tap(VK_RIGHT);
  Pump(60);
  for (int i = 0; i < 5; ++i) {
    Tap(VK_DOWN);
    Pump(20);
  }
  Tap(VK_RETURN);
  Pump(60);
  EXPECT_EQ(nullptr, gApp.GetOpenPopup());
  // Choosing 50% by keys sets the frame's transparency to 50 and both windows' alpha to 127.
  EXPECT_EQ(50, frame->transparency);
  BYTE alpha = 0;
  DWORD how = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(frame->hwnd, nullptr, &alpha, &how));
  EXPECT_EQ(127, alpha);
  ASSERT_TRUE(GetLayeredWindowAttributes(tools->hwnd, nullptr, &alpha, &how));
  EXPECT_EQ(127, alpha);
}

}  // namespace

// ---- A restart is a second process reading what the first one saved ----

namespace {

// What a user sees of the frame and its bars, one line each.
std::string DescribeScreen(CAppWindow* frame) {
  // One line for the frame (rectangle, transparency, and the user flag bits in hex) and one line
  // per bar (id, side, row, visibility, rectangle). Two processes can then be compared as plain
  // strings.
  std::string out;
  char line[256];
  RECT r = WindowRectOf(frame->hwnd);
  snprintf(line, sizeof(line), "frame %ld %ld %ld %ld transparency %d flags %x\n", r.left, r.top,
           r.right, r.bottom, frame->transparency, unsigned(frame->flags & kWindowUserBits));
  out += line;
  for (int i = 0; i < gApp.GetBarCount(); ++i) {
    CDockBar* bar = gApp.GetBarAt(i);
    RECT b = WindowRectOf(bar->hwnd);
    snprintf(line, sizeof(line), "bar %u side %d row %u visible %d rect %ld %ld %ld %ld\n",
             bar->id, bar->dockSide, bar->row, int(IsWindowVisible(bar->hwnd) != 0), b.left, b.top,
             b.right, b.bottom);
    out += line;
  }
  return out;
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::string text;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
  fclose(file);
  return text;
}

// Runs only as the child started by the test below. It is skipped unless the variable names the
// output file.
TEST_F(Frames, DISABLED_RestartChild) {
  char out[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("BW_RESTART_CHILD_OUT", out, sizeof(out))) GTEST_SKIP();
  // The rectangle given here differs from the saved one, so matching output shows the saved
  // placement was used.
  CAppWindow* frame = Build(10, 10, 300, 300);  // what was saved wins
  ASSERT_TRUE(frame);
  Pump(60);
  std::string text = DescribeScreen(frame);
  // The child's description goes to the file the parent compares with.
  WriteBytes(out, text.data(), text.size());
}

TEST_F(Frames, ASecondProcessShowsWhatTheFirstSaved) {
  ForgetRecords();
  CAppWindow* frame = Build(140, 110, 820, 580);
  ASSERT_TRUE(frame);
  CDockBar* tools = gApp.FindBar(kToolbar);
  CDockBar* info = gApp.FindBar(kInfoBar);
  RECT frameRect = WindowRectOf(frame->hwnd);
  // The saved state has a floating tool bar, the info bar in a new top row, transparency 30 and
  // locked positions.
  Drag(GripperOf(tools), {frameRect.left + 300, frameRect.bottom + 70});
  ASSERT_EQ(-1, tools->dockSide);
  RECT bayRect = WindowRectOf(frame->GetBay(kSideTop)->hwnd);
  Drag(GripperOf(info), {bayRect.left + 40, bayRect.bottom + 1});
  ASSERT_EQ(kSideTop, info->dockSide);
  frame->SetTransparency(30);
  SendMessageA(frame->hwnd, MSG_ITEM_NOTIFY, 61777, 0);  // bar positions locked
  Pump(30);
  // The description is taken before saving and destroying. It is what the second process must
  // reproduce.
  std::string expected = DescribeScreen(frame);
  gApp.SaveState();
  gApp.DestroyAll();
  Pump(20);
  std::string out = TestOutputPath("restart_child.txt");
  DeleteFileA(out.c_str());
  // The variable is set before CreateProcessA, which passes a null environment, so the child
  // inherits it. It is cleared again right after.
  SetEnvironmentVariableA("BW_RESTART_CHILD_OUT", out.c_str());
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof(exe));
  std::string command = std::string("\"") + exe +
                        "\" --gtest_filter=Frames.DISABLED_RestartChild"
                        " --gtest_also_run_disabled_tests";
  // CreateProcessA may write into its command line, so it gets a writable copy.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  SetEnvironmentVariableA("BW_RESTART_CHILD_OUT", nullptr);
  while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) Pump(20);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // A skipped child also exits with 0. It then writes no file, and the text comparison fails
  // instead.
  EXPECT_EQ(0u, exitCode);
  EXPECT_EQ(expected, ReadText(out));
  // For the record oracle: the records as the second process left them, and
  // what they must say (later tests rewrite the data folder).
  WriteBytes(TestOutputPath("restart_expected.txt"), expected.data(), expected.size());
  // The records as the child left them are copied next to the expected text, since later tests
  // rewrite the data folder.
  std::string kept = TestOutputPath("restart_records");
  CreateDirectoryA(kept.c_str(), nullptr);
  CopyFileA(RecordPath("(ORV)Win", 0).c_str(), (kept + "\\(ORV)Win0.kzc").c_str(), FALSE);
  for (int id = kMenuBar; id <= kInfoBar; ++id)
    CopyFileA(RecordPath("(ORV)Bar", id).c_str(),
              (kept + "\\(ORV)Bar" + std::to_string(id) + ".kzc").c_str(), FALSE);
}

}  // namespace

namespace {

TEST_F(Frames, TabMovesTheFocusRoundTheFocusableChildren) {
  ForgetRecords();
  CAppWindow* frame = Build();
  ASSERT_TRUE(frame);
  HWND fields[3];
  for (int i = 0; i < 3; ++i)
    fields[i] = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER,
                                frame->clientRect.left + 10, frame->clientRect.top + 10 + 30 * i,
                                120, 24, frame->hwnd, nullptr, nullptr, nullptr);
  // The edit has no WS_VISIBLE, so it never takes part in the focus cycle.
  HWND hidden = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_TABSTOP, 0, 0, 10, 10, frame->hwnd,
                                nullptr, nullptr, nullptr);
  SetFocus(frame->hwnd);
  // The focus starts on the frame itself, which is not in the list, so the first step goes to the
  // first field.
  ASSERT_TRUE(frame->MoveFocus(1));
  EXPECT_EQ(fields[0], GetFocus());  // the focus was not in the list: the first
  ASSERT_TRUE(frame->MoveFocus(1));
  EXPECT_EQ(fields[1], GetFocus());
  // This step lands on the third field, and the next one wraps to the first.
  frame->MoveFocus(1);
  ASSERT_TRUE(frame->MoveFocus(1));
  EXPECT_EQ(fields[0], GetFocus());  // past the last: the first again
  ASSERT_TRUE(frame->MoveFocus(-1));
  EXPECT_EQ(fields[2], GetFocus());  // before the first: the last
  for (HWND field : fields) DestroyWindow(field);
  DestroyWindow(hidden);
  // With every field destroyed, nothing can take the focus and MoveFocus fails.
  EXPECT_FALSE(frame->MoveFocus(1));  // nothing focusable left
}

}  // namespace
