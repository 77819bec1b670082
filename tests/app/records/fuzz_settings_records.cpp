// Settings come from files: any bytes, taken as a section text, an older
// blob or a raw record, must give records that are terminated and within
// what the dialogs produce, without reading or writing outside them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/records/legacy_settings.h"
#include "app/records/record_sanitizers.h"
#include "app/records/settings_keys.h"

namespace {

// Traps unless the array's last byte is a terminator, so no string can run past its buffer.
template <size_t N>
void CheckText(const char (&text)[N]) {
  if (text[N - 1] != '\0') __builtin_trap();
}

void Check(const OptionsRecord& o) {
  CheckText(o.szCBText);
  CheckText(o.lfFont.lfFaceName);
  for (const HotkeyEntry& entry : o.hkHotkey) CheckText(entry.profile);
  // The !(x > 0) form also traps on NaN widths.
  if (o.iBrushSize < 1 || o.iBrushSize > 128 || o.iMonSize > 8 || !(o.fMonWidth > 0)) __builtin_trap();
}

void Check(const ProfileRecord& p) {
  CheckText(p.szName);
  CheckText(p.szDPFooter[2]);
  CheckText(p.szTxtOvlBuffer);
  CheckText(p.lfTxtOvlFont.lfFaceName);
  if (p.iICNumRCol > 16 || p.iTxtOvlRPos < 0 || p.iTxtOvlRPos > 8 || p.iLevel < 1 ||
      p.iIBHue < -100 || p.iIBHue > 100)
    __builtin_trap();
}

void Check(const StiEvent* events) {
  for (int i = 0; i < kStiEventCount; ++i) {
    CheckText(events[i].event);
    CheckText(events[i].profile);
  }
}

}  // namespace

// The first byte chooses the form and the record; the rest is the content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  // The first byte splits in two: byte 7 gives form 1 (older blob) and record 2 (the events).
  const uint8_t form = data[0] % 3, record = (data[0] / 3) % 3;
  ++data;
  --size;
  // The records are static but reset by the Init calls below each run, so nothing carries over
  // between inputs.
  static OptionsRecord options;
  static ProfileRecord profile;
  static StiEvent events[kStiEventCount];
  InitDefaultOptions(&options, 96);
  InitProfileTemplate(&profile, 96);
  InitStiEvents(events);
  if (form == 0) {
    CSettingsExchange ex;
    ex.Open(0, record == 0 ? kOptionsKeyPrefix : record == 1 ? kProfileKeyPrefix : kStiEventsKeyPrefix);
    if (!ex.SetText(data, static_cast<int32_t>(size))) return 0;
    if (record == 0) ExchangeOptions(&ex, &options);
    if (record == 1) ExchangeProfile(&ex, &profile);
    if (record == 2) ExchangeStiEvents(&ex, events);
  } else if (form == 1) {
    CDataBlob blob;
    // An empty blob is still imported. Only a failed Append ends the run early.
    if (size > 0 && blob.Append(data, static_cast<int32_t>(size)) < 0) return 0;
    if (record == 0) ImportOldOptions(&blob, &options);
    if (record == 1) ImportOldProfile(&blob, &profile);
    if (record == 2) ImportOldStiEvents(&blob, events);
  } else {
    void* target = record == 0 ? static_cast<void*>(&options)
                   : record == 1 ? static_cast<void*>(&profile) : static_cast<void*>(events);
    size_t width = record == 0 ? sizeof options : record == 1 ? sizeof profile : sizeof events;
    // Raw bytes overwrite only a prefix up to the record's size, leaving the rest at defaults.
    // Strings may then be unterminated, which the sanitizers must repair.
    memcpy(target, data, size < width ? size : width);
  }
  // All three records are sanitized and checked every run, whichever one the input touched.
  SanitizeOptions(&options);
  SanitizeProfile(&profile);
  SanitizeStiEvents(events);
  Check(options);
  Check(profile);
  Check(events);
  return 0;
}
