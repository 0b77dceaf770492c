# Chooses the extended-precision implementation from GATECALC_PORTABLE_EXTENDED:
#   AUTO  native long double where it is the x87 extended format, portable otherwise
#   ON    portable (MPFR) on any machine
# Sets GATECALC_USE_PORTABLE_EXTENDED, and GATECALC_HAVE_X87_LONG_DOUBLE for
# the tests that compare the two.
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

if(GATECALC_USE_PORTABLE_EXTENDED)
  find_package(MPFR REQUIRED)
else()
  find_package(MPFR) # for the comparison test and the benchmarks only
endif()
if(GATECALC_USE_PORTABLE_EXTENDED)
  message(STATUS "Extended precision: portable (MPFR)")
else()
  message(STATUS "Extended precision: native x87 long double")
endif()
