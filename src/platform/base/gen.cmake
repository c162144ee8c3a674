# The texts the intern table starts with, generated from data/catalogue/.
set(_seed_out ${CMAKE_BINARY_DIR}/generated/platform/base)
set(_seed_data ${CMAKE_SOURCE_DIR}/data/catalogue)
file(MAKE_DIRECTORY ${_seed_out})
add_custom_command(
  OUTPUT ${_seed_out}/InternSeed.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/catgen/catgen.py --seed ${_seed_data} ${_seed_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/catgen/catgen.py
          ${_seed_data}/messages.tsv ${_seed_data}/fixes.tsv ${_seed_data}/groups.tsv
          ${_seed_data}/members.tsv ${_seed_data}/keys.tsv ${_seed_data}/texts.tsv
  COMMENT "Generating the intern table's seed"
  VERBATIM)
target_sources(${AREA_LIB} PRIVATE ${_seed_out}/InternSeed.cpp)
