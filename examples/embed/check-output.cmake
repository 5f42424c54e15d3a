# Runs the embedding example on its problem file and judges what it prints, as CTest's example.embed:
#   cmake -DPROGRAM=<the built program> -DPROBLEM=<statue.pb.any> -P check-output.cmake
# Each step an embedding program can miss costs the search most of its satisfaction: without a viewport it
# scores 0, without the targets' user pointers 0.6 (the statue's own box hides it). And a search that does
# not see the wall (all user pointers null make every hit on it "the target's own") scores 1 from behind it.
execute_process(COMMAND ${PROGRAM} ${PROBLEM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended with status ${status}")
endif()

set(number "(-?[0-9]+\\.[0-9]+)")
if(NOT out MATCHES "camera position \\(${number}, ${number}, ${number}\\)")
    message(FATAL_ERROR "no camera position")
endif()
set(x ${CMAKE_MATCH_1})
if(NOT out MATCHES "look-at \\(${number}, ${number}, ${number}\\)\nvertical field of view ${number} degrees\n")
    message(FATAL_ERROR "no look-at point and field of view")
endif()
if(NOT out MATCHES "satisfaction ${number}")
    message(FATAL_ERROR "no satisfaction")
endif()
set(satisfaction ${CMAKE_MATCH_1})

if(satisfaction LESS 0.8)
    message(FATAL_ERROR "satisfaction ${satisfaction} is below 0.8")
endif()
# The wall spans x from -3 to 3 in front of the statue, and the camera stays behind its plane: only from
# beyond one of its ends is the statue unhidden.
if(x GREATER -3 AND x LESS 3)
    message(FATAL_ERROR "the camera (x = ${x}) stands behind the wall")
endif()
