# Chooses the extended-precision implementation from GATECALC_PORTABLE_EXTENDED:
#   AUTO  native long double where it is the x87 extended format, portable otherwise
#   ON    portable on any machine
# and, for the portable one, from GATECALC_EXTENDED_MPFR how it computes what
# lies outside the normal range (infinities, NaN, subnormal results,
# overflow): on GNU MPFR (ON, the default natively) or in integer arithmetic
# (OFF, the default for WebAssembly, which then needs no GMP or MPFR).
# Sets GATECALC_USE_PORTABLE_EXTENDED, GATECALC_EXTENDED_FORM (native, mpfr or
# integer), and GATECALC_HAVE_X87_LONG_DOUBLE for the tests that compare the
# implementations.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384);
int main() { return 0; }
]] GATECALC_HAVE_X87_LONG_DOUBLE)

string(TOUPPER "${GATECALC_PORTABLE_EXTENDED}" _gatecalc_portable)
if(_gatecalc_portable STREQUAL "AUTO")
  if(GATECALC_HAVE_X87_LONG_DOUBLE)
    set(GATECALC_USE_PORTABLE_EXTENDED OFF)
  else()
    set(GATECALC_USE_PORTABLE_EXTENDED ON)
  endif()
elseif(_gatecalc_portable STREQUAL "ON")
  set(GATECALC_USE_PORTABLE_EXTENDED ON)
elseif(_gatecalc_portable STREQUAL "OFF")
  if(NOT GATECALC_HAVE_X87_LONG_DOUBLE)
    message(FATAL_ERROR "GATECALC_PORTABLE_EXTENDED=OFF needs long double in the x87 extended format, which ${CMAKE_CXX_COMPILER_ID} for ${CMAKE_SYSTEM_PROCESSOR} does not have; use AUTO or ON")
  endif()
  set(GATECALC_USE_PORTABLE_EXTENDED OFF)
else()
  message(FATAL_ERROR "GATECALC_PORTABLE_EXTENDED must be AUTO, ON or OFF, not '${GATECALC_PORTABLE_EXTENDED}'")
endif()

if(EMSCRIPTEN)
  set(_gatecalc_mpfr_default OFF)
else()
  set(_gatecalc_mpfr_default ON)
endif()
option(GATECALC_EXTENDED_MPFR "The portable extended precision outside the normal range on MPFR (OFF: in integer arithmetic)"
  ${_gatecalc_mpfr_default})

if(NOT GATECALC_USE_PORTABLE_EXTENDED)
  set(GATECALC_EXTENDED_FORM native)
elseif(GATECALC_EXTENDED_MPFR)
  set(GATECALC_EXTENDED_FORM mpfr)
else()
  set(GATECALC_EXTENDED_FORM integer)
endif()

if(GATECALC_EXTENDED_FORM STREQUAL "mpfr")
  find_package(MPFR REQUIRED)
elseif(NOT EMSCRIPTEN)
  find_package(MPFR) # for the comparison tests, the exact references and the benchmarks only
endif()
if(GATECALC_EXTENDED_FORM STREQUAL "mpfr")
  message(STATUS "Extended precision: portable, MPFR outside the normal range")
elseif(GATECALC_EXTENDED_FORM STREQUAL "integer")
  message(STATUS "Extended precision: portable, integer arithmetic only")
else()
  message(STATUS "Extended precision: native x87 long double")
endif()
