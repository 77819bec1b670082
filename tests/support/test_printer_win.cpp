/*
 * Sets up a PostScript printer for tests. AddDriver writes the embedded page description into the
 * spooler's driver folder and registers Wine's PostScript driver with that file as its data.
 * AddTestPrinter then adds a printer on that driver, or points an existing one at the given port.
 * Each step reports through Failed, which reads GetLastError, so Failed must be called right after
 * the failing call. Running it again is harmless, because the file is overwritten and an installed
 * driver counts as success.
 */
#include "tests/support/test_printer_win.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

namespace {

const char kDriver[] = "Wine PostScript Driver";
const char kPpdName[] = "BWTEST.PPD";

// Two sizes, one resolution, and an imageable area 18 points in from every
// edge: 75 pixels at 300 dpi.
const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"BWTEST.PPD\"\n"
    "*Manufacturer: \"Brightwarden\"\n"
    "*Product: \"(Brightwarden Test Printer)\"\n"
    "*ModelName: \"Brightwarden Test Printer\"\n"
    "*ShortNickName: \"Brightwarden Test Printer\"\n"
    "*NickName: \"Brightwarden Test Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: True\n"
    "*DefaultColorSpace: RGB\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*LandscapeOrientation: Plus90\n"
    "*TTRasterizer: Type42\n"
    "*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize/Page Size: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageSize\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*PageSize Letter/Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion/Page Region: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageRegion\n"
    "*DefaultPageRegion: A4\n"
    "*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*PageRegion Letter/Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"18 18 577 824\"\n"
    "*ImageableArea Letter/Letter: \"18 18 594 774\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n"
    "*PaperDimension Letter/Letter: \"612 792\"\n";

// Joins what failed with the last Win32 error code, for the caller to print.
std::string Failed(const char* what) {
  char text[160];
  snprintf(text, sizeof(text), "%s failed (error %lu)", what,
           static_cast<unsigned long>(GetLastError()));
  return text;
}

std::string AddDriver() {
  char folder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                  sizeof(folder), &needed))
    return Failed("GetPrinterDriverDirectoryA");
  // The file goes into the driver folder, and its full path becomes the driver's pDataFile below.
  const std::string ppd = std::string(folder) + "\\" + kPpdName;
  HANDLE file = CreateFileA(ppd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed("writing the PPD");
  DWORD written = 0;
  // sizeof counts the closing null, so sizeof(kPpd) - 1 writes the text without it. A short write
  // counts as a failure.
  const bool ok = WriteFile(file, kPpd, sizeof(kPpd) - 1, &written, nullptr) &&
                  written == sizeof(kPpd) - 1;
  CloseHandle(file);
  if (!ok) return Failed("writing the PPD");
  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(kDriver);
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  driver.pDataFile = const_cast<char*>(ppd.c_str());
  // A driver that is already installed counts as success, so the function can run again.
  if (!AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver)) &&
      GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
    return Failed("AddPrinterDriverA");
  return "";
}

}  // namespace

std::string AddTestPrinter(const std::string& name, const std::string& port, bool makeDefault) {
  std::string error = AddDriver();
  if (!error.empty()) return error;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  PRINTER_INFO_2A info = {};
  info.pPrinterName = const_cast<char*>(name.c_str());
  info.pPortName = const_cast<char*>(port.c_str());
  info.pDriverName = const_cast<char*>(kDriver);
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  // An existing printer of this name gets the new port and driver through level-2 SetPrinterA
  // instead of being added twice.
  if (OpenPrinterA(const_cast<char*>(name.c_str()), &printer, &access)) {
    const bool set = SetPrinterA(printer, 2, reinterpret_cast<BYTE*>(&info), 0);
    ClosePrinter(printer);
    if (!set) return Failed("SetPrinterA");
  } else {
    printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!printer) return Failed("AddPrinterA");
    ClosePrinter(printer);
  }
  // The default is set only after the printer exists. If setting it fails, the printer stays in
  // place and only the error is returned.
  if (makeDefault && !SetDefaultPrinterA(name.c_str())) return Failed("SetDefaultPrinterA");
  return "";
}
