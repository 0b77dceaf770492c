# nlohmann-json, headers only and the same for every target. Where the
# package is not found (a MinGW-w64 cross build looks only in its own root),
# the build machine's headers are copied into the build tree and used from
# there, so no other header of the build machine enters the include path.
find_package(nlohmann_json 3 QUIET)
if(NOT nlohmann_json_FOUND)
  find_path(GATECALC_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(staged ${CMAKE_BINARY_DIR}/nlohmann-json/include)
  file(COPY ${GATECALC_NLOHMANN_JSON_INCLUDE}/nlohmann DESTINATION ${staged})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${staged})
endif()
