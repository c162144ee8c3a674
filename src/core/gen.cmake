# Known-identifier tables, generated from data/core/idkeys.txt.
set(_idkey_out ${CMAKE_BINARY_DIR}/generated/core)
add_custom_command(
  OUTPUT ${_idkey_out}/IdKeyEnum.inc ${_idkey_out}/IdKeyTables.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen/gen_idkeys.py
          ${CMAKE_SOURCE_DIR}/data/core/idkeys.txt ${_idkey_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen/gen_idkeys.py ${CMAKE_SOURCE_DIR}/data/core/idkeys.txt
  COMMENT "Generating known-identifier tables"
  VERBATIM)
target_sources(${AREA_LIB} PRIVATE ${_idkey_out}/IdKeyTables.cpp ${_idkey_out}/IdKeyEnum.inc)
