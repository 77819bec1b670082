/*
 * Declares the dialog procedure of each options page, grouped as the tree groups them, and two
 * modal dialogs that a page opens. GetOptionsPageProc hands these procedures to the options dialog
 * by page id. One procedure can run in several page sets, because the set tables share ids.
 * EmptyPageProc serves both the Paste and the Copy pages. The two dialogs at the end work on the
 * page's working copies, so their changes reach the stored records only through the options
 * dialog's OK.
 */
#pragma once
// The dialog procedures of the options pages, by page.
#include <windows.h>

// Sources and processing.
INT_PTR CALLBACK ImageSourcePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CaptureAreaPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CaptureOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OpenOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImageDataSourcePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Id 2125 appears in the profile, program and TWAIN sets, so this one procedure runs in three
// different dialogs.
INT_PTR CALLBACK ScanOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImageManipulationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorFormatPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImageGeometryPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AdjustColorsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Destinations.
INT_PTR CALLBACK ImageDestinationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SaveAsOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Id 2107 belongs to both the profile set and the program set.
INT_PTR CALLBACK SaveOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Id 2103 appears in the profile, program and print sets, with PrintOptionsPageProc and
// HeaderFooterPageProc always beneath it.
INT_PTR CALLBACK PrinterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PrintOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HeaderFooterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SendToOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ExecuteProfilePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GeneralOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The program's own settings.
INT_PTR CALLBACK ProgramOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HotkeysPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DeviceEventsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MonitorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ClipboardTextPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MiscellaneousPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Paste and Copy: nothing to set.
INT_PTR CALLBACK EmptyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The dialogs the pages open, over the page's working copies: Cancel leaves
// them as they were.
INT_PTR ShowTextOverlayDialog(HWND page);
// Each dialog takes the page window as its owner and its source of working copies.
INT_PTR ShowPrintMarginsDialog(HWND page);
