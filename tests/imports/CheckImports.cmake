# cmake -DOBJDUMP=<objdump> -DPROGRAM=<file.exe> -P CheckImports.cmake
# Lists the DLLs of the program's import table and fails on any that is not a
# Known DLL of every supported Windows. Any other DLL must be loaded at run time
# from the system folder by its full name.
cmake_minimum_required(VERSION 3.25)
set(allowed kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comdlg32 msvcrt shlwapi)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
    OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${errors}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" entries "${dump}")
if(NOT entries)
    message(FATAL_ERROR "no import table found in ${PROGRAM}")
endif()

set(refused "")
foreach(entry ${entries})
    string(REGEX REPLACE "^DLL Name: *" "" dll "${entry}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    message(STATUS "imports ${dll}")
    if(NOT name IN_LIST allowed)
        list(APPEND refused ${dll})
    endif()
endforeach()
if(refused)
    message(FATAL_ERROR "${PROGRAM} imports DLLs that are not Known DLLs: ${refused}")
endif()
