# Emulation.cmake -- whether this build's programs run under emulation here (an arm64 system on an x86-64 machine,
# its programs run by qemu-user; or arm64 programs cross-built there), and how much slower everything is then. Under emulation a program starts in
# seconds instead of a tenth of one and the game draws about a quarter of its frames, less with tests beside it:
# every time limit of the suite is stretched by this one factor there, and only there.
#
# PELMORA_TIME_SCALE  the factor the tests multiply their time limits by: 1, or PELMORA_EMULATION_SLOWDOWN
# PELMORA_EMULATED    the processor the programs see and the one the kernel runs on, when they differ; else empty
set(PELMORA_EMULATION_SLOWDOWN 10)

# The kernel's own processor (Linux 6.1 on; older kernels lack the file and count as native), against the one the
# programs are built for: in an emulated system CMake, itself emulated, takes that for its own. 32-bit programs on
# a 64-bit kernel of the same family (i686 on x86_64, armv7l on aarch64) run natively.
function(pelmora_processor_family processor out)
  if(processor MATCHES "^(x86_64|amd64|i[3-6]86)$")
    set(${out} x86 PARENT_SCOPE)
  elseif(processor MATCHES "^(aarch64|arm.*)$")
    set(${out} arm PARENT_SCOPE)
  else()
    set(${out} "${processor}" PARENT_SCOPE)
  endif()
endfunction()

set(PELMORA_EMULATED "")
if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux" AND EXISTS /proc/sys/kernel/arch)
  file(STRINGS /proc/sys/kernel/arch kernel_processor LIMIT_COUNT 1)
  pelmora_processor_family("${kernel_processor}" kernel_family)
  pelmora_processor_family("${CMAKE_SYSTEM_PROCESSOR}" program_family)
  if(NOT kernel_family STREQUAL program_family)
    set(PELMORA_EMULATED "${CMAKE_SYSTEM_PROCESSOR} on ${kernel_processor}")
  endif()
endif()
set(PELMORA_EMULATED "${PELMORA_EMULATED}" CACHE INTERNAL "The processor emulated, and the one that emulates it")

if(PELMORA_EMULATED)
  set(PELMORA_TIME_SCALE ${PELMORA_EMULATION_SLOWDOWN})
  message(STATUS "Emulated (${PELMORA_EMULATED}): the tests' time limits are ${PELMORA_TIME_SCALE} times as long")
else()
  set(PELMORA_TIME_SCALE 1)
endif()
set(PELMORA_TIME_SCALE ${PELMORA_TIME_SCALE} CACHE INTERNAL "The factor the tests' time limits are multiplied by")

# pelmora_time_limit(VAR SECONDS): a test's time limit in seconds, stretched as above.
function(pelmora_time_limit var seconds)
  math(EXPR limit "${seconds} * ${PELMORA_TIME_SCALE}")
  set(${var} ${limit} PARENT_SCOPE)
endfunction()
