// The page table and the one way to create a page.
#include "app/imagedialogs/image_pages_win.h"

#include "app/imagedialogs/image_page_procs_win.h"
#include "framework/app/app_win.h"

namespace {

struct PageEntry {
  int id;
  DLGPROC procedure;
};

const PageEntry kPages[] = {
    {kBrightnessPage, BrightnessPageProc}, {kBmpPage, BmpPageProc},
    {kGifPage, GifPageProc},               {kJpegPage, JpegPageProc},
    {kPngPage, PngPageProc},               {kReplaceColorsPage, ReplaceColorsPageProc},
    {kResizePage, ResizePageProc},         {kTiffPage, TiffPageProc},
};

}  // namespace

DLGPROC GetImagePageProc(int pageId) {
  for (const PageEntry& entry : kPages)
    if (entry.id == pageId) return entry.procedure;
  return nullptr;
}

HWND CreateImagePage(int pageId, ProfileRecord* profile, HWND parent, POINT at) {
  DLGPROC procedure = GetImagePageProc(pageId);
  if (!procedure) return nullptr;
  HWND page = CreateDialogParamA(gApp.m_hInstance, MAKEINTRESOURCEA(pageId), parent, procedure,
                                 reinterpret_cast<LPARAM>(profile));
  if (!page) return nullptr;
  // The dialog preparation centred the page; its host decides where it sits.
  SetWindowPos(page, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(page, kPageLoad, 0, 0);
  return page;
}
