/*
 * Draws a profile's text overlay onto an image. ApplyTextOverlay points the work at the current
 * history image, and ApplyTextOverlayTo does it. It builds a font from the profile's stored
 * LOGFONT and expands the templates in the overlay text. It then renders the text into the image's
 * mask with the profile's colour, frame and line alignment. Finally it stamps the mask at the
 * anchor and alignment from TextOverlayPlacement, over the profile's background colour.
 */
#include <windows.h>

#include <cstring>

#include "app/document/history.h"
#include "app/document/text_mask.h"
#include "app/operations/text_overlay.h"
#include "app/records/program_records.h"
#include "app/templates/text_template.h"
#include "framework/draw/color.h"

namespace {

constexpr uint32_t kOverlayFontFailed = 1;
constexpr uint32_t kOverlayNoMemory = 0x180001;  // image processing, not enough memory
constexpr uint32_t kOverlayNoImage = 0x180002;   // image processing, no image
// The overlay's text after the templates are expanded.
constexpr size_t kOverlayTextChars = 1300;

}  // namespace

uint32_t ApplyTextOverlay(const ProfileRecord* pprf) {
  return ApplyTextOverlayTo(GetHistoryImage(giCurrentImage), pprf);
}

uint32_t ApplyTextOverlayTo(CImage* image, const ProfileRecord* pprf) {
  if (!image || !image->IsValid()) return kOverlayNoImage;
  // The record is copied byte for byte into the LOGFONTA, so the two layouts must match in size.
  static_assert(sizeof(LOGFONTA) == sizeof(LogFontRecord), "the record is a LOGFONTA");
  LOGFONTA lf;
  memcpy(&lf, &pprf->lfTxtOvlFont, sizeof(lf));
  // Terminates the face name in case the stored one fills the whole array.
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  HFONT font = CreateFontIndirectA(&lf);
  if (!font) return kOverlayFontFailed;

  // The stored text may lack its terminator: expand a terminated copy.
  char stored[sizeof(pprf->szTxtOvlBuffer) + 1];
  // strnlen keeps the read inside the field, so length is at most its size and the extra byte in
  // stored always has room for the terminator.
  const size_t length = strnlen(pprf->szTxtOvlBuffer, sizeof(pprf->szTxtOvlBuffer));
  memcpy(stored, pprf->szTxtOvlBuffer, length);
  stored[length] = '\0';
  char text[kOverlayTextChars];
  ExpandTemplate(stored, text, sizeof text, 0);

  image->PrepareDrawing();
  image->SetPen(1, ColorToArgb(pprf->crTxtOvlColor, 255));
  // Alignments outside 0 to 2, for example 3 or -1, are treated as 0.
  const int32_t align = pprf->iTxtOvlAlign >= 0 && pprf->iTxtOvlAlign <= 2 ? pprf->iTxtOvlAlign : 0;
  const int rendered =
      RenderTextMask(image, text, font, pprf->iTxtOvlFrame, UINT(align), lf.lfHeight);
  // The font is needed only for rendering, so it is freed here on both the success and the failure
  // path.
  DeleteObject(font);
  // Any render result other than kTextMaskDone is reported as lack of memory.
  if (rendered != kTextMaskDone) return kOverlayNoMemory;

  int32_t x, y;
  const int32_t stampAlign = TextOverlayPlacement(pprf->iTxtOvlRPos, image->GetWidth(),
                                                  image->GetHeight(), pprf->iTxtOvlXOff,
                                                  pprf->iTxtOvlYOff, &x, &y);
  // Any of the top 8 bits set: a transparent background (alpha 0).
  const uint32_t background =
      pprf->crTxtOvlBgnd < 0x1000000 ? ColorToArgb(pprf->crTxtOvlBgnd, 255) : 0;
  image->StampTextMask(x, y, stampAlign, background);
  return 0;
}
