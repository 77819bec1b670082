#pragma once
// Makes records from files safe to use: every text is terminated inside its
// buffer (the bytes after it cleared) and each numeric field that the dialogs
// bound is brought into what they produce. Values that are already valid
// never change.
#include <cstdint>

#include "app/records/program_records.h"

void SanitizeOptions(OptionsRecord* options);
void SanitizeProfile(ProfileRecord* profile);
void SanitizeStiEvents(StiEvent* events);
int32_t SanitizeProfileIndex(int32_t index);
