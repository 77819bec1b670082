// The copy of the current state behind the preview: let go at every history
// change and accepted stroke, taken again when a tool first needs it, and
// copied back over what a preview touched.
#include <new>

#include "app/document/history.h"
#include "app/view/drawing_geometry.h"
#include "app/view/drawing_tools_win.h"
#include "app/view/image_view_record_win.h"

namespace {

bool SameLayout(const CImage& a, const CImage& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
         a.GetBpp() == b.GetBpp() && a.GetRowBytes() == b.GetRowBytes();
}

}  // namespace

void RefreshDrawBackup() {
  delete gImageView.pDrawBackup;
  gImageView.pDrawBackup = nullptr;
  if (CImage* current = ViewImage()) current->PrepareDrawing();
}

bool PutBackFromBackup(const RECT& rect) {
  CImage* current = ViewImage();
  CImage* backup = gImageView.pDrawBackup;
  if (!current) return false;
  if (!backup || !SameLayout(*current, *backup)) {
    // A backup of another state would paint that state's pixels into this
    // one: it goes, and the next preview takes a fresh copy.
    RefreshDrawBackup();
    return false;
  }
  return CopyFromBackup(current, *backup, rect);
}

void RestoreFromBackup(const RECT* rect) {
  CImage* current = ViewImage();
  if (!current) return;
  const RECT whole = {0, 0, current->GetWidth() - 1, current->GetHeight() - 1};
  const RECT area = rect ? *rect : whole;
  if (!PutBackFromBackup(area)) return;
  const RECT view = ImageRectToViewRect(gImageView.frame, area);
  if (gImageView.hView) InvalidateRect(gImageView.hView, &view, FALSE);
}

bool EnsureDrawBackup() {
  if (gImageView.pDrawBackup) return true;
  if (!ViewImage()) return false;
  // Without memory for the copy there is simply no preview (see the draw
  // window): nothing is ever drawn that could not be wiped.
  gImageView.pDrawBackup = CloneCurrentImage();
  return gImageView.pDrawBackup != nullptr;
}
