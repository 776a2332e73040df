# A quick check under Wine and Xvfb that setup.exe starts in a package folder
# and shows its dialog. Included at the end of the top-level list.
if(NOT WIN32 OR NOT BUILD_TESTING OR NOT TARGET setup_smoke_probe)
    return()
endif()
find_program(TAVRIN_XVFB_RUN xvfb-run)
if(TAVRIN_XVFB_RUN)
    add_test(NAME setup_smoke
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/smoke.sh $<TARGET_FILE:setup> $<TARGET_FILE:setup_smoke_probe>
                ${PROJECT_BINARY_DIR}/setup-smoke)
    set_tests_properties(setup_smoke PROPERTIES TIMEOUT 180)
endif()
