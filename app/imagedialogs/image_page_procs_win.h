/*
 * Declares the eight page procedures that kPages in image_pages_win.cpp maps to page ids.
 * CreateImagePage passes each page its ProfileRecord as the WM_INITDIALOG parameter and then sends
 * kPageLoad, so each procedure sees the record before its first load.
 */
#pragma once
// The dialog procedures of the pages, for the page table.
#include <windows.h>

INT_PTR CALLBACK BrightnessPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK BmpPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GifPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK JpegPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PngPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ReplaceColorsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ResizePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TiffPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
