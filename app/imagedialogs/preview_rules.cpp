/*
 * Pure decision rules for the live preview, with no window or history calls, so each rule can be
 * checked on its own.
 */
#include "app/imagedialogs/preview_rules.h"

ColorFieldValues ColorFieldsOf(const ProfileRecord& profile) {
  return ColorFieldValues{profile.iIBBrightness, profile.iIBContrast, profile.iIBGamma,
                          profile.iIBSaturation, profile.iIBHue};
}

bool SameColorFields(const ColorFieldValues& a, const ColorFieldValues& b) {
  return a.brightness == b.brightness && a.contrast == b.contrast && a.gamma == b.gamma &&
         a.saturation == b.saturation && a.hue == b.hue;
}

bool ShouldApplyPreview(bool leftButtonDown, bool fieldsChanged) {
  return !leftButtonDown && fieldsChanged;
}

PreviewBase ChoosePreviewBase(bool previewExists, bool openingStateBelow) {
  if (!previewExists) return PreviewBase::kCurrent;
  // With a preview present, stepping back works only while the opening state still lies directly
  // beneath it; otherwise the kept copy replaces the preview.
  return openingStateBelow ? PreviewBase::kStepBack : PreviewBase::kFromCopy;
}

bool PreviewWasPushed(uint32_t result, const HistoryMark& before, const HistoryMark& after) {
  // A failed apply or an empty current state never counts, and any change of current state, index
  // or count means a state was pushed.
  if (result != 0 || !after.current) return false;
  return after.current != before.current || after.index != before.index ||
         after.count != before.count;
}
