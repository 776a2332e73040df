# setup.exe imports only Known DLLs, which Windows never looks for beside the
# program: a check of its import table, run on the host (Windows build only).
# Included at the end of the top-level list, where testing is set up.
if(NOT WIN32 OR NOT BUILD_TESTING OR NOT TARGET setup)
    return()
endif()
find_program(TAVRIN_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME setup_imports
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${TAVRIN_OBJDUMP} -DPROGRAM=$<TARGET_FILE:setup>
            -P ${CMAKE_CURRENT_LIST_DIR}/CheckImports.cmake)
