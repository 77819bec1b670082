#pragma once
// The bindings as Vigilbox reads them: HKCU "Software\Orvalund\Brightwarden"
// holds "StiEvents" (the 164-byte records) and "SetupPath" (the folder of
// the running executable, where Vigilbox starts it).
#include <windows.h>

// Writes both values from gaStiEvent; the registry's error code.
LONG ExportStiEvents();
// Whether both values already say what ExportStiEvents would write.
bool StiExportIsCurrent();
