# The game layer is a stack: each library links only libraries on its own line or below,
# and never in a circle. tossmere_check_layers() fails the configure step when a
# CMakeLists.txt breaks that, naming the offending link, so the direction of every
# dependency can be read from the build files alone.

# Lines of the stack, bottom first. A library on a line may link any library on a lower line
# and, where that makes no circle, one on its own line.
set(TOSSMERE_GAME_LAYERS
  "game_state game_tuning game_coin_art"
  "game_flip"
  "game_content game_graphics"
  "game_localization game_services"
  "game_ui_widgets"
  "game_ui_menus"
  "game_ui_onboarding game_devtools"
  "game_scenes")

function(_tossmere_layer_of name out)
  set(index 0)
  foreach(line IN LISTS TOSSMERE_GAME_LAYERS)
    string(REPLACE " " ";" members "${line}")
    if(name IN_LIST members)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# The game libraries a target links directly.
function(_tossmere_game_links target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  set(result "")
  if(links)
    foreach(link IN LISTS links)
      if(link MATCHES "^game_" AND TARGET ${link})
        list(APPEND result ${link})
      endif()
    endforeach()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Depth-first walk; fails with the circle's path when it meets a target already on the path.
function(_tossmere_walk target path)
  if(target IN_LIST path)
    list(APPEND path ${target})
    string(REPLACE ";" " -> " shown "${path}")
    message(FATAL_ERROR "game libraries link in a circle: ${shown}")
  endif()
  list(APPEND path ${target})
  _tossmere_game_links(${target} links)
  foreach(link IN LISTS links)
    _tossmere_walk(${link} "${path}")
  endforeach()
endfunction()

function(tossmere_check_layers)
  foreach(line IN LISTS TOSSMERE_GAME_LAYERS)
    string(REPLACE " " ";" members "${line}")
    foreach(target IN LISTS members)
      if(NOT TARGET ${target})
        continue()
      endif()
      _tossmere_layer_of(${target} own)
      _tossmere_game_links(${target} links)
      foreach(link IN LISTS links)
        _tossmere_layer_of(${link} theirs)
        if(theirs EQUAL -1)
          message(FATAL_ERROR "${target} links ${link}, which has no line in TOSSMERE_GAME_LAYERS (cmake/TossmereLayers.cmake): add it there")
        endif()
        if(theirs GREATER own)
          message(FATAL_ERROR "${target} links ${link}, a library above it: the lower one must publish an event or a hook instead (see game/flip/flip_events.h)")
        endif()
      endforeach()
      _tossmere_walk(${target} "")
    endforeach()
  endforeach()
  # A game library left off the stack would escape the check.
  get_property(all GLOBAL PROPERTY TOSSMERE_GAME_LIBRARIES)
  foreach(target IN LISTS all)
    _tossmere_layer_of(${target} own)
    if(own EQUAL -1)
      message(FATAL_ERROR "${target} has no line in TOSSMERE_GAME_LAYERS (cmake/TossmereLayers.cmake): add it on the line of the libraries it may link")
    endif()
  endforeach()
endfunction()
