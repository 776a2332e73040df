# Fails when a source file includes a header its folder may not use. The arrows
# point down only (ui -> installer/uninstaller -> foundation -> platform);
# nothing above the foundation reaches the platform layer except the window
# toolkits; the toolkits show forms and never reach a job; and the stand-in machine's internals (platform/posix/...) are the
# platform library's own, reached from outside it only by the native front end
# and by the companion command through its one header.
# Inside the stand-in, its base stands below every other sub-folder, and the
# path lookup and the file records below the machine, so no sub-folders
# include each other both ways.
#   cmake -DROOT=<source tree> -P CheckLayering.cmake
cmake_minimum_required(VERSION 3.20)

set(standin_above_base "platform/posix/paths/,platform/posix/files/,platform/posix/machine/,platform/posix/process/,platform/posix/registry/,platform/posix/formats/,platform/posix/sqlite/,platform/posix/faults/")
# folder (its own files; the platform builds' whole trees) | the include
# prefixes it may not use
set(rules
    "foundation|installer/,uninstaller/,ui/,tools/,platform/posix/,platform/win32/"
    "installer|platform/,uninstaller/,ui/,tools/"
    "uninstaller|platform/,ui/,tools/"
    "ui|platform/,tools/"
    "ui/win32|platform/posix/,tools/,installer/,uninstaller/"
    "ui/console|platform/win32/,tools/,installer/,uninstaller/"
    "tools/machine|platform/win32/,platform/posix/"
    "tools/pack|platform/win32/,platform/posix/,ui/win32/"
    "platform|foundation/,installer/,uninstaller/,ui/,tools/,platform/posix/,platform/win32/"
    "platform/posix|foundation/,installer/,uninstaller/,ui/,tools/,platform/win32/"
    "platform/win32|foundation/,installer/,uninstaller/,ui/,tools/,platform/posix/"
    "platform/posix/base|${standin_above_base}"
    "platform/posix/paths|platform/posix/files/,platform/posix/machine/,platform/posix/process/,platform/posix/registry/,platform/posix/formats/"
    "platform/posix/files|platform/posix/machine/,platform/posix/process/,platform/posix/registry/,platform/posix/formats/")
# The files a rule lets through: the companion commands' one way each into the machine.
set(allowed "tools/machine/StandIn.h" "tools/pack/StandIn.h")

set(failures "")
foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" fields "${rule}")
    list(GET fields 0 folder)
    list(GET fields 1 forbidden)
    string(REPLACE "," ";" forbidden "${forbidden}")
    file(GLOB files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    if(folder MATCHES "^platform/(posix|win32)$")
        file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    endif()
    foreach(path IN LISTS files)
        file(RELATIVE_PATH name "${ROOT}" "${path}")
        if(name IN_LIST allowed)
            continue()
        endif()
        file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
            foreach(prefix IN LISTS forbidden)
                string(FIND "${header}" "${prefix}" at)
                if(at EQUAL 0)
                    string(APPEND failures "  ${name} includes ${header}\n")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "includes across the layers:\n${failures}")
endif()
