# Compile-fail tests: a mistake the compiler refuses is tested by a small source that must not
# compile, so that deleting the refusal fails a test.
#
# qzr_refused_source(SOURCE LINK <targets...> EXPECT <regex> CASES <case...>): SOURCE compiles as
# it stands (it is built with everything else: the fixture around the mistakes is sound), and once
# more per case with the macro of that case's name defined, which adds one mistake. Each case is
# a ctest test, `refused.<source stem>.<case>`, that builds the case and passes only when the
# compiler's output matches EXPECT (the refusal's own text), so a case that compiles, or fails for
# another reason, fails the test. The cases build one at a time in the build folder (ninja is not
# to run twice in one folder at once).
function(qzr_refused_source source)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPECT" "LINK;CASES")
  get_filename_component(stem ${source} NAME_WE)
  add_library(refused_${stem} OBJECT ${source})
  target_link_libraries(refused_${stem} PRIVATE ${arg_LINK} qzr_warnings)
  foreach(case IN LISTS arg_CASES)
    set(target refused_${stem}_${case})
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${target} PRIVATE ${arg_LINK} qzr_warnings)
    target_compile_definitions(${target} PRIVATE ${case})
    add_test(NAME refused.${stem}.${case}
             COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${target})
    set_tests_properties(refused.${stem}.${case} PROPERTIES
      PASS_REGULAR_EXPRESSION "${arg_EXPECT}" RESOURCE_LOCK qzr_build_folder)
  endforeach()
endfunction()
