# System libraries the program needs only for work after its start (common
# dialogs, printing, sound, variants, the certificate store): linked through
# delay-load import libraries, so the loader maps each at its first call
# instead of at every start. The libraries are made at configure time from
# the toolchain's own import libraries (every function they import) and
# stand at the end of every link line, after all archives that call into
# them and before the regular import libraries, which then add only what a
# delay cannot carry (data). Nothing names these system libraries on a link
# line of its own. (Sockets stay a plain import: the toolchain's socket
# library brings helper code of its own that imports them directly.)

if(NOT WIN32)
  return()
endif()

find_program(BW_DLLTOOL ${BW_TRIPLE}-dlltool REQUIRED)
find_program(BW_NM ${BW_TRIPLE}-nm REQUIRED)
set(_bw_delay_dir ${CMAKE_BINARY_DIR}/delay-imports)
file(MAKE_DIRECTORY ${_bw_delay_dir})

function(bw_delay_import name dll)
  set(import /usr/${BW_TRIPLE}/lib/lib${name}.a)
  set(def ${_bw_delay_dir}/${name}.def)
  set(lib ${_bw_delay_dir}/lib${name}_delay.a)
  if(NOT EXISTS ${lib} OR ${import} IS_NEWER_THAN ${lib})
    execute_process(COMMAND ${BW_NM} ${import} OUTPUT_VARIABLE symbols
                    RESULT_VARIABLE status ERROR_QUIET)
    string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" entries "${symbols}")
    list(TRANSFORM entries REPLACE "^ I __imp_" "")
    list(REMOVE_DUPLICATES entries)
    if(NOT status EQUAL 0 OR NOT entries)
      message(FATAL_ERROR "no imports read from ${import}")
    endif()
    list(JOIN entries "\n" body)
    file(WRITE ${def} "LIBRARY ${dll}\nEXPORTS\n${body}\n")
    execute_process(COMMAND ${BW_DLLTOOL} --def ${def} --dllname ${dll} --output-delaylib ${lib}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dlltool could not make ${lib}")
    endif()
  endif()
  # Quoted: the line is handed to the shell as it stands, and the build
  # folder's path may hold blanks.
  set(_bw_delay_libs "${_bw_delay_libs} \"${lib}\"" PARENT_SCOPE)
endfunction()

set(_bw_delay_libs "")
bw_delay_import(comdlg32 comdlg32.dll)
bw_delay_import(oleaut32 oleaut32.dll)
bw_delay_import(winmm winmm.dll)
bw_delay_import(winspool winspool.drv)
bw_delay_import(crypt32 crypt32.dll)
bw_delay_import(bcrypt bcrypt.dll)
foreach(lang C CXX)
  set(CMAKE_${lang}_STANDARD_LIBRARIES
      "${_bw_delay_libs} -ldelayimp ${CMAKE_${lang}_STANDARD_LIBRARIES_INIT} -lwinmm -lcrypt32 -lbcrypt")
endforeach()
