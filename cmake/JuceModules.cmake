# Compiles the JUCE modules Rackhold uses into one static library each, with the dependencies JUCE
# declares between them, so that a target linking juce_core never drags in any GUI code.

# The scripts honour RACKHOLD_CACHE for where they fetch to; the build must look in the same place.
if(DEFINED ENV{RACKHOLD_CACHE} AND NOT "$ENV{RACKHOLD_CACHE}" STREQUAL "")
  set(_rackhold_cache_default "$ENV{RACKHOLD_CACHE}")
else()
  set(_rackhold_cache_default "$ENV{HOME}/.cache/rackhold")
endif()
set(RACKHOLD_CACHE "${_rackhold_cache_default}" CACHE PATH "Folder outside the repository for fetched sources")
set(JUCE_MODULES_DIR "${RACKHOLD_CACHE}/juce/usr/share/juce/modules" CACHE PATH "JUCE 9 module sources")

if(NOT EXISTS "${JUCE_MODULES_DIR}/juce_core/juce_core.h")
  message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR}: run tools/setup.sh first")
endif()
file(STRINGS "${JUCE_MODULES_DIR}/juce_core/juce_core.h" _juce_version_line REGEX "^  version:")
if(NOT _juce_version_line MATCHES "version:[ \t]+9\\.")
  message(FATAL_ERROR "JUCE in ${JUCE_MODULES_DIR} is not a 9.x version (${_juce_version_line})")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(RH_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(RH_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(RH_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(RH_X11 REQUIRED IMPORTED_TARGET x11 xext xinerama xrandr xcursor)
pkg_check_modules(RH_IMAGES REQUIRED IMPORTED_TARGET zlib libpng libjpeg libwebp)
find_package(Threads REQUIRED)

# Settings every JUCE translation unit and every unit that includes JUCE headers must agree on.
add_library(juce_settings INTERFACE)
target_compile_definitions(juce_settings INTERFACE
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
  JUCE_WEB_BROWSER=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
target_include_directories(juce_settings SYSTEM INTERFACE "${JUCE_MODULES_DIR}")

# rackhold_juce_module(<name> DEPS <modules...> LIBS <libraries...>)
function(rackhold_juce_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _units "${JUCE_MODULES_DIR}/${name}/*.cpp" "${JUCE_MODULES_DIR}/${name}/*.c")
  add_library(${name} STATIC ${_units})
  target_compile_definitions(${name} PUBLIC JUCE_MODULE_AVAILABLE_${name}=1)
  target_link_libraries(${name} PUBLIC juce_settings ${ARG_DEPS} ${ARG_LIBS})
  # Third-party code inside the modules is not ours to warn about.
  target_compile_options(${name} PRIVATE -w)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

rackhold_juce_module(juce_core LIBS Threads::Threads PkgConfig::RH_CURL PkgConfig::RH_IMAGES dl rt)
rackhold_juce_module(juce_events DEPS juce_core)
rackhold_juce_module(juce_data_structures DEPS juce_events)
rackhold_juce_module(juce_cryptography DEPS juce_core)
rackhold_juce_module(juce_graphics DEPS juce_events LIBS PkgConfig::RH_FREETYPE PkgConfig::RH_FONTCONFIG PkgConfig::RH_IMAGES)
rackhold_juce_module(juce_gui_basics DEPS juce_graphics juce_data_structures LIBS PkgConfig::RH_X11)
rackhold_juce_module(juce_gui_extra DEPS juce_gui_basics)
rackhold_juce_module(juce_animation DEPS juce_gui_basics)
