#pragma once
// The Brightness and Contrast dialog's live preview: whether a tick applies
// the page's values, and from which state a new preview (or Cancel) starts.
// The dialog keeps its own copy of the state it opened on, because a small
// undo limit can drop that state from the history once a preview is pushed.
#include <cstdint>

#include "app/records/program_records.h"

// The five fields the preview applies.
struct ColorFieldValues {
  int8_t brightness;
  int8_t contrast;
  int8_t gamma;
  int8_t saturation;
  int8_t hue;
};
ColorFieldValues ColorFieldsOf(const ProfileRecord& profile);
bool SameColorFields(const ColorFieldValues& a, const ColorFieldValues& b);

// A tick applies only with the left button up (a slider is not being
// dragged) and values other than the last applied ones.
bool ShouldApplyPreview(bool leftButtonDown, bool fieldsChanged);

// Where a new preview, or Cancel, starts from.
enum class PreviewBase {
  kCurrent,    // no preview: the current state is the opening state
  kStepBack,   // the opening state lies right below the preview: step back
  kFromCopy,   // the undo limit dropped it: replace the preview by the copy
};
PreviewBase ChoosePreviewBase(bool previewExists, bool openingStateBelow);

// The history around an apply: its current index, its size and its current
// state. A preview exists only when the apply succeeded and pushed a state
// of its own (a black-and-white image succeeds without pushing, and a push
// that the undo limit trims leaves index and size as they were).
struct HistoryMark {
  int32_t index;
  int32_t count;
  const void* current;
};
bool PreviewWasPushed(uint32_t result, const HistoryMark& before, const HistoryMark& after);
