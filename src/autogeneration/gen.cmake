# The built-in catalogue tables, generated from data/catalogue/ (checked by
# the generator: a bad row fails the build).
set(_cat_out ${CMAKE_BINARY_DIR}/generated/autogeneration)
set(_cat_data ${CMAKE_SOURCE_DIR}/data/catalogue)
add_custom_command(
  OUTPUT ${_cat_out}/CatalogueKeys.hpp ${_cat_out}/CatalogueRows.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/catgen/catgen.py ${_cat_data} ${_cat_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/catgen/catgen.py
          ${_cat_data}/messages.tsv ${_cat_data}/fixes.tsv ${_cat_data}/groups.tsv
          ${_cat_data}/members.tsv ${_cat_data}/keys.tsv ${_cat_data}/texts.tsv
  COMMENT "Checking the catalogue data and generating the catalogue tables"
  VERBATIM)
target_sources(${AREA_LIB} PRIVATE ${_cat_out}/CatalogueRows.cpp ${_cat_out}/CatalogueKeys.hpp)
