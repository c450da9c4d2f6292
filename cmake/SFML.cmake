# SFML.cmake -- the SFML the programs link, as one target, pelmora_sfml: the system's SFML 3 or SFML 2 (2.5.1 on)
# when it has one, otherwise SFML built here from source (2.6.2, or the version of the copy given), graphics,
# window and system only, linked statically. pelmora_sfml also brings compat/SfmlCompat.h, where the calls the
# two major versions spell differently are spelled once.
#
# -DPELMORA_SFML_FROM_SOURCE=ON       build from source even where the system has SFML
# -DPELMORA_SFML_SOURCE=DIR|TARBALL   build from this copy of SFML's source (2.6.x or 3.x) instead of fetching
#                                     2.6.2 with git (offline); a .tar.gz is unpacked once into the build tree.
#                                     Defaults to the environment's PELMORA_SFML_SOURCE at the first configure.
# -DFETCHCONTENT_SOURCE_DIR_SFML=DIR  CMake's own way to the same, for an unpacked folder
option(PELMORA_SFML_FROM_SOURCE "Build SFML from source and link it statically, even if the system has SFML" OFF)
set(PELMORA_SFML_SOURCE "$ENV{PELMORA_SFML_SOURCE}" CACHE STRING
  "Offline copy of SFML's source (2.6.x or 3.x) for the source path: an unpacked folder or a .tar.gz of it")

if(NOT PELMORA_SFML_FROM_SOURCE)
  # Each major version's config refuses a request for the other: SFML 3 first, so that one on CMAKE_PREFIX_PATH
  # wins over the system's SFML 2.
  find_package(SFML 3 COMPONENTS Graphics Window System QUIET)
  if(NOT SFML_FOUND)
    find_package(SFML 2.5 COMPONENTS graphics window system QUIET)
  endif()
endif()

