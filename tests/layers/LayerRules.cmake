# The layer table's rules, case by case: (from folder, to folder, allowed).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)

set(cases
  "model/Tier.h|model|TRUE"
  "model|base|FALSE"
  "base|model|TRUE"
  "framework/ui|base|TRUE"
  "framework/gl|model/gl|FALSE"
  "model/gl|framework/gl|TRUE"
  "model|model/gl|FALSE"
  "app|framework/config|TRUE"
  "app|editor|FALSE"
  "editor|app|TRUE"
  "editor|render|FALSE"
  "render|editor|TRUE"
  "browsers|render|TRUE"
  "browsers|print|FALSE"
  "games|render|TRUE"
  "wiring|games|TRUE"
  "games|wiring|FALSE"
  "shell/qt|wiring|TRUE"
  "shell/qt/helpers|shell/qt|TRUE"
  "wiring|shell/qt|FALSE")
set(failures "")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  list(GET parts 2 expected)
  brillora_layer_of(${from} from_layer from_rank)
  brillora_layer_of(${to} to_layer to_rank)
  brillora_layer_allows("${from_layer}" "${from_rank}" "${to_layer}" "${to_rank}" allowed)
  if(NOT allowed STREQUAL expected)
    string(APPEND failures "\n  ${from} -> ${to}: ${allowed}, expected ${expected}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Layer rules:${failures}")
endif()
message(STATUS "All layer rules hold")
