# The catalogue text table, generated from data/catalogue/texts.tsv.
set(_texts_out ${CMAKE_BINARY_DIR}/generated/platform/i18n)
file(MAKE_DIRECTORY ${_texts_out})
add_custom_command(
  OUTPUT ${_texts_out}/CatalogueTexts.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen/gen_catalogue_texts.py
          ${CMAKE_SOURCE_DIR}/data/catalogue/texts.tsv ${_texts_out}/CatalogueTexts.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen/gen_catalogue_texts.py ${CMAKE_SOURCE_DIR}/data/catalogue/texts.tsv
  COMMENT "Generating catalogue texts"
  VERBATIM)
target_sources(${AREA_LIB} PRIVATE ${_texts_out}/CatalogueTexts.cpp)