# The version of the SFML source in a folder, from its Config.hpp.
function(pelmora_sfml_source_version dir out)
  file(STRINGS "${dir}/include/SFML/Config.hpp" lines REGEX "#define SFML_VERSION_(MAJOR|MINOR|PATCH) +[0-9]")
  set(parts "")
  foreach(part MAJOR MINOR PATCH)
    string(REGEX MATCH "SFML_VERSION_${part} +([0-9]+)" found "${lines}")
    list(APPEND parts ${CMAKE_MATCH_1})
  endforeach()
  string(JOIN . version ${parts})
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# The folder holding the offline copy: the folder given, or the tarball unpacked under the build tree (again only
# when the tarball changes).
function(pelmora_sfml_source_dir source out)
  if(IS_DIRECTORY "${source}")
    get_filename_component(dir "${source}" ABSOLUTE)
    set(${out} "${dir}" PARENT_SCOPE)
    return()
  endif()
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "PELMORA_SFML_SOURCE=${source}: no such folder or file")
  endif()
  get_filename_component(tarball "${source}" ABSOLUTE)
  file(SIZE "${tarball}" size)
  file(TIMESTAMP "${tarball}" mtime "%s" UTC)
  set(stamp "${tarball} ${size} ${mtime}")
  set(into ${CMAKE_BINARY_DIR}/_sfml-source)
  set(unpacked "")
  if(EXISTS ${into}/.unpacked)
    file(READ ${into}/.unpacked unpacked)
  endif()
  if(NOT unpacked STREQUAL stamp)
    file(REMOVE_RECURSE ${into})
    file(MAKE_DIRECTORY ${into})
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xzf "${tarball}" WORKING_DIRECTORY ${into}
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "Could not unpack ${tarball}")
    endif()
    file(WRITE ${into}/.unpacked "${stamp}")
  endif()
  # The tarball holds one folder, SFML-VERSION/.
  file(GLOB top LIST_DIRECTORIES true ${into}/*/CMakeLists.txt)
  if(NOT top)
    message(FATAL_ERROR "${tarball} holds no SFML source folder")
  endif()
  list(GET top 0 top)
  get_filename_component(top ${top} DIRECTORY)
  set(${out} "${top}" PARENT_SCOPE)
endfunction()

if(SFML_FOUND)
  set(sfml_origin "the system (${SFML_DIR})")
  set(PELMORA_SFML_BUILT_HERE OFF)
else()
  if(PELMORA_SFML_SOURCE AND NOT FETCHCONTENT_SOURCE_DIR_SFML)
    pelmora_sfml_source_dir("${PELMORA_SFML_SOURCE}" FETCHCONTENT_SOURCE_DIR_SFML)
  endif()
  # The source: the offline copy where one is given, otherwise fetched with git. FetchContent_Populate with the
  # details given directly is the form CMake keeps from 3.30 on (CMP0169 deprecates the one taking a declared
  # name) and, unlike FetchContent_MakeAvailable, leaves SFML's targets out of "all" on every CMake from 3.16.
  set(PELMORA_SFML_GIT_REPOSITORY https://github.com/SFML/SFML.git CACHE STRING "Where SFML's source is fetched from")
  mark_as_advanced(PELMORA_SFML_GIT_REPOSITORY)
  set(sfml_BINARY_DIR ${CMAKE_BINARY_DIR}/_deps/sfml-build)
  if(FETCHCONTENT_SOURCE_DIR_SFML)
    if(NOT EXISTS ${FETCHCONTENT_SOURCE_DIR_SFML}/CMakeLists.txt)
      message(FATAL_ERROR "FETCHCONTENT_SOURCE_DIR_SFML=${FETCHCONTENT_SOURCE_DIR_SFML} holds no SFML source")
    endif()
    set(sfml_SOURCE_DIR ${FETCHCONTENT_SOURCE_DIR_SFML})
  else()
    set(sfml_SOURCE_DIR ${CMAKE_BINARY_DIR}/_deps/sfml-src)
    if(NOT EXISTS ${sfml_SOURCE_DIR}/CMakeLists.txt)
      # Offline, git's own errors say nothing of what to do: one line that does, before any clone starts
      # (indented, so that CMake prints it unwrapped).
      find_package(Git QUIET)
      set(reached 1)
      if(GIT_EXECUTABLE)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_TERMINAL_PROMPT=0
          ${GIT_EXECUTABLE} ls-remote --exit-code --tags ${PELMORA_SFML_GIT_REPOSITORY} 2.6.2
          RESULT_VARIABLE reached OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
      endif()
      if(NOT reached EQUAL 0)
        message(FATAL_ERROR " SFML 2.6.2 must be built from source here, and ${PELMORA_SFML_GIT_REPOSITORY} cannot be "
          "reached with git: point PELMORA_SFML_SOURCE (environment or -D) at a copy of its source, a folder or "
          "its .tar.gz")
      endif()
    endif()
    include(FetchContent)
    FetchContent_Populate(sfml QUIET
      GIT_REPOSITORY ${PELMORA_SFML_GIT_REPOSITORY}
      GIT_TAG 2.6.2
      GIT_SHALLOW ON
      SUBBUILD_DIR ${CMAKE_BINARY_DIR}/_deps/sfml-subbuild
      SOURCE_DIR ${sfml_SOURCE_DIR}
      BINARY_DIR ${sfml_BINARY_DIR})
  endif()
  pelmora_sfml_source_version("${sfml_SOURCE_DIR}" SFML_VERSION)
  # SFML 3 would fetch its own copies of FreeType and the rest for Windows; the Linux archive links what 2.6 does.
  if((WIN32 OR PELMORA_LINUX_ARCHIVE) AND SFML_VERSION VERSION_GREATER_EQUAL 3)
    message(FATAL_ERROR " The Windows zip and the Linux archives are built on SFML 2.6: ${sfml_SOURCE_DIR} holds "
      "SFML ${SFML_VERSION}; point PELMORA_SFML_SOURCE at a copy of SFML 2.6.2's source")
  endif()
  # Static, the three modules the programs use, nothing else; SFML's own options read these.
  set(BUILD_SHARED_LIBS OFF)
  set(SFML_BUILD_AUDIO OFF)
  set(SFML_BUILD_NETWORK OFF)
  set(SFML_BUILD_EXAMPLES OFF)
  set(SFML_BUILD_DOC OFF)
  set(SFML_BUILD_TEST_SUITE OFF)
  set(SFML_INSTALL_PKGCONFIG_FILES OFF)
  # A cross build looks for headers and libraries under the target's root only; the ones SFML bundles
  # (FreeType for MinGW) lie in its own tree, which must count as part of that root.
  if(CMAKE_CROSSCOMPILING)
    list(APPEND CMAKE_FIND_ROOT_PATH ${sfml_SOURCE_DIR}/extlibs)
  endif()
  # The library's warnings are its authors' business: warnings as errors (the dev preset) is for our code.
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  # Out of "all" and out of our install: only what the programs link is built, and SFML installs nothing.
  add_subdirectory(${sfml_SOURCE_DIR} ${sfml_BINARY_DIR} EXCLUDE_FROM_ALL)
  unset(CMAKE_COMPILE_WARNING_AS_ERROR)
  set(PELMORA_SFML_BUILT_HERE ON)
  if(FETCHCONTENT_SOURCE_DIR_SFML)
    set(sfml_origin "source at ${FETCHCONTENT_SOURCE_DIR_SFML}, built here, static")
  else()
    set(sfml_origin "source fetched at tag 2.6.2, built here, static")
  endif()
endif()

# The one target the programs link, whichever SFML it is.
add_library(pelmora_sfml INTERFACE)
target_include_directories(pelmora_sfml INTERFACE ${PROJECT_SOURCE_DIR}/compat)
if(SFML_VERSION VERSION_GREATER_EQUAL 3)
  target_link_libraries(pelmora_sfml INTERFACE SFML::Graphics SFML::Window SFML::System)
else()
  target_link_libraries(pelmora_sfml INTERFACE sfml-graphics sfml-window sfml-system)
endif()

set(sfml_note "")
if(SFML_VERSION VERSION_LESS 2.6)
  set(sfml_note "; Pelmora targets 2.6+, and ${SFML_VERSION} has every call it uses")
endif()
message(STATUS "SFML ${SFML_VERSION} from ${sfml_origin}${sfml_note}")
# Short, for the test scripts' summaries.
if(PELMORA_SFML_BUILT_HERE)
  set(PELMORA_SFML_DESCRIPTION "SFML ${SFML_VERSION} (source, static)" CACHE INTERNAL "")
else()
  set(PELMORA_SFML_DESCRIPTION "SFML ${SFML_VERSION} (system)" CACHE INTERNAL "")
endif()
