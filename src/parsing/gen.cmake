# Parser tables, generated from data/grammar/velmor.grammar.
set(_grammar_out ${CMAKE_BINARY_DIR}/generated/parsing)
set(_lalr_dir ${CMAKE_SOURCE_DIR}/tools/lalr)
add_custom_command(
  OUTPUT ${_grammar_out}/GrammarTables.hpp ${_grammar_out}/GrammarTables.cpp
  COMMAND ${Python3_EXECUTABLE} -B ${_lalr_dir}/lalr.py
          ${CMAKE_SOURCE_DIR}/data/grammar/velmor.grammar ${_grammar_out}
          ${CMAKE_SOURCE_DIR}/src/parsing/TreeBuild.cpp
  DEPENDS ${_lalr_dir}/lalr.py ${_lalr_dir}/grammar.py ${_lalr_dir}/automaton.py
          ${_lalr_dir}/tables.py ${CMAKE_SOURCE_DIR}/data/grammar/velmor.grammar
          ${CMAKE_SOURCE_DIR}/src/parsing/TreeBuild.cpp
  COMMENT "Generating parser tables"
  VERBATIM)
target_sources(${AREA_LIB} PRIVATE ${_grammar_out}/GrammarTables.cpp ${_grammar_out}/GrammarTables.hpp)
