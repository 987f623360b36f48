# The layers of the source folders, bottom up, and the checks that every
# dependency points down. Used by the build (cmake/Brillora.cmake) and, in
# script mode, by cmake/CheckIncludes.cmake.
#
# A folder may include and link only folders of a lower rank (and itself).
# Folders of one rank are neighbours that know nothing of each other. A
# folder inside a layer folder belongs to it unless it is listed itself
# (model/gl is a layer above framework; shell/qt/helpers is part of shell/qt).
set(BRILLORA_LAYERS
  model=0
  base=1
  framework=2
  model/gl=3 tools=3
  app=4
  editor=5
  render=6
  browsers=7 print=7 games=7
  wiring=8
  shell/qt=9)

# The layer folder that holds a folder (relative to the source root) and its
# rank; both empty when no layer holds it.
function(brillora_layer_of folder out_layer out_rank)
  set(best "")
  set(best_rank "")
  foreach(entry ${BRILLORA_LAYERS})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 layer)
    list(GET pair 1 rank)
    string(LENGTH "${layer}" n)
    string(LENGTH "${best}" best_n)
    if((folder STREQUAL layer OR folder MATCHES "^${layer}/") AND n GREATER best_n)
      set(best ${layer})
      set(best_rank ${rank})
    endif()
  endforeach()
  set(${out_layer} "${best}" PARENT_SCOPE)
  set(${out_rank} "${best_rank}" PARENT_SCOPE)
endfunction()

# Whether a file of layer `from` may use layer `to`: the same layer, or one of
# a lower rank.
function(brillora_layer_allows from from_rank to to_rank out)
  if(from STREQUAL to OR to_rank LESS from_rank)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Registers a library of ours for the link check (brillora_library does it).
function(brillora_layer_library target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY BRILLORA_LAYER_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY BRILLORA_LAYER_FOLDER_${target} ${folder})
endfunction()

# Configure-time check of the link graph: a library links only libraries of a
# lower layer, or of its own folder that do not link it back.
function(brillora_check_library_links)
  get_property(libraries GLOBAL PROPERTY BRILLORA_LAYER_LIBRARIES)
  set(problems "")
  foreach(lib ${libraries})
    get_property(folder GLOBAL PROPERTY BRILLORA_LAYER_FOLDER_${lib})
    brillora_layer_of(${folder} layer rank)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${lib} LINK_LIBRARIES)
    endif()
    if(NOT deps)
      continue()
    endif()
    foreach(dep ${deps})
      if(NOT dep IN_LIST libraries)
        continue()
      endif()
      get_property(dep_folder GLOBAL PROPERTY BRILLORA_LAYER_FOLDER_${dep})
      brillora_layer_of(${dep_folder} dep_layer dep_rank)
      brillora_layer_allows("${layer}" "${rank}" "${dep_layer}" "${dep_rank}" ok)
      if(NOT ok)
        string(APPEND problems "\n  ${lib} (${folder}) links ${dep} (${dep_folder}), which is not below it")
      elseif(layer STREQUAL dep_layer)
        get_target_property(back ${dep} LINK_LIBRARIES)
        if(back AND lib IN_LIST back)
          string(APPEND problems "\n  ${lib} and ${dep} link each other")
        endif()
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Library dependencies must point down (cmake/Layers.cmake):${problems}")
  endif()
endfunction()
