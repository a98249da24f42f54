# Unity builds: a target's sources compiled a few at a time in one unit each.
#
# Most of a source file's compile time is parsing the standard library and
# the engine headers it includes; a unit of several files of one folder parses
# them once. Each unit is a generated file that includes its sources by a path
# relative to itself, so a clone in another folder writes the same text and
# hits the same compiler-cache entries (CMake's own unity files name sources
# by absolute path).
#
# Files of a unit share one scope: file-local names must differ between the
# files of a folder. A source that cannot share one sets the source property
# QUESSA_UNITY_ALONE.
option(QUESSA_UNITY "Compile sources a few at a time in one unit each" ON)
set(QUESSA_UNITY_BATCH 8 CACHE STRING "Source files per unity unit")
if(QUESSA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A test fixture in an unnamed namespace of an included file is as private
  # as one in the file compiled; gcc warns only about the former.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

function(quessa_unity target)
  if(NOT QUESSA_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  set(unitDir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(units "")
  set(index 0)
  set(folders "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${sourceDir})
    get_filename_component(ext ${path} LAST_EXT)
    get_source_file_property(alone ${path} QUESSA_UNITY_ALONE)
    if(NOT ext STREQUAL ".cpp" OR alone)
      continue()
    endif()
    get_filename_component(folder ${path} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folders ${key})
    # Script binding files all name their library, method table and bound
    # class alike: a unit holds at most one.
    file(STRINGS ${path} binding REGEX "^DefineConsoleLibrary" LIMIT_COUNT 1)
    if(binding)
      list(APPEND binding_${key} ${path})
    else()
      list(APPEND plain_${key} ${path})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(key IN LISTS folders)
    list(LENGTH binding_${key} bindings)
    list(LENGTH plain_${key} plains)
    math(EXPR unitCount "(${bindings} + ${plains} + ${QUESSA_UNITY_BATCH} - 1) / ${QUESSA_UNITY_BATCH}")
    if(bindings GREATER unitCount)
      set(unitCount ${bindings})
    endif()
    math(EXPR last "${unitCount} - 1")
    foreach(i RANGE ${last})
      set(member_${i} "")
    endforeach()
    set(next 0)
    foreach(path IN LISTS binding_${key} plain_${key})
      math(EXPR i "${next} % ${unitCount}")
      list(APPEND member_${i} ${path})
      math(EXPR next "${next} + 1")
    endforeach()
    # A unit of one file leaves it as it is.
    foreach(i RANGE ${last})
      list(LENGTH member_${i} count)
      if(count GREATER 1)
        list(SORT member_${i})
        set(unit ${unitDir}/unit${index}.cpp)
        set(text "// Generated: compiles these files as one unit.\n")
        foreach(member IN LISTS member_${i})
          file(RELATIVE_PATH relative ${unitDir} ${member})
          string(APPEND text "#include \"${relative}\"\n")
        endforeach()
        file(CONFIGURE OUTPUT ${unit} CONTENT "${text}")
        set_source_files_properties(${member_${i}} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND units ${unit})
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${units})
endfunction()
