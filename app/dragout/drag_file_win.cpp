/*
 * Starts a system drag of one file path. It builds the CF_HDROP block, wraps it in a data object
 * with a drop source, and runs DoDragDrop until the drop or the cancel.
 */
#include "app/dragout/drag_file_win.h"

#include "app/dragout/drag_objects_win.h"
#include "app/dragout/drop_files_win.h"
#include "framework/base/com_ref_win.h"

DWORD DragFile(const char* path) {
  FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium = {};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = CreateDropFilesData(path);
  if (!medium.hGlobal) return 0;
  CComRef<IDataObject> data;
  if (FAILED(CreateDataObject(&format, &medium, 1, data.Out()))) {
    // The data object did not take the block on failure, so it is freed here.
    GlobalFree(medium.hGlobal);
    return 0;
  }
  CComRef<IDropSource> source;
  if (FAILED(CreateDropSource(source.Out()))) return 0;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  // Any effect is dropped unless the drag ended in a drop.
  return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}
