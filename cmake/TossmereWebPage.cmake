# tossmere_web_page(TARGET): makes the game's executable a web page: index.html from the
# shell in apps/tossmere/web, and the data tossmere_web_data packages.
# tossmere_web_data(TARGET): the assets and fonts packaged into the program's data file at
# the paths the game reads them from (the page, and the simulator run under node).

# The faces the game's languages need on their first screen, from Debian's font packages
# (fonts-noto-core). The CJK collections are tens of megabytes; they go in only as the
# subset the game's text tables use, when hb-subset (libharfbuzz-bin) is there to cut it.
set(TOSSMERE_WEB_FONTS
  "Noto Sans|regular|/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
  "Noto Sans|bold|/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
  "Noto Sans Arabic|regular|/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"
  "Noto Sans Arabic|bold|/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"
  "Noto Sans Hebrew|regular|/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"
  "Noto Sans Hebrew|bold|/usr/share/fonts/truetype/noto/NotoSansHebrew-Bold.ttf"
  "Noto Sans Devanagari|regular|/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"
  "Noto Sans Devanagari|bold|/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"
  "Noto Sans Thai|regular|/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"
  "Noto Sans Thai|bold|/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf"
  CACHE STRING "family|style|file of each face the web page ships")
# family|style|collection|face index: the CJK faces, cut to the characters of the tables.
set(TOSSMERE_WEB_CJK_FONTS
  "Noto Sans CJK JP|regular|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc|0"
  "Noto Sans CJK KR|regular|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc|1"
  "Noto Sans CJK SC|regular|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc|2"
  "Noto Sans CJK TC|regular|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc|3"
  "Noto Sans CJK HK|regular|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc|4"
  CACHE STRING "family|style|collection|index of each CJK face the web page ships cut down")
find_program(TOSSMERE_HB_SUBSET hb-subset)

function(tossmere_web_data target)
  set(fonts ${CMAKE_BINARY_DIR}/web-fonts)
  file(MAKE_DIRECTORY ${fonts})
  set(list_text "# family<TAB>style<TAB>file: the faces this page ships (made by the build)\n")
  set(font_files "")
  foreach(entry ${TOSSMERE_WEB_FONTS})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 family)
    list(GET parts 1 style)
    list(GET parts 2 file)
    if(EXISTS ${file})
      get_filename_component(name ${file} NAME)
      configure_file(${file} ${fonts}/${name} COPYONLY)
      string(APPEND list_text "${family}\t${style}\t${name}\n")
    else()
      message(WARNING "Web page: font ${file} is missing (install fonts-noto-core); ${family} is left out")
    endif()
  endforeach()
  if(TOSSMERE_HB_SUBSET)
    # Every character of the text tables, so each label in Japanese, Korean and Chinese draws.
    file(READ ${PROJECT_SOURCE_DIR}/assets/localization/strings.tsv strings)
    file(READ ${PROJECT_SOURCE_DIR}/assets/localization/coin_overrides.tsv overrides)
    file(WRITE ${CMAKE_BINARY_DIR}/web-fonts-text.txt "${strings}${overrides}0123456789")
    foreach(entry ${TOSSMERE_WEB_CJK_FONTS})
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 family)
      list(GET parts 1 style)
      list(GET parts 2 file)
      list(GET parts 3 index)
      if(NOT EXISTS ${file})
        continue()
      endif()
      string(REPLACE " " "" name "${family}-${style}.otf")
      add_custom_command(OUTPUT ${fonts}/${name}
        COMMAND ${TOSSMERE_HB_SUBSET} --face-index=${index}
                --text-file=${CMAKE_BINARY_DIR}/web-fonts-text.txt
                --output-file=${fonts}/${name} ${file}
        DEPENDS ${file} ${PROJECT_SOURCE_DIR}/assets/localization/strings.tsv
        COMMENT "Cutting ${family} down to the characters of the text tables")
      list(APPEND font_files ${fonts}/${name})
      string(APPEND list_text "${family}\t${style}\t${name}\n")
    endforeach()
  else()
    message(WARNING "Web page: hb-subset not found (libharfbuzz-bin): no CJK faces; "
                    "Japanese, Korean and Chinese text draws as boxes")
  endif()
  # The face generated coins are lettered with, where the render module looks for it (Latin
  # only: the coin table's legends), cut to Latin-1 when hb-subset is there.
  set(lettering /usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf)
  set(lettering_page "")
  if(EXISTS ${lettering})
    if(TOSSMERE_HB_SUBSET)
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/web-lettering.ttf
        COMMAND ${TOSSMERE_HB_SUBSET} --unicodes=20-7E,A0-FF --output-file=${CMAKE_BINARY_DIR}/web-lettering.ttf
                ${lettering}
        DEPENDS ${lettering}
        COMMENT "Cutting the coins' lettering face down to Latin-1")
    else()
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/web-lettering.ttf
        COMMAND ${CMAKE_COMMAND} -E copy ${lettering} ${CMAKE_BINARY_DIR}/web-lettering.ttf
        DEPENDS ${lettering})
    endif()
    list(APPEND font_files ${CMAKE_BINARY_DIR}/web-lettering.ttf)
    set(lettering_page "SHELL:--preload-file ${CMAKE_BINARY_DIR}/web-lettering.ttf@${lettering}")
  else()
    message(WARNING "Web page: ${lettering} is missing (fonts-noto-core); coins are not lettered")
  endif()
  # The coin list's flag atlas (tools/flags), where the game reads it; without one the list
  # draws plain flags.
  set(flags_page "")
  if(TARGET tossmere_flags)
    add_dependencies(${target} tossmere_flags)
    set(flags_page
      "SHELL:--preload-file ${TOSSMERE_FLAGS_DIR}/flags.png@${TOSSMERE_FLAGS_DIR}/flags.png"
      "SHELL:--preload-file ${TOSSMERE_FLAGS_DIR}/flags.txt@${TOSSMERE_FLAGS_DIR}/flags.txt")
  endif()
  file(WRITE ${fonts}/fonts.txt "${list_text}")
  if(NOT TARGET tossmere_web_fonts)
    add_custom_target(tossmere_web_fonts DEPENDS ${font_files})
  endif()
  add_dependencies(${target} tossmere_web_fonts)
  target_link_options(${target} PRIVATE
    -sINITIAL_MEMORY=134217728
    # The game reads its data where the desktop build does: at the source tree's paths.
    # (SHELL: keeps CMake from merging the repeated option.)
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@${PROJECT_SOURCE_DIR}/assets"
    "SHELL:--preload-file ${fonts}@/fonts"
    ${lettering_page} ${flags_page})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${fonts}/fonts.txt)
endfunction()

function(tossmere_web_page target)
  tossmere_web_data(${target})
  # tossmere.html, .js, .wasm and .data; the site makes the page its index.html.
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/apps/tossmere/web/shell.html"
    # The optimiser's HTML minifier crashes on this toolchain.
    -sMINIFY_HTML=0
    # WebGL 2, IndexedDB and a growing heap come with every web program (TossmereWeb.cmake).
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/apps/tossmere/web/shell.html)
endfunction()
