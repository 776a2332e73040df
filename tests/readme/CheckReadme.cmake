# What the README's commands promise, checked: every script it lists installs
# what a fresh machine lacks (runs scripts/setup.sh before it builds), the
# default build has no sanitizer, and the install step puts tavrin and
# tavrin-machine into PREFIX/bin, where they run.
#   cmake -DROOT=<source> -DBUILD=<native build> -DWORK=<scratch> -P CheckReadme.cmake
file(READ ${ROOT}/README.md readme)
set(failures "")

string(REGEX MATCHALL "bash (scripts|benchmarks)/[a-z-]+\\.sh" commands "${readme}")
list(REMOVE_DUPLICATES commands)
if(NOT commands)
    string(APPEND failures "the README lists no commands\n")
endif()
foreach(command ${commands})
    string(REPLACE "bash " "" script ${command})
    if(script STREQUAL "scripts/setup.sh")
        continue()
    endif()
    if(NOT EXISTS ${ROOT}/${script})
        string(APPEND failures "${script}: listed in the README but missing\n")
        continue()
    endif()
    file(READ ${ROOT}/${script} text)
    string(FIND "${text}" "scripts/setup.sh" setup)
    string(REGEX MATCH "\n[^#\n]*cmake (-S|--build)" first_cmake "${text}")
    if(first_cmake)
        string(FIND "${text}" "${first_cmake}" cmake_at)
    else()
        set(cmake_at -1)
    endif()
    if(setup EQUAL -1 OR (NOT cmake_at EQUAL -1 AND cmake_at LESS setup))
        string(APPEND failures "${script}: does not run scripts/setup.sh before it builds\n")
    endif()
endforeach()

# A plain configure builds the product: no sanitizer unless one is asked for.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${ROOT} -B ${WORK}/plain -DBUILD_TESTING=OFF
                RESULT_VARIABLE configured OUTPUT_QUIET ERROR_QUIET)
if(NOT configured EQUAL 0)
    string(APPEND failures "a plain configure failed\n")
else()
    file(STRINGS ${WORK}/plain/CMakeCache.txt sanitizer REGEX "^TAVRIN_SANITIZER:")
    if(NOT sanitizer MATCHES "=none$")
        string(APPEND failures "a plain configure chose ${sanitizer}\n")
    endif()
endif()

# The install step of the README.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/local --component programs
                RESULT_VARIABLE installed OUTPUT_QUIET)
foreach(program tavrin tavrin-machine)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${WORK}/local/bin/${program} --help RESULT_VARIABLE ran OUTPUT_VARIABLE shown
                    ERROR_QUIET)
    if(NOT installed EQUAL 0 OR NOT ran EQUAL 0 OR NOT shown MATCHES "usage: ${program}")
        string(APPEND failures "${program} is not installed into PREFIX/bin by cmake --install, or does not run\n")
    endif()
endforeach()
string(FIND "${readme}" "cmake --install" install_step)
if(install_step EQUAL -1)
    string(APPEND failures "the README gives no install step\n")
endif()
file(REMOVE_RECURSE ${WORK})

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
