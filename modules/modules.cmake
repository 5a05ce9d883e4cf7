# Builds one MEX module per row of deliverables.tsv whose entry source
# exists: the frame compiled with the row's values, linked to the library.

execute_process(COMMAND mkoctfile -p INCFLAGS OUTPUT_VARIABLE _oct_incflags OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _oct_rc)
if(NOT _oct_rc EQUAL 0)
  message(FATAL_ERROR "mkoctfile not found: install liboctave-dev (see README)")
endif()
separate_arguments(_oct_incflags UNIX_COMMAND "${_oct_incflags}")
set(OCTAVE_INCLUDE_DIRS "")
foreach(_f ${_oct_incflags})
  string(REGEX REPLACE "^-I" "" _d "${_f}")
  list(APPEND OCTAVE_INCLUDE_DIRS "${_d}")
endforeach()

set(SPLITMEX_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)

# The host layer, shared by every module.
add_library(splitmex_frame STATIC ${CMAKE_SOURCE_DIR}/frame/emlrt.cpp)
target_include_directories(splitmex_frame PUBLIC ${CMAKE_SOURCE_DIR} ${OCTAVE_INCLUDE_DIRS})
set_target_properties(splitmex_frame PROPERTIES CXX_VISIBILITY_PRESET hidden)
set_target_properties(splitmex_core PROPERTIES CXX_VISIBILITY_PRESET hidden)

file(STRINGS ${CMAKE_SOURCE_DIR}/modules/deliverables.tsv _rows)
set(SPLITMEX_MODULES "")
foreach(_row ${_rows})
  if(_row MATCHES "^#" OR _row STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" _f "${_row}")
  list(LENGTH _f _n)
  if(NOT _n EQUAL 9)
    message(FATAL_ERROR "deliverables.tsv: malformed row: ${_row}")
  endif()
  list(GET _f 0 _deliverable)
  list(GET _f 1 _entry)
  list(GET _f 2 _dir)
  list(GET _f 3 _kinds)
  list(GET _f 4 _input3)
  list(GET _f 5 _bound)
  list(GET _f 6 _checked)
  list(GET _f 7 _protects)
  list(GET _f 8 _work_area)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${_dir}/${_entry}.cpp)
    continue()
  endif()
  if(_input3 STREQUAL "int32")
    set(_i3 1)
  else()
    set(_i3 0)
  endif()
  if(_entry STREQUAL "perform_split")
    set(_names "\"x\",\"split_criterion\",\"cat_var\"")
  else()
    set(_names "\"y\",\"x\",\"min_length\"")
  endif()
  set(_yes_checked 0)
  if(_checked STREQUAL "yes")
    set(_yes_checked 1)
  endif()
  set(_yes_protects 0)
  if(_protects STREQUAL "yes")
    set(_yes_protects 1)
  endif()
  add_library(${_deliverable} MODULE ${CMAKE_SOURCE_DIR}/frame/mex_frame.cpp)
  target_compile_definitions(${_deliverable} PRIVATE
    SPLITMEX_DELIVERABLE="${_deliverable}"
    SPLITMEX_ENTRY=${_entry}
    SPLITMEX_KINDS="${_kinds}"
    SPLITMEX_INPUT3_INT32=${_i3}
    SPLITMEX_BOUND=${_bound}
    SPLITMEX_CHECKED=${_yes_checked}
    SPLITMEX_PROTECTS=${_yes_protects}
    SPLITMEX_WORK_AREA=${_work_area}u
    SPLITMEX_IN_NAMES=${_names}
    SPLITMEX_SOURCE="${_dir}/${_entry}.cpp")
  target_link_libraries(${_deliverable} PRIVATE splitmex_frame splitmex_core)
  # Host symbols are resolved from the Octave process that loads the module.
  target_link_options(${_deliverable} PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${_deliverable} PROPERTIES
    PREFIX "" SUFFIX ".mex"
    CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${SPLITMEX_MODULE_DIR})
  list(APPEND SPLITMEX_MODULES ${_deliverable})
endforeach()
message(STATUS "splitmex modules: ${SPLITMEX_MODULES}")

# A test-only module that loads a module file and returns what its
# properties export gives.
add_library(properties_probe MODULE ${CMAKE_SOURCE_DIR}/tests/probe/properties_probe.cpp)
target_include_directories(properties_probe PRIVATE ${OCTAVE_INCLUDE_DIRS})
target_link_libraries(properties_probe PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(properties_probe PROPERTIES PREFIX "" SUFFIX ".mex"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe)

# Octave tests: each tests/octave/test_*.m is one test, run as a user would
# with the built modules on the path.
find_program(OCTAVE_EXECUTABLE octave-cli octave REQUIRED)
file(GLOB _octave_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/octave/test_*.m)
foreach(_t ${_octave_tests})
  get_filename_component(_name ${_t} NAME_WE)
  add_test(NAME octave_${_name}
    COMMAND ${OCTAVE_EXECUTABLE} --no-gui --no-window-system --norc --no-history --quiet --eval
      "addpath('${SPLITMEX_MODULE_DIR}'); addpath('${CMAKE_BINARY_DIR}/probe'); addpath('${CMAKE_SOURCE_DIR}/tests/octave'); ${_name}; disp('PASS ${_name}')"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(octave_${_name} PROPERTIES
    ENVIRONMENT "SPLITMEX_MODULES=${SPLITMEX_MODULE_DIR};SPLITMEX_PROBE=${CMAKE_BINARY_DIR}/probe"
    TIMEOUT 600)
endforeach()
