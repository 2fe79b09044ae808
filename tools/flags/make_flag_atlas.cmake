# Renders the flag atlas: cmake -DCOUNTRIES=countries.txt -DFLAGS=<flag-icons>/flags/4x3
#   -DRSVG=rsvg-convert -DWORK=<scratch dir> -DOUT=<output dir> -P make_flag_atlas.cmake
# Writes OUT/flags.png (every flag on one grid) and OUT/flags.txt (each country's rectangle).
# The flags are laid out as <image> elements of one SVG so a single rsvg-convert run draws
# them all; librsvg reads referenced files only beside the SVG, so they are copied to WORK.
cmake_minimum_required(VERSION 3.20)

# Each flag's cell: 4:3 like the artwork, with a gap so bilinear sampling of one flag never
# reads its neighbour.
set(flag_width 128)
set(flag_height 96)
set(gap 4)
set(columns 8)

file(STRINGS ${COUNTRIES} lines)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${OUT})
set(entries "")
foreach(line ${lines})
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "${COUNTRIES}: '${line}' is not 'country code'")
  endif()
  list(GET fields 0 country)
  list(GET fields 1 code)
  if(NOT EXISTS ${FLAGS}/${code}.svg)
    message(WARNING "Flags: ${FLAGS}/${code}.svg is missing; ${country} gets a plain flag")
    continue()
  endif()
  file(COPY ${FLAGS}/${code}.svg DESTINATION ${WORK})
  list(APPEND entries "${country}:${code}")
endforeach()

list(LENGTH entries total)
math(EXPR rows "(${total} + ${columns} - 1) / ${columns}")
if(rows LESS 1)
  set(rows 1)
endif()
math(EXPR width "${columns} * (${flag_width} + ${gap}) + ${gap}")
math(EXPR height "${rows} * (${flag_height} + ${gap}) + ${gap}")

set(svg "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"${width}\" height=\"${height}\">\n")
set(index "# flags.png (${width} x ${height}): country<TAB>x<TAB>y<TAB>width<TAB>height, pixels from the top left\n")
set(slot 0)
foreach(entry ${entries})
  string(REPLACE ":" ";" pair "${entry}")
  list(GET pair 0 country)
  list(GET pair 1 code)
  math(EXPR x "${gap} + (${slot} % ${columns}) * (${flag_width} + ${gap})")
  math(EXPR y "${gap} + (${slot} / ${columns}) * (${flag_height} + ${gap})")
  string(APPEND svg "<image x=\"${x}\" y=\"${y}\" width=\"${flag_width}\" height=\"${flag_height}\" preserveAspectRatio=\"none\" xlink:href=\"${code}.svg\"/>\n")
  string(APPEND index "${country}\t${x}\t${y}\t${flag_width}\t${flag_height}\n")
  math(EXPR slot "${slot} + 1")
endforeach()
string(APPEND svg "</svg>\n")
file(WRITE ${WORK}/atlas.svg "${svg}")

execute_process(COMMAND ${RSVG} --format=png -o ${OUT}/flags.png ${WORK}/atlas.svg
  RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Flags: rsvg-convert failed: ${error}")
endif()
file(WRITE ${OUT}/flags.txt "${index}")
message(STATUS "Flags: ${total} flags in ${OUT}/flags.png (${width} x ${height})")
