# The Windows programs tested for real under Wine and Xvfb (label "wine"). One Wine prefix in the
# build tree serves every test of a run (its first creation is slow); a test that changes it works
# on a copy of its own (private_prefix in common.sh). Like every window test they hold "gui".
add_executable(wine_check ${CMAKE_CURRENT_LIST_DIR}/wine_check.cpp)
target_link_libraries(wine_check PRIVATE calmora_authoring)
target_include_directories(wine_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)

set(_wine_prefix ${CMAKE_BINARY_DIR}/wine/prefix)
add_test(NAME wine_prefix COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/prefix.sh ${_wine_prefix})
set_tests_properties(wine_prefix PROPERTIES LABELS wine FIXTURES_SETUP wine_prefix RESOURCE_LOCK gui TIMEOUT 900)

foreach(name show preview config dpi windowed nopackage sound fulltemp monitors usersettings)
  calmora_listed_script(${CMAKE_CURRENT_LIST_DIR}/${name}_test.sh)
  add_test(NAME wine_${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${name}_test.sh ${CMAKE_BINARY_DIR} ${_wine_prefix}
            $<TARGET_FILE:wine_check> ${CALMORA_DEMO_DIR} $<TARGET_FILE:calmora>)
  set_tests_properties(wine_${name} PROPERTIES LABELS wine FIXTURES_REQUIRED wine_prefix
                       RESOURCE_LOCK gui TIMEOUT 600)
endforeach()
# They mount a file system (a read-only folder, a tiny temporary folder), which needs root:
# elsewhere they say so and are skipped.
set_tests_properties(wine_usersettings wine_fulltemp PROPERTIES SKIP_RETURN_CODE 77)
