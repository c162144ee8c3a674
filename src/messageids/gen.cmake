# One accessor per catalogue ID, generated from data/catalogue/ (the same
# checks as the catalogue tables: a bad row fails the build).
set(_ids_out ${CMAKE_BINARY_DIR}/generated/messageids)
set(_ids_data ${CMAKE_SOURCE_DIR}/data/catalogue)
add_custom_command(
  OUTPUT ${_ids_out}/MessageIds.hpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/catgen/catgen.py --ids ${_ids_data} ${_ids_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/catgen/catgen.py
          ${_ids_data}/messages.tsv ${_ids_data}/fixes.tsv ${_ids_data}/groups.tsv
          ${_ids_data}/members.tsv ${_ids_data}/keys.tsv ${_ids_data}/texts.tsv
  COMMENT "Generating the catalogue ID accessors"
  VERBATIM)
target_sources(${AREA_LIB} PRIVATE ${_ids_out}/MessageIds.hpp)
